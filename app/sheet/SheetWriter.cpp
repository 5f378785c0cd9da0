// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "SheetWriter.h"

#include "cash_api/Records.h"
#include "format/BengaliFormat.h"
#include "format/Format.h"
#include "pdf/TextPdfWriter.h"
#include "platform/Portable.h"
#include "protocol/DayText.h"
#include "protocol/Values.h"
#include "protocol/Wire.h"
#include "sheet/SheetText.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The sheet's font, shipped in the resources so that the sheet looks the same
// on every system and the PDF embeds it.
QString sheetFamily()
{
    // The lock is held through the whole registration, so a second thread that asks for the family
    // meanwhile waits and then finds it set, rather than registering the fonts again.
    static QMutex mutex;
    static QString family;
    const QMutexLocker lock(&mutex);
    if (family.isEmpty()) {
        // A font that fails to load gives the id -1, for which the list of families is empty; the
        // family then falls back to the plain name, which the system may resolve to an installed
        // font. Later calls return the stored name without loading again.
        const int regular = QFontDatabase::addApplicationFont(u":/velmora/sheet/NotoSansBengali-Regular.ttf"_s);
        QFontDatabase::addApplicationFont(u":/velmora/sheet/NotoSansBengali-Bold.ttf"_s);
        const QStringList families = QFontDatabase::applicationFontFamilies(regular);
        family = families.isEmpty() ? u"Noto Sans Bengali"_s : families.first();
    }
    return family;
}

// The size is in points and bound to no device yet. Geometry passes the device along with the font
// to get metrics in that device's units, and the painter scales the font in the same way.
QFont sheetFont(qreal points, bool bold = false)
{
    QFont font(sheetFamily());
    font.setPointSizeF(points);
    font.setBold(bold);
    // Hinting would move glyphs by device pixels; the PDF wants outlines as drawn.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Adds to the sum in place, or throws RecordError when the result does not fit 64 bits. The throw
// can come in the middle of painting, so callers of paint() must be ready for it; writePdf() then
// leaves without a commit, and QSaveFile drops what was written.
void add(qint64 &sum, qint64 amount)
{
    if (!Portable::addChecked(sum, amount)) {
        throw RecordError(Failure::Reason::SumOverflow);
    }
}

// The counterpart of add() for payments. A balance below zero is a valid result; what throws is
// leaving the 64-bit range.
void subtract(qint64 &sum, qint64 amount)
{
    if (!Portable::subtractChecked(sum, amount)) {
        throw RecordError(Failure::Reason::SumOverflow);
    }
}

// These caps bound the height of an entry row: at most four title lines, three small note lines
// and two pads. Without them one very long text could make a row taller than a page. Text beyond
// the cap is cut off when the row is painted.
constexpr int maxTitleLines = 4;
constexpr int maxNoteLines = 3;

// The texts of one entry row, read from the list when the row is measured or painted.
struct RowTexts
{
    QString day;
    QString title;
    QString note; ///< the status mark and the notes, the smaller line
    // At most one of the two marks is set, and neither on an income row; rowTexts() sees to that,
    // and painting picks the note's colour by them.
    bool pending = false;
    bool rejected = false;
    bool income = false;
    qint64 amount = 0;
};

// The day texts already made, by the entry's day: a period has few days and
// many rows, and each text costs an ICU formatter.
using DayTexts = QHash<int, QString>;

// Runs twice for each row, once to measure and once to paint, so that only heights are kept
// between the passes. Both runs must give the same texts, or the painted text no longer fits the
// height measured for it.
RowTexts rowTexts(const EntryList &list, const Entry &entry, DayTexts &days)
{
    const Record record = list.record(entry);
    RowTexts row;
    // The text is made from the first entry met with this day key and reused for the others, so
    // entries with an equal key must carry the same day.
    auto known = days.constFind(entry.dayKey);
    if (known == days.cend()) {
        known = days.insert(entry.dayKey, Format::readableDay(Records::text(record, Protocol::Key::day)));
    }
    row.day = *known;
    row.title = Records::text(record, Protocol::Key::title);
    row.income = entry.has(Entry::Income);
    row.amount = entry.amount;
    QString note;
    // The marks concern expenses alone. A rejected expense that also has the pending flag is shown
    // as rejected, so the order of the two tests matters.
    if (entry.has(Entry::Expense)) {
        row.rejected = entry.has(Entry::Rejected);
        row.pending = !row.rejected && entry.has(Entry::Pending);
        if (row.rejected) {
            note = SheetText::rejected;
        } else if (row.pending) {
            note = SheetText::pending;
        }
    }
    const QString notes = Records::text(record, Protocol::Key::notes).trimmed();
    if (!notes.isEmpty()) {
        // The separator appears only between two parts: a pending expense with notes reads as
        // mark, dot, notes, while a row without a mark shows its notes alone. Notes of nothing but
        // spaces were trimmed to empty and add nothing.
        note += (note.isEmpty() ? QString() : u" · "_s) + notes;
    }
    row.note = note;
    return row;
}

// Where everything goes on a page, in device units.
struct Geometry
{
    // Reads the device's size and resolution once, so the page layout and the resolution must be
    // set before this runs. One mm is logicalDpiY / 25.4 units, about 11.8 at 300 dpi. The columns
    // are fixed from the right edge and the title takes what is left.
    Geometry(QPagedPaintDevice &device, const SheetOptions &options)
        : width(device.width())
        , height(device.height())
        , mm(device.logicalDpiY() / 25.4)
        , heading(sheetFont(16, true))
        , subheading(sheetFont(10))
        , normal(sheetFont(9))
        , bold(sheetFont(9, true))
        , small(sheetFont(7.5))
        , normalMetrics(normal, &device)
        , smallMetrics(small, &device)
        , boldMetrics(bold, &device)
        , headingMetrics(heading, &device)
        , subheadingMetrics(subheading, &device)
        , organisation(sheetFont(13, true))
        , organisationMetrics(organisation, &device)
    {
        pad = 1.2 * mm;
        const qreal amountWidth = 30 * mm;
        dayWidth = 27 * mm;
        // On portrait A4 with 12 mm margins the width is 186 mm: balance starts at 156, payment at
        // 126, receipt at 96 and the title at 27, which leaves the title 69 mm. In landscape the
        // width is 273 mm and the title gets 156.
        balanceX = width - amountWidth;
        paymentX = balanceX - amountWidth;
        receiptX = paymentX - amountWidth;
        titleX = dayWidth;
        titleWidth = receiptX - titleX;
        amountColumn = amountWidth;
        lineHeight = normalMetrics.lineSpacing() + 2 * pad;
        footerHeight = smallMetrics.lineSpacing() + 3 * mm;
        // One heading line, two smaller lines for the period and the printing note, and a gap.
        // Painting the first page stacks the same lines, so a line added there needs its height
        // here too.
        firstTop = headingMetrics.lineSpacing() + 2 * subheadingMetrics.lineSpacing() + 4 * mm;
        laterTop = subheadingMetrics.lineSpacing() + 2 * mm;
        columnHeadingHeight = boldMetrics.lineSpacing() + 2 * pad;
        // Room for the six total rows from opening to closing, the gap above them, the space for
        // signing and the line of signers' names. It must follow what paint() draws after the last
        // row, since the decision to start another page rests on it.
        endBlockHeight = 6 * lineHeight + 4 * mm + 22 * mm + boldMetrics.lineSpacing();
        // The organisation's block takes the top of every page; the rest of
        // the page is laid out below it as on a sheet without one.
        if (!options.organisationName.isEmpty()) {
            organisationName = options.organisationName;
            organisationAddress = options.organisationAddress;
            // The rectangle's huge height leaves the wrapped text unbounded, so the name takes as
            // many lines as it needs; unlike the row texts it has no cap.
            organisationTop
                = organisationMetrics
                      .boundingRect(QRectF(0, 0, width, 1e6), Qt::AlignHCenter | Qt::TextWordWrap, organisationName)
                      .height();
            // The address counts only together with a name. Without an address addressTop stays 0,
            // which paintOrganisation() takes as the sign that there is none.
            if (!organisationAddress.isEmpty()) {
                addressTop = organisationTop;
                organisationTop += subheadingMetrics
                                       .boundingRect(QRectF(0, 0, width, 1e6), Qt::AlignHCenter | Qt::TextWordWrap,
                                           organisationAddress)
                                       .height();
            }
            organisationTop += 3 * mm;
            // From here on height means the space below the block. Since paintOrganisation() moves
            // the origin down by the same amount, the layout and the painting can count from 0 to
            // height whether or not there is a block.
            height -= organisationTop;
        }
    }

    // Paints the organisation's block at the page's top and moves the
    // painter below it; nothing without an organisation.
    void paintOrganisation(QPainter &painter) const
    {
        // The painter keeps its transform from page to page. Without the reset the shifts would
        // add up: with a 20 mm block the third page would start 60 mm down instead of 20.
        painter.resetTransform();
        if (organisationName.isEmpty()) {
            return;
        }
        painter.setFont(organisation);
        // The name's box ends where the address starts; without an address it takes the whole
        // block, including the 3 mm gap at its foot.
        painter.drawText(QRectF(0, 0, width, addressTop > 0 ? addressTop : organisationTop),
            Qt::AlignHCenter | Qt::TextWordWrap, organisationName);
        if (addressTop > 0) {
            painter.setFont(subheading);
            painter.drawText(QRectF(0, addressTop, width, organisationTop - addressTop),
                Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, organisationAddress);
        }
        painter.translate(0, organisationTop);
    }

    // The height of a text in a column of the given full width, pads included; the pads at the
    // left and right are taken off here, as the cell helpers do when painting. The pads above and
    // below are left to the caller. An empty text still counts as one line.
    qreal textHeight(const QFontMetricsF &metrics, qreal textWidth, const QString &text, int maxLines) const
    {
        // Most texts are one short line: measuring the advance is cheaper than a wrapped layout.
        if (!text.contains(u'\n') && metrics.horizontalAdvance(text) <= textWidth - 2 * pad) {
            return metrics.lineSpacing();
        }
        const qreal h = metrics.boundingRect(QRectF(0, 0, textWidth - 2 * pad, 1e6), Qt::TextWordWrap, text).height();
        // A title that wraps to six lines with a cap of four yields the height of four.
        return std::min(h, metrics.lineSpacing() * maxLines);
    }

    // The row's height and its title's, which the note goes below.
    std::pair<qreal, qreal> rowHeight(const RowTexts &row, qreal dayHeight) const
    {
        const qreal title = textHeight(normalMetrics, titleWidth, row.title, maxTitleLines);
        // The day can wrap to more lines than the title, so the taller of the two sets the upper
        // part of the row; the note's height comes on top of that.
        qreal h = std::max(title, dayHeight);
        if (!row.note.isEmpty()) {
            h += textHeight(smallMetrics, titleWidth, row.note, maxNoteLines);
        }
        // The height includes the pads above and below, the title's does not. Painting relies on
        // this difference to place the note directly under the title's text.
        return { h + 2 * pad, title };
    }

    // The body's top on a page, below the heading, the column headings and
    // the opening or brought-forward row.
    qreal bodyTop(int page) const { return (page == 0 ? firstTop : laterTop) + columnHeadingHeight + lineHeight; }
    // The body's bottom on any page, above the carried-forward row and the page number.
    qreal bodyBottom() const { return height - footerHeight - lineHeight; }

    qreal width;
    // After the constructor this is the page's height less the organisation's block, not the
    // device's height.
    qreal height;
    qreal mm;
    // Members are initialised in the order they are declared, and each metrics object is built
    // from a font, so every font here has to stay ahead of its metrics.
    QFont heading, subheading, normal, bold, small;
    QFontMetricsF normalMetrics, smallMetrics, boldMetrics, headingMetrics, subheadingMetrics;
    QFont organisation;
    QFontMetricsF organisationMetrics;
    QString organisationName, organisationAddress;
    qreal organisationTop = 0, addressTop = 0; ///< the block's height, and where the address starts in it
    qreal pad = 0;
    qreal dayWidth = 0, titleX = 0, titleWidth = 0, receiptX = 0, paymentX = 0, balanceX = 0, amountColumn = 0;
    qreal lineHeight = 0, footerHeight = 0, firstTop = 0, laterTop = 0, columnHeadingHeight = 0, endBlockHeight = 0;
};

// The head-wise summary: a table of each head's figures and, for a fiscal
// year with budgets, a table of the budgets; laid out as lines that fill
// pages after the totals.
struct HeadLine
{
    enum Kind { Title, Headings, Row, Total } kind = Row;
    int table = 0; ///< 0: the figures, 1: the budgets
    // Meaningful for the kind Row alone; titles, headings and totals carry 0 here without
    // referring to the first head.
    qsizetype row = 0; ///< into HeadTotals::rows
    qreal height = 0;
};
using HeadPage = std::vector<HeadLine>;

constexpr int maxHeadNameLines = 3;

// The name column's width of a table: what the amount columns leave.
qreal headNameWidth(const Geometry &g, int table)
{
    // The budgets' table has a fifth column of 18 mm for the share. In portrait the name gets 66
    // mm in the figures' table and 48 mm in the budgets', so the same name may wrap differently in
    // the two.
    return table == 0 ? g.width - 4 * g.amountColumn : g.width - 4 * g.amountColumn - 18 * g.mm;
}

qreal headRowHeight(const Geometry &g, const HeadRow &row, int table)
{
    qreal h = g.textHeight(g.normalMetrics, headNameWidth(g, table), row.name, maxHeadNameLines);
    // The warning under an over-budget head's name takes one small line. The figures' table does
    // not show it and so reserves nothing.
    if (table == 1 && row.overBudget) {
        h += g.smallMetrics.lineSpacing();
    }
    return std::max(h + 2 * g.pad, g.lineHeight);
}

// The heading of the summary's pages sits where a later page's does; the
// lines start below its title.
qreal headPageTop(const Geometry &g)
{
    return g.laterTop + g.headingMetrics.lineSpacing() + 2 * g.mm;
}

// First lists the lines of both tables in order, then deals them out to pages. The heights stored
// in the lines are the ones painting steps by, so the two cannot drift apart. The result has at
// least one page, as the figures' table gives its headings and total even without heads.
std::vector<HeadPage> layoutHeadPages(const Geometry &g, const HeadTotals &totals)
{
    std::vector<HeadLine> lines;
    const auto table = [&](int t) {
        lines.push_back({ HeadLine::Headings, t, 0, g.columnHeadingHeight });
        for (qsizetype i = 0; i < totals.rows.size(); ++i) {
            // The figures' table lists every head; the budgets' table skips those without a
            // budget, so the row's index, not its position in the table, must be stored.
            if (t == 0 || totals.rows[i].hasBudget) {
                lines.push_back({ HeadLine::Row, t, i, headRowHeight(g, totals.rows[i], t) });
            }
        }
        lines.push_back({ HeadLine::Total, t, 0, g.lineHeight });
    };
    table(0);
    // The budgets' table, when the year has any.
    if (std::any_of(totals.rows.cbegin(), totals.rows.cend(), [](const HeadRow &row) { return row.hasBudget; })) {
        // The height includes 6 mm of space above the title, which paintHeadPage() skips again
        // when it places the text.
        lines.push_back({ HeadLine::Title, 1, 0, g.boldMetrics.lineSpacing() + 6 * g.mm });
        table(1);
    }

    std::vector<HeadPage> pages(1);
    const qreal top = headPageTop(g);
    const qreal bottom = g.height - g.footerHeight;
    qreal y = top;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const HeadLine &line = lines[i];
        // A title and the column headings stay with the line after them.
        qreal needed = line.height;
        // Sums the heights from this line through the first one that is neither title nor
        // headings. For the budgets' title that is title + headings + first row: if those three do
        // not fit, the title moves to the next page with them. For a plain row the loop adds
        // nothing.
        for (std::size_t j = i;
             j + 1 < lines.size() && (lines[j].kind == HeadLine::Title || lines[j].kind == HeadLine::Headings); ++j) {
            needed += lines[j + 1].height;
        }
        // The test for an empty page puts a group that is too tall for any page where it is,
        // instead of leaving a blank page before it.
        if (y + needed > bottom && !pages.back().empty()) {
            pages.emplace_back();
            y = top;
            // A table that goes on repeats its column headings.
            if (line.kind == HeadLine::Row || line.kind == HeadLine::Total) {
                pages.back().push_back({ HeadLine::Headings, line.table, 0, g.columnHeadingHeight });
                y += g.columnHeadingHeight;
            }
        }
        pages.back().push_back(line);
        y += line.height;
    }
    return pages;
}

// Expects a fresh page with the painter already moved below the organisation's block. It draws the
// heading and the lines given to this page; the page number is left to paint(), which knows the
// count of all pages.
void paintHeadPage(
    QPainter &painter, const Geometry &g, const HeadPage &page, const HeadTotals &totals, const SheetOptions &options)
{
    const QPen ruleThin(QColor(0x9e, 0x9e, 0x9e), 0.2 * g.mm);
    const QPen ruleStrong(Qt::black, 0.3 * g.mm);
    const QPen textPen(Qt::black);
    const QPen overPen(QColor(0xb3, 0x26, 0x1e));
    const auto cell = [&](qreal x, qreal top, qreal w, qreal h, const QString &text, int align) {
        painter.drawText(QRectF(x + g.pad, top + g.pad, w - 2 * g.pad, h - 2 * g.pad), align | Qt::TextWordWrap, text);
    };
    const auto rule = [&](const QPen &pen, qreal y) {
        // Puts the text pen back after the line, so that the text drawn next is not in the rule's
        // grey.
        painter.setPen(pen);
        painter.drawLine(QPointF(0, y), QPointF(g.width, y));
        painter.setPen(textPen);
    };
    // The cells right of the name: four amounts and, in the budgets' table, the share.
    const auto amountCells = [&](int table, qreal top, qreal h, const QStringList &texts, int align) {
        // In portrait the budgets' cells start at 48 mm; four of 30 mm reach 168 and the share's
        // 18 mm ends at 186, the right edge. The lists passed in must keep the order of the column
        // headings.
        qreal x = headNameWidth(g, table);
        for (qsizetype c = 0; c < texts.size(); ++c) {
            const qreal w = c < 4 ? g.amountColumn : 18 * g.mm;
            cell(x, top, w, h, texts[c], Qt::AlignRight | align);
            x += w;
        }
    };

    painter.setPen(textPen);
    painter.setFont(g.subheading);
    painter.drawText(QRectF(0, 0, g.width, g.subheadingMetrics.lineSpacing()), Qt::AlignLeft,
        SheetText::bookAndPeriod.arg(options.period.words()));
    painter.setFont(g.heading);
    painter.drawText(
        QRectF(0, g.laterTop, g.width, g.headingMetrics.lineSpacing()), Qt::AlignHCenter, SheetText::headsTitle);

    qreal top = headPageTop(g);
    for (const HeadLine &line : page) {
        const qreal nameWidth = headNameWidth(g, line.table);
        switch (line.kind) {
        case HeadLine::Title:
            painter.setFont(g.bold);
            // The box is made two pads taller than a bold line because cell() takes a pad off at
            // each end; what remains is exactly one line's height.
            cell(0, top + 6 * g.mm - 2 * g.pad, g.width, line.height - 6 * g.mm + 2 * g.pad,
                SheetText::budgetTitle.arg(options.period.fiscalYearName()), Qt::AlignLeft | Qt::AlignTop);
            break;
        case HeadLine::Headings:
            painter.setFont(g.bold);
            rule(ruleStrong, top);
            cell(0, top, nameWidth, line.height, SheetText::headColumn, Qt::AlignLeft | Qt::AlignVCenter);
            amountCells(line.table, top, line.height,
                line.table == 0 ? QStringList { SheetText::receiptColumn, SheetText::paymentColumn,
                    SheetText::pendingColumn, SheetText::rejectedColumn }
                                : QStringList { SheetText::budgetColumn, SheetText::approvedColumn,
                                    SheetText::pendingColumn, SheetText::remainingColumn, SheetText::shareColumn },
                Qt::AlignVCenter);
            rule(ruleStrong, top + line.height);
            break;
        case HeadLine::Row: {
            const HeadRow &row = totals.rows[line.row];
            painter.setFont(g.normal);
            const bool over = line.table == 1 && row.overBudget;
            // Measured again with the same arguments as in headRowHeight(), so that the warning
            // below lands in the line reserved for it.
            const qreal nameHeight = g.textHeight(g.normalMetrics, nameWidth, row.name, maxHeadNameLines) + 2 * g.pad;
            // Saves the pen, font and clip for this row. The clip cuts a name of more than three
            // lines at the row's edge rather than letting it run into the next row.
            painter.save();
            painter.setClipRect(QRectF(0, top, g.width, line.height));
            cell(0, top, nameWidth, nameHeight, row.name, Qt::AlignLeft | Qt::AlignTop);
            if (line.table == 0) {
                amountCells(0, top, line.height,
                    { Format::money(row.sums.income), Format::money(row.sums.expense),
                        Format::money(row.sums.pendingAmount), Format::money(row.sums.rejectedAmount) },
                    Qt::AlignTop);
            } else {
                // The name is already painted at this point and stays black; the amounts and the
                // warning get the red pen.
                if (over) {
                    painter.setPen(overPen);
                }
                amountCells(1, top, line.height,
                    { Format::money(row.budget), Format::money(row.spentApproved), Format::money(row.spentPending),
                        Format::money(row.remaining), HeadTotals::shareText(row.sharePercent) },
                    Qt::AlignTop);
                if (over) {
                    painter.setFont(g.small);
                    // The name's text ends one pad above nameHeight. Starting the box two pads
                    // above it lets cell() add one back, so the warning follows right below the
                    // name.
                    cell(0, top + nameHeight - 2 * g.pad, nameWidth, line.height - nameHeight + 2 * g.pad,
                        SheetText::overBudget, Qt::AlignLeft | Qt::AlignTop);
                    painter.setPen(textPen);
                }
            }
            painter.restore();
            // Drawn after the restore, as the row's clip would cut off the half of the line below
            // its edge.
            rule(ruleThin, top + line.height);
            break;
        }
        case HeadLine::Total: {
            painter.setFont(g.bold);
            cell(0, top, nameWidth, line.height, SheetText::total, Qt::AlignLeft | Qt::AlignVCenter);
            if (line.table == 0) {
                amountCells(0, top, line.height,
                    { Format::money(totals.total.income), Format::money(totals.total.expense),
                        Format::money(totals.total.pendingAmount), Format::money(totals.total.rejectedAmount) },
                    Qt::AlignVCenter);
            } else {
                // The sums run over all heads with a budget, not just those on this page, so the
                // total is right when the table spans pages. The share's cell stays empty. An
                // overflow throws from here, with the page half painted.
                qint64 approved = 0;
                qint64 pending = 0;
                qint64 remaining = 0;
                for (const HeadRow &row : totals.rows) {
                    if (row.hasBudget) {
                        add(approved, row.spentApproved);
                        add(pending, row.spentPending);
                        add(remaining, row.remaining);
                    }
                }
                amountCells(1, top, line.height,
                    { Format::money(totals.budgetTotal), Format::money(approved), Format::money(pending),
                        Format::money(remaining), QString() },
                    Qt::AlignVCenter);
            }
            rule(ruleStrong, top + line.height);
            break;
        }
        }
        top += line.height;
    }
}

} // namespace

// Computes everything paint() needs up front, so that one writer can paint more than once from the
// same figures. The initialiser of the totals reads m_options, which must therefore be declared
// before them in the class.
SheetWriter::SheetWriter(const EntryList &entries, SheetOptions options)
    : m_options(std::move(options))
    , m_totals(CashTotals::calculateDays(entries, m_options.period.first, m_options.period.last))
{
    // Without heads m_headTotals is not filled, and paint() then adds no summary pages.
    if (!m_options.heads.isEmpty()) {
        m_headTotals = m_options.period.headTotals(m_totals, m_options.heads, m_options.budgets);
    }
    // The rows are pointers, not copies: the entries must stay alive and in place for as long as
    // the writer paints.
    m_rows.assign(m_totals.periodEntries.cbegin(), m_totals.periodEntries.cend());
    // Day order; entries of one day stay in the order the list holds them.
    std::stable_sort(
        m_rows.begin(), m_rows.end(), [](const Entry *a, const Entry *b) { return a->dayKey < b->dayKey; });
    m_closing = SheetClosing::of(m_options.closes, m_options.period);
    // The seal is compared for a closed book alone, and against the whole list passed in, not just
    // the rows of this period.
    if (m_closing && m_closing->kind == SheetClosing::Kind::Closed) {
        m_sealMatches = m_closing->sealMatches(entries);
    }
}

// The lines to print under the signatures: none without a close, one or two for a reopened book,
// two or three for a closed one. paint() calls this once and uses the same list for measuring and
// painting.
QStringList SheetWriter::closingLines() const
{
    if (!m_closing) {
        return {};
    }
    const SheetClosing &c = *m_closing;
    const QString day = Format::readableDay(Protocol::dayString(c.day));
    if (c.kind == SheetClosing::Kind::Reopened) {
        // Passing all values to one arg() call replaces the places in a single step, so a name
        // that happens to contain %2 is printed as it is and not filled in.
        QStringList lines { SheetText::reopenedBy.arg(c.by, SheetText::bangladeshTime(c.at), day) };
        if (!c.reason.isEmpty()) {
            lines << SheetText::reopenReason.arg(c.reason);
        }
        return lines;
    }
    QStringList lines { SheetText::closedBy.arg(c.by, SheetText::bangladeshTime(c.at)),
        SheetText::seal.arg(day, BengaliFormat::count(c.count), Format::money(c.income), Format::money(c.expense),
            Format::money(c.balance)) };
    if (!m_sealMatches) {
        // This must stay the last line: paint() recognises the warning by its position at the end
        // of the list.
        lines << SheetText::sealBroken;
    }
    return lines;
}

QPageLayout SheetWriter::pageLayout(QPageLayout::Orientation orientation)
{
    // The margins lie outside the painting area, so the device's width and height cover 186 by 273
    // mm in portrait and the reverse in landscape.
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
}

// Paints in two passes, because each page prints the total number of pages, which is known only
// after all rows are measured. Cancelled also stands for a painter that could not start on the
// device. m_pageCount and m_pageStarts change after the first pass, so a cancel during it leaves
// them as they were.
SheetWriter::Result SheetWriter::paint(QPagedPaintDevice &device, const Progress &progress)
{
    // Has to come before the Geometry, which takes its width and height from the device as this
    // layout leaves it.
    device.setPageLayout(pageLayout(m_options.orientation));
    const Geometry g(device, m_options);
    const qint64 rowCount = qint64(m_rows.size());
    // Each row counts once per pass and one step is kept for finishing. With 100 rows measuring
    // reports from 0, painting goes from 100 to 200, and 201 is told after the painter has ended.
    const qint64 total = 2 * rowCount + 1;
    // Without a callback the work is never cancelled; otherwise a false from it means stop.
    const auto tell = [&](qint64 done) { return !progress || progress(done, total); };

    // First pass: every row's height and the first row of every page.
    DayTexts days;
    std::vector<float> heights;
    std::vector<float> titleHeights;
    heights.reserve(m_rows.size());
    titleHeights.reserve(m_rows.size());
    QHash<int, qreal> dayHeights;
    // Starts with page 0, so a period without entries still gets a page with its opening row.
    std::vector<qint64> pageStarts { 0 };
    qreal y = g.bodyTop(0);
    for (qint64 i = 0; i < rowCount; ++i) {
        if (i % 64 == 0 && !tell(i)) {
            return Result::Cancelled;
        }
        const Entry &entry = *m_rows[std::size_t(i)];
        const RowTexts row = rowTexts(m_totals.source, entry, days);
        auto dayHeight = dayHeights.constFind(entry.dayKey);
        if (dayHeight == dayHeights.cend()) {
            // The day is limited to two lines, and its height is kept per day key like its text.
            dayHeight = dayHeights.insert(entry.dayKey, g.textHeight(g.normalMetrics, g.dayWidth, row.day, 2));
        }
        const auto [h, titleHeight] = g.rowHeight(row, *dayHeight);
        heights.push_back(float(h));
        titleHeights.push_back(float(titleHeight));
        // A row that would cross the body's bottom opens a new page and is counted there. The
        // second condition keeps a row that is already first on its page where it is, even if it
        // is too tall, so no page is left without rows by it.
        if (y + h > g.bodyBottom() && i > pageStarts.back()) {
            pageStarts.push_back(i);
            y = g.bodyTop(int(pageStarts.size()) - 1);
        }
        y += h;
    }
    // The totals and the signatures follow the last row, on a page of their own
    // when they do not fit below it.
    const QStringList closing = closingLines();
    qreal closingHeight = 0;
    for (const QString &line : closing) {
        // Measured in bold and at full width for each line, exactly as when they are painted,
        // though some are then painted in the normal font.
        closingHeight += g.textHeight(g.boldMetrics, g.width, line, maxNoteLines) + 2 * g.pad;
    }
    if (!closing.isEmpty()) {
        closingHeight += 6 * g.mm + g.pad;
    }
    // Compares with the space above the page number, not with bodyBottom(): the last page has no
    // carried-forward row, so the totals may use its line.
    if (y + g.endBlockHeight + closingHeight > g.height - g.footerHeight) {
        // A start equal to the row count makes a page without rows. The page before it then ends
        // with the balance carried forward, and this one brings it forward and shows the totals.
        pageStarts.push_back(rowCount);
    }
    // The head-wise summary's pages follow; each starts at the row count.
    const int entryPages = int(pageStarts.size());
    const std::vector<HeadPage> headPages = m_headTotals ? layoutHeadPages(g, *m_headTotals) : std::vector<HeadPage>();
    // With 50 entries on two pages starting at 0 and 30 and one summary page, the starts become 0,
    // 30, 50. entryPages was taken before this, so the entry loop does not run into the summary.
    pageStarts.insert(pageStarts.end(), headPages.size(), rowCount);
    m_pageCount = int(pageStarts.size());
    m_pageStarts = pageStarts;

    // Second pass: paint page by page.
    QPainter painter;
    if (!painter.begin(&device)) {
        return Result::Cancelled;
    }
    const QString pages = BengaliFormat::count(m_pageCount);
    const QPen ruleThin(QColor(0x9e, 0x9e, 0x9e), 0.2 * g.mm);
    const QPen ruleStrong(Qt::black, 0.3 * g.mm);
    const QPen textPen(Qt::black);
    const QPen pendingPen(QColor(0x8a, 0x5a, 0x00));
    const QPen rejectedPen(QColor(0xb3, 0x26, 0x1e));

    const auto cell = [&](qreal x, qreal top, qreal w, qreal h, const QString &text, int align) {
        painter.drawText(QRectF(x + g.pad, top + g.pad, w - 2 * g.pad, h - 2 * g.pad), align | Qt::TextWordWrap, text);
    };
    // A row of the label in the title column and a balance, with a rule below.
    const auto balanceRow = [&](qreal top, const QString &label, qint64 balance) {
        painter.setFont(g.bold);
        cell(g.titleX, top, g.titleWidth, g.lineHeight, label, Qt::AlignLeft | Qt::AlignVCenter);
        cell(g.balanceX, top, g.amountColumn, g.lineHeight, Format::money(balance), Qt::AlignRight | Qt::AlignVCenter);
        painter.setPen(ruleThin);
        painter.drawLine(QPointF(0, top + g.lineHeight), QPointF(g.width, top + g.lineHeight));
        painter.setPen(textPen);
    };

    // The balance runs on through all pages, so the amount carried forward at one page's foot is
    // the one brought forward at the top of the next.
    qint64 balance = m_totals.opening;
    qint64 done = rowCount;
    for (int page = 0; page < entryPages; ++page) {
        if (!tell(done)) {
            painter.end();
            return Result::Cancelled;
        }
        if (page > 0) {
            // The device begins on its first page; asking for a new one before page 0 would leave
            // a blank sheet in front.
            device.newPage();
        }
        painter.setPen(textPen);
        // Must come before anything else is drawn on the page, as it sets the origin that all
        // positions below count from.
        g.paintOrganisation(painter);
        qreal top = 0;
        if (page == 0) {
            painter.setFont(g.heading);
            painter.drawText(QRectF(0, 0, g.width, g.headingMetrics.lineSpacing()), Qt::AlignHCenter, SheetText::book);
            top = g.headingMetrics.lineSpacing();
            painter.setFont(g.subheading);
            painter.drawText(
                QRectF(0, top, g.width, g.subheadingMetrics.lineSpacing()), Qt::AlignHCenter, m_options.period.words());
            top += g.subheadingMetrics.lineSpacing();
            painter.drawText(QRectF(0, top, g.width, g.subheadingMetrics.lineSpacing()), Qt::AlignHCenter,
                SheetText::printed.arg(SheetText::bangladeshTime(m_options.printedAt), m_options.userName));
            // Jumps to the height the layout used, including the gap under the heading, so the
            // body starts where bodyTop() assumed.
            top = g.firstTop;
        } else {
            painter.setFont(g.subheading);
            painter.drawText(QRectF(0, 0, g.width, g.subheadingMetrics.lineSpacing()), Qt::AlignLeft,
                SheetText::bookAndPeriod.arg(m_options.period.words()));
            top = g.laterTop;
        }

        // The column headings.
        painter.setFont(g.bold);
        painter.setPen(ruleStrong);
        painter.drawLine(QPointF(0, top), QPointF(g.width, top));
        painter.setPen(textPen);
        const qreal hh = g.columnHeadingHeight;
        cell(0, top, g.dayWidth, hh, SheetText::dayColumn, Qt::AlignLeft | Qt::AlignVCenter);
        cell(g.titleX, top, g.titleWidth, hh, SheetText::titleColumn, Qt::AlignLeft | Qt::AlignVCenter);
        cell(g.receiptX, top, g.amountColumn, hh, SheetText::receiptColumn, Qt::AlignRight | Qt::AlignVCenter);
        cell(g.paymentX, top, g.amountColumn, hh, SheetText::paymentColumn, Qt::AlignRight | Qt::AlignVCenter);
        cell(g.balanceX, top, g.amountColumn, hh, SheetText::balanceColumn, Qt::AlignRight | Qt::AlignVCenter);
        top += hh;
        painter.setPen(ruleStrong);
        painter.drawLine(QPointF(0, top), QPointF(g.width, top));
        painter.setPen(textPen);

        balanceRow(top, page == 0 ? SheetText::opening : SheetText::broughtForward, balance);
        top += g.lineHeight;

        const qint64 end = page + 1 < entryPages ? pageStarts[std::size_t(page) + 1] : rowCount;
        for (qint64 i = pageStarts[std::size_t(page)]; i < end; ++i) {
            const RowTexts row = rowTexts(m_totals.source, *m_rows[std::size_t(i)], days);
            const qreal h = heights[std::size_t(i)];
            // The balance is updated before the row is painted, so it shows the state after this
            // entry. Any row that is not income is subtracted, whatever its mark: pending and
            // rejected expenses lower the running balance too.
            if (row.income) {
                add(balance, row.amount);
            } else {
                subtract(balance, row.amount);
            }
            painter.save();
            // Cuts off title and note text beyond their maximum lines at the row's edge. The save
            // and restore around the row also bring back the pen and font changed for the note.
            painter.setClipRect(QRectF(0, top, g.width, h));
            painter.setFont(g.normal);
            cell(0, top, g.dayWidth, h, row.day, Qt::AlignLeft | Qt::AlignTop);
            const qreal titleHeight = titleHeights[std::size_t(i)];
            cell(g.titleX, top, g.titleWidth, titleHeight + 2 * g.pad, row.title, Qt::AlignLeft | Qt::AlignTop);
            cell(row.income ? g.receiptX : g.paymentX, top, g.amountColumn, h, Format::money(row.amount),
                Qt::AlignRight | Qt::AlignTop);
            cell(g.balanceX, top, g.amountColumn, h, Format::money(balance), Qt::AlignRight | Qt::AlignTop);
            if (!row.note.isEmpty()) {
                painter.setFont(g.small);
                // The colour covers the whole small line, the entry's own notes included; notes
                // without a mark stay black.
                painter.setPen(row.rejected ? rejectedPen : row.pending ? pendingPen : textPen);
                cell(
                    g.titleX, top + titleHeight, g.titleWidth, h - titleHeight, row.note, Qt::AlignLeft | Qt::AlignTop);
            }
            painter.restore();
            painter.setPen(ruleThin);
            painter.drawLine(QPointF(0, top + h), QPointF(g.width, top + h));
            painter.setPen(textPen);
            top += h;
            // The count is raised for every row but reported at each 64th, as in the first pass.
            // The painter is ended before returning, with the pages so far already on the device;
            // dropping them is the caller's task.
            if (++done % 64 == 0 && !tell(done)) {
                painter.end();
                return Result::Cancelled;
            }
        }

        if (page + 1 < entryPages) {
            // Fits because bodyBottom() kept one line free for it on every page.
            balanceRow(top, SheetText::carriedForward, balance);
        } else {
            // The totals, equal to the ledger's cards, and the signature lines.
            top += 4 * g.mm;
            // Captures top by reference and moves it down a line with each call, so the order of
            // the calls is the order on the page.
            const auto totalRow = [&](const QString &label, qint64 amount) {
                painter.setFont(g.normal);
                cell(g.titleX, top, g.balanceX - g.titleX, g.lineHeight, label, Qt::AlignRight | Qt::AlignVCenter);
                cell(g.balanceX, top, g.amountColumn, g.lineHeight, Format::money(amount), Qt::AlignRight | Qt::AlignVCenter);
                top += g.lineHeight;
            };
            totalRow(SheetText::opening, m_totals.opening);
            totalRow(SheetText::totalReceipts, m_totals.income);
            totalRow(SheetText::totalPayments, m_totals.expense);
            totalRow(SheetText::pendingOf.arg(BengaliFormat::count(m_totals.pendingCount)),
                m_totals.pendingAmount);
            totalRow(SheetText::rejectedOf.arg(BengaliFormat::count(m_totals.rejectedCount)),
                m_totals.rejectedAmount);
            painter.setPen(ruleStrong);
            painter.drawLine(QPointF(g.balanceX, top), QPointF(g.width, top));
            painter.setPen(textPen);
            painter.setFont(g.bold);
            cell(
                g.titleX, top, g.balanceX - g.titleX, g.lineHeight, SheetText::closing, Qt::AlignRight | Qt::AlignVCenter);
            cell(g.balanceX, top, g.amountColumn, g.lineHeight, Format::money(m_totals.closing),
                Qt::AlignRight | Qt::AlignVCenter);
            // Leaves 22 mm of blank paper for the signatures above the lines; endBlockHeight
            // counts the same distance.
            top += g.lineHeight + 22 * g.mm;
            const QStringList signers { SheetText::preparedBy, SheetText::checkedBy, SheetText::approvedBy };
            const qreal slot = g.width / 3;
            for (int s = 0; s < 3; ++s) {
                // Three equal slots with 6 mm free on either side: in portrait each is 62 mm wide,
                // with a 50 mm line starting at 6, 68 and 130 mm.
                const qreal x = s * slot + 6 * g.mm;
                const qreal w = slot - 12 * g.mm;
                painter.drawLine(QPointF(x, top), QPointF(x + w, top));
                painter.drawText(QRectF(x, top + g.pad, w, g.boldMetrics.lineSpacing()), Qt::AlignHCenter, signers[s]);
            }
            // Who closed these days (or opened them again), under the signatures.
            top += g.pad + g.boldMetrics.lineSpacing() + 6 * g.mm;
            for (qsizetype l = 0; l < closing.size(); ++l) {
                // Relies on closingLines() putting the broken seal's warning last. It is printed
                // bold and red; the first line is bold too, the others normal.
                const bool warning = !m_sealMatches && l == closing.size() - 1;
                painter.setFont(l == 0 || warning ? g.bold : g.normal);
                painter.setPen(warning ? rejectedPen : textPen);
                const qreal h = g.textHeight(g.boldMetrics, g.width, closing[l], maxNoteLines) + 2 * g.pad;
                cell(0, top, g.width, h, closing[l], Qt::AlignLeft | Qt::AlignTop);
                top += h;
            }
            painter.setPen(textPen);
        }

        painter.setFont(g.small);
        // Sits at the bottom of the space below the organisation's block, which is the page's
        // bottom edge because the origin was moved down by the block's height.
        painter.drawText(QRectF(0, g.height - g.smallMetrics.lineSpacing(), g.width, g.smallMetrics.lineSpacing()),
            Qt::AlignHCenter, SheetText::page.arg(BengaliFormat::count(page + 1), pages));
    }
    for (std::size_t h = 0; h < headPages.size(); ++h) {
        if (!tell(done)) {
            painter.end();
            return Result::Cancelled;
        }
        // The last entry page is still open here, so each summary page, the first included, needs
        // a new page.
        device.newPage();
        painter.setPen(Qt::black);
        g.paintOrganisation(painter);
        paintHeadPage(painter, g, headPages[h], *m_headTotals, m_options);
        painter.setFont(g.small);
        // The numbering goes on from the entries: after two entry pages the first summary page is
        // number 3.
        painter.drawText(QRectF(0, g.height - g.smallMetrics.lineSpacing(), g.width, g.smallMetrics.lineSpacing()),
            Qt::AlignHCenter, SheetText::page.arg(BengaliFormat::count(entryPages + int(h) + 1), pages));
    }
    painter.end();
    // Reported after the document is finished, and its answer is not used: a cancel at this point
    // comes too late and the result is still Written.
    tell(total);
    return Result::Written;
}

// Returns false for file errors alone, with the reason in error. A cancelled run returns true with
// result set to Cancelled, so a caller must look at both. When the file cannot be opened, result
// is left as it was passed in.
bool SheetWriter::writePdf(const QString &path, Result &result, QString &error, const Progress &progress)
{
    // QSaveFile writes to a temporary file and puts it in place of the target at commit(), so a
    // failed or cancelled run leaves an existing sheet at this path unchanged.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    {
        // The writer holds a pointer to the file; the block ends its life before the file is
        // committed or cancelled.
        TextPdfWriter writer(&file);
        // Has to be set before paint(), as the Geometry derives its millimetres and font metrics
        // from the device's resolution.
        writer.setResolution(300);
        writer.setTitle(SheetText::book);
        writer.setCreator(u"Velmora"_s);
        result = paint(writer, progress);
    }
    if (result == Result::Cancelled) {
        file.cancelWriting();
        return true;
    }
    // Writing errors that came up during painting also surface here. In that case result may
    // already say Written, while the return value false tells that no sheet was saved.
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

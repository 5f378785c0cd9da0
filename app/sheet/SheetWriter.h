// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "cash_api/EntryList.h"
#include "cash_api/Heads.h"
#include "cash_api/Json.h"
#include "ledger/CashTotals.h"
#include "ledger/HeadTotals.h"
#include "sheet/SheetClosing.h"
#include "sheet/SheetPeriod.h"

#include <QDateTime>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QPagedPaintDevice;

/// What a sheet shows besides the entries.
struct SheetOptions
{
    SheetPeriod period;
    QString userName;
    QDateTime printedAt;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    /// The book's heads of account: with any, a head-wise summary page
    /// follows the totals.
    HeadList heads;
    /// The budgets; a fiscal year's sheet shows that year's beside its heads.
    BudgetList budgets;
    /// Every close and re-open of the book, newest first, as the service
    /// lists them: a sheet of closed days says who closed them, with the seal.
    RecordList closes;
    /// The organisation the book is kept for: with a name, it and the
    /// address's lines stand at the head of every page.
    QString organisationName;
    QString organisationAddress;
};

/// Lays out the cash sheet of a period on A4 pages and paints it page by page
/// onto a PDF writer or a printer: the heading, the opening balance, one row
/// per entry in day order with the running balance, the balance brought and
/// carried forward between pages, the totals of the ledger's cards and the
/// signature lines. A first pass measures every row to count the pages; the
/// second paints them, so no page is kept in memory once painted.
class SheetWriter
{
public:
    enum class Result { Written, Cancelled };
    /// Told the work done out of the total; returning false cancels.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    /// Reads the period's figures with the rules of the ledger's cards. Throws
    /// RecordError for a malformed entry or a sum that leaves 64 bits.
    SheetWriter(const EntryList &entries, SheetOptions options);

    [[nodiscard]] const CashTotals &totals() const { return m_totals; }
    /// The head-wise figures of the summary page; none without heads.
    [[nodiscard]] const std::optional<HeadTotals> &headTotals() const { return m_headTotals; }
    /// What the sheet says of the closes of its days, if anything.
    [[nodiscard]] const std::optional<SheetClosing> &closing() const { return m_closing; }
    /// The lines under the signatures that say it: who closed the days and
    /// when, the seal's figures, and a warning when the book no longer
    /// matches them; or who opened them again, when and why.
    [[nodiscard]] QStringList closingLines() const;

    /// The sheet's page: A4 with 12 mm margins, in `orientation`. A printer is
    /// set to it before the print dialog shows, so that the dialog offers it.
    [[nodiscard]] static QPageLayout pageLayout(QPageLayout::Orientation orientation);

    /// Paints every page onto `device` (its page layout is set here).
    Result paint(QPagedPaintDevice &device, const Progress &progress = {});
    /// Writes the sheet to the PDF file `path`, replacing it only when the
    /// whole sheet was written; a cancelled or failed sheet leaves it as it was.
    /// Returns false with `error` set when the file cannot be written.
    bool writePdf(const QString &path, Result &result, QString &error, const Progress &progress = {});

    /// The pages of the last paint.
    [[nodiscard]] int pageCount() const { return m_pageCount; }
    /// The index (in day order) of the first entry row of each page of the
    /// last paint; a page of the totals alone starts at the row count.
    [[nodiscard]] const std::vector<qint64> &pageStarts() const { return m_pageStarts; }

private:
    SheetOptions m_options;
    CashTotals m_totals;
    std::vector<const Entry *> m_rows; ///< the period's entries in day order
    std::optional<HeadTotals> m_headTotals;
    std::optional<SheetClosing> m_closing;
    bool m_sealMatches = true;
    int m_pageCount = 0;
    std::vector<qint64> m_pageStarts;
};

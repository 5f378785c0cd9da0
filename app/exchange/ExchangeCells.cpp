// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "ExchangeCells.h"

#include "ExchangeText.h"

#include "cash_api/Records.h"
#include "protocol/Amount.h"
#include "protocol/Wire.h"

using namespace Qt::StringLiterals;

namespace ExchangeCells {

QStringList cells(const EntryList &list, const Entry &entry, const HeadList &heads)
{
    const Record record = list.record(entry);
    QStringList row;
    row.reserve(ExchangeText::ColumnCount);
    row << Records::text(record, Protocol::Key::day) << ExchangeText::kindWord(entry) << Records::text(record, Protocol::Key::title)
        << Records::text(record, Protocol::Key::notes) << Protocol::amountEditText(Records::amount(entry))
        << ExchangeText::statusWord(entry) << Records::text(record, Protocol::Key::author)
        << Records::text(record, Protocol::Key::reviewer) << Records::text(record, Protocol::Key::rejectionReason)
        << Records::text(record, Protocol::Key::id) << Records::text(record, Protocol::Key::version);
    if (!heads.isEmpty()) {
        const qint64 head = Records::head(entry);
        row << (head == 0 ? QString() : heads.nameOf(head));
    }
    return row;
}

namespace {

bool formulaStart(QChar c)
{
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

bool quotedStart(const QString &text)
{
    return text.size() >= 2 && text.front() == u'\'' && (formulaStart(text.at(1)) || text.at(1) == u'\'');
}

bool isBengali(char32_t c)
{
    return c >= 0x0980 && c <= 0x09FF;
}

bool isLatinLetter(char32_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Characters the legacy fonts draw Bengali signs with (the e-kar, the reph,
// the ya-phala, conjunct parts) and which ordinary Latin-script cash texts do
// not hold: the upper half of Windows-1252 without the letters of Western
// European languages, the typographic quotes and the dashes.
bool isLegacyMark(char32_t c)
{
    static constexpr char32_t marks[] = { 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x017D, 0x02DC,
        0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178, 0x00A1, 0x00A2, 0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9,
        0x00AA, 0x00AB, 0x00AC, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8,
        0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00D7, 0x00F7 };
    for (char32_t m : marks) {
        if (c == m) {
            return true;
        }
    }
    return false;
}

} // namespace

bool startsLikeFormula(const QString &text)
{
    return !text.isEmpty() && formulaStart(text.front());
}

QString quoted(const QString &text)
{
    return startsLikeFormula(text) || quotedStart(text) ? u"'"_s + text : text;
}

QString unquoted(const QString &text)
{
    return quotedStart(text) ? text.mid(1) : text;
}

// The rule: a text with no Bengali letter at all, with at least four Latin
// letters, that either holds a legacy mark (above) or in which the small
// letters 'v' and 'w' make at least a quarter of the Latin letters. The legacy
// layouts put the vowel signs aa and i, the commonest signs of written
// Bengali, on 'v' and 'w'; in English text the two are about three letters in
// a hundred. "Avgvi †mvbvi evsjv" (আমার সোনার বাংলা) has six in fifteen and a
// mark, "gvwmK LiP" (মাসিক খরচ) two in eight; "Office rent" has none.
bool looksLikeLegacyFont(const QString &text)
{
    int latin = 0;
    int vees = 0;
    bool mark = false;
    for (char32_t c : text.toUcs4()) {
        if (isBengali(c)) {
            return false;
        }
        if (isLatinLetter(c)) {
            ++latin;
            vees += c == u'v' || c == u'w' ? 1 : 0;
        } else if (isLegacyMark(c)) {
            mark = true;
        }
    }
    if (latin < 4) {
        return false;
    }
    return mark || vees * 4 >= latin;
}

} // namespace ExchangeCells

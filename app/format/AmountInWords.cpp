// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "AmountInWords.h"

#include <array>
#include <string_view>

using namespace std::string_view_literals;

namespace Format {

namespace {

// ICU has no Bengali spell-out rules (it falls back to English), so the words
// of 0 to 99 are ours. Bengali names each of them with a word of its own;
// five a line from zero.
// clang-format off
constexpr std::array<std::u16string_view, 100> numberWords = {
    u"শূন্য"sv, u"এক"sv, u"দুই"sv, u"তিন"sv, u"চার"sv,
    u"পাঁচ"sv, u"ছয়"sv, u"সাত"sv, u"আট"sv, u"নয়"sv,
    u"দশ"sv, u"এগারো"sv, u"বারো"sv, u"তেরো"sv, u"চৌদ্দ"sv,
    u"পনেরো"sv, u"ষোলো"sv, u"সতেরো"sv, u"আঠারো"sv, u"উনিশ"sv,
    u"বিশ"sv, u"একুশ"sv, u"বাইশ"sv, u"তেইশ"sv, u"চব্বিশ"sv,
    u"পঁচিশ"sv, u"ছাব্বিশ"sv, u"সাতাশ"sv, u"আঠাশ"sv, u"ঊনত্রিশ"sv,
    u"ত্রিশ"sv, u"একত্রিশ"sv, u"বত্রিশ"sv, u"তেত্রিশ"sv, u"চৌত্রিশ"sv,
    u"পঁয়ত্রিশ"sv, u"ছত্রিশ"sv, u"সাঁইত্রিশ"sv, u"আটত্রিশ"sv, u"ঊনচল্লিশ"sv,
    u"চল্লিশ"sv, u"একচল্লিশ"sv, u"বিয়াল্লিশ"sv, u"তেতাল্লিশ"sv, u"চুয়াল্লিশ"sv,
    u"পঁয়তাল্লিশ"sv, u"ছেচল্লিশ"sv, u"সাতচল্লিশ"sv, u"আটচল্লিশ"sv, u"ঊনপঞ্চাশ"sv,
    u"পঞ্চাশ"sv, u"একান্ন"sv, u"বাহান্ন"sv, u"তিপ্পান্ন"sv, u"চুয়ান্ন"sv,
    u"পঞ্চান্ন"sv, u"ছাপ্পান্ন"sv, u"সাতান্ন"sv, u"আটান্ন"sv, u"ঊনষাট"sv,
    u"ষাট"sv, u"একষট্টি"sv, u"বাষট্টি"sv, u"তেষট্টি"sv, u"চৌষট্টি"sv,
    u"পঁয়ষট্টি"sv, u"ছেষট্টি"sv, u"সাতষট্টি"sv, u"আটষট্টি"sv, u"ঊনসত্তর"sv,
    u"সত্তর"sv, u"একাত্তর"sv, u"বাহাত্তর"sv, u"তিয়াত্তর"sv, u"চুয়াত্তর"sv,
    u"পঁচাত্তর"sv, u"ছিয়াত্তর"sv, u"সাতাত্তর"sv, u"আটাত্তর"sv, u"ঊনআশি"sv,
    u"আশি"sv, u"একাশি"sv, u"বিরাশি"sv, u"তিরাশি"sv, u"চুরাশি"sv,
    u"পঁচাশি"sv, u"ছিয়াশি"sv, u"সাতাশি"sv, u"আটাশি"sv, u"ঊননব্বই"sv,
    u"নব্বই"sv, u"একানব্বই"sv, u"বিরানব্বই"sv, u"তিরানব্বই"sv, u"চুরানব্বই"sv,
    u"পঁচানব্বই"sv, u"ছিয়ানব্বই"sv, u"সাতানব্বই"sv, u"আটানব্বই"sv, u"নিরানব্বই"sv,
};
// clang-format on

constexpr auto hundred = u"শত"sv;
constexpr auto thousand = u"হাজার"sv;
constexpr auto lakh = u"লক্ষ"sv;
constexpr auto crore = u"কোটি"sv;

// No amount's words are longer than 180 characters (the sign, then the
// longest word in every place a qint64 has): one reservation holds them all.
constexpr qsizetype longestText = 180;

void appendWord(QString &text, std::u16string_view word)
{
    if (!text.isEmpty()) {
        text.append(u' ');
    }
    text.append(reinterpret_cast<const QChar *>(word.data()), qsizetype(word.size()));
}

// `count` (0 to 99) of `unit`, or nothing for none.
void appendCount(QString &text, unsigned count, std::u16string_view unit)
{
    if (count > 0) {
        appendWord(text, numberWords[count]);
        appendWord(text, unit);
    }
}

// A positive number of taka: the crores first, spelled the same way when
// there are more than 99 of them, then lakhs, thousands, hundreds and the rest.
void appendTaka(QString &text, quint64 taka)
{
    if (const quint64 crores = taka / 10'000'000; crores > 0) {
        appendTaka(text, crores);
        appendWord(text, crore);
    }
    const auto belowCrore = unsigned(taka % 10'000'000);
    appendCount(text, belowCrore / 100'000, lakh);
    appendCount(text, belowCrore / 1000 % 100, thousand);
    appendCount(text, belowCrore / 100 % 10, hundred);
    if (const unsigned rest = belowCrore % 100; rest > 0) {
        appendWord(text, numberWords[rest]);
    }
}

} // namespace

QString amountInWords(qint64 paisa)
{
    // Negated as unsigned: the smallest qint64 has no positive counterpart.
    const quint64 magnitude = paisa < 0 ? 0 - quint64(paisa) : quint64(paisa);
    const quint64 taka = magnitude / 100;
    const auto restPaisa = unsigned(magnitude % 100);

    QString text;
    text.reserve(longestText);
    if (paisa < 0) {
        appendWord(text, u"ঋণাত্মক"sv);
    }
    if (taka > 0) {
        appendTaka(text, taka);
        appendWord(text, u"টাকা"sv);
    } else if (restPaisa == 0) {
        appendWord(text, numberWords[0]);
        appendWord(text, u"টাকা"sv);
    }
    if (restPaisa > 0) {
        appendWord(text, numberWords[restPaisa]);
        appendWord(text, u"পয়সা"sv);
    }
    appendWord(text, u"মাত্র"sv);
    return text;
}

} // namespace Format

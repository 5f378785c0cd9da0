// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// An amount in Bengali words, as a voucher writes it.
#include "format/AmountInWords.h"

#include <QSet>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

// Checks the wording of Format::amountInWords in two ways. A table of amounts in paisa, with 100
// to the taka, covers each group word, skipped groups, signs and the limits of qint64. A loop then
// checks the words for 1 to 99 taka one by one, since Bengali has a separate word for each and a
// slip in one would escape the table. Both compare against normal form C.
class AmountInWordsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void amountInWords_data()
    {
        QTest::addColumn<qint64>("paisa");
        QTest::addColumn<QString>("words");
        QTest::newRow("zero") << qint64(0) << u"শূন্য টাকা মাত্র"_s;
        // Below one taka the taka part is left out altogether; only an amount of zero says "শূন্য
        // টাকা".
        QTest::newRow("one paisa") << qint64(1) << u"এক পয়সা মাত্র"_s;
        QTest::newRow("paisa only") << qint64(50) << u"পঞ্চাশ পয়সা মাত্র"_s;
        QTest::newRow("nineteen") << qint64(1900) << u"উনিশ টাকা মাত্র"_s;
        QTest::newRow("twenty") << qint64(2000) << u"বিশ টাকা মাত্র"_s;
        QTest::newRow("ninety-nine") << qint64(9900) << u"নিরানব্বই টাকা মাত্র"_s;
        QTest::newRow("hundred") << qint64(10000) << u"এক শত টাকা মাত্র"_s;
        QTest::newRow("hundred and one") << qint64(10100) << u"এক শত এক টাকা মাত্র"_s;
        QTest::newRow("thousand") << qint64(100000) << u"এক হাজার টাকা মাত্র"_s;
        QTest::newRow("lakh") << qint64(10000000) << u"এক লক্ষ টাকা মাত্র"_s;
        QTest::newRow("crore") << qint64(1000000000) << u"এক কোটি টাকা মাত্র"_s;
        // 123456 paisa is 1234 taka and 56 paisa: one thousand, two hundred, thirty-four, then the
        // paisa.
        QTest::newRow("taka and paisa") << qint64(123456) << u"এক হাজার দুই শত চৌত্রিশ টাকা ছাপ্পান্ন পয়সা মাত্র"_s;
        // Empty groups say nothing: no "শূন্য হাজার".
        QTest::newRow("empty groups skipped") << qint64(1020030500) << u"এক কোটি দুই লক্ষ তিন শত পাঁচ টাকা মাত্র"_s;
        // 999999999 taka is the largest amount whose crores still fit in two digits: 99 crore, 99
        // lakh, 99 thousand, 9 hundred and 99.
        QTest::newRow("every group full")
            << qint64(99999999900) << u"নিরানব্বই কোটি নিরানব্বই লক্ষ নিরানব্বই হাজার নয় শত নিরানব্বই টাকা মাত্র"_s;
        // Above 99 crores, the crores are counted with the same grouping.
        QTest::newRow("hundred crore") << qint64(100000000000) << u"এক শত কোটি টাকা মাত্র"_s;
        QTest::newRow("thousand crore") << qint64(1000000000000) << u"এক হাজার কোটি টাকা মাত্র"_s;
        // 10^16 paisa is 10^14 taka, or 10^7 crore; that count is itself one crore, so the word
        // comes twice.
        QTest::newRow("crore crore") << qint64(10000000000000000) << u"এক কোটি কোটি টাকা মাত্র"_s;
        // 9223372036854775807 paisa is 92233720368547758 taka and 7 paisa. The crore count
        // 9223372036 reads as 922 crore 33 lakh 72 thousand 36, and 8547758 taka remain.
        QTest::newRow("largest") << std::numeric_limits<qint64>::max()
                                 << u"নয় শত বাইশ কোটি তেত্রিশ লক্ষ বাহাত্তর হাজার ছত্রিশ কোটি "
                                    u"পঁচাশি লক্ষ সাতচল্লিশ হাজার সাত শত আটান্ন টাকা সাত পয়সা মাত্র"_s;
        QTest::newRow("negative") << qint64(-123456) << u"ঋণাত্মক এক হাজার দুই শত চৌত্রিশ টাকা ছাপ্পান্ন পয়সা মাত্র"_s;
        QTest::newRow("negative paisa") << qint64(-5) << u"ঋণাত্মক পাঁচ পয়সা মাত্র"_s;
        // Its magnitude is one more than the largest qint64.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min()
                                  << u"ঋণাত্মক নয় শত বাইশ কোটি তেত্রিশ লক্ষ বাহাত্তর হাজার ছত্রিশ কোটি "
                                     u"পঁচাশি লক্ষ সাতচল্লিশ হাজার সাত শত আটান্ন টাকা আট পয়সা মাত্র"_s;
    }
    void amountInWords()
    {
        QFETCH(qint64, paisa);
        QFETCH(QString, words);
        const QString text = Format::amountInWords(paisa);
        QCOMPARE(text, words);
        // Composed as typed Bengali is, so a search for any word finds it.
        QCOMPARE(text.normalized(QString::NormalizationForm_C), text);
    }

    // Each of 1 to 99 taka is one Bengali word of its own, in normal form C.
    void numberWordsAreDistinctBengaliWords()
    {
        const QString unit = u" টাকা মাত্র"_s;
        QSet<QString> seen;
        for (qint64 taka = 1; taka <= 99; ++taka) {
            const QString text = Format::amountInWords(taka * 100);
            QVERIFY2(text.endsWith(unit), qPrintable(text));
            // What is left after the fixed ending is the number word alone.
            const QString word = text.chopped(unit.size());
            QVERIFY2(!word.isEmpty(), qPrintable(QString::number(taka)));
            // The range is the Bengali Unicode block. A space or a joiner lies outside it, so a
            // number made of two words fails here.
            for (const QChar c : word) {
                QVERIFY2(c.unicode() >= 0x0980 && c.unicode() <= 0x09FF, qPrintable(word));
            }
            QCOMPARE(word.normalized(QString::NormalizationForm_C), word);
            // Catches a word entered twice, which the checks on its letters would let through.
            QVERIFY2(!seen.contains(word), qPrintable(word));
            seen.insert(word);
        }
    }
};

QTEST_GUILESS_MAIN(AmountInWordsTest)
#include "tst_amountinwords.moc"

// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The portable seam: checked 64-bit sums and the byte search give the same
// answers with the compiler's extensions and with the plain fallbacks.
#include "platform/Portable.h"

#include <QTest>

#include <limits>
#include <string>

// Qt Test pairs each test function with the data function of the same name and runs it once per
// row, with QFETCH reading that row's columns. The rows give the sums and searches at their
// limits, and the tests compare both the result and the value left behind.
class PortableTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checkedSums_data()
    {
        QTest::addColumn<qint64>("sum");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<bool>("addFits");
        QTest::addColumn<bool>("subtractFits");
        constexpr qint64 max = std::numeric_limits<qint64>::max();
        constexpr qint64 min = std::numeric_limits<qint64>::min();
        QTest::newRow("small") << qint64(5) << qint64(3) << true << true;
        QTest::newRow("negative value") << qint64(5) << qint64(-3) << true << true;
        QTest::newRow("at the top") << max - 1 << qint64(1) << true << true;
        // One past the top: max + 1 has no qint64 value, while max - 1 does, so the two answers
        // must differ.
        QTest::newRow("over the top") << max << qint64(1) << false << true;
        QTest::newRow("under the bottom") << min << qint64(1) << true << false;
        // The range has one more negative value than positive ones. 0 + min is min itself, but 0 -
        // min would be max + 1, so only the addition fits.
        QTest::newRow("minus the bottom") << qint64(0) << min << true << false;
        // min + min wraps to exactly 0 in 64 bits, a harmless looking result that must still be
        // refused; min - min is a true 0.
        QTest::newRow("bottom plus bottom") << min << min << false << true;
        QTest::newRow("top minus bottom") << max << min << true << false;
    }
    void checkedSums()
    {
        QFETCH(qint64, sum);
        QFETCH(qint64, value);
        QFETCH(bool, addFits);
        QFETCH(bool, subtractFits);
        qint64 added = sum;
        QCOMPARE(Portable::addChecked(added, value), addFits);
        // The expected sum goes through quint64, where wrapping is defined, and a refused sum must
        // leave its target as it was: max + 1 returns false and added is still max.
        QCOMPARE(added, addFits ? qint64(quint64(sum) + quint64(value)) : sum);
        qint64 subtracted = sum;
        QCOMPARE(Portable::subtractChecked(subtracted, value), subtractFits);
        QCOMPARE(subtracted, subtractFits ? qint64(quint64(sum) - quint64(value)) : sum);
    }

    void containsBytes_data()
    {
        QTest::addColumn<QByteArray>("haystack");
        QTest::addColumn<QByteArray>("needle");
        QTest::addColumn<bool>("found");
        QTest::newRow("empty needle") << QByteArray("abc") << QByteArray() << true;
        QTest::newRow("at the start") << QByteArray("cash book") << QByteArray("cash") << true;
        QTest::newRow("at the end") << QByteArray("cash book") << QByteArray("book") << true;
        QTest::newRow("absent") << QByteArray("cash book") << QByteArray("bank") << false;
        QTest::newRow("longer than the text") << QByteArray("ab") << QByteArray("abc") << false;
        QTest::newRow("Bengali") << QByteArray("বেতন ও ভাড়া") << QByteArray("ভাড়া") << true;
        // Differs from the row above only in the final vowel sign, U+09BF instead of U+09BE, so in
        // UTF-8 all bytes but the last match.
        QTest::newRow("Bengali, one letter off") << QByteArray("বেতন ও ভাড়া") << QByteArray("ভাড়ি") << false;
    }
    void containsBytes()
    {
        QFETCH(QByteArray, haystack);
        QFETCH(QByteArray, needle);
        QFETCH(bool, found);
        const std::string text = haystack.toStdString();
        const std::string query = needle.toStdString();
        QCOMPARE(Portable::containsBytes(text, query), found);
    }
};

QTEST_GUILESS_MAIN(PortableTest)
#include "tst_portable.moc"

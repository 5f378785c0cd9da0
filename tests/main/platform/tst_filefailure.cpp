// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// What the sheet and the export and import dialogs say when the file the user
// chose cannot be written or read: always Bengali, with the cause when it is a
// common one (no such folder, no permission, a full disk).

#include "platform/AppSetup.h"
#include "exchange/ExchangeDialogState.h"
#include "platform/FileFailure.h"
#include "platform/SaveLocation.h"
#include "sheet/SheetDialogState.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

Record entry()
{
    Record r = Json::object();
    r["id"] = 1;
    r["version"] = 1;
    r["day"] = "2024-03-05";
    r["kind"] = "income";
    r["title"] = "চাঁদা";
    r["notes"] = "";
    r["amount"] = 5000;
    r["status"] = "approved";
    r["author"] = "boss";
    return r;
}

// Files nobody may create, also for root: sysfs takes no new files.
const QString forbiddenFolder = u"/sys"_s;

bool hasLatinLetters(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80 && c.isLetter(); });
}

} // namespace

class FileFailureTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase() { AppSetup::apply(); }

    void reasons_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("writing");
        QTest::addColumn<QString>("reason");
        const QString missing = m_dir.filePath(u"নেই/মার্চ.pdf"_s);
        QTest::newRow("no such folder") << missing << ENOENT << true << u"এই নামের কোনো ফোল্ডার নেই"_s;
        QTest::newRow("no such file to read")
            << m_dir.filePath(u"নেই.csv"_s) << ENOENT << false << u"এই নামের কোনো ফাইল নেই"_s;
        QTest::newRow("no permission") << forbiddenFolder + u"/মার্চ.pdf"_s << EACCES << true
                                       << u"এখানে লেখার অনুমতি নেই"_s;
        QTest::newRow("disk full") << m_dir.filePath(u"মার্চ.pdf"_s) << ENOSPC << true << u"ডিস্কে যথেষ্ট জায়গা নেই"_s;
        QTest::newRow("file in use") << m_dir.filePath(u"মার্চ.pdf"_s) << EBUSY << true
                                     << u"ফাইলটি অন্য একটি প্রোগ্রাম ব্যবহার করছে; সেটি বন্ধ করে আবার চেষ্টা করুন"_s;
        QTest::newRow("a folder by that name") << m_dir.path() << EISDIR << true << u"এই নামে একটি ফোল্ডার আছে"_s;
        QTest::newRow("anything else") << m_dir.filePath(u"মার্চ.pdf"_s) << EIO << true
                                       << u"অজানা কারণে; আবার চেষ্টা করুন"_s;
    }
    void reasons()
    {
        QFETCH(QString, path);
        QFETCH(int, code);
        QFETCH(bool, writing);
        QFETCH(QString, reason);
        QCOMPARE(FileFailure::reason(path, qt_error_string(code), writing), reason);
    }

    // The real files, through the dialogs' states: the message names the cause.
    void exportSaysWhyInBengali_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no such folder") << m_dir.filePath(u"নেই"_s) << u"এই নামের কোনো ফোল্ডার নেই"_s;
        QTest::newRow("no permission") << forbiddenFolder << u"এখানে লেখার অনুমতি নেই"_s;
    }
    void exportSaysWhyInBengali()
    {
        QFETCH(QString, folder);
        QFETCH(QString, reason);
        const EntryList book { entry() };
        ExchangeDialogState exchange(nullptr, book, SheetPeriod::month(QDate(2024, 3, 5)), true, QDate(2024, 3, 5));
        QVERIFY(!exchange.exportCsv(QUrl::fromLocalFile(folder + u"/মার্চ.csv"_s)));
        QCOMPARE(exchange.error(), u"ফাইলটি লেখা যায়নি: "_s + reason);
        QVERIFY(!exchange.exportXlsx(QUrl::fromLocalFile(folder + u"/মার্চ.xlsx"_s)));
        QCOMPARE(exchange.error(), u"ফাইলটি লেখা যায়নি: "_s + reason);

        SheetDialogState sheet(book, SheetPeriod::month(QDate(2024, 3, 5)), u"boss"_s, nullptr);
        sheet.saveTo(QUrl::fromLocalFile(folder + u"/মার্চ.pdf"_s));
        QCOMPARE(sheet.errorText(), u"ফাইলটি লেখা যায়নি: "_s + reason);
        QVERIFY(!hasLatinLetters(sheet.errorText()));
    }

    void importSaysWhyInBengali()
    {
        ExchangeDialogState exchange(
            nullptr, { entry() }, SheetPeriod::month(QDate(2024, 3, 5)), true, QDate(2024, 3, 5));
        QVERIFY(!exchange.planImport(QUrl::fromLocalFile(m_dir.filePath(u"নেই.csv"_s))));
        QCOMPARE(exchange.error(), u"ফাইলটি খোলা যায়নি: এই নামের কোনো ফাইল নেই"_s);
    }

    // A name typed as an absolute path is that path, not a name in the folder
    // the dialog showed; an ordinary choice is taken as it is.
    void typedAbsolutePathIsTaken_data()
    {
        QTest::addColumn<QUrl>("chosen");
        QTest::addColumn<QString>("path");
        QTest::newRow("a name in the folder")
            << QUrl::fromLocalFile(u"/home/u/Documents/মার্চ.pdf"_s) << u"/home/u/Documents/মার্চ.pdf"_s;
        QTest::newRow("an absolute path typed")
            << QUrl(u"file:///home/u/Documents//tmp/মার্চ.pdf"_s) << u"/tmp/মার্চ.pdf"_s;
        QTest::newRow("a path typed into a subfolder")
            << QUrl(u"file:///home/u/Documents/কাজ//srv/book/x.csv"_s) << u"/srv/book/x.csv"_s;
    }
    void typedAbsolutePathIsTaken()
    {
        QFETCH(QUrl, chosen);
        QFETCH(QString, path);
        QCOMPARE(SaveLocation::chosenPath(chosen), path);
    }

    // The next dialog opens in the folder of the file last chosen, while it exists.
    void theChosenFolderIsKept()
    {
        QTemporaryDir elsewhere;
        const QString folder = elsewhere.filePath(u"হিসাব"_s);
        QVERIFY(QDir().mkpath(folder));
        ExchangeDialogState exchange(
            nullptr, { entry() }, SheetPeriod::month(QDate(2024, 3, 5)), true, QDate(2024, 3, 5));
        QVERIFY(exchange.exportCsv(QUrl(u"file://"_s + m_dir.path() + u"/"_s + folder + u"/মার্চ.csv"_s)));
        QVERIFY(QFile::exists(folder + u"/মার্চ.csv"_s));
        QCOMPARE(exchange.message(),
            u"১টি এন্ট্রি CSV ফাইলে রাখা হয়েছে: "_s + QDir::toNativeSeparators(folder + u"/মার্চ.csv"_s));
        SheetDialogState sheet({ entry() }, SheetPeriod::month(QDate(2024, 3, 5)), u"boss"_s, nullptr);
        QCOMPARE(sheet.suggestedFolder(), QUrl::fromLocalFile(folder));
        elsewhere.remove();
        QVERIFY(sheet.suggestedFolder() != QUrl::fromLocalFile(folder));
    }

    // A full disk, met while writing: /dev/full takes the open and refuses every byte.
    void aFullDiskIsNamed()
    {
        if (!QFile::exists(u"/dev/full"_s)) {
            QSKIP("this system has no /dev/full");
        }
        ExchangeDialogState exchange(
            nullptr, { entry() }, SheetPeriod::month(QDate(2024, 3, 5)), true, QDate(2024, 3, 5));
        QVERIFY(!exchange.exportCsv(QUrl::fromLocalFile(u"/dev/full"_s)));
        QCOMPARE(exchange.error(), u"ফাইলটি লেখা যায়নি: ডিস্কে যথেষ্ট জায়গা নেই"_s);
    }
};

QTEST_MAIN(FileFailureTest)
#include "tst_filefailure.moc"

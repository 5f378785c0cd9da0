// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The client's own file dialog, for a desktop without one: the typed name
// across folder changes, when accepting is allowed and what it chooses, the
// question before saving over a file, the listing by name filter with Bengali
// sizes and times, and when the desktop's own dialog is used instead.

#include "platform/FileChooserState.h"
#include "platform/FolderModel.h"
#include "platform/PlatformDialogs.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <qpa/qplatformdialoghelper.h>
#include <qpa/qplatformtheme.h>

using namespace Qt::StringLiterals;

namespace {

// A desktop theme that may or may not want and make a native file dialog.
class FakeHelper : public QPlatformDialogHelper
{
public:
    void exec() override { }
    bool show(Qt::WindowFlags, Qt::WindowModality, QWindow *) override { return true; }
    void hide() override { }
};

class FakeTheme : public QPlatformTheme
{
public:
    FakeTheme(bool wants, bool makes)
        : m_wants(wants)
        , m_makes(makes)
    {
    }
    bool usePlatformNativeDialog(DialogType type) const override { return type == FileDialog && m_wants; }
    QPlatformDialogHelper *createPlatformDialogHelper(DialogType type) const override
    {
        return type == FileDialog && m_makes ? new FakeHelper : nullptr;
    }

private:
    bool m_wants;
    bool m_makes;
};

bool makeFile(const QString &path, qsizetype size = 0)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(size, 'x')) == size;
}

// The rows' names as the list shows them, folders first.
QStringList rowNames(FolderModel &model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row) {
        names.append(model.data(model.index(row), FolderModel::NameRole).toString());
    }
    return names;
}

} // namespace

class FileChooserTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const QString &relative) const { return m_dir.filePath(relative); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(m_dir.path()).mkpath(u"মার্চের কাগজ"_s));
        QVERIFY(QDir(m_dir.path()).mkpath(u"আর্কাইভ"_s));
        QVERIFY(makeFile(path(u"ক্যাশবই মার্চ ২০২৪.pdf"_s), 12800));
        QVERIFY(makeFile(path(u"হিসাব.csv"_s)));
        QVERIFY(makeFile(path(u".লুকানো.pdf"_s)));
    }

    // The name typed stays whatever folder the user goes to, by the list, by
    // the parent button or by a folder typed as the name.
    void typedNameIsKeptAcrossFolderChanges()
    {
        FileChooserState chooser;
        chooser.setSaving(true);
        chooser.suggest(QUrl::fromLocalFile(m_dir.path()), QUrl::fromLocalFile(path(u"ক্যাশবই মার্চ ২০২৪.pdf"_s)));
        QCOMPARE(chooser.folder(), m_dir.path());
        QCOMPARE(chooser.name(), u"ক্যাশবই মার্চ ২০২৪.pdf"_s);
        chooser.setName(u"নিজের নাম.pdf"_s);

        const int row = int(rowNames(*chooser.entries()).indexOf(u"মার্চের কাগজ"_s));
        QVERIFY(row >= 0);
        chooser.activate(row);
        QCOMPARE(chooser.folder(), path(u"মার্চের কাগজ"_s));
        QCOMPARE(chooser.name(), u"নিজের নাম.pdf"_s);
        chooser.goUp();
        QCOMPARE(chooser.folder(), m_dir.path());
        QCOMPARE(chooser.name(), u"নিজের নাম.pdf"_s);
        chooser.goTo(path(u"আর্কাইভ"_s));
        QCOMPARE(chooser.name(), u"নিজের নাম.pdf"_s);
        QCOMPARE(chooser.chosenPath(), path(u"আর্কাইভ/নিজের নাম.pdf"_s));

        // The same suggestion again (the dialog opened a second time) keeps
        // where the user was; a folder typed as the name is gone into, and the
        // suggested file's name comes back.
        chooser.suggest(QUrl::fromLocalFile(m_dir.path()), QUrl::fromLocalFile(path(u"ক্যাশবই মার্চ ২০২৪.pdf"_s)));
        QCOMPARE(chooser.folder(), path(u"আর্কাইভ"_s));
        QCOMPARE(chooser.name(), u"নিজের নাম.pdf"_s);
        chooser.setName(path(u"মার্চের কাগজ"_s));
        QSignalSpy chosen(&chooser, &FileChooserState::chosen);
        chooser.accept();
        QCOMPARE(chosen.size(), 0);
        QCOMPARE(chooser.folder(), path(u"মার্চের কাগজ"_s));
        QCOMPARE(chooser.name(), u"ক্যাশবই মার্চ ২০২৪.pdf"_s);
    }

    // Accepting is allowed the moment the name is one a file can have (when
    // opening, one that is there), and it chooses the name in the folder on
    // show, with the default suffix when it has none; an absolute path typed
    // as the name is that path. "@" stands for the test's folder.
    void acceptFollowsTheName_data()
    {
        QTest::addColumn<bool>("saving");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("canAccept");
        QTest::addColumn<QString>("chosen");

        QTest::newRow("suggested name") << true << u"ক্যাশবই.pdf"_s << true << u"@/ক্যাশবই.pdf"_s;
        QTest::newRow("no suffix: the default one") << true << u"মার্চ"_s << true << u"@/মার্চ.pdf"_s;
        QTest::newRow("a suffix of its own") << true << u"মার্চ.txt"_s << true << u"@/মার্চ.txt"_s;
        QTest::newRow("spaces around") << true << u"  মার্চ.pdf "_s << true << u"@/মার্চ.pdf"_s;
        QTest::newRow("empty") << true << u""_s << false << u""_s;
        QTest::newRow("spaces only") << true << u"   "_s << false << u""_s;
        QTest::newRow("a folder's path") << true << u"মার্চের কাগজ/"_s << false << u""_s;
        QTest::newRow("dot dot") << true << u"মার্চের কাগজ/.."_s << true << u"@"_s;
        QTest::newRow("control character") << true << u"মার্চ\t.pdf"_s << false << u""_s;
        QTest::newRow("into a sub-folder") << true << u"আর্কাইভ/মার্চ.pdf"_s << true << u"@/আর্কাইভ/মার্চ.pdf"_s;
        QTest::newRow("absolute path") << true << u"@/আর্কাইভ/এপ্রিল.pdf"_s << true << u"@/আর্কাইভ/এপ্রিল.pdf"_s;
        QTest::newRow("absolute path, no suffix") << true << u"@/আর্কাইভ/এপ্রিল"_s << true << u"@/আর্কাইভ/এপ্রিল.pdf"_s;
        QTest::newRow("open: a file that is there") << false << u"হিসাব.csv"_s << true << u"@/হিসাব.csv"_s;
        QTest::newRow("open: none there") << false << u"নেই.csv"_s << false << u"@/নেই.csv"_s;
        QTest::newRow("open: no default suffix") << false << u"হিসাব"_s << false << u"@/হিসাব"_s;
        QTest::newRow("open: absolute path") << false << u"@/হিসাব.csv"_s << true << u"@/হিসাব.csv"_s;
    }

    void acceptFollowsTheName()
    {
        QFETCH(bool, saving);
        QFETCH(QString, name);
        QFETCH(bool, canAccept);
        QFETCH(QString, chosen);
        name.replace(u'@', m_dir.path());
        chosen.replace(u'@', m_dir.path());

        FileChooserState chooser;
        chooser.setSaving(saving);
        chooser.setDefaultSuffix(u"pdf"_s);
        chooser.suggest(QUrl::fromLocalFile(path(u"আর্কাইভ"_s)), {});
        chooser.goUp();
        QSignalSpy acceptable(&chooser, &FileChooserState::acceptableChanged);
        chooser.setName(name);
        QCOMPARE(chooser.canAccept(), canAccept);
        QCOMPARE(acceptable.size(), name.isEmpty() ? 0 : 1);
        QCOMPARE(chooser.chosenPath(), chosen);
    }

    // What accepting comes to: a new file is chosen at once; one that is there
    // is saved over only once the user says so; a folder that is missing is
    // said in Bengali and the dialog stays.
    void acceptChoosesAsksOrSaysWhy()
    {
        FileChooserState chooser;
        chooser.setSaving(true);
        chooser.setDefaultSuffix(u"pdf"_s);
        chooser.suggest(QUrl::fromLocalFile(m_dir.path()), {});
        QSignalSpy chosen(&chooser, &FileChooserState::chosen);

        chooser.setName(u"নতুন"_s);
        chooser.accept();
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.takeFirst().at(0).toUrl(), QUrl::fromLocalFile(path(u"নতুন.pdf"_s)));

        chooser.setName(u"ক্যাশবই মার্চ ২০২৪"_s);
        chooser.accept();
        QCOMPARE(chosen.size(), 0);
        QVERIFY(chooser.confirmingOverwrite());
        QCOMPARE(chooser.overwriteText(),
            u"“ক্যাশবই মার্চ ২০২৪.pdf” নামে একটি ফাইল এখানে আগে থেকেই আছে। সেটির জায়গায় নতুনটি রাখবেন?"_s);
        chooser.cancelOverwrite();
        QVERIFY(!chooser.confirmingOverwrite());
        QCOMPARE(chosen.size(), 0);
        chooser.accept();
        chooser.confirmOverwrite();
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.takeFirst().at(0).toUrl(), QUrl::fromLocalFile(path(u"ক্যাশবই মার্চ ২০২৪.pdf"_s)));
        // Typing again withdraws the question.
        chooser.accept();
        QVERIFY(chooser.confirmingOverwrite());
        chooser.setName(u"অন্য.pdf"_s);
        QVERIFY(!chooser.confirmingOverwrite());

        chooser.setName(path(u"নেই/মার্চ.pdf"_s));
        QVERIFY(chooser.canAccept());
        chooser.accept();
        QCOMPARE(chosen.size(), 0);
        QCOMPARE(chooser.errorText(), u"এই নামের কোনো ফোল্ডার নেই"_s);
        chooser.goTo(path(u"নেই"_s));
        QCOMPARE(chooser.folder(), m_dir.path());
        QCOMPARE(chooser.errorText(), u"এই নামের কোনো ফোল্ডার নেই"_s);

        // Opening: a file in the list is taken as it is chosen.
        FileChooserState opening;
        opening.suggest(QUrl::fromLocalFile(m_dir.path()), {});
        QSignalSpy opened(&opening, &FileChooserState::chosen);
        const int row = int(rowNames(*opening.entries()).indexOf(u"হিসাব.csv"_s));
        QVERIFY(row >= 0);
        opening.activate(row);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.takeFirst().at(0).toUrl(), QUrl::fromLocalFile(path(u"হিসাব.csv"_s)));
    }

    // The listing: folders first, then the files the chosen filter lets
    // through, hidden ones never.
    void listingFollowsTheFilter_data()
    {
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("rows");

        const QStringList folders { u"আর্কাইভ"_s, u"মার্চের কাগজ"_s };
        QTest::newRow("pdf") << QStringList { u"পিডিএফ (*.pdf)"_s } << 0
                             << folders + QStringList { u"ক্যাশবই মার্চ ২০২৪.pdf"_s };
        QTest::newRow("csv or xlsx") << QStringList { u"CSV বা Excel (*.csv *.xlsx)"_s } << 0
                                     << folders + QStringList { u"হিসাব.csv"_s };
        QTest::newRow("second filter: all files") << QStringList { u"পিডিএফ (*.pdf)"_s,
            u"সব ফাইল (*)"_s } << 1 << folders + QStringList { u"ক্যাশবই মার্চ ২০২৪.pdf"_s, u"হিসাব.csv"_s };
        QTest::newRow("no filter") << QStringList() << 0
                                   << folders + QStringList { u"ক্যাশবই মার্চ ২০২৪.pdf"_s, u"হিসাব.csv"_s };
        QTest::newRow("a filter none matches") << QStringList { u"Excel (*.xlsx)"_s } << 0 << folders;
    }

    void listingFollowsTheFilter()
    {
        QFETCH(QStringList, filters);
        QFETCH(int, index);
        QFETCH(QStringList, rows);

        FileChooserState chooser;
        chooser.setNameFilters(filters);
        chooser.setFilterIndex(index);
        chooser.suggest(QUrl::fromLocalFile(m_dir.path()), {});
        QCOMPARE(chooser.filterIndex(), index);
        QCOMPARE(rowNames(*chooser.entries()), rows);
        FolderModel &model = *chooser.entries();
        QVERIFY(model.data(model.index(0), FolderModel::IsFolderRole).toBool());
        QCOMPARE(model.data(model.index(0), FolderModel::AccessibleTextRole).toString(), u"ফোল্ডার: আর্কাইভ"_s);
    }

    // Sizes in Bengali digits and words, by 1024, one decimal from a kilobyte on.
    void sizeText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << qint64(0) << u"০ বাইট"_s;
        QTest::newRow("bytes") << qint64(512) << u"৫১২ বাইট"_s;
        QTest::newRow("just under a kilobyte") << qint64(1023) << u"১,০২৩ বাইট"_s;
        QTest::newRow("a kilobyte") << qint64(1024) << u"১.০ কিলোবাইট"_s;
        QTest::newRow("twelve and a half") << qint64(12800) << u"১২.৫ কিলোবাইট"_s;
        QTest::newRow("rounds up to the next unit") << qint64(1048575) << u"১.০ মেগাবাইট"_s;
        QTest::newRow("megabytes") << qint64(5 * 1024 * 1024 + 300 * 1024) << u"৫.৩ মেগাবাইট"_s;
        QTest::newRow("gigabytes") << qint64(3) * 1024 * 1024 * 1024 << u"৩.০ গিগাবাইট"_s;
        QTest::newRow("thousands of gigabytes stay in terabytes")
            << qint64(1536) * 1024 * 1024 * 1024 * 1024 << u"১,৫৩৬.০ টেরাবাইট"_s;
    }

    void sizeText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(FolderModel::sizeText(bytes), text);
    }

    // A file's last change on the 24-hour clock of Bangladesh, as the client
    // shows every time, and the row read with its size and time.
    void timeText()
    {
        const QString file = path(u"সময়.pdf"_s);
        QVERIFY(makeFile(file, 12800));
        const QDateTime changed(QDate(2026, 12, 14), QTime(23, 37), Qt::UTC);
        {
            QFile touched(file);
            QVERIFY(touched.open(QIODevice::ReadWrite));
            QVERIFY(touched.setFileTime(changed, QFileDevice::FileModificationTime));
        }
        QCOMPARE(FolderModel::timeText(changed), u"১৫ ডিসে, ২০২৬, ০৫:৩৭"_s);
        QCOMPARE(
            FolderModel::timeText(QDateTime(QDate(2026, 12, 15), QTime(8, 5), Qt::UTC)), u"১৫ ডিসে, ২০২৬, ১৪:০৫"_s);

        FolderModel model;
        model.list(m_dir.path(), { u"সময়.pdf"_s });
        QCOMPARE(rowNames(model).last(), u"সময়.pdf"_s);
        const QModelIndex row = model.index(model.rowCount() - 1);
        QCOMPARE(model.data(row, FolderModel::SizeTextRole).toString(), u"১২.৫ কিলোবাইট"_s);
        QCOMPARE(model.data(row, FolderModel::TimeTextRole).toString(), u"১৫ ডিসে, ২০২৬, ০৫:৩৭"_s);
        QCOMPARE(model.data(row, FolderModel::AccessibleTextRole).toString(),
            u"সময়.pdf, ১২.৫ কিলোবাইট, শেষ পরিবর্তন ১৫ ডিসে, ২০২৬, ০৫:৩৭"_s);
        QVERIFY(QFile::remove(file));
    }

    // The desktop's own dialog is used exactly when Qt Quick's FileDialog
    // would use it: the application allows native dialogs, and the theme
    // wants one and makes one. Offscreen, as in these tests, there is none.
    void nativeDialogOnlyWhereTheDesktopHasOne_data()
    {
        QTest::addColumn<bool>("wants");
        QTest::addColumn<bool>("makes");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("native");
        QTest::newRow("theme with a dialog") << true << true << true << true;
        QTest::newRow("theme that wants none") << false << true << true << false;
        QTest::newRow("theme that cannot make one") << true << false << true << false;
        QTest::newRow("native dialogs switched off") << true << true << false << false;
    }

    void nativeDialogOnlyWhereTheDesktopHasOne()
    {
        QFETCH(bool, wants);
        QFETCH(bool, makes);
        QFETCH(bool, allowed);
        QFETCH(bool, native);
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, !allowed);
        const auto restore = qScopeGuard([] { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false); });
        const FakeTheme theme(wants, makes);
        QCOMPARE(PlatformDialogs::nativeFileDialog(&theme), native);
        QVERIFY(!PlatformDialogs::nativeFileDialog(nullptr));
        QVERIFY(!PlatformDialogs::nativeFileDialog());
    }
};

QTEST_MAIN(FileChooserTest)
#include "tst_filechooser.moc"

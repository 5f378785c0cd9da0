// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The cash sheet dialog in the real window against the loopback service,
// opened from the ledger's header: saving the period as PDF and cancelling,
// saving into a folder chosen in the client's own file dialog, printing
// through the system's print dialog, the fiscal year and a range, the folder
// it suggests, and the export of its period. Today is fixed at 15 March 2024
// in Bangladesh.

#include "ScreenFixture.h"
#include "WorkedExample.h"
#include "exchange/ExchangeDialogState.h"
#include "platform/PlatformDialogs.h"
#include "platform/SaveLocation.h"
#include "sheet/SheetDialogState.h"
#include "protocol/Today.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// What a poppler tool prints for `arguments`.
QString poppler(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The sheet's words line by line (the printer's resolution moves a column by
// a space), without the line that names the minute it was printed at.
QString sheetText(const QString &path)
{
    QStringList lines;
    for (const QString &line : poppler(u"pdftotext"_s, { u"-layout"_s, path, u"-"_s }).split(u'\n')) {
        if (!(line.contains(u'·') && line.contains(u':'))) {
            lines.append(line.simplified());
        }
    }
    return lines.join(u'\n');
}

} // namespace

class SheetDialogTest : public ScreenTest
{
    Q_OBJECT

private:
    CashHomeState *home() const { return m_screen.home(); }
    // Presses the button as its click handler sees it, without running the
    // event loop, so that nothing the sheet's worker reports comes in between.
    bool press(const QString &name) const
    {
        QQuickItem *item = m_screen.find(name);
        return item && item->isEnabled() && QMetaObject::invokeMethod(item, "clicked");
    }
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool choose(const QString &period)
    {
        return m_screen.click(u"periodChip_"_s + period) && QTest::qWaitFor([this] { return !home()->busy(); });
    }

private Q_SLOTS:
    void init()
    {
        Protocol::setClock([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0), Qt::UTC); });
        const QString failure = m_screen.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(m_screen.signIn("accountant", "false", workedExample));
    }
    void cleanup()
    {
        m_screen.stop();
        Protocol::setClock({});
    }

    // The header's sheet button opens the dialog on the ledger's period; a save
    // writes the chosen file whole, and a cancelled one leaves the folder as it was.
    void sheetDialogSavesTheLedgersPeriodAndCancelsCleanly()
    {
        QVERIFY(choose(u"month"_s));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString chosen = dir.filePath(u"মার্চ.pdf"_s);
        QString suggested;
        SheetDialogState::setPathChooser([&](const QString &name) {
            suggested = name;
            return chosen;
        });
        const auto unset = qScopeGuard([] { SheetDialogState::setPathChooser({}); });

        QCOMPARE(m_screen.text(u"ledgerSheetButton"_s), u"প্রিন্ট / পিডিএফ"_s);
        QVERIFY(m_screen.click(u"ledgerSheetButton"_s));
        QTRY_VERIFY(m_screen.shown(u"sheetDialogTitle"_s));
        auto *state = home()->findChild<SheetDialogState *>();
        QVERIFY(state);
        QVERIFY(m_screen.find(u"sheetChoice_ledger"_s)->property("checked").toBool());
        QCOMPARE(m_screen.text(u"sheetPeriodText"_s), u"মার্চ ২০২৪"_s);
        // The four March entries and the entry of another kind.
        QCOMPARE(m_screen.text(u"sheetCountText"_s), u"৫টি এন্ট্রি"_s);
        QCOMPARE(m_screen.text(u"sheetChoice_fiscalYear"_s), u"অর্থবছর ২০২৩-২৪"_s);

        QVERIFY(m_screen.click(u"sheetSave"_s));
        QCOMPARE(suggested, u"ক্যাশবই মার্চ ২০২৪.pdf"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!state->writing(), 30000);
        QCOMPARE(m_screen.text(u"sheetStatus"_s), u"পিডিএফ সংরক্ষিত হয়েছে: "_s + QDir::toNativeSeparators(chosen));
        const QByteArray written = contents(chosen);
        QVERIFY(written.startsWith("%PDF-"));
        QVERIFY(written.trimmed().endsWith("%%EOF"));

        // Cancelled at once: over the file just written, and to a new name.
        const QString fresh = dir.filePath(u"নতুন.pdf"_s);
        for (const QString &target : { chosen, fresh }) {
            chosen = target;
            QVERIFY(press(u"sheetSave"_s));
            QVERIFY(state->writing());
            QVERIFY(!m_screen.enabled(u"sheetClose"_s));
            QVERIFY(press(u"sheetCancel"_s));
            QTRY_VERIFY_WITH_TIMEOUT(!state->writing(), 30000);
            QCOMPARE(m_screen.text(u"sheetStatus"_s), u"বাতিল করা হয়েছে, কোনো ফাইল লেখা হয়নি"_s);
        }
        QCOMPARE(contents(dir.filePath(u"মার্চ.pdf"_s)), written);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { u"মার্চ.pdf"_s });

        QVERIFY(m_screen.click(u"sheetClose"_s));
        QTRY_VERIFY(!m_screen.shown(u"sheetDialogTitle"_s));
    }

    // The organisation the service keeps heads the saved sheet; a service
    // without it (the script answers 404) leaves the sheet as it was.
    void sheetHeadsItsPagesWithTheOrganisation()
    {
        QVERIFY(home()->organisation()->known());
        QVERIFY(!home()->organisation()->available());
        m_screen.script->reply("organisation", 200,
            QByteArray(R"({"address":"বাড়ি ১২, ধানমন্ডি\nঢাকা-১২০৫","name":"সবুজ স্বনির্ভর ক্ষুদ্রঋণ সংস্থা"})"));
        // A new session asks again.
        home()->organisation()->forget();
        QVERIFY(choose(u"month"_s));
        QTRY_VERIFY(home()->organisation()->available());
        QCOMPARE(home()->organisation()->name(), u"সবুজ স্বনির্ভর ক্ষুদ্রঋণ সংস্থা"_s);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString chosen = dir.filePath(u"sheet.pdf"_s);
        SheetDialogState::setPathChooser([&](const QString &) { return chosen; });
        const auto unset = qScopeGuard([] { SheetDialogState::setPathChooser({}); });
        QVERIFY(m_screen.click(u"ledgerSheetButton"_s));
        QTRY_VERIFY(m_screen.shown(u"sheetDialogTitle"_s));
        auto *state = home()->findChild<SheetDialogState *>();
        QVERIFY(state);
        QVERIFY(m_screen.click(u"sheetSave"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!state->writing(), 30000);
        const QStringList lines = poppler(u"pdftotext"_s, { chosen, u"-"_s }).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(lines.size() > 3);
        QCOMPARE(lines.mid(0, 3),
            (QStringList { u"সবুজ স্বনির্ভর ক্ষুদ্রঋণ সংস্থা"_s, u"বাড়ি ১২, ধানমন্ডি"_s, u"ঢাকা-১২০৫"_s }));
        QVERIFY(m_screen.click(u"sheetClose"_s));
        QTRY_VERIFY(!m_screen.shown(u"sheetDialogTitle"_s));
    }

    // Where the desktop has no file dialog of its own, the save opens the
    // client's: by keyboard alone, a name typed, a folder chosen from its list
    // (the name stays), Enter, and the PDF is written into that folder under
    // that name; a second save there asks before it replaces the file.
    void sheetSavesIntoAFolderChosenInItsFileDialog()
    {
        QVERIFY(!PlatformDialogs::nativeFileDialog());
        QVERIFY(choose(u"month"_s));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(u"মার্চের কাগজ"_s);
        QVERIFY(QDir().mkpath(folder));
        SaveLocation::remember(dir.filePath(u"আগের.pdf"_s));

        QVERIFY(m_screen.click(u"ledgerSheetButton"_s));
        QTRY_VERIFY(m_screen.shown(u"sheetDialogTitle"_s));
        auto *state = home()->findChild<SheetDialogState *>();
        QVERIFY(state);
        QVERIFY(m_screen.click(u"sheetSave"_s));
        QTRY_COMPARE(m_screen.focused(), u"sheetFileChooserName"_s);
        QCOMPARE(m_screen.text(u"sheetFileChooserTitle"_s), u"পিডিএফ কোথায় সংরক্ষণ করবেন"_s);
        QCOMPARE(m_screen.text(u"sheetFileChooserName"_s), u"ক্যাশবই মার্চ ২০২৪.pdf"_s);
        QCOMPARE(m_screen.text(u"sheetFileChooserFolder"_s), QDir::toNativeSeparators(dir.path()));
        QCOMPARE(m_screen.text(u"sheetFileChooserAccept"_s), u"সংরক্ষণ করুন"_s);
        QCOMPARE(m_screen.text(u"sheetFileChooserType"_s), u"ফাইলের ধরন: পিডিএফ ফাইল (*.pdf)"_s);

        // The name's stem is selected: typing replaces it and keeps ".pdf".
        QVERIFY(m_screen.type(u"sheetFileChooserName"_s, u"মার্চের হিসাব"_s));
        QCOMPARE(m_screen.text(u"sheetFileChooserName"_s), u"মার্চের হিসাব.pdf"_s);
        // Shift+Tab onto the list's highlighted row: the folder, first.
        QQuickItem *row = m_screen.find(u"sheetFileChooserRow_0"_s);
        QVERIFY(row);
        QTRY_VERIFY(row->property("highlighted").toBool());
        m_screen.key(Qt::Key_Backtab);
        QCOMPARE(m_screen.focused(), u"sheetFileChooserRow_0"_s);
        QCOMPARE(QAccessible::queryAccessibleInterface(row)->text(QAccessible::Name), u"ফোল্ডার: মার্চের কাগজ"_s);
        m_screen.key(Qt::Key_Return);
        QCOMPARE(m_screen.text(u"sheetFileChooserFolder"_s), QDir::toNativeSeparators(folder));
        QCOMPARE(m_screen.text(u"sheetFileChooserName"_s), u"মার্চের হিসাব.pdf"_s);
        QVERIFY(m_screen.enabled(u"sheetFileChooserAccept"_s));
        m_screen.key(Qt::Key_Tab);
        QCOMPARE(m_screen.focused(), u"sheetFileChooserName"_s);
        m_screen.key(Qt::Key_Return);
        QTRY_VERIFY(!m_screen.shown(u"sheetFileChooserName"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!state->writing(), 30000);
        const QString written = folder + u"/মার্চের হিসাব.pdf"_s;
        QCOMPARE(m_screen.text(u"sheetStatus"_s), u"পিডিএফ সংরক্ষিত হয়েছে: "_s + QDir::toNativeSeparators(written));
        const QByteArray first = contents(written);
        QVERIFY(first.startsWith("%PDF-"));

        // Again: the dialog opens where the file went, with its name; Enter
        // asks first, and "ফিরে যান" leaves the file alone.
        QVERIFY(m_screen.click(u"sheetSave"_s));
        QTRY_COMPARE(m_screen.focused(), u"sheetFileChooserName"_s);
        QCOMPARE(m_screen.text(u"sheetFileChooserFolder"_s), QDir::toNativeSeparators(folder));
        QCOMPARE(m_screen.text(u"sheetFileChooserName"_s), u"মার্চের হিসাব.pdf"_s);
        m_screen.key(Qt::Key_Return);
        QTRY_VERIFY(m_screen.shown(u"sheetFileChooserOverwrite"_s));
        QCOMPARE(m_screen.focused(), u"sheetFileChooserKeep"_s);
        m_screen.key(Qt::Key_Return);
        QTRY_COMPARE(m_screen.focused(), u"sheetFileChooserName"_s);
        QVERIFY(!m_screen.shown(u"sheetFileChooserOverwrite"_s));
        // Tab goes round the dialog's controls in the order they are read.
        QTRY_VERIFY(m_screen.find(u"sheetFileChooserRow_0"_s)->property("highlighted").toBool());
        for (const QString &next : { u"Cancel"_s, u"Accept"_s, u"Up"_s, u"Row_0"_s, u"Name"_s }) {
            m_screen.key(Qt::Key_Tab);
            QCOMPARE(m_screen.focused(), u"sheetFileChooser"_s + next);
        }
        m_screen.key(Qt::Key_Escape);
        QTRY_VERIFY(!m_screen.shown(u"sheetFileChooserName"_s));
        QVERIFY(m_screen.shown(u"sheetDialogTitle"_s));
        QVERIFY(!state->writing());
        QCOMPARE(contents(written), first);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList { u"মার্চের হিসাব.pdf"_s });
    }

    // The print button opens the system's print dialog on an A4 page in the
    // orientation chosen; printed to a PDF file from there, the sheet has the
    // pages and the text of the sheet saved as PDF.
    void sheetPrintsThroughTheSystemsPrintDialog()
    {
        QVERIFY(choose(u"month"_s));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString saved = dir.filePath(u"saved.pdf"_s);
        SheetDialogState::setPathChooser([&](const QString &) { return saved; });
        const auto unset = qScopeGuard([] { SheetDialogState::setPathChooser({}); });
        QVERIFY(m_screen.click(u"ledgerSheetButton"_s));
        QTRY_VERIFY(m_screen.shown(u"sheetDialogTitle"_s));
        auto *state = home()->findChild<SheetDialogState *>();
        QVERIFY(state);
        QVERIFY(m_screen.click(u"sheetLandscape"_s));
        QVERIFY(m_screen.click(u"sheetSave"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!state->writing(), 30000);

        QCOMPARE(m_screen.text(u"sheetPrint"_s), u"প্রিন্ট করুন"_s);
        QVERIFY(m_screen.click(u"sheetPrint"_s));
        const auto printDialog = [] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (window->objectName() == u"sheetPrintDialog"_s && window->isVisible()) {
                    return qobject_cast<QPrintDialog *>(window);
                }
            }
            return static_cast<QPrintDialog *>(nullptr);
        };
        QTRY_VERIFY(printDialog());
        QPrintDialog *dialog = printDialog();
        QCOMPARE(dialog->printer()->pageLayout().pageSize().id(), QPageSize::A4);
        QCOMPARE(dialog->printer()->pageLayout().orientation(), QPageLayout::Landscape);
        // A second press while the dialog is open opens no second one.
        state->print();
        int shown = 0;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            shown += window->objectName() == u"sheetPrintDialog"_s ? 1 : 0;
        }
        QCOMPARE(shown, 1);
        // The dialog's own printer list: its "print to a PDF file" entry and the file's name.
        auto *printers = dialog->findChild<QComboBox *>(u"printers"_s);
        auto *fileName = dialog->findChild<QLineEdit *>(u"filename"_s);
        QVERIFY(printers && fileName);
        printers->setCurrentIndex(printers->count() - 1);
        const QString printed = dir.filePath(u"printed.pdf"_s);
        fileName->setText(printed);
        dialog->accept();
        QTRY_VERIFY_WITH_TIMEOUT(!state->writing(), 30000);
        QCOMPARE(m_screen.text(u"sheetStatus"_s), u"প্রিন্টারে পাঠানো হয়েছে: "_s + QDir::toNativeSeparators(printed));

        const QString savedInfo = poppler(u"pdfinfo"_s, { saved });
        const QString printedInfo = poppler(u"pdfinfo"_s, { printed });
        const auto field = [](const QString &info, const QString &name) {
            for (const QString &line : info.split(u'\n')) {
                if (line.startsWith(name)) {
                    return line.mid(name.size()).trimmed();
                }
            }
            return QString();
        };
        QVERIFY(!field(printedInfo, u"Pages:"_s).isEmpty());
        QCOMPARE(field(printedInfo, u"Pages:"_s), field(savedInfo, u"Pages:"_s));
        // Landscape A4: "842 x 595 pts (A4)".
        const QString size = field(printedInfo, u"Page size:"_s);
        QVERIFY2(size.endsWith(u"(A4)"_s) && size.section(u' ', 0, 0).toDouble() > size.section(u' ', 2, 2).toDouble(),
            qPrintable(size));
        QCOMPARE(sheetText(printed), sheetText(saved));
        QVERIFY(sheetText(printed).contains(u"২,০০০.০০৳"_s));

        QVERIFY(m_screen.click(u"sheetClose"_s));
        QTRY_VERIFY(!m_screen.shown(u"sheetDialogTitle"_s));
    }

    // The fiscal year around the selected day and a range of two picked days.
    void sheetDialogOffersTheFiscalYearAndARange()
    {
        QVERIFY(m_screen.click(u"ledgerSheetButton"_s));
        QTRY_VERIFY(m_screen.shown(u"sheetDialogTitle"_s));
        QCOMPARE(m_screen.text(u"sheetPeriodText"_s), u"শুক্রবার, ১৫ মার্চ, ২০২৪"_s);
        QVERIFY(m_screen.click(u"sheetChoice_fiscalYear"_s));
        QCOMPARE(m_screen.text(u"sheetPeriodText"_s), u"অর্থবছর ২০২৩-২৪ (১ জুলাই, ২০২৩ – ৩০ জুন, ২০২৪)"_s);
        QCOMPARE(m_screen.text(u"sheetCountText"_s), u"৮টি এন্ট্রি"_s);

        QVERIFY(!m_screen.shown(u"sheetRangeFirst"_s));
        QVERIFY(m_screen.click(u"sheetChoice_range"_s));
        QVERIFY(m_screen.click(u"sheetRangeFirst"_s));
        QTRY_VERIFY(m_screen.shown(u"datePickerGrid"_s));
        m_screen.key(Qt::Key_PageUp);
        m_screen.key(Qt::Key_Return);
        QTRY_VERIFY(!m_screen.shown(u"datePickerGrid"_s));
        QCOMPARE(m_screen.text(u"sheetPeriodText"_s), u"১৫ ফেব্রুয়ারী, ২০২৪ – ১৫ মার্চ, ২০২৪"_s);
        QCOMPARE(m_screen.text(u"sheetCountText"_s), u"৬টি এন্ট্রি"_s);
        m_screen.key(Qt::Key_Escape);
        QTRY_VERIFY(!m_screen.shown(u"sheetDialogTitle"_s));
    }

    // The save dialogs of the sheet and the export open in the documents
    // folder, or in the home folder on an account that has none: a name offered
    // in a missing folder cannot be written, while the dialog shows another
    // folder's files.
    void sheetSuggestsAFolderThatExists_data()
    {
        QTest::addColumn<bool>("hasDocuments");
        QTest::newRow("documents folder") << true;
        QTest::newRow("no documents folder") << false;
    }

    void sheetSuggestsAFolderThatExists()
    {
        QFETCH(bool, hasDocuments);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        if (hasDocuments) {
            QVERIFY(QDir(home.path()).mkdir(u"Documents"_s));
        }
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qunsetenv("XDG_CONFIG_HOME");
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", oldHome);
            if (oldConfig.isNull()) {
                qunsetenv("XDG_CONFIG_HOME");
            } else {
                qputenv("XDG_CONFIG_HOME", oldConfig);
            }
        });

        const SheetPeriod march = SheetPeriod::month(QDate(2024, 3, 15));
        const QString folder = hasDocuments ? home.filePath(u"Documents"_s) : home.path();
        SheetDialogState sheet({}, march, u"rahim"_s, nullptr);
        QCOMPARE(sheet.suggestedFolder(), QUrl::fromLocalFile(folder));
        QCOMPARE(sheet.suggestedFile(), QUrl::fromLocalFile(folder + u"/ক্যাশবই মার্চ ২০২৪.pdf"_s));
        ExchangeDialogState exchange(nullptr, {}, march, false, QDate(2026, 12, 15));
        QCOMPARE(exchange.suggestedFolder(), QUrl::fromLocalFile(folder));
        QCOMPARE(exchange.suggestedFile(u"csv"_s), QUrl::fromLocalFile(folder + u"/ক্যাশবই মার্চ ২০২৪.csv"_s));
        QVERIFY(QFileInfo(folder).isDir());
    }

    // The sheet dialog hands the period it shows to the export and import dialog.
    void sheetDialogOpensTheExportOfItsPeriod()
    {
        QVERIFY(m_screen.click(u"ledgerSheetButton"_s));
        QTRY_VERIFY(m_screen.shown(u"sheetDialogTitle"_s));
        QVERIFY(m_screen.click(u"sheetChoice_fiscalYear"_s));
        QVERIFY(m_screen.click(u"sheetExchange"_s));
        QTRY_VERIFY(!m_screen.shown(u"sheetDialogTitle"_s));
        QTRY_VERIFY(m_screen.shown(u"exportCsvButton"_s));
        QCOMPARE(m_screen.text(u"exchangePeriod"_s),
            u"অর্থবছর ২০২৩-২৪ (১ জুলাই, ২০২৩ – ৩০ জুন, ২০২৪) · ৮টি এন্ট্রি"_s);
        QVERIFY(m_screen.click(u"exchangeDialogClose"_s));
        QTRY_VERIFY(!m_screen.shown(u"exportCsvButton"_s));
        QTRY_VERIFY(!home()->findChild<ExchangeDialogState *>());
    }
};

QTEST_MAIN(SheetDialogTest)
#include "tst_sheetdialog.moc"

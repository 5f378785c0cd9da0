// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The export and import dialog: its state writes the files chosen and checks
// a chosen file, and the real dialog offscreen shows the dry run's rows.

#include "platform/AppSetup.h"
#include "platform/PlatformDialogs.h"
#include "platform/SaveLocation.h"
#include "exchange/ExchangeDialogState.h"
#include "VisibleItem.h"

#include "AwaitTask.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds one entry record. The amount is in paisa, so 5000 stands for 50 taka, and the status
// follows the kind: an income is approved, whatever else is pending.
Record entry(qint64 id, const char *day, const char *kind, const char *title, qint64 paisa)
{
    Record r = Json::object();
    r["id"] = id;
    r["version"] = 1;
    r["day"] = day;
    r["kind"] = kind;
    r["title"] = title;
    r["notes"] = "";
    r["amount"] = paisa;
    // `kind` is a bare `const char *`, so comparing it directly with a literal would compare
    // addresses. The `string_view` makes it a comparison of the text.
    r["status"] = std::string_view(kind) == "income" ? "approved" : "pending";
    r["author"] = "boss";
    return r;
}

// The dates sit on both sides of each end of March 2024: 29 February and 1 April are just outside,
// 1 and 31 March just inside. A month export that holds two entries therefore shows that both end
// days count. The title that begins with `=` is there for the CSV check.
const EntryList book { entry(1, "2024-02-29", "income", "আগের", 100), entry(2, "2024-03-01", "income", "চাঁদা", 5000),
    entry(3, "2024-03-31", "expense", "=ভাড়া", 250), entry(4, "2024-04-01", "expense", "পরের", 1) };

// Types the text into the window's focused item key by key, any script included.
void typeText(QWindow *window, const QString &text)
{
    // The characters travel as the event's text under `Key_unknown`, because Bengali letters have
    // no key code of their own. Each step sends one UTF-16 unit, which is a whole character for
    // the scripts used here. `sendEvent` delivers before it returns, so events on the stack are
    // enough.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(window, &press);
        QCoreApplication::sendEvent(window, &release);
    }
}

QUrl fileUrl(const QTemporaryDir &dir, const QString &name)
{
    return QUrl::fromLocalFile(dir.filePath(name));
}

} // namespace

// Every state here gets a null first argument and works without a service. The earlier tests call
// the state directly; the later ones put the same state behind the real dialog and compare what
// the window shows with what the state holds.
class ExchangeDialogTest : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so a file written by one test is still there in the next.
    // Each test uses file names of its own for that reason.
    QTemporaryDir m_dir;

    // Returns an empty URL when the file can't be opened. The bytes are flushed when `file` is
    // destroyed on return, so the caller can read them at once.
    QUrl writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly)) {
            return {};
        }
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    }

    // Shows the real dialog for `state` in `view`, 800 × 600, opened.
    static bool openDialog(QQuickView &view, ExchangeDialogState &state)
    {
        view.engine()->addImportPath(u"qrc:/qt/qml"_s);
        // The inline scene below finds the state under this name. The context holds a plain
        // pointer and takes no ownership, so callers declare the state before the view, and the
        // view is destroyed first.
        view.rootContext()->setContextProperty(u"exchangeState"_s, &state);
        QQmlComponent component(view.engine());
        component.setData("import QtQuick\nimport Velmora\nItem { width: 800; height: 600\n"
                          "ExchangeDialog { objectName: \"dialog\"; dialogState: exchangeState } }\n",
            QUrl(u"qrc:/test/Scene.qml"_s));
        // A mistake in the inline scene or a module that can't be found ends here with its
        // message, before anything is created from the component.
        if (!component.isReady()) {
            qWarning("%s", qPrintable(component.errorString()));
            return false;
        }
        view.setContent(QUrl(), &component, component.create());
        view.show();
        QObject *dialog = view.rootObject()->findChild<QObject *>(u"dialog"_s);
        // The order matters: `open` is invoked only once the window is exposed and the dialog has
        // been found, so a null dialog gives false instead of a call on it.
        return QTest::qWaitForWindowExposed(&view) && dialog && QMetaObject::invokeMethod(dialog, "open");
    }

private Q_SLOTS:
    void initTestCase() { AppSetup::apply(); }

    void exportsThePeriodToTheChosenFiles()
    {
        // Any day of the month selects the whole of it: 5 March gives 1 to 31 March, which leaves
        // entries 2 and 3 of the book. The `false` makes this a dialog that can't import.
        ExchangeDialogState state(nullptr, book, SheetPeriod::month(QDate(2024, 3, 5)), false, QDate(2026, 12, 15));
        QCOMPARE(state.entryCount(), 2);
        QVERIFY(state.headline().endsWith(u" · ২টি এন্ট্রি"_s));
        QVERIFY(!state.canImport());
        // An accountant's dialog offers the export alone, and says so.
        QCOMPARE(state.title(), u"এক্সপোর্ট"_s);

        QVERIFY(state.exportCsv(fileUrl(m_dir, u"march.csv"_s)));
        QCOMPARE(state.message(),
            u"২টি এন্ট্রি CSV ফাইলে রাখা হয়েছে: "_s + QDir::toNativeSeparators(m_dir.filePath(u"march.csv"_s)));
        QFile csv(m_dir.filePath(u"march.csv"_s));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray bytes = csv.readAll();
        // The file starts with the UTF-8 byte order mark, by which spreadsheet programs recognise
        // the encoding of the Bengali text.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // One line end for the heading and one for each of the two entries, the last line
        // included.
        QCOMPARE(bytes.count("\r\n"), 3);
        // The title `=ভাড়া` gains a leading apostrophe, so that a spreadsheet takes it as text
        // and doesn't evaluate it as a formula.
        QVERIFY(bytes.contains(u",'=ভাড়া,"_s.toUtf8()));

        QVERIFY(state.exportXlsx(fileUrl(m_dir, u"march.xlsx"_s)));
        QCOMPARE(state.message(),
            u"২টি এন্ট্রি Excel ফাইলে রাখা হয়েছে: "_s + QDir::toNativeSeparators(m_dir.filePath(u"march.xlsx"_s)));
        QVERIFY(QFile(m_dir.filePath(u"march.xlsx"_s)).size() > 0);

        // A folder that does not exist: the reason, no file.
        QVERIFY(!state.exportCsv(fileUrl(m_dir, u"none/march.csv"_s)));
        QVERIFY(state.error().startsWith(u"ফাইলটি লেখা যায়নি"_s));
        QVERIFY(!state.exportXlsx(fileUrl(m_dir, u"none/march.xlsx"_s)));
        QVERIFY(!state.error().isEmpty());
        // The failed exports must not create the missing folder either.
        QVERIFY(!QFile::exists(m_dir.filePath(u"none"_s)));
    }

    void onlyAnAdministratorImports()
    {
        const QUrl file = writeFile(u"plain.csv"_s, "day,kind,title,amount\n2024-01-05,income,x,1\n");
        ExchangeDialogState accountant(nullptr, book, SheetPeriod::day(QDate(2024, 3, 1)), false, QDate(2026, 12, 15));
        // The call goes straight to the state, so the refusal is shown to lie there and not merely
        // in a button the dialog hides.
        QVERIFY(!accountant.planImport(file));
        QVERIFY(!accountant.planned());
    }

    // Where the desktop has no file dialog of its own, the import's file is
    // chosen in the client's: it opens in the folder last used, lists the
    // files the import reads, names every control for a screen reader, and
    // opens a file only once its name is one that is there.
    void importFileIsChosenInTheClientsFileDialog()
    {
        if (PlatformDialogs::nativeFileDialog()) {
            QSKIP("the desktop's own file dialog is used here");
        }
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Both files get the same content and differ in name alone. That `Row_0` is the CSV and
        // `Row_1` doesn't exist below therefore shows that the list goes by the extension.
        for (const QString &name : { u"ফেব্রুয়ারি.csv"_s, u"চিঠি.txt"_s }) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("তারিখ,ধরন,বিবরণ,মন্তব্য,পরিমাণ (টাকা)\r\n2024-01-05,আয়,চাঁদা,,১০০\r\n");
        }
        // A file's path is remembered, and the chooser is expected to open in the folder that
        // holds it. This has to happen before the chooser is opened.
        SaveLocation::remember(dir.filePath(u"ফেব্রুয়ারি.csv"_s));
        ExchangeDialogState state(nullptr, book, SheetPeriod::day(QDate(2024, 3, 1)), true, QDate(2026, 12, 15));

        QQuickView view;
        QVERIFY(openDialog(view, state));
        QTRY_VERIFY(visibleItem(view.contentItem(), u"importChooseButton"_s));
        QMetaObject::invokeMethod(visibleItem(view.contentItem(), u"importChooseButton"_s), "clicked");
        QTRY_VERIFY(visibleItem(view.contentItem(), u"importFileChooserName"_s));
        const auto item
            = [&](const QString &name) { return visibleItem(view.contentItem(), u"importFileChooser"_s + name); };
        // An absent item or one without an accessible interface gives a marker text, so a
        // comparison fails readably and no null pointer is used.
        const auto spoken = [&](const QString &name) {
            QAccessibleInterface *node = item(name) ? QAccessible::queryAccessibleInterface(item(name)) : nullptr;
            return node ? node->text(QAccessible::Name) : u"<missing>"_s;
        };
        QCOMPARE(item(u"Title"_s)->property("text").toString(), u"কোন ফাইল থেকে এন্ট্রি আনবেন"_s);
        QCOMPARE(item(u"Folder"_s)->property("text").toString(), QDir::toNativeSeparators(dir.path()));
        QCOMPARE(spoken(u"Up"_s), u"উপরের ফোল্ডার"_s);
        QCOMPARE(spoken(u"List"_s), u"ফোল্ডারের ফাইল ও ফোল্ডার"_s);
        QCOMPARE(spoken(u"Name"_s), u"ফাইলের নাম"_s);
        QCOMPARE(spoken(u"Cancel"_s), u"বাতিল করুন"_s);
        QCOMPARE(spoken(u"Accept"_s), u"খুলুন"_s);
        QVERIFY(spoken(u"Row_0"_s).startsWith(u"ফেব্রুয়ারি.csv, "_s));
        QVERIFY(!item(u"Row_1"_s));
        QVERIFY(!item(u"Accept"_s)->isEnabled());

        // The typed events go to the window, which hands them to its focused item, so typing has
        // to wait for the name field to have the focus.
        QTRY_VERIFY(item(u"Name"_s)->hasActiveFocus());
        typeText(&view, u"নেই.csv"_s);
        QCOMPARE(item(u"Name"_s)->property("text").toString(), u"নেই.csv"_s);
        QVERIFY(!item(u"Accept"_s)->isEnabled());
        QTest::keyClick(&view, Qt::Key_Return);
        QVERIFY(!state.planned());
        // Selects the name that wasn't found, so the next text replaces it. The field takes a full
        // path as well as a bare name.
        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
        typeText(&view, dir.filePath(u"ফেব্রুয়ারি.csv"_s));
        QVERIFY(item(u"Accept"_s)->isEnabled());
        QTest::keyClick(&view, Qt::Key_Return);
        QTRY_VERIFY(!visibleItem(view.contentItem(), u"importFileChooserName"_s));
        QVERIFY(state.planned());
        QCOMPARE(state.plannedCount(), 1);
    }

    // The dry run is shown in the real dialog; sending without a service stops
    // at the first row and says so.
    void dryRunInTheDialog()
    {
        const QUrl file = writeFile(u"import.csv"_s,
            u"তারিখ,ধরন,বিবরণ,মন্তব্য,পরিমাণ (টাকা)\r\n2024-01-05,আয়,চাঁদা,,১০০\r\n2024-02-30,আয়,ভুল দিন,,১\r\n"
            u"2024-01-06,খরচ,কাগজ,,12.345\r\n"_s.toUtf8());
        ExchangeDialogState state(nullptr, book, SheetPeriod::day(QDate(2024, 3, 1)), true, QDate(2026, 12, 15));
        QCOMPARE(state.title(), u"এক্সপোর্ট ও ইমপোর্ট"_s);
        QVERIFY(state.planImport(file));
        QCOMPARE(state.plannedCount(), 1);
        QCOMPARE(state.refusedRows().size(), 2);
        QCOMPARE(state.refusedRows().at(0).toMap().value(u"line"_s).toString(), u"৩"_s);
        QCOMPARE(state.refusedRows().at(1).toMap().value(u"line"_s).toString(), u"৪"_s);
        QVERIFY(state.planText().startsWith(u"১টি সারি থেকে এন্ট্রি হবে, ২টি সারি বাদ যাবে"_s));

        QQuickView view;
        QVERIFY(openDialog(view, state));
        QTRY_VERIFY(visibleItem(view.contentItem(), u"exchangeRefused_1"_s));
        QCOMPARE(visibleItem(view.contentItem(), u"exchangeRefused_0"_s)->property("text").toString(),
            u"লাইন ৩: এমন কোনো তারিখ নেই।"_s);
        QVERIFY(visibleItem(view.contentItem(), u"importStartButton"_s));
        QVERIFY(visibleItem(view.contentItem(), u"importChooseButton"_s));

        awaitTask(state.importTask());
        QVERIFY(!state.sending());
        QVERIFY2(state.error().contains(u"২ নম্বর লাইনে থেমেছে"_s), qPrintable(state.error()));
        QTRY_COMPARE(visibleItem(view.contentItem(), u"exchangeError"_s)->property("text").toString(), state.error());
    }
};

QTEST_MAIN(ExchangeDialogTest)
#include "tst_exchangedialog.moc"

// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// Qt's own dialogs read in Bengali: the print dialog, built offscreen as the
// sheet opens it, shows no English text, and the file dialog's texts and
// buttons come in Bengali.

#include "platform/AppSetup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// Brackets are dropped first, then two ASCII letters in a row count as a word. "(mm)" becomes
// empty and passes, "A4" passes because its one letter is followed by a digit, and "Print" is
// caught.
bool hasLatinWord(const QString &text)
{
    // A unit or a standard's letters in brackets ("(mm)", "(*)") are no words.
    QString words = text;
    // The match ends at the first closing bracket, so in "(a) Copies (b)" the text between the two
    // pairs stays and is still looked at.
    words.remove(QRegularExpression(u"\\([^)]*\\)"_s));
    return words.contains(QRegularExpression(u"[A-Za-z]{2,}"_s));
}

} // namespace

class QtTextsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test function, so the translation is in place before any text is
    // looked up or a dialog is built.
    void initTestCase() { AppSetup::apply(); }

    void qtContextsReadInBengali_data()
    {
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("bengali");
        QTest::newRow("file dialog's name") << QByteArray("FileDialog") << QByteArray("File name") << u"ফাইলের নাম"_s;
        QTest::newRow("file dialog's filter") << QByteArray("FileDialog") << QByteArray("Filter") << u"ফাইলের ধরন"_s;
        QTest::newRow("open") << QByteArray("QPlatformTheme") << QByteArray("Open") << u"খুলুন"_s;
        QTest::newRow("save") << QByteArray("QPlatformTheme") << QByteArray("Save") << u"সংরক্ষণ করুন"_s;
        QTest::newRow("cancel") << QByteArray("QPlatformTheme") << QByteArray("Cancel") << u"বাতিল করুন"_s;
        QTest::newRow("printer") << QByteArray("QPrintWidget") << QByteArray("Printer") << u"প্রিন্টার"_s;
        QTest::newRow("properties") << QByteArray("QPrintWidget") << QByteArray("P&roperties") << u"বৈশিষ্ট্য"_s;
        QTest::newRow("print to file") << QByteArray("QPrintDialog") << QByteArray("Print to File (PDF)")
                                       << u"ফাইলে প্রিন্ট (পিডিএফ)"_s;
        QTest::newRow("options") << QByteArray("QPrintDialog") << QByteArray("&Options >>") << u"আরও বিকল্প >>"_s;
    }
    void qtContextsReadInBengali()
    {
        QFETCH(QByteArray, context);
        QFETCH(QByteArray, source);
        QFETCH(QString, bengali);
        // translate() gives back the source text when it finds no translation, so a missing entry
        // fails here with the English text. The source must match to the character, "&" and ">>"
        // included.
        QCOMPARE(QCoreApplication::translate(context.constData(), source.constData()), bengali);
        // Applied twice (each test case applies the set-up), still one translation.
        AppSetup::apply();
        QCOMPARE(qApp->findChildren<QTranslator *>().size(), 1);
    }

    void printDialogShowsNoEnglish()
    {
        QPrinter printer;
        QPrintDialog dialog(&printer);
        dialog.setWindowTitle(u"প্রিন্ট"_s);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Two lists are kept: `english` gathers the offending texts for the failure message,
        // `read` everything looked at, so that the end of the test can tell whether the walk met
        // the dialog's real texts.
        QStringList english;
        QStringList read;
        const auto check = [&](const QString &text) {
            read.append(text);
            if (hasLatinWord(text)) {
                english.append(text);
            }
        };
        // findChildren() goes down through all levels and does not ask whether a widget is
        // visible, so collapsed parts of the dialog are read as well. Widgets of other types add
        // no text themselves.
        for (QWidget *widget : dialog.findChildren<QWidget *>()) {
            if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
                check(button->text());
            } else if (auto *label = qobject_cast<QLabel *>(widget)) {
                check(label->text());
            } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
                check(group->title());
            } else if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
                for (int i = 0; i < tabs->count(); ++i) {
                    check(tabs->tabText(i));
                }
            } else if (auto *box = qobject_cast<QComboBox *>(widget); box && box->objectName() != u"printers"_s) {
                // The printers' names are the system's, not Qt's.
                for (int i = 0; i < box->count(); ++i) {
                    check(box->itemText(i));
                }
            }
        }
        // On failure the message names all the English texts at once, joined by " | ", not just
        // the first.
        QVERIFY2(english.isEmpty(), qPrintable(english.join(u" | "_s)));
        // With nothing read, `english` would be empty too and the check above would pass. These
        // two known texts prove that the walk reached the dialog's labels and buttons.
        QVERIFY(read.contains(u"প্রিন্টার"_s));
        QVERIFY(read.contains(u"আরও বিকল্প >>"_s));
    }
};

QTEST_MAIN(QtTextsTest)
#include "tst_qttexts.moc"

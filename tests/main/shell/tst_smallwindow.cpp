// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The screens in small windows and by keyboard alone, in the real window
// against the loopback service: at 800 × 600, at a 1366 × 768 screen scaled to
// 125 % and 150 % (1093 × 614 and 911 × 512 logical pixels) and larger, money
// never breaks over lines, every dialog keeps its buttons inside the window,
// and whatever takes the keyboard focus is scrolled into view.
// Today is fixed at 5 March 2024 in Bangladesh.

#include "accounts/AccountPanelState.h"
#include "entry/EntryActions.h"
#include "entry/EntryTile.h"
#include "components/FocusInView.h"
#include "ledger/LedgerPanelState.h"
#include "sheet/SheetDialogState.h"
#include "ScreenFixture.h"
#include "protocol/Today.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Figures as large as a book's can be: crores in every card, the closing
// balance of the window the first report was about.
constexpr const char *largeBook
    = R"([{"id":1,"version":1,"day":"2024-02-10","kind":"income","title":"প্রারম্ভিক নগদ","notes":"","amount":123456789012,"status":"approved","author":"rahim"},)"
      R"({"id":2,"version":1,"day":"2024-03-05","kind":"income","title":"বিক্রয়","notes":"","amount":99999999999,"status":"approved","author":"rahim"},)"
      R"({"id":3,"version":1,"day":"2024-03-05","kind":"expense","title":"ভাড়া","notes":"","amount":13582079,"status":"pending","author":"rahim"},)"
      R"({"id":4,"version":1,"day":"2024-03-05","kind":"expense","title":"মেরামত","notes":"","amount":98765432101,"status":"rejected","author":"rahim","reviewer":"anika","rejection_reason":"রসিদ নেই"}])";

// Enough entries on one day that the list runs far below the fold.
QByteArray longDay()
{
    QByteArray book = "[";
    for (int id = 1; id <= 30; ++id) {
        if (id > 1) {
            book += ',';
        }
        book += R"({"id":)" + QByteArray::number(id) + R"(,"version":1,"day":"2024-03-05","kind":")"
            + (id % 2 ? "income" : "expense") + R"(","title":"এন্ট্রি )" + QByteArray::number(id)
            + R"(","notes":"","amount":)" + QByteArray::number(id * 1000) + R"(,"status":"approved","author":"rahim"})";
    }
    return book + "]";
}

const QList<QSize> windowSizes { { 800, 600 }, { 911, 512 }, { 1093, 614 }, { 1366, 768 }, { 1920, 1080 } };

QString sizeName(QSize size)
{
    return u"%1x%2"_s.arg(size.width()).arg(size.height());
}

} // namespace

class SmallWindowTest : public ScreenTest
{
    Q_OBJECT

private:
    void resize(QSize size)
    {
        m_screen.view->resize(size);
        QTRY_COMPARE(m_screen.view->contentItem()->size(), QSizeF(size));
        m_screen.settle();
    }
    /// The item's rectangle in the window.
    static QRectF sceneRect(QQuickItem *item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }
    /// Whether the item lies wholly inside the visible part of the area.
    static bool insideOf(QQuickItem *item, QQuickItem *area)
    {
        return sceneRect(area).adjusted(-0.5, -0.5, 0.5, 0.5).contains(sceneRect(item));
    }
    /// Every visible item with that objectName.
    static QList<QQuickItem *> allNamed(QQuickItem *root, const QString &name)
    {
        QList<QQuickItem *> found;
        if (!root || !root->isVisible()) {
            return found;
        }
        if (root->objectName() == name) {
            found.append(root);
        }
        for (QQuickItem *child : root->childItems()) {
            found += allNamed(child, name);
        }
        return found;
    }

private Q_SLOTS:
    void init()
    {
        // No screen here may leave a warning of its QML in the log.
        QTest::failOnWarning(QRegularExpression(u"qrc:/qt/qml/Velmora/"_s));
        Protocol::setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC); });
        const QString failure = m_screen.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    void cleanup()
    {
        m_screen.stop();
        Protocol::setClock({});
    }

    void revealedOffset_data()
    {
        QTest::addColumn<qreal>("offset");
        QTest::addColumn<qreal>("start");
        QTest::addColumn<qreal>("end");
        QTest::addColumn<qreal>("revealed");
        // A view of 400 over content of 2000; the span is given in the view's coordinates.
        QTest::newRow("already shown") << 100.0 << 50.0 << 90.0 << 100.0;
        QTest::newRow("below the fold") << 100.0 << 500.0 << 540.0 << 100.0 + 540 - 384;
        QTest::newRow("partly below") << 0.0 << 380.0 << 420.0 << 420.0 - 384;
        QTest::newRow("above the top") << 600.0 << -200.0 << -160.0 << 600.0 - 216;
        QTest::newRow("not before the start") << 10.0 << 2.0 << 30.0 << 0.0;
        QTest::newRow("not past the end") << 1500.0 << 500.0 << 520.0 << 1600.0;
        QTest::newRow("longer than the view shows its start") << 0.0 << 600.0 << 1200.0 << 584.0;
        QTest::newRow("longer than the view, its start shown") << 0.0 << 100.0 << 900.0 << 0.0;
    }
    void revealedOffset()
    {
        QFETCH(qreal, offset);
        QFETCH(qreal, start);
        QFETCH(qreal, end);
        QFETCH(qreal, revealed);
        QCOMPARE(FocusInView::revealedOffset(offset, 400, 2000, start, end), revealed);
    }

    void moneyStaysOnOneLine_data()
    {
        QTest::addColumn<QSize>("size");
        for (const QSize size : windowSizes) {
            QTest::newRow(qPrintable(sizeName(size))) << size;
        }
    }
    void moneyStaysOnOneLine()
    {
        QFETCH(QSize, size);
        QVERIFY(m_screen.signIn("admin", "false", largeBook));
        m_screen.home()->ledger()->choosePeriod(Ledger::Period::Month);
        QTRY_VERIFY(!m_screen.home()->busy());
        resize(size);
        int checked = 0;
        for (const QString &name : { u"metricValue"_s, u"groupTotal"_s, u"entryAmount"_s }) {
            for (QQuickItem *text : allNamed(m_screen.view->contentItem(), name)) {
                const QString shown = text->property("text").toString();
                QVERIFY2(shown.endsWith(u'৳'), qPrintable(shown));
                QCOMPARE(text->property("lineCount").toInt(), 1);
                // Drawn whole inside its own box: neither cut nor running over.
                QVERIFY2(text->property("contentWidth").toReal() <= text->width() + 0.5,
                    qPrintable(u"%1: %2 wide in %3"_s.arg(shown)
                                   .arg(text->property("contentWidth").toReal())
                                   .arg(text->width())));
                ++checked;
            }
        }
        QVERIFY(checked >= 4 + 2);
    }

    void dialogButtonsStayInsideTheWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("buttons");
        const QList<std::pair<QString, QStringList>> dialogs {
            { u"entry"_s, { u"backButton"_s, u"saveButton"_s } },
            { u"reject"_s, { u"confirmDialogBack"_s, u"confirmDialogConfirm"_s } },
            { u"account"_s, { u"accountDialogBack"_s, u"accountDialogCreate"_s } },
            { u"history"_s, { u"historyDialogClose"_s } },
            { u"sheet"_s, { u"sheetClose"_s, u"sheetPrint"_s, u"sheetSave"_s } },
            { u"exchange"_s, { u"exchangeDialogClose"_s } },
            { u"file"_s, { u"sheetFileChooserName"_s, u"sheetFileChooserCancel"_s, u"sheetFileChooserAccept"_s } },
            { u"organisation"_s, { u"organisationDialogBack"_s, u"organisationDialogSave"_s } },
        };
        for (const QSize size : windowSizes) {
            for (const auto &[dialog, buttons] : dialogs) {
                QTest::newRow(qPrintable(dialog + u" "_s + sizeName(size))) << size << dialog << buttons;
            }
        }
    }
    void dialogButtonsStayInsideTheWindow()
    {
        QFETCH(QSize, size);
        QFETCH(QString, dialog);
        QFETCH(QStringList, buttons);
        m_screen.script->reply("accounts", 200, ServiceScript::oneAccount);
        m_screen.script->reply("history?id=3", 200,
            R"([{"version":1,"action":"create","by":"rahim","at":"2024-03-05T04:05:00Z","day":"2024-03-05","kind":"expense","title":"ভাড়া","notes":"","amount":13582079,"status":"pending","reviewer":null,"rejection_reason":""}])");
        m_screen.script->reply("organisation", 200, R"({"name":"স্বপ্ন সমিতি","address":"সিলেট"})");
        QVERIFY(m_screen.signIn("admin", "false", largeBook));
        resize(size);
        const QVariant entry = QVariant::fromValue(EntryRecord {
            Json { { "id", 3 }, { "version", 1 }, { "day", "2024-03-05" }, { "kind", "expense" }, { "title", "ভাড়া" },
                { "notes", "" }, { "amount", 13582079 }, { "status", "pending" }, { "author", "rahim" } } });
        EntryActions *actions = m_screen.home()->entryActions();
        if (dialog == u"entry"_s) {
            actions->editEntry(entry);
        } else if (dialog == u"reject"_s) {
            actions->decide(entry, false);
        } else if (dialog == u"account"_s) {
            m_screen.home()->accounts()->createAccount();
        } else if (dialog == u"history"_s) {
            actions->showHistory(entry);
        } else if (dialog == u"sheet"_s) {
            m_screen.home()->ledger()->openSheet();
        } else if (dialog == u"file"_s) {
            // The sheet's file dialog, the client's own here (no desktop dialog offscreen).
            m_screen.home()->ledger()->openSheet();
            QTRY_VERIFY(m_screen.home()->findChild<SheetDialogState *>());
            m_screen.home()->findChild<SheetDialogState *>()->savePdf();
        } else if (dialog == u"organisation"_s) {
            QTRY_VERIFY(m_screen.home()->organisation()->available() && !m_screen.home()->busy());
            m_screen.home()->organisation()->edit();
        } else {
            m_screen.home()->ledger()->openExchange();
        }
        QTRY_VERIFY(m_screen.shown(buttons.constLast()));
        QTRY_VERIFY(!m_screen.home()->busy());
        m_screen.settle();
        QQuickItem *window = m_screen.view->contentItem();
        for (const QString &name : buttons) {
            QQuickItem *button = m_screen.find(name);
            QVERIFY(button);
            QVERIFY2(insideOf(button, window),
                qPrintable(u"%1 at %2,%3 %4x%5"_s.arg(name)
                               .arg(sceneRect(button).x())
                               .arg(sceneRect(button).y())
                               .arg(button->width())
                               .arg(button->height())));
        }
    }

    // Tab from the search field onto the cards below: each button that takes
    // the focus is scrolled into the visible part of the page first.
    void tabKeepsTheFocusInView()
    {
        QVERIFY(m_screen.signIn("accountant", "false", longDay()));
        resize({ 800, 600 });
        QQuickItem *area = m_screen.find(u"panelArea"_s);
        QVERIFY(area);
        m_screen.find(u"searchField"_s)->forceActiveFocus(Qt::TabFocusReason);
        QSet<QQuickItem *> visited;
        for (int step = 0; step < 40; ++step) {
            m_screen.key(Qt::Key_Tab);
            QQuickItem *focused = m_screen.view->activeFocusItem();
            QVERIFY(focused);
            if (!area->isAncestorOf(focused)) {
                break;
            }
            m_screen.settle();
            QVERIFY2(insideOf(focused, area),
                qPrintable(u"step %1: %2 at y %3"_s.arg(step).arg(focused->objectName()).arg(sceneRect(focused).y())));
            visited.insert(focused);
        }
        // The walk went well past the first screenful of cards.
        QVERIFY(area->property("contentY").toReal() > area->height());
        QVERIFY(visited.size() > 20);
    }

    // The same in a dialog whose form scrolls, down the entry dialog and back:
    // Tab and Shift+Tab leave the notes rather than type into them.
    void tabWalksTheEntryDialogInViewAndOutOfTheNotes()
    {
        QVERIFY(m_screen.signIn());
        resize({ 911, 512 });
        m_screen.home()->entryActions()->editEntry();
        QTRY_COMPARE(m_screen.focused(), u"titleField"_s);
        QQuickItem *form = m_screen.find(u"entryDialog"_s);
        QVERIFY(form);
        QStringList walk;
        for (const Qt::KeyboardModifiers modifiers : { Qt::NoModifier, Qt::ShiftModifier }) {
            for (int step = 0; step < 6; ++step) {
                m_screen.key(Qt::Key_Tab, modifiers);
                QQuickItem *focused = m_screen.view->activeFocusItem();
                QVERIFY(focused);
                if (!form->isAncestorOf(focused)) {
                    continue;
                }
                m_screen.settle();
                // The notes' editor is named by the field around it.
                walk.append(focused->objectName().isEmpty()
                        ? focused->parentItem()->parentItem()->parentItem()->objectName()
                        : focused->objectName());
                QVERIFY2(insideOf(focused, form), qPrintable(walk.join(u" → "_s)));
            }
        }
        // Out of the notes both ways: on to the buttons, back to the day.
        QVERIFY2(walk.count(u"notesField"_s) == 2 && walk.contains(u"dayButton"_s), qPrintable(walk.join(u" → "_s)));
        QCOMPARE(m_screen.text(u"notesField"_s), QString());
    }

    // The month arrow stays where it was from a five-week month to a six-week
    // one, so that clicking it again steps again; a day clicked is chosen.
    void datePickerKeepsItsArrowsInPlace()
    {
        QVERIFY(m_screen.signIn());
        QVERIFY(m_screen.click(u"datePickerButton"_s));
        QTRY_VERIFY(m_screen.shown(u"datePickerGrid"_s));
        m_screen.settle();
        const QPointF arrow = sceneRect(m_screen.find(u"datePickerPrevious"_s)).center();
        QStringList months { m_screen.text(u"datePickerMonth"_s) };
        for (int step = 0; step < 12; ++step) {
            QTest::mouseClick(m_screen.view.get(), Qt::LeftButton, {}, arrow.toPoint());
            QTRY_VERIFY(!months.contains(m_screen.text(u"datePickerMonth"_s)));
            months.append(m_screen.text(u"datePickerMonth"_s));
            m_screen.settle();
            QCOMPARE(sceneRect(m_screen.find(u"datePickerPrevious"_s)).center(), arrow);
        }
        QCOMPARE(months.constLast(), u"মার্চ ২০২৩"_s);
        const QString before = m_screen.text(u"datePickerSelected"_s);
        QVERIFY(m_screen.click(u"datePickerDay_20"_s));
        QTRY_VERIFY(m_screen.text(u"datePickerSelected"_s) != before);
        QCOMPARE(m_screen.text(u"datePickerMonth"_s), u"মার্চ ২০২৩"_s);
        QCOMPARE(m_screen.view->activeFocusItem()->objectName(), u"datePickerGrid"_s);
    }
};

QTEST_MAIN(SmallWindowTest)
#include "tst_smallwindow.moc"

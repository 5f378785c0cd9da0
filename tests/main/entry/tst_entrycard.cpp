// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The entry card: what it shows for each kind of record, and which buttons it
// offers in the ledger and in the review list, for whom and while busy.

#include "platform/AppSetup.h"
#include "AwaitTask.h"
#include "shell/CashHomeState.h"
#include "ControllerFixture.h"
#include "entry/EntryTile.h"
#include "VisibleItem.h"
#include "cash_api/Records.h"

#include <QColor>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Checks the entry card at two levels: the EntryTile computed from a JSON record, then the
// EntryCard QML item drawn from that tile in a QQuickView. Each data row gets its own controller
// from init, and cleanup takes the view down before that controller. showCard fills m_view, which
// shown and enabled then search by object name, so they may be called only after it. The button
// test signs in first, because the role comes from the session and not from the record.
class EntryCardTest : public QObject, private ControllerFixture
{
    Q_OBJECT

private:
    std::unique_ptr<QQuickView> m_view;

    // One card for `record` in the given mode, drawn 600 wide.
    void showCard(const QByteArray &record, bool review)
    {
        // A second call replaces the former view together with its QML engine, so no state of an
        // earlier card carries over.
        m_view = std::make_unique<QQuickView>();
        m_view->engine()->addImportPath(u"qrc:/qt/qml"_s);
        QQmlComponent component(m_view->engine());
        // Initial properties can be set only on the root object. The wrapping Item therefore
        // declares them and the card binds to its parent's values.
        component.setData("import QtQuick\nimport Velmora\nItem { width: 600; height: 300\n"
                          "property var tile; property var entry; property EntryActions actions; property bool review\n"
                          "EntryCard { width: 600; tile: parent.tile; entry: parent.entry; actions: parent.actions;"
                          " review: parent.review } }",
            QUrl(u"qrc:/test/Card.qml"_s));
        const Record entry = Json::parse(record.toStdString());
        const QVariantMap properties { { u"tile"_s, QVariant::fromValue(EntryTile::fromRecord(entry)) },
            { u"entry"_s, QVariant::fromValue(EntryRecord { entry }) },
            { u"actions"_s, QVariant::fromValue(m_home->entryActions()) }, { u"review"_s, review } };
        // The values are in place before the bindings first run, so the card does not start with
        // an undefined tile.
        QObject *root = component.createWithInitialProperties(properties);
        QVERIFY2(root, qPrintable(component.errorString()));
        m_view->setContent(QUrl(), &component, root);
        m_view->show();
    }
    bool shown(const QString &name) const { return visibleItem(m_view->contentItem(), name) != nullptr; }
    // An item that is not found counts as disabled, so "not enabled" alone does not prove that a
    // button is there. isEnabled also takes in the ancestors: a button inside a disabled parent is
    // disabled.
    bool enabled(const QString &name) const
    {
        QQuickItem *item = visibleItem(m_view->contentItem(), name);
        return item && item->isEnabled();
    }

private Q_SLOTS:
    // Runs once, before the first init, so the test certificate and the application setup are in
    // place when a controller starts.
    void initTestCase()
    {
        HttpsTestServer::trustTestCa();
        AppSetup::apply();
    }
    void init() { startController(); }
    void cleanup()
    {
        // m_view is null after a test that draws nothing, such as the one for malformed records;
        // reset then does nothing.
        m_view.reset(); // the card refers to the controller
        stopController();
    }

    void showsTheRecord_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("chip"); // empty: no chip
        // Compared only when a chip is expected; rows without one pass 0 as a filler.
        QTest::addColumn<QRgb>("chipColor");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("rejected");
        QTest::addColumn<QString>("detail");

        // Amounts are in hundredths: 5000 becomes ৫০.০০. The empty notes, the null reviewer and
        // the empty reason add no part and no separator to the detail.
        QTest::newRow("pending expense without notes or reviewer")
            << QByteArray(R"({"day":"2024-03-05","kind":"expense","title":"চা","notes":"","amount":5000,)"
                          R"("status":"pending","author":"rahim","reviewer":null,"rejection_reason":""})")
            << u"চা"_s << u"অনুমোদন বাকি"_s << QRgb(0xFFFFEDC6) << u"৫০.০০৳"_s << false << u"৫ মার্চ, ২০২৪ · rahim"_s;
        // This row has every part of the detail and so fixes their order: day, author, notes,
        // reviewer, reason. 123456 shows the grouping, ১,২৩৪.৫৬.
        QTest::newRow("rejected expense with notes, reviewer and reason")
            << QByteArray(R"({"day":"2024-03-05","kind":"expense","title":"ক্ষতিপূরণ","notes":"স্বাক্ষর সহ",)"
                          R"("amount":123456,"status":"rejected","author":"rahim","reviewer":"karim",)"
                          R"("rejection_reason":"রসিদ নেই"})")
            << u"ক্ষতিপূরণ"_s << u"বাতিল হয়েছে"_s << QRgb(0xFFFFDDDD) << u"১,২৩৪.৫৬৳"_s << true
            << u"৫ মার্চ, ২০২৪ · rahim · স্বাক্ষর সহ · বাতিল করেছেন karim · কারণ: রসিদ নেই"_s;
        // The keys for notes and reason are missing here, which reads the same as the empty texts
        // in the first row.
        QTest::newRow("approved expense names its reviewer")
            << QByteArray(R"({"day":"2024-03-05","kind":"expense","title":"ভাড়া","amount":100,)"
                          R"("status":"approved","author":"rahim","reviewer":"karim"})")
            << u"ভাড়া"_s << u"অনুমোদিত"_s << QRgb(0xFFDEF1DF) << u"১.০০৳"_s << false
            << u"৫ মার্চ, ২০২৪ · rahim · অনুমোদন করেছেন karim"_s;
        // An amount below one whole unit keeps its leading zero and two decimals: 1 becomes ০.০১.
        QTest::newRow("any other status is approved, the empty one too")
            << QByteArray(R"({"day":"2024-03-05","kind":"expense","title":"x","amount":1,"status":"","author":"a"})")
            << u"x"_s << u"অনুমোদিত"_s << QRgb(0xFFDEF1DF) << u"০.০১৳"_s << false << u"৫ মার্চ, ২০২৪ · a"_s;
        QTest::newRow("pending entry naming a reviewer reads approved by")
            << QByteArray(R"({"day":"2024-03-05","kind":"expense","title":"x","amount":1,"status":"pending",)"
                          R"("author":"a","reviewer":"k"})")
            << u"x"_s << u"অনুমোদন বাকি"_s << QRgb(0xFFFFEDC6) << u"০.০১৳"_s << false
            << u"৫ মার্চ, ২০২৪ · a · অনুমোদন করেছেন k"_s;
        QTest::newRow("income has no chip, even when pending")
            << QByteArray(R"({"day":"2024-03-05","kind":"income","title":"চাঁদা","amount":150000,)"
                          R"("status":"pending","author":"rahim"})")
            << u"চাঁদা"_s << QString() << QRgb(0) << u"১,৫০০.০০৳"_s << false << u"৫ মার্চ, ২০২৪ · rahim"_s;
        // The rejected flag follows the status whatever the kind, while the chip depends on the
        // kind as well.
        QTest::newRow("rejected income is tinted and red, without a chip")
            << QByteArray(R"({"day":"2024-03-05","kind":"income","title":"চাঁদা","amount":150000,)"
                          R"("status":"rejected","author":"rahim"})")
            << u"চাঁদা"_s << QString() << QRgb(0) << u"১,৫০০.০০৳"_s << true << u"৫ মার্চ, ২০২৪ · rahim"_s;
        // The title and author keep the digits of their JSON form, while the day and amount are
        // still written in Bangla digits.
        QTest::newRow("number author and title by their text form; notes of another type left out")
            << QByteArray(R"({"day":"2024-03-05","kind":"other","title":42,"notes":7,"amount":1,"author":17})")
            << u"42"_s << QString() << QRgb(0) << u"০.০১৳"_s << false << u"৫ মার্চ, ২০২৪ · 17"_s;
    }

    void showsTheRecord()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, title);
        QFETCH(QString, chip);
        QFETCH(QRgb, chipColor);
        QFETCH(QString, amount);
        QFETCH(bool, rejected);
        QFETCH(QString, detail);

        // The tile is checked by itself first: a mismatch here lies in EntryTile, one further down
        // in the drawing.
        const EntryTile tile = EntryTile::fromRecord(Json::parse(record.toStdString()));
        QCOMPARE(tile.title, title);
        QCOMPARE(tile.chipShown, !chip.isEmpty());
        if (!chip.isEmpty()) {
            QCOMPARE(tile.chipText, chip);
            QCOMPARE(tile.chipColor.rgba(), chipColor);
        }
        QCOMPARE(tile.amountText, amount);
        QCOMPARE(tile.rejected, rejected);
        QCOMPARE(tile.detail, detail);
        QVERIFY(!tile.malformed);

        // The card draws exactly these, tinted and in dark red when rejected.
        showCard(record, false);
        // The root is the wrapping Item made in showCard; its first child is the card.
        QQuickItem *card = m_view->rootObject()->childItems().value(0);
        QCOMPARE(visibleItem(card, u"entryTitle"_s)->property("text").toString(), title);
        QCOMPARE(visibleItem(card, u"entryDetail"_s)->property("text").toString(), detail);
        QCOMPARE(shown(u"entryChip"_s), !chip.isEmpty());
        // Zero has zero alpha too, so a card that is not rejected has a fully transparent
        // background.
        QCOMPARE(card->property("color").value<QColor>().rgba(), rejected ? 0xFFFFF1F0 : QRgb(0));
        // Comparing the equality with the flag checks both ways: red when rejected, and not red
        // otherwise.
        QCOMPARE(visibleItem(card, u"entryAmount"_s)->property("color").value<QColor>() == QColor(0xC62828), rejected);
    }

    // Each row is valid JSON, so parsing succeeds and fromRecord has to cope with the content.
    // 2024-02-30 has the right form but is no calendar day.
    void malformedRecordSaysSoInPlaceOfFailing_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("day not a date") << QByteArray(R"({"day":"2024-02-30","amount":1,"title":"x"})");
        QTest::newRow("day a number") << QByteArray(R"({"day":20240305,"amount":1,"title":"x"})");
        QTest::newRow("amount a text") << QByteArray(R"({"day":"2024-03-05","amount":"1","title":"x"})");
        QTest::newRow("not an object") << QByteArray(R"([1,2])");
    }
    // A bad record comes back as an ordinary tile with the malformed flag set and a fixed text as
    // its detail, so the caller has no error to catch.
    void malformedRecordSaysSoInPlaceOfFailing()
    {
        QFETCH(QByteArray, record);
        const EntryTile tile = EntryTile::fromRecord(Json::parse(record.toStdString()));
        QVERIFY(tile.malformed);
        QCOMPARE(tile.detail, u"সার্ভারের একটি রেকর্ড পড়া যায়নি।"_s);
    }

    void buttonsFollowModeRoleAndStatus_data()
    {
        QTest::addColumn<QByteArray>("role");
        QTest::addColumn<bool>("review");
        QTest::addColumn<QByteArray>("status");
        // The complete set expected; whichever of the four buttons is not listed must not be
        // shown.
        QTest::addColumn<QStringList>("buttons");

        const QStringList ledger { u"editButton"_s, u"deleteButton"_s };
        const QStringList decide { u"approveButton"_s, u"rejectButton"_s };
        QTest::newRow("ledger, accountant, pending")
            << QByteArray("accountant") << false << QByteArray("pending") << ledger;
        QTest::newRow("ledger, admin, rejected") << QByteArray("admin") << false << QByteArray("rejected") << ledger;
        QTest::newRow("review, admin, pending") << QByteArray("admin") << true << QByteArray("pending") << decide;
        QTest::newRow("review, admin, rejected")
            << QByteArray("admin") << true << QByteArray("rejected") << QStringList();
        QTest::newRow("review, accountant, pending")
            << QByteArray("accountant") << true << QByteArray("pending") << QStringList();
    }
    void buttonsFollowModeRoleAndStatus()
    {
        QFETCH(QByteArray, role);
        QFETCH(bool, review);
        QFETCH(QByteArray, status);
        QFETCH(QStringList, buttons);

        QVERIFY(signIn(role, "[]"));
        // The status is spliced into the JSON as it is, so a row may use only text that needs no
        // escaping.
        showCard(R"({"id":1,"version":1,"day":"2024-03-05","kind":"expense","title":"চা","amount":5000,"status":")"
                + status + R"(","author":"rahim"})",
            review);
        // Goes through all four names, not just the expected ones, so a button too many fails as
        // well.
        for (const QString &name : { u"editButton"_s, u"deleteButton"_s, u"approveButton"_s, u"rejectButton"_s }) {
            QCOMPARE(shown(name), buttons.contains(name));
            if (buttons.contains(name)) {
                QVERIFY(enabled(name));
            }
        }
        // With an empty list the loop above would also pass if nothing had been drawn at all.
        if (review && buttons.isEmpty()) {
            QCOMPARE(shown(u"entryDetail"_s), true); // the card itself still shows
        }

        // While the controller is busy every button of the card is disabled.
        TestReply slow = TestReply::json(200, "[]");
        // The delay keeps the request open while the checks below run; they expect busy as soon as
        // navTask returns.
        slow.delay = 400ms;
        m_script->reply("entries", slow);
        auto navigation = m_home->navTask(CashHomeState::View::Ledger);
        QVERIFY(m_home->busy());
        for (const QString &name : buttons) {
            QVERIFY2(!enabled(name), qPrintable(name));
        }
        awaitTask(std::move(navigation));
        // Finding the buttons enabled again also shows that the busy check did not pass merely
        // because they were gone.
        for (const QString &name : buttons) {
            QVERIFY2(enabled(name), qPrintable(name));
        }
    }
};

// The Q_OBJECT class is defined in this source file, so its moc output has to be included below
// for the program to link.
QTEST_MAIN(EntryCardTest)
#include "tst_entrycard.moc"

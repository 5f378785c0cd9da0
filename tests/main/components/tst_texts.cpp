// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// Texts that a user or the service wrote, shown as they were written: a tag,
// an entity, an image or a direction override in a title, a note, a name or a
// failure's text is drawn literally wherever it appears, and no image is ever
// fetched. Also where the snack bar sits and how notices take their turn.

#include "ScreenFixture.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTcpServer>

#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Text.PlainText, Qt Quick's value for a text never read as markup.
constexpr int plainText = 0;

// Every visible text item below `item` that would read its text as markup.
void collectMarkupTexts(QQuickItem *item, QStringList &found)
{
    if (!item->isVisible()) {
        return;
    }
    if (item->inherits("QQuickText") && item->property("textFormat").toInt() != plainText) {
        found.append(item->property("text").toString());
    }
    for (QQuickItem *child : item->childItems()) {
        collectMarkupTexts(child, found);
    }
}

} // namespace

class TextsTest : public ScreenTest
{
    Q_OBJECT

private:
    /// The address that an image in a text points at: a client that loads it
    /// connects here.
    QTcpServer m_images;

    QString hostile(QString text) const { return text.replace(u"PORT"_s, QString::number(m_images.serverPort())); }
    /// Gives a fetch of an image every chance to start, then says whether none did.
    bool nothingFetched()
    {
        m_screen.settle();
        QTest::qWait(200);
        m_screen.settle();
        return !m_images.hasPendingConnections();
    }
    /// The visible texts of the window that would be read as markup.
    QStringList markupTexts() const
    {
        QStringList found;
        collectMarkupTexts(m_screen.view->contentItem(), found);
        return found;
    }
    /// The item `name`: its text is `text` exactly, drawn as plain text.
    void showsLiterally(QQuickItem *item, const QString &text, bool whole = true) const
    {
        QVERIFY(item);
        const QString shown = item->property("text").toString();
        QVERIFY2(whole ? shown == text : shown.contains(text), qPrintable(shown));
        QCOMPARE(item->property("textFormat").toInt(), plainText);
    }

    static QByteArray json(const QJsonValue &value)
    {
        return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                               : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    }

private Q_SLOTS:
    void initTestCase()
    {
        HttpsTestServer::trustTestCa();
        AppSetup::apply();
        QVERIFY(m_images.listen(QHostAddress::LocalHost));
    }

    // Every screen's ScreenText.name (or LedgerScreenText.name, each folder's
    // part of the list) names a text of that list: a misspelt or removed name
    // would otherwise draw an empty label without any error.
    void everyScreenTextExists()
    {
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/qt/qml"_s);
        // Each part of the list the screens name, made once, with its functions.
        struct List {
            std::unique_ptr<QObject> holder;
            QObject *list = nullptr;
            QSet<QString> functions;
        };
        std::map<QString, List> lists;
        const auto listNamed = [&](const QString &part) -> List * {
            auto found = lists.find(part);
            if (found != lists.end()) {
                return &found->second;
            }
            QQmlComponent probe(&engine);
            probe.setData("import QtQml\nimport Velmora\nQtObject { readonly property QtObject list: " + part.toLatin1()
                              + " }",
                          {});
            List made;
            made.holder.reset(probe.create());
            if (!made.holder) {
                qWarning().noquote() << probe.errorString();
                return nullptr;
            }
            made.list = made.holder->property("list").value<QObject *>();
            if (!made.list) {
                return nullptr;
            }
            const QMetaObject *meta = made.list->metaObject();
            for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
                made.functions.insert(QString::fromLatin1(meta->method(i).name()));
            }
            return &lists.emplace(part, std::move(made)).first->second;
        };

        static const QRegularExpression use(u"\\b([A-Za-z]*ScreenText)\\.([A-Za-z_][A-Za-z0-9_]*)"_s);
        int uses = 0;
        QDirIterator files(u":/qt/qml/Velmora"_s, { u"*.qml"_s }, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString source = QString::fromUtf8(file.readAll());
            for (const QRegularExpressionMatch &match : use.globalMatch(source)) {
                const QString part = match.captured(1);
                const QString name = match.captured(2);
                ++uses;
                const List *list = listNamed(part);
                QVERIFY2(list, qPrintable(file.fileName() + u": no list "_s + part));
                if (list->functions.contains(name)) {
                    continue;
                }
                const QVariant text = list->list->property(name.toLatin1().constData());
                QVERIFY2(text.isValid(), qPrintable(file.fileName() + u": "_s + part + u"."_s + name));
                QVERIFY2(!text.toString().isEmpty(), qPrintable(name));
            }
        }
        QVERIFY2(uses > 0, "no screen read its texts from ScreenText");
    }

    void texts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("tags") << u"ভাড়া <b>জরুরি</b>"_s;
        QTest::newRow("entity") << u"a &lt; b"_s;
        QTest::newRow("image") << u"<img src=\"http://127.0.0.1:PORT/x\"> ভাড়া"_s;
        QTest::newRow("right-to-left override") << u"\u202Eচা-নাস্তা"_s;
    }

    // A record's title, notes, author, reviewer and reason, and an account's
    // name: on the ledger's card, its detail line, the review card and the
    // account card.
    void recordTextsShowLiterally_data() { texts_data(); }
    void recordTextsShowLiterally()
    {
        QFETCH(QString, text);
        text = hostile(text);
        const QJsonObject entry { { u"id"_s, 3 }, { u"version"_s, 1 }, { u"day"_s, u"2024-03-05"_s },
            { u"kind"_s, u"expense"_s }, { u"title"_s, text }, { u"notes"_s, text }, { u"amount"_s, 5000 },
            { u"status"_s, u"rejected"_s }, { u"author"_s, text }, { u"reviewer"_s, text },
            { u"rejection_reason"_s, text } };
        QVERIFY(m_screen.signIn("admin", "false", json(QJsonArray { entry })));
        m_screen.home()->ledger()->pickDay(QDate(2024, 3, 5));
        QTRY_COMPARE(m_screen.entryCards(u"expenseGroup"_s).size(), 1);
        QQuickItem *card = m_screen.entryCards(u"expenseGroup"_s).constFirst();
        showsLiterally(visibleItem(card, u"entryTitle"_s), text);
        showsLiterally(visibleItem(card, u"entryDetail"_s), u" · "_s + text + u" · "_s + text, false);
        showsLiterally(visibleItem(card, u"entryDetail"_s), u"বাতিল করেছেন "_s + text + u" · কারণ: "_s + text, false);
        QCOMPARE(markupTexts(), QStringList());

        m_screen.script->reply("entries", 200, json(QJsonArray { entry }));
        QVERIFY(m_screen.click(u"nav_review"_s));
        QTRY_VERIFY(m_screen.shown(u"panel_review"_s) && !m_screen.home()->busy());
        QTRY_COMPARE(m_screen.entryCards(u"panel_review"_s).size(), 1);
        showsLiterally(visibleItem(m_screen.entryCards(u"panel_review"_s).constFirst(), u"entryTitle"_s), text);
        QCOMPARE(markupTexts(), QStringList());

        const QJsonObject account { { u"id"_s, 7 }, { u"username"_s, text }, { u"role"_s, u"accountant"_s },
            { u"active"_s, 1 } };
        m_screen.script->reply("users", 200, json(QJsonArray { account }));
        QVERIFY(m_screen.click(u"nav_accounts"_s));
        QTRY_VERIFY(m_screen.shown(u"accountName_0"_s) && !m_screen.home()->busy());
        showsLiterally(m_screen.find(u"accountName_0"_s), text);
        QCOMPARE(markupTexts(), QStringList());

        QVERIFY(nothingFetched());
    }

    // A failure's text from the service: in the snack bar, in the entry
    // dialog's, the account dialog's and the password panel's error lines.
    void serviceTextsShowLiterally_data() { texts_data(); }
    void serviceTextsShowLiterally()
    {
        QFETCH(QString, text);
        text = hostile(text);
        const QByteArray refusal = json(QJsonObject { { u"error"_s, text } });
        QVERIFY(m_screen.signIn("admin"));

        m_screen.script->reply("entries", 400, refusal);
        QVERIFY(m_screen.click(u"nav_ledger"_s));
        QTRY_VERIFY(m_screen.shown(u"snackBarText"_s));
        showsLiterally(m_screen.find(u"snackBarText"_s), text);
        QCOMPARE(markupTexts(), QStringList());
        QTRY_VERIFY(!m_screen.home()->busy());

        QVERIFY(m_screen.click(u"newEntryButton"_s));
        QTRY_VERIFY(m_screen.shown(u"saveButton"_s));
        QVERIFY(m_screen.type(u"titleField"_s, u"চা"_s));
        QVERIFY(m_screen.type(u"amountField"_s, u"50"_s));
        QVERIFY(m_screen.click(u"saveButton"_s));
        QTRY_VERIFY(m_screen.shown(u"saveError"_s));
        showsLiterally(m_screen.find(u"saveError"_s), text);
        QCOMPARE(markupTexts(), QStringList());
        QVERIFY(m_screen.click(u"backButton"_s));
        QTRY_VERIFY(!m_screen.shown(u"entryDialog"_s));

        m_screen.script->reply("users", 200, ServiceScript::oneAccount);
        QVERIFY(m_screen.click(u"nav_accounts"_s));
        QTRY_VERIFY(m_screen.shown(u"createAccountButton"_s) && !m_screen.home()->busy());
        m_screen.script->reply("users", 400, refusal);
        QVERIFY(m_screen.click(u"createAccountButton"_s));
        QTRY_VERIFY(m_screen.shown(u"accountDialogCreate"_s));
        QVERIFY(m_screen.click(u"accountDialogCreate"_s));
        QTRY_VERIFY(m_screen.shown(u"accountDialogError"_s));
        showsLiterally(m_screen.find(u"accountDialogError"_s), text);
        QCOMPARE(markupTexts(), QStringList());
        QVERIFY(m_screen.click(u"accountDialogBack"_s));
        QTRY_VERIFY(!m_screen.shown(u"accountDialogBack"_s));

        m_screen.script->reply("change-password", 400, refusal);
        QVERIFY(m_screen.click(u"nav_security"_s));
        QTRY_VERIFY(m_screen.shown(u"changePasswordButton"_s) && !m_screen.home()->busy());
        QVERIFY(m_screen.type(u"newPasswordField"_s, u"correct horse battery"_s));
        QVERIFY(m_screen.type(u"repeatPasswordField"_s, u"correct horse battery"_s));
        QVERIFY(m_screen.click(u"changePasswordButton"_s));
        QTRY_VERIFY(m_screen.shown(u"passwordPanelError"_s));
        showsLiterally(m_screen.find(u"passwordPanelError"_s), text);
        QCOMPARE(markupTexts(), QStringList());

        QVERIFY(nothingFetched());
    }

    // Above the bottom bar: its button stays visible and takes a click while
    // a notice shows.
    void snackBarLeavesTheNewEntryButtonFree()
    {
        QVERIFY(m_screen.signIn());
        m_screen.home()->notice(u"পাসওয়ার্ড পরিবর্তন হয়েছে। আবার সাইন ইন করুন।"_s);
        QTRY_VERIFY(m_screen.shown(u"snackBarText"_s));
        m_screen.settle();
        QQuickItem *snack = m_screen.find(u"snackBarText"_s)->parentItem();
        QQuickItem *button = m_screen.find(u"newEntryButton"_s);
        const QRectF snackRect = snack->mapRectToScene(QRectF(0, 0, snack->width(), snack->height()));
        const QRectF buttonRect = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
        QVERIFY2(!snackRect.intersects(buttonRect),
            qPrintable(u"snack bar %1,%2 %3x%4 over the button at %5,%6"_s.arg(snackRect.x())
                           .arg(snackRect.y())
                           .arg(snackRect.width())
                           .arg(snackRect.height())
                           .arg(buttonRect.x())
                           .arg(buttonRect.y())));
        QVERIFY(snackRect.bottom() <= m_screen.find(u"bottomBar"_s)->mapToScene(QPointF()).y());
        QVERIFY(m_screen.click(u"newEntryButton"_s));
        QTRY_VERIFY(m_screen.shown(u"saveButton"_s));
        QVERIFY(m_screen.shown(u"snackBarText"_s));
    }

    // Two notices close together: the first for its whole time, then the second.
    void noticesShowInTurn()
    {
        QVERIFY(m_screen.signIn());
        QObject *snackBar = m_screen.view->rootObject()->findChild<QObject *>(u"snackBar"_s);
        QVERIFY(snackBar);
        snackBar->setProperty("timeout", 300);
        QSignalSpy closed(snackBar, SIGNAL(closed()));
        const QString first = u"পাসওয়ার্ড পরিবর্তন হয়েছে। আবার সাইন ইন করুন।"_s;
        const QString second = u"সার্ভারে পৌঁছানো যাচ্ছে না।"_s;
        m_screen.home()->notice(first);
        m_screen.home()->notice(second);
        QTRY_VERIFY(m_screen.shown(u"snackBarText"_s));
        QCOMPARE(m_screen.text(u"snackBarText"_s), first);
        QTRY_COMPARE(closed.count(), 1);
        QTRY_COMPARE(m_screen.text(u"snackBarText"_s), second);
        QTRY_COMPARE(closed.count(), 2);
        QVERIFY(!m_screen.shown(u"snackBarText"_s));
    }
};

QTEST_MAIN(TextsTest)
#include "tst_texts.moc"

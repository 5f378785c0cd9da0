// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// Heads of account (খাত) and their budgets over real HTTPS, on SQLite or
// PostgreSQL: the names' rules, entries under heads, switched-off heads,
// budgets, and every change in the trail.
#include "ServiceFixture.h"

#include "ServiceErrors.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace velmora;

namespace {

// Decodes UTF-8 into a QString, so that a failed QCOMPARE prints the Bengali text readably.
QString q(const std::string &text)
{
    return QString::fromStdString(text);
}

// Compares the dumped text, so member order and number type count as well as values: 1 differs
// from "1" and from 1.0. A braced argument with commas has to stand in parentheses, as in Json({
// ... }), because the preprocessor splits macro arguments at commas outside parentheses.
#define JCOMPARE(actual, expected) QCOMPARE(q(Json(actual).dump()), q(Json(expected).dump()))

// The member names in the order the object yields them. The tests compare this with a fixed list,
// so a member that is added, missing or moved fails them.
std::vector<std::string> keys(const Json &object)
{
    std::vector<std::string> out;
    for (auto it = object.begin(); it != object.end(); ++it) {
        out.push_back(it.key());
    }
    return out;
}

// The order here is part of the check: a head's record must carry exactly these members in this
// order.
const std::vector<std::string> headKeys = { "id", "name", "kind", "order", "active" };
// The members of an entry under no head. entryCarriesItsHead appends "head" to a copy of this list
// for entries that have one.
const std::vector<std::string> entryKeys = { "id", "version", "day", "kind", "title", "notes", "amount", "status",
    "author", "reviewer", "rejection_reason" };

} // namespace

// One service runs for the whole class, while its data is reset before each test function and each
// data row. A test can therefore count on list positions and sizes from the heads it made itself,
// but on nothing that another test left behind.
class HeadsTest : public QObject
{
    Q_OBJECT

private:
    ServiceFixture f;
    // The session token of anika, whom the tests use as administrator. init() takes a new one for
    // each row, so it must not be kept from one test to the next.
    std::string m_admin;

    // Checks a refusal in full: a reply came at all (status 0 stands for none), it is JSON, and it
    // has the expected status and text. A failed check returns from this helper only; the calling
    // test is marked as failed but runs on.
    void checkRefusal(const HttpReply &reply, int status, const char *text)
    {
        QVERIFY2(reply.status != 0, "no reply");
        QCOMPARE(q(reply.contentType), u"application/json"_s);
        QCOMPARE(reply.status, status);
        QCOMPARE(q(reply.error()), QString::fromUtf8(text));
    }

    // A new head made by the administrator; its record.
    Json head(const std::string &name, const std::string &kind = "expense")
    {
        // No order is sent, so the new head goes after those already there.
        const HttpReply made = f.post("heads", Json { { "name", name }, { "kind", kind } }, m_admin);
        // Any other status gives a null Json, which callers detect with is_object().
        return made.status == 201 ? made.json : Json();
    }

    // Creates an entry under a head and gives its record, or a null Json when it is refused.
    // Unlike switchHead(), which takes the head's whole record, this wants the bare id.
    Json entryUnder(const std::string &token, const Json &head, const std::string &kind = "expense")
    {
        Json body = ServiceFixture::newEntry(kind);
        body["head"] = head;
        const HttpReply made = f.post("entries", body, token);
        return made.status == 201 ? made.json : Json();
    }

    // Sends an edit with the fixture's standard values for the entry's kind. The version comes
    // from the record passed in, so callers must pass the latest record of the entry, as the reply
    // of the previous edit gives it.
    HttpReply edit(const std::string &token, const Json &entry, const Json &head)
    {
        Json body = ServiceFixture::newEntry(entry["kind"].get<std::string>());
        // The request id belongs to creating an entry; an edit is identified by id and version
        // instead.
        body.erase("request_id");
        body["id"] = entry["id"];
        body["version"] = entry["version"];
        // Null and discarded differ here: null is sent as null and takes the head off the entry,
        // while a discarded value leaves the member out of the request.
        if (!head.is_discarded()) {
            body["head"] = head;
        }
        return f.post("edit", body, token);
    }

    // Takes the head's whole record but reads only its id, so a record from before a rename still
    // works.
    HttpReply switchHead(const Json &head, bool active)
    {
        return f.post("head-active", Json { { "id", head["id"] }, { "active", active } }, m_admin);
    }

    // The newest events of the trail, newest first.
    Json activity(const std::string &action)
    {
        return f.get("activity?limit=200&action=" + action, m_admin).json["items"];
    }

private Q_SLOTS:
    void initTestCase()
    {
        // start() gives an empty string on success and otherwise the reason, which becomes the
        // failure message.
        const QString failure = f.start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    void cleanupTestCase() { f.stop(); }
    // Runs before each data row too, not only once for a test function. The session is taken after
    // the reset, so that it belongs to the state the row works on.
    void init()
    {
        f.reset();
        m_admin = f.session("anika");
    }

    // --- the heads themselves ---

    void headNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("kept"); // the name as kept, or the refusal's text
        const QString sixty = QString(u"ক্ষ"_s).repeated(20); // 60 code points, 20 conjuncts
        QTest::newRow("conjuncts") << u"বিদ্যুৎ ও পানি"_s << 201 << u"বিদ্যুৎ ও পানি"_s;
        // The blanks and the tab at the ends are dropped before the name is kept, so the reply
        // differs from what was sent.
        QTest::newRow("trimmed") << u"  স্বাস্থ্য ক্যাম্প \t"_s << 201 << u"স্বাস্থ্য ক্যাম্প"_s;
        QTest::newRow("sixty code points") << sixty << 201 << sixty;
        // The emoji takes two UTF-16 units, so this name is 61 units long but 59 + 1 = 60 code
        // points. Its acceptance shows that the limit counts code points.
        QTest::newRow("outside the BMP counts once")
            << u"ক"_s.repeated(59) + u"😀"_s << 201 << u"ক"_s.repeated(59) + u"😀"_s;
        // One code point more than the limit: 60 + 1 = 61.
        QTest::newRow("too long") << sixty + u"ক"_s << 400 << QString::fromUtf8(texts::headNameTooLong);
        QTest::newRow("empty") << QString() << 400 << QString::fromUtf8(texts::noHeadName);
        // The line break is among the characters trimmed, so this name counts as empty and not as
        // one with a control character. The next row has its line break between words, where
        // trimming does not reach it.
        QTest::newRow("empty after trim") << u" \t\n "_s << 400 << QString::fromUtf8(texts::noHeadName);
        QTest::newRow("line break inside") << u"অফিস\nভাড়া"_s << 400 << QString::fromUtf8(texts::headNameControl);
        QTest::newRow("same name") << u"অফিস ভাড়া"_s << 409 << QString::fromUtf8(texts::headNameTaken);
        QTest::newRow("same name with space around")
            << u" অফিস ভাড়া  "_s << 409 << QString::fromUtf8(texts::headNameTaken);
        // Clashes with "Office Rent", which headNames() makes first: names are compared without
        // regard to case.
        QTest::newRow("other case") << u"office RENT"_s << 409 << QString::fromUtf8(texts::headNameTaken);
        // Two spaces between the words are neither folded into one nor taken for the same name as
        // the one with a single space.
        QTest::newRow("space inside differs") << u"অফিস  ভাড়া"_s << 201 << u"অফিস  ভাড়া"_s;
    }
    void headNames()
    {
        QFETCH(QString, name);
        QFETCH(int, status);
        QFETCH(QString, kept);
        // These two heads are what the duplicate rows clash with. They also fix the numbers below:
        // a name that is accepted is third in the list, and a refused one leaves two.
        QVERIFY(head("অফিস ভাড়া").is_object());
        QVERIFY(head("Office Rent").is_object());
        const HttpReply made = f.post("heads", Json { { "name", name.toStdString() }, { "kind", "expense" } }, m_admin);
        QCOMPARE(made.status, status);
        if (status == 201) {
            QCOMPARE(keys(made.json), headKeys);
            QCOMPARE(q(made.json["name"].get<std::string>()), kept);
            // Index 2 is the new head, since a head made without an order goes after the others.
            // The listed record must equal the reply to its creation, member for member.
            JCOMPARE(f.get("heads", m_admin).json["items"][2], made.json);
        } else {
            QCOMPARE(q(made.error()), kept);
            QCOMPARE(f.get("heads", m_admin).json["items"].size(), size_t(2));
        }
    }

    // In the bodies, %1 stands for the id of a head that exists, so those rows fail for the reason
    // they name and not for an unknown head.
    void headBodiesAreChecked_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        const QString missing = QString::fromUtf8(texts::missingMember);
        const QString badKind = QString::fromUtf8(texts::badHeadKind);
        const QString badOrder = QString::fromUtf8(texts::badHeadOrder);
        QTest::newRow("unknown kind") << u"heads"_s << uR"({"name":"যাতায়াত","kind":"savings"})"_s << 400 << badKind;
        QTest::newRow("kind in capitals") << u"heads"_s << uR"({"name":"যাতায়াত","kind":"Both"})"_s << 400 << badKind;
        QTest::newRow("no name") << u"heads"_s << uR"({"kind":"both"})"_s << 400 << missing;
        QTest::newRow("name a number") << u"heads"_s << uR"({"name":5,"kind":"both"})"_s << 400 << missing;
        QTest::newRow("order a text") << u"heads"_s << uR"({"name":"যাতায়াত","kind":"both","order":"1"})"_s << 400
                                      << badOrder;
        QTest::newRow("order a fraction")
            << u"heads"_s << uR"({"name":"যাতায়াত","kind":"both","order":1.5})"_s << 400 << badOrder;
        QTest::newRow("order too large") << u"heads"_s << uR"({"name":"যাতায়াত","kind":"both","order":1000000000})"_s
                                         << 400 << badOrder;
        // Creating a head may leave the order out, but an edit must state it.
        QTest::newRow("edit without order")
            << u"head-edit"_s << uR"({"id":%1,"name":"যাতায়াত","kind":"both"})"_s << 400 << badOrder;
        // The body is valid in every member, so what is left to refuse is the id, and the answer
        // is 404 instead of 400.
        QTest::newRow("edit of no head") << u"head-edit"_s
                                         << uR"({"id":999999,"name":"যাতায়াত","kind":"both","order":1})"_s << 404
                                         << QString::fromUtf8(texts::headNotFound);
        QTest::newRow("switch of no head") << u"head-active"_s << uR"({"id":999999,"active":false})"_s << 404
                                           << QString::fromUtf8(texts::headNotFound);
        // The switch wants a JSON boolean. The number 0 is refused, although the records
        // themselves show active as 1 or 0.
        QTest::newRow("switch by a number") << u"head-active"_s << uR"({"id":%1,"active":0})"_s << 400 << missing;
    }
    void headBodiesAreChecked()
    {
        QFETCH(QString, endpoint);
        QFETCH(QString, body);
        QFETCH(int, status);
        QFETCH(QString, error);
        const Json made = head("বেতন");
        // The whole list is kept, so that the last check also catches a refused request that
        // changed the existing head.
        const Json before = f.get("heads", m_admin).json;
        // The body goes out as written, so wrong types reach the service unaltered. Bodies without
        // %1 pass through arg() unchanged.
        const HttpReply reply = f.postRaw(
            "/velmora/api/" + endpoint.toStdString(), body.arg(made["id"].get<std::int64_t>()).toStdString(), m_admin);
        QCOMPARE(reply.status, status);
        QCOMPARE(q(reply.error()), error);
        JCOMPARE(f.get("heads", m_admin).json, before);
    }

    // The heads are made in an order that differs from the expected one, so a list in order of
    // creation would fail.
    void headsAreListedByOrderThenId()
    {
        // Without a value the member is left out entirely, which is not the same as sending null.
        const auto make = [&](const char *name, std::optional<int> order) {
            Json body { { "name", name }, { "kind", "both" } };
            if (order) {
                body["order"] = *order;
            }
            const HttpReply made = f.post("heads", body, m_admin);
            return made.json;
        };
        const Json c = make("গ", 3);
        const Json a = make("ক", -2);
        const Json b1 = make("খ১", 2);
        const Json b2 = make("খ২", 2);
        // Without an order, after every head.
        const Json last = make("ঘ", std::nullopt);
        // The orders in use are 3, -2, 2 and 2. The new head gets one more than the highest, 3 + 1
        // = 4, and not the number of heads or the last order given.
        JCOMPARE(last["order"], 4);
        const Json listed = f.get("heads", f.session("karim")).json;
        QCOMPARE(keys(listed), std::vector<std::string> { "items" });
        // b1 and b2 share order 2, so the id decides and the one made first comes first. The
        // negative order of a puts it ahead of both.
        JCOMPARE(listed["items"], Json::array({ a, b1, b2, c, last }));
    }

    void headsAreEditedAndSwitched()
    {
        const Json rent = head("অফিস ভাড়া");
        const Json fees = head("সদস্য চাঁদা", "income");
        // An edit states name, kind and order together. The new name has blanks around it, to show
        // that trimming applies to edits as it does to creation.
        const HttpReply edited = f.post("head-edit",
            Json { { "id", rent["id"] }, { "name", " বাড়ি ভাড়া " }, { "kind", "both" }, { "order", 7 } }, m_admin);
        QCOMPARE(edited.status, 200);
        JCOMPARE(edited.json,
            Json({ { "id", rent["id"] }, { "name", "বাড়ি ভাড়া" }, { "kind", "both" }, { "order", 7 },
                { "active", 1 } }));
        // Its own name again, in another case, is no duplicate; another head's is.
        QCOMPARE(
            f.post("head-edit",
                 Json { { "id", rent["id"] }, { "name", "বাড়ি ভাড়া" }, { "kind", "both" }, { "order", 7 } }, m_admin)
                .status,
            200);
        // The trailing blank is trimmed before names are compared, so this is the other head's
        // name and is refused.
        checkRefusal(
            f.post("head-edit",
                Json { { "id", rent["id"] }, { "name", "সদস্য চাঁদা " }, { "kind", "both" }, { "order", 7 } }, m_admin),
            409, texts::headNameTaken);

        const HttpReply off = switchHead(rent, false);
        QCOMPARE(off.status, 200);
        JCOMPARE(off.json["active"], 0);
        // The edit gave this head order 7, which puts it behind the income head and so at index 1.
        // It stays in the list while it is switched off.
        JCOMPARE(f.get("heads", m_admin).json["items"][1], off.json);
        JCOMPARE(switchHead(rent, true).json["active"], 1);

        // Each change in the trail, naming the head as it then was; the refused edit is not there.
        const auto events = [&](const char *action) {
            Json mine = Json::array();
            for (const Json &item : activity(action)) {
                // The trail also holds the creation of the income head, which would spoil the
                // counts below.
                if (item["head"] == rent["id"]) {
                    mine.push_back(item);
                }
            }
            return mine;
        };
        for (const char *action : { "head-create", "head-edit", "head-off", "head-on" }) {
            const Json items = events(action);
            // Two edits were accepted, and the one that sent the same values again counts too. The
            // refused third edit must not appear, so a count of 3 would mean it had been recorded.
            QCOMPARE(items.size(), size_t(std::string_view(action) == "head-edit" ? 2 : 1));
            JCOMPARE(items[0]["by"], "anika");
            // Events about a head still have the members for a user and an entry, but both are
            // null.
            JCOMPARE(items[0]["username"], nullptr);
            JCOMPARE(items[0]["id"], nullptr);
            // The creation keeps the first name even though the head was renamed later. The edits
            // and switches came after the rename or made it, so they show the new one.
            JCOMPARE(items[0]["name"], action == std::string_view("head-create") ? "অফিস ভাড়া" : "বাড়ি ভাড়া");
        }
    }

    // Narrowing a head from "both" to one kind is allowed only if the entries under it fit. Here a
    // single income blocks "expense", permits "income", and no longer blocks anything once it is
    // deleted.
    void kindOfAHeadFollowsItsEntries()
    {
        const Json both = head("অনুদান", "both");
        const std::string karim = f.session("karim");
        const Json income = entryUnder(karim, both["id"], "income");
        QVERIFY(income.is_object());
        // head-edit needs the complete set of members, so name and order are sent along although
        // only the kind is meant to change.
        const Json toExpense { { "id", both["id"] }, { "name", "অনুদান" }, { "kind", "expense" }, { "order", 1 } };
        checkRefusal(f.post("head-edit", toExpense, m_admin), 409, texts::headKindInUse);
        Json toIncome = toExpense;
        toIncome["kind"] = "income";
        QCOMPARE(f.post("head-edit", toIncome, m_admin).status, 200);
        // Once the income is gone, nothing holds the head to income.
        QCOMPARE(
            f.post("delete", Json { { "id", income["id"] }, { "version", income["version"] } }, karim).status, 200);
        QCOMPARE(f.post("head-edit", toExpense, m_admin).status, 200);
    }

    // --- entries under heads ---

    void entryCarriesItsHead_data()
    {
        QTest::addColumn<QString>("headKind");
        QTest::addColumn<QString>("entryKind");
        QTest::addColumn<QString>("head"); // JSON: "H" for the head's id
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("expense under an expense head") << u"expense"_s << u"expense"_s << u"H"_s << 201 << QString();
        QTest::newRow("income under an income head") << u"income"_s << u"income"_s << u"H"_s << 201 << QString();
        QTest::newRow("income under a head for both") << u"both"_s << u"income"_s << u"H"_s << 201 << QString();
        QTest::newRow("expense under a head for both") << u"both"_s << u"expense"_s << u"H"_s << 201 << QString();
        // An empty string sends no head member at all, while the next row sends a null one. Both
        // make an entry under no head.
        QTest::newRow("no head") << u"expense"_s << u"expense"_s << QString() << 201 << QString();
        QTest::newRow("head null") << u"expense"_s << u"expense"_s << u"null"_s << 201 << QString();
        QTest::newRow("expense under an income head")
            << u"income"_s << u"expense"_s << u"H"_s << 400 << QString::fromUtf8(texts::headKindMismatch);
        QTest::newRow("income under an expense head")
            << u"expense"_s << u"income"_s << u"H"_s << 400 << QString::fromUtf8(texts::headKindMismatch);
        // An unknown head is a bad value in the entry's own request, hence 400; the head endpoints
        // answer 404 for the same text.
        QTest::newRow("unknown head") << u"expense"_s << u"expense"_s << u"999999"_s << 400
                                      << QString::fromUtf8(texts::headNotFound);
        QTest::newRow("head as a text") << u"expense"_s << u"expense"_s << u"\"1\""_s << 400
                                        << QString::fromUtf8(texts::missingMember);
        // Zero is a number but not acceptable as an id, so it is refused like a malformed member
        // and not looked up as an unknown head.
        QTest::newRow("head zero") << u"expense"_s << u"expense"_s << u"0"_s << 400
                                   << QString::fromUtf8(texts::missingMember);
    }
    void entryCarriesItsHead()
    {
        QFETCH(QString, headKind);
        QFETCH(QString, entryKind);
        QFETCH(QString, head);
        QFETCH(int, status);
        QFETCH(QString, error);
        // The fetched QString named head hides the helper of the same name, so the helper has to
        // be called through this.
        const Json made = this->head("যাতায়াত", headKind.toStdString());
        Json body = ServiceFixture::newEntry(entryKind.toStdString());
        if (head == u"H") {
            body["head"] = made["id"];
        } else if (!head.isEmpty()) {
            // Parsing turns the column's text into a JSON value of its own type: null, the number
            // 999999 or the text "1".
            body["head"] = Json::parse(head.toStdString());
        }
        const std::string karim = f.session("karim");
        const HttpReply reply = f.post("entries", body, karim);
        QCOMPARE(reply.status, status);
        if (status != 201) {
            QCOMPARE(q(reply.error()), error);
            // A refusal must leave nothing behind. The row started from a reset book, so the list
            // has to be empty.
            JCOMPARE(f.get("entries", karim).json, Json::array());
            return;
        }
        std::vector<std::string> expected = entryKeys;
        if (head == u"H") {
            // The head comes last, and only when there is one: an entry under none reads as before.
            expected.push_back("head");
            JCOMPARE(reply.json["head"], made["id"]);
        }
        QCOMPARE(keys(reply.json), expected);
        // The list must show the entry exactly as the reply to its creation did, with or without a
        // head.
        JCOMPARE(f.listed(karim, reply.json["id"]), reply.json);
    }

    void switchedOffHeadStaysOnItsEntries()
    {
        const Json travel = head("যাতায়াত");
        const std::string karim = f.session("karim");
        // Made while the head is still on; afterwards no new entry could be put under it. The
        // second entry has no head and serves to try adding one.
        const Json kept = entryUnder(karim, travel["id"]);
        const Json other = f.createEntry(karim);
        QVERIFY(kept.is_object() && other.is_object());
        QCOMPARE(switchHead(travel, false).status, 200);

        checkRefusal(f.post(
                         "entries",
                         [&] {
                             // A lambda called on the spot builds the body, so that the whole
                             // request can stand as one argument of checkRefusal().
                             Json body = ServiceFixture::newEntry();
                             body["head"] = travel["id"];
                             return body;
                         }(),
                         karim),
            400, texts::headOff);
        // The entry under it keeps it, and may be edited with it.
        JCOMPARE(f.listed(karim, kept["id"])["head"], travel["id"]);
        // An edit that leaves the head as it is passes although the head is off: only a change to
        // a switched-off head is refused.
        const HttpReply keeping = edit(karim, kept, travel["id"]);
        QCOMPARE(keeping.status, 200);
        JCOMPARE(keeping.json["head"], travel["id"]);
        // Newly set by an edit, it is refused.
        checkRefusal(edit(karim, other, travel["id"]), 400, texts::headOff);
        JCOMPARE(f.listed(karim, other["id"]), other);
        // Taken off an entry, it cannot be put back while it is off.
        const HttpReply dropped = edit(karim, keeping.json, nullptr);
        QCOMPARE(dropped.status, 200);
        QVERIFY(!dropped.json.contains("head"));
        // What counts is the head the entry has now. That an earlier version was under this head
        // does not allow it back.
        checkRefusal(edit(karim, dropped.json, travel["id"]), 400, texts::headOff);

        QCOMPARE(switchHead(travel, true).status, 200);
        // The refused edit did not raise the version of this entry, so its first record is still
        // good for an edit.
        JCOMPARE(edit(karim, other, travel["id"]).json["head"], travel["id"]);
    }

    void changingTheHeadOfAnApprovedExpenseNeedsApprovalAgain()
    {
        const Json rent = head("অফিস ভাড়া");
        const Json power = head("বিদ্যুৎ ও পানি");
        const std::string karim = f.session("karim");
        const Json entry = entryUnder(karim, rent["id"]);
        const HttpReply approved
            = f.post("approve", Json { { "id", entry["id"] }, { "version", entry["version"] } }, m_admin);
        JCOMPARE(approved.json["status"], "approved");
        JCOMPARE(approved.json["head"], rent["id"]);

        Json body = ServiceFixture::newEntry();
        body.erase("request_id");
        // The entry's own values are sent back, so the head is what this edit is about. The
        // fixture's body supplies only the frame.
        for (const char *member : { "day", "kind", "title", "notes", "amount" }) {
            body[member] = entry[member];
        }
        // The loop copied the amount as the record shows it; here it is replaced by decimal text
        // for the request.
        body["amount"] = "125.50";
        body["id"] = entry["id"];
        body["version"] = approved.json["version"];
        body["head"] = power["id"];
        const HttpReply moved = f.post("edit", body, karim);
        QCOMPARE(moved.status, 200);
        // Creation, approval and this edit make three states, so the version is 3.
        JCOMPARE(moved.json["version"], 3);
        JCOMPARE(moved.json["status"], "pending");
        JCOMPARE(moved.json["reviewer"], nullptr);
        JCOMPARE(moved.json["head"], power["id"]);

        // Every state keeps the head it had.
        const Json states = f.get("history?id=" + entry["id"].dump(), karim).json;
        // The states come oldest first: created and approved under the first head, then edited
        // under the second.
        QCOMPARE(states.size(), size_t(3));
        JCOMPARE(states[0]["head"], rent["id"]);
        JCOMPARE(states[1]["head"], rent["id"]);
        JCOMPARE(states[2]["head"], power["id"]);
        // A state under no head has no member for it.
        const Json plain = f.createEntry(karim);
        QVERIFY(!f.get("history?id=" + plain["id"].dump(), karim).json[0].contains("head"));
    }

    void repeatedRequestKeepsItsHead()
    {
        const Json travel = head("যাতায়াত");
        const Json rent = head("অফিস ভাড়া");
        const std::string karim = f.session("karim");
        // This one body is posted three times, so the request id stays the same throughout. That
        // is what makes the second post a repeat and the third a conflict.
        Json body = ServiceFixture::newEntry();
        body["head"] = travel["id"];
        const HttpReply first = f.post("entries", body, karim);
        QCOMPARE(first.status, 201);
        // The same request once the head is off still answers with the entry it made.
        QCOMPARE(switchHead(travel, false).status, 200);
        const HttpReply again = f.post("entries", body, karim);
        // 200 instead of 201 tells a repeat from a creation. The repeat has to be recognised
        // before the head is judged, or the switched-off head would turn it into a refusal.
        QCOMPARE(again.status, 200);
        JCOMPARE(again.json, first.json);
        // Another head under the same request id is another request.
        body["head"] = rent["id"];
        // This head is switched on, so the refusal can come only from the reused request id with
        // different content.
        checkRefusal(f.post("entries", body, karim), 409, texts::requestIdUsed);
    }

    // --- budgets ---

    void budgetsAreSetClearedAndRead()
    {
        const Json salary = head("বেতন");
        const Json rent = head("অফিস ভাড়া");
        const Json fees = head("সদস্য চাঁদা", "income");
        const auto set = [&](const Json &h, int year, const char *amount) {
            return f.post(
                "budget", Json { { "head", h["id"] }, { "fiscal_year", year }, { "amount", amount } }, m_admin);
        };
        // Bengali digits are accepted, and amounts are kept in hundredths: 120000.50 becomes
        // 12000050.
        const HttpReply made = set(rent, 2026, "১২০০০০.৫০");
        QCOMPARE(made.status, 200);
        JCOMPARE(made.json, Json({ { "head", rent["id"] }, { "fiscal_year", 2026 }, { "amount", 12000050 } }));
        QCOMPARE(set(salary, 2026, "500000").status, 200);
        QCOMPARE(set(fees, 2026, "25000").status, 200);
        // A budget belongs to a head and a year together, so this one must not touch the salary
        // budget of 2026.
        QCOMPARE(set(salary, 2025, "450000").status, 200);
        // Set again: the new amount replaces the old.
        JCOMPARE(set(salary, 2026, "550000").json["amount"], 55000000);

        const std::string karim = f.session("karim");
        const HttpReply year = f.get("budgets?fiscal_year=2026", karim);
        QCOMPARE(year.status, 200);
        // The items follow the order of the heads, not the order in which the budgets were set:
        // rent was set first but comes second.
        JCOMPARE(year.json,
            Json({ { "items",
                Json::array({ Json({ { "head", salary["id"] }, { "fiscal_year", 2026 }, { "amount", 55000000 } }),
                    Json({ { "head", rent["id"] }, { "fiscal_year", 2026 }, { "amount", 12000050 } }),
                    Json({ { "head", fees["id"] }, { "fiscal_year", 2026 }, { "amount", 2500000 } }) }) } }));
        QCOMPARE(f.get("budgets?fiscal_year=2025", karim).json["items"].size(), size_t(1));
        JCOMPARE(f.get("budgets?fiscal_year=2027", karim).json["items"], Json::array());

        // Zero clears, however it is written.
        for (const char *zero : { "0", "০.০০", " 0.0 " }) {
            // A budget is set anew on each pass, so each way of writing zero has something to
            // clear.
            QCOMPARE(set(rent, 2026, "100").status, 200);
            const HttpReply cleared = set(rent, 2026, zero);
            QCOMPARE(cleared.status, 200);
            JCOMPARE(cleared.json["amount"], 0);
            // Of the three budgets of 2026 the cleared one is gone from the list; it is not kept
            // with amount 0.
            QCOMPARE(f.get("budgets?fiscal_year=2026", karim).json["items"].size(), size_t(2));
        }

        // The trail names the head, the year and the amount.
        const Json last = activity("budget-set")[0];
        JCOMPARE(last["head"], rent["id"]);
        JCOMPARE(last["name"], "অফিস ভাড়া");
        JCOMPARE(last["fiscal_year"], 2026);
        JCOMPARE(last["amount"], 0);
        // The event before the last clearing is the setting of "100", kept in hundredths as 10000.
        // Clearing is thus recorded as a budget-set of its own, with amount 0.
        JCOMPARE(activity("budget-set")[1]["amount"], 10000);
    }

    void budgetRequestsAreChecked_data()
    {
        QTest::addColumn<QString>("request"); // "GET query" or a POST body, "H" for the head's id
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        const QString badYear = QString::fromUtf8(texts::badFiscalYear);
        const QString badBudget = QString::fromUtf8(texts::badBudget);
        // A year left out is answered as a bad year, but a query value that is no number or is
        // given twice is answered as a malformed request.
        QTest::newRow("no year asked") << u"GET budgets"_s << 400 << badYear;
        QTest::newRow("year not a number")
            << u"GET budgets?fiscal_year=abc"_s << 400 << QString::fromUtf8(texts::missingMember);
        QTest::newRow("year before the book") << u"GET budgets?fiscal_year=1998"_s << 400 << badYear;
        QTest::newRow("year asked twice")
            << u"GET budgets?fiscal_year=2026&fiscal_year=2025"_s << 400 << QString::fromUtf8(texts::missingMember);
        QTest::newRow("negative amount") << uR"({"head":H,"fiscal_year":2026,"amount":"-5"})"_s << 400 << badBudget;
        // Amounts travel as text in requests, so a bare number is refused even where its value
        // would do.
        QTest::newRow("amount a number") << uR"({"head":H,"fiscal_year":2026,"amount":500})"_s << 400
                                         << QString::fromUtf8(texts::missingMember);
        QTest::newRow("three decimals") << uR"({"head":H,"fiscal_year":2026,"amount":"5.001"})"_s << 400 << badBudget;
        QTest::newRow("year as text") << uR"({"head":H,"fiscal_year":"2026","amount":"5"})"_s << 400 << badYear;
        QTest::newRow("year too late") << uR"({"head":H,"fiscal_year":9999,"amount":"5"})"_s << 400 << badYear;
        QTest::newRow("unknown head") << uR"({"head":999999,"fiscal_year":2026,"amount":"5"})"_s << 404
                                      << QString::fromUtf8(texts::headNotFound);
        QTest::newRow("no head") << uR"({"fiscal_year":2026,"amount":"5"})"_s << 400
                                 << QString::fromUtf8(texts::missingMember);
    }
    void budgetRequestsAreChecked()
    {
        QFETCH(QString, request);
        QFETCH(int, status);
        QFETCH(QString, error);
        const Json made = head("বেতন");
        // When there is no such event yet, indexing the empty array gives null. The comparison at
        // the end then holds only if the refused request added no event.
        const Json newest = activity("budget-set")[0];
        HttpReply reply;
        // Everything after the four characters of "GET " is the path and query. These rows are
        // read with karim's session, while the posts below use the administrator's.
        if (request.startsWith(u"GET "_s)) {
            reply = f.get(request.mid(4).toStdString(), f.session("karim"));
        } else {
            // Each capital H in the body becomes the head's id, so a new row must not use that
            // letter for anything else.
            reply = f.postRaw("/velmora/api/budget",
                QString(request).replace(u"H"_s, QString::number(made["id"].get<std::int64_t>())).toStdString(),
                m_admin);
        }
        QCOMPARE(reply.status, status);
        QCOMPARE(q(reply.error()), error);
        JCOMPARE(activity("budget-set")[0], newest);
    }
};

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(HeadsTest)
#include "tst_heads.moc"

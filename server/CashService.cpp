/*
 * Answers the HTTP API of a cash book, turning a path and a JSON body into a status and a JSON
 * reply. A request enters handle(), which strips the prefix and turns thrown refusals into error
 * replies; dispatch() then picks a route and checks method, origin and session before the endpoint
 * method runs. Edits, deletions and reviews make a version check, a guarded UPDATE and a
 * recordChange() call, in that order, inside one write callback. recordChange() raises a
 * generation number, by which listEntries() finds the rows its cached list lacks. That list and
 * the table of failed sign-ins are shared between requests, each behind its own mutex.
 */
#include "CashService.h"

#include "AccountRules.h"
#include "EntryRules.h"
#include "Secrets.h"
#include "ServiceErrors.h"
#include "protocol/Wire.h"

#include <QDateTime>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

namespace velmora {

namespace {

constexpr std::string_view apiPrefix = Protocol::apiPrefix;
// Readers take these columns by position: appendEntry() expects `id` at 0 and `rejection_reason`
// at 10, and refreshEntryList() finds the `deleted_at` it adds at 11. Adding or moving a column
// here means changing those numbers too.
constexpr const char *entryColumns
    = "id, version, day, kind, title, notes, amount, status, author, reviewer, rejection_reason";

std::int64_t nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

ServiceReply reply(int status, const Json &body)
{
    return { status, std::make_shared<const std::string>(body.dump()) };
}

ServiceReply ok()
{
    return reply(200, Json { { "ok", true } });
}

// Ends the request by throwing; handle() turns the exception into a reply with this status and
// text. As it never returns, code after a failed check can rely on the check having passed.
[[noreturn]] void refuse(int status, const char *text)
{
    throw ServiceError(status, text);
}

void appendJsonString(std::string &out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    out += '"';
    for (char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                static constexpr char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[(c >> 4) & 0xf];
                out += hex[c & 0xf];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// Writes the entry record at the query's current row, in the record's own
// member order; the one writer for the list and for single replies.
void appendEntry(std::string &out, const QSqlQuery &row)
{
    out += "{\"id\":";
    out += std::to_string(row.value(0).toLongLong());
    out += ",\"version\":";
    out += std::to_string(row.value(1).toLongLong());
    out += ",\"day\":";
    appendJsonString(out, row.value(2).toString());
    out += ",\"kind\":";
    appendJsonString(out, row.value(3).toString());
    out += ",\"title\":";
    appendJsonString(out, row.value(4).toString());
    out += ",\"notes\":";
    appendJsonString(out, row.value(5).toString());
    out += ",\"amount\":";
    out += std::to_string(row.value(6).toLongLong());
    out += ",\"status\":";
    appendJsonString(out, row.value(7).toString());
    out += ",\"author\":";
    appendJsonString(out, row.value(8).toString());
    out += ",\"reviewer\":";
    if (row.value(9).isNull()) {
        out += "null";
    } else {
        appendJsonString(out, row.value(9).toString());
    }
    out += ",\"rejection_reason\":";
    appendJsonString(out, row.value(10).toString());
    out += '}';
}

// The live entry `id`, or nothing when it does not exist or was deleted.
std::shared_ptr<const std::string> entryRecord(QSqlDatabase &db, std::int64_t id)
{
    QSqlQuery row
        = sql(db, u"SELECT %1 FROM entries WHERE id = ? AND deleted_at IS NULL"_s.arg(QLatin1StringView(entryColumns)),
            { QVariant::fromValue(id) });
    if (!row.next()) {
        return nullptr;
    }
    auto out = std::make_shared<std::string>();
    appendEntry(*out, row);
    return out;
}

// Keeps the state an entry has just reached, and marks the list as changed.
void recordChange(QSqlDatabase &db, std::int64_t id, const char *action, const QString &who, std::int64_t now)
{
    // Copies the row as it stands, so this must run after the INSERT or UPDATE of the entry: an
    // edit from version 3 is kept here as version 4. Deleted rows are copied too, as the query
    // does not look at `deleted_at`.
    sql(db,
        u"INSERT INTO entry_history (entry_id, version, action, day, kind, title, notes, amount, status, reviewer, "
        u"rejection_reason, changed_by, changed_at) SELECT id, version, ?, day, kind, title, notes, amount, status, "
        u"reviewer, rejection_reason, ?, ? FROM entries WHERE id = ?"_s,
        { QString::fromLatin1(action), who, QVariant::fromValue(now), QVariant::fromValue(id) });
    // The counter goes up first and the entry then takes the new number. With the counter at 41
    // the entry gets 42, and a list cached at 41 finds it by asking for rows above 41.
    sql(db, u"UPDATE book_state SET generation = generation + 1 WHERE id = 1"_s);
    sql(db, u"UPDATE entries SET generation = (SELECT generation FROM book_state WHERE id = 1) WHERE id = ?"_s,
        { QVariant::fromValue(id) });
}

Json parseBody(const std::string &body)
{
    Json value;
    try {
        // Invalid UTF-8 inside a text is a parse error too.
        value = Json::parse(body);
    } catch (const Json::exception &) {
        refuse(400, texts::unreadableRequest);
    }
    if (!value.is_object()) {
        refuse(400, texts::unreadableRequest);
    }
    return value;
}

// Reads a required string member. A missing member, null and a value of another type are refused
// alike; an empty string passes, so callers that need more check it themselves.
QString text(const Json &body, const char *key)
{
    const auto it = body.find(key);
    if (it == body.end() || !it->is_string()) {
        refuse(400, texts::missingMember);
    }
    return QString::fromStdString(it->get_ref<const std::string &>());
}

// Like text(), but hands over the decoded UTF-8 bytes without a conversion to QString. Passwords
// are read this way.
std::string rawText(const Json &body, const char *key)
{
    const auto it = body.find(key);
    if (it == body.end() || !it->is_string()) {
        refuse(400, texts::missingMember);
    }
    return it->get<std::string>();
}

std::int64_t positiveInteger(const Json &body, const char *key)
{
    const auto it = body.find(key);
    if (it == body.end() || !it->is_number_integer()) {
        refuse(400, texts::missingMember);
    }
    // The parser keeps numbers without a minus sign as unsigned, so the upper bound is tested
    // before the cast: 9223372036854775808 is one above INT64_MAX and is refused. Numbers with a
    // minus sign reach the second half and fail there; 5.0 is floating point and was refused
    // above.
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        if (value == 0 || value > std::uint64_t(INT64_MAX)) {
            refuse(400, texts::missingMember);
        }
        return std::int64_t(value);
    }
    const auto value = it->get<std::int64_t>();
    if (value <= 0) {
        refuse(400, texts::missingMember);
    }
    return value;
}

// Takes JSON true or false and nothing else; 1 and 0 are refused, although accountJson() writes
// `active` as a number.
bool boolean(const Json &body, const char *key)
{
    const auto it = body.find(key);
    if (it == body.end() || !it->is_boolean()) {
        refuse(400, texts::missingMember);
    }
    return it->get<bool>();
}

// The fields of a new or edited entry, checked as the entry dialog checks them.
struct EntryFields
{
    QString day, kind, title, notes;
    std::int64_t amount = 0;
};

// Reads all five members before checking their contents, so a missing one is reported ahead of a
// bad day. The checks stop at the first breach.
EntryFields entryFields(const Json &body)
{
    EntryFields f;
    f.day = text(body, "day");
    f.kind = text(body, "kind");
    // Trimming comes before the checks, so a title of spaces counts as empty and outer spaces do
    // not use up the length. The day is not trimmed: a space before it makes eleven characters,
    // which checkDay() calls malformed.
    f.title = text(body, "title").trimmed();
    f.notes = text(body, "notes").trimmed();
    const QString amount = text(body, "amount");

    // The refusing cases need no break, since refuse() throws. Today is the date in Bangladesh,
    // whatever the server's time zone.
    switch (checkDay(f.day, bangladeshToday())) {
    case DayCheck::Malformed:
        refuse(400, texts::badDay);
    case DayCheck::BeforeFirst:
        refuse(400, texts::dayTooEarly);
    case DayCheck::InFuture:
        refuse(400, texts::futureDay);
    case DayCheck::Ok:
        break;
    }
    if (f.kind != u"income" && f.kind != u"expense") {
        refuse(400, texts::badKind);
    }
    if (f.title.isEmpty()) {
        refuse(400, texts::noTitle);
    }
    if (characterCount(f.title) > maxTitleLength) {
        refuse(400, texts::titleTooLong);
    }
    if (characterCount(f.notes) > maxNotesLength) {
        refuse(400, texts::notesTooLong);
    }
    const auto paisa = parseAmount(amount);
    if (!paisa) {
        refuse(400, texts::badAmount);
    }
    f.amount = *paisa;
    return f;
}

// Income is on the books as soon as it is written; an expense waits for an administrator.
QString initialStatus(const QString &kind)
{
    return kind == u"income" ? u"approved"_s : u"pending"_s;
}

Json accountJson(const QSqlQuery &row)
{
    return Json { { "id", row.value(0).toLongLong() }, { "username", row.value(1).toString().toStdString() },
        { "role", row.value(2).toString().toStdString() }, { "active", row.value(3).toInt() == 1 ? 1 : 0 } };
}

// Measures a new password in code points, not bytes: twelve Bengali letters are long enough,
// though they take 36 bytes in UTF-8. Callers depend on the exception for a refusal; the password
// comes back unchanged.
std::string passwordRule(const std::string &password)
{
    const qsizetype length = characterCount(QString::fromStdString(password));
    if (length < minPasswordLength) {
        refuse(400, texts::passwordTooShort);
    }
    if (length > maxPasswordLength) {
        refuse(400, texts::passwordTooLong);
    }
    return password;
}

} // namespace

// Who sends the request, as authenticate() reads it from the session and its account. On a route
// open to anyone it keeps these defaults, so admin() is false. `tokenHash` names the one session
// in use, which logout() deletes.
struct CashService::Caller
{
    std::int64_t id = 0;
    QString userName;
    QString role;
    bool mustChange = false;
    std::string tokenHash;
    [[nodiscard]] bool admin() const { return role == u"admin"; }
};

CashService::CashService(Store &store, Settings settings)
    : m_store(store)
    , m_settings(std::move(settings))
{
}

ServiceReply CashService::handle(const ServiceRequest &request)
{
    try {
        if (!request.path.starts_with(apiPrefix)) {
            refuse(404, texts::unknownEndpoint);
        }
        // Cutting off the prefix turns "/velmora/api/edit" into "edit". The prefix alone leaves an
        // empty name, which matches no route and ends in 404.
        return dispatch(request.path.substr(apiPrefix.size()), request);
    } catch (const ServiceError &e) {
        return reply(e.status(), Json { { "error", e.what() } });
    }
    // Anything else (a database failure) is left to the caller, which logs it
    // and answers 500 without the details.
}

// Puts the request through its checks in a fixed order: unknown name 404, wrong method 405,
// foreign origin 403, no session 401, password still to be changed 403, not an administrator 403.
// The endpoint methods take the caller as already checked.
ServiceReply CashService::dispatch(const std::string &endpoint, const ServiceRequest &request)
{
    enum class Access { Anyone, Signed, SignedEvenIfMustChange, Admin };
    struct Route
    {
        const char *method;
        Access access;
        std::function<ServiceReply(const Caller &)> run;
    };
    // A multimap, since "entries" and "users" each have a GET and a POST route. It is built anew
    // on each call because the lambdas capture the request by reference and must not outlive it.
    const std::multimap<std::string, Route> routes = {
        { "login", { "POST", Access::Anyone, [&](const Caller &) { return login(request); } } },
        { "logout", { "POST", Access::SignedEvenIfMustChange, [&](const Caller &c) { return logout(c); } } },
        { "change-password",
            { "POST", Access::SignedEvenIfMustChange, [&](const Caller &c) { return changePassword(c, request); } } },
        { "entries", { "GET", Access::Signed, [&](const Caller &) { return listEntries(); } } },
        { "entries", { "POST", Access::Signed, [&](const Caller &c) { return createEntry(c, request); } } },
        { "edit", { "POST", Access::Signed, [&](const Caller &c) { return editEntry(c, request); } } },
        { "delete", { "POST", Access::Signed, [&](const Caller &c) { return deleteEntry(c, request); } } },
        { "approve", { "POST", Access::Admin, [&](const Caller &c) { return reviewEntry(c, request, true); } } },
        { "reject", { "POST", Access::Admin, [&](const Caller &c) { return reviewEntry(c, request, false); } } },
        { "users", { "GET", Access::Admin, [&](const Caller &) { return listAccounts(); } } },
        { "users", { "POST", Access::Admin, [&](const Caller &) { return addAccount(request); } } },
        { "user-active", { "POST", Access::Admin, [&](const Caller &) { return switchAccount(request); } } },
    };
    const auto [first, last] = routes.equal_range(endpoint);
    if (first == last) {
        refuse(404, texts::unknownEndpoint);
    }
    const Route *route = nullptr;
    for (auto it = first; it != last; ++it) {
        if (request.method == it->second.method) {
            route = &it->second;
        }
    }
    if (!route) {
        refuse(405, texts::wrongMethod);
    }
    // A page of another site can make a browser POST here with the user's
    // credentials; only our own origin may change anything.
    if (request.method == "POST" && request.origin != m_settings.origin) {
        refuse(403, texts::foreignOrigin);
    }
    Caller caller;
    if (route->access != Access::Anyone) {
        caller = authenticate(request);
        // A caller with a temporary password gets as far as logout and change-password. This test
        // comes before the role test, so it holds for administrators as well.
        if (caller.mustChange && route->access != Access::SignedEvenIfMustChange) {
            refuse(403, texts::mustChangePassword);
        }
        if (route->access == Access::Admin && !caller.admin()) {
            refuse(403, texts::noPermission);
        }
    }
    return route->run(caller);
}

CashService::Caller CashService::authenticate(const ServiceRequest &request)
{
    constexpr std::string_view scheme = "Bearer ";
    const std::string &header = request.authorization;
    if (!header.starts_with(scheme)) {
        refuse(401, texts::sessionEnded);
    }
    const std::string token = header.substr(scheme.size());
    // Text that is not 64 lower-case hexadecimal digits is turned away before it costs a hash or a
    // query. The table is searched by hash, since login() does not store the token itself.
    if (token.size() != 64 || token.find_first_not_of("0123456789abcdef") != std::string::npos) {
        refuse(401, texts::sessionEnded);
    }
    Caller caller;
    caller.tokenHash = secrets::tokenHash(token);
    const QString hash = QString::fromStdString(caller.tokenHash);
    const std::int64_t now = nowSeconds();

    QSqlDatabase db = m_store.connection();
    QSqlQuery row = sql(db,
        u"SELECT a.id, a.username, a.role, a.active, a.must_change, s.last_used FROM sessions s "
        u"JOIN accounts a ON a.id = s.account_id WHERE s.token_hash = ?"_s,
        { hash });
    if (!row.next()) {
        refuse(401, texts::sessionEnded);
    }
    caller.id = row.value(0).toLongLong();
    caller.userName = row.value(1).toString();
    caller.role = row.value(2).toString();
    const bool active = row.value(3).toInt() == 1;
    caller.mustChange = row.value(4).toInt() == 1;
    const std::int64_t lastUsed = row.value(5).toLongLong();
    row.finish();

    // A session idle for exactly the limit still counts; one second more ends it. The write that
    // deletes the row has returned before refuse() throws, so the exception does not pass through
    // it.
    if (!active || now - lastUsed > m_settings.sessionIdle.count()) {
        m_store.write([&](QSqlDatabase &db) { sql(db, u"DELETE FROM sessions WHERE token_hash = ?"_s, { hash }); });
        refuse(401, texts::sessionEnded);
    }
    // The idle clock restarts at most once a minute, to spare a write per request.
    if (now - lastUsed >= 60) {
        // The stored time can lag up to 59 seconds behind the latest request. With a limit of 600
        // and `last_used` at 1000, a request at 1059 writes nothing, and the session is over at
        // 1601, 542 seconds after that request.
        m_store.write([&](QSqlDatabase &db) {
            sql(db, u"UPDATE sessions SET last_used = ? WHERE token_hash = ?"_s, { QVariant::fromValue(now), hash });
        });
    }
    return caller;
}

// Tells whether a password for `key` may be tried now. login() and changePassword() both ask here
// before they verify, with the same key for an account, so failures in one count against the
// other.
bool CashService::signInAllowed(const QString &key, std::int64_t now)
{
    std::lock_guard lock(m_failuresMutex);
    const auto it = m_failures.find(key);
    if (it == m_failures.end()) {
        return true;
    }
    if (it->second.lockedUntil > now) {
        return false;
    }
    // A lock that has run out, or a window that has passed, wipes the record, so the next failure
    // counts as the first. A lock until 1600 still refuses at 1599 and is gone at 1600.
    if (it->second.lockedUntil != 0 || now - it->second.firstAt > m_settings.failureWindow.count()) {
        m_failures.erase(it);
    }
    return true;
}

void CashService::recordFailure(const QString &key, std::int64_t now)
{
    std::lock_guard lock(m_failuresMutex);
    // Guesses at many invented names must not grow the table without bound.
    if (m_failures.size() > 10000) {
        std::erase_if(m_failures, [&](const auto &item) {
            return item.second.lockedUntil <= now && now - item.second.firstAt > m_settings.failureWindow.count();
        });
    }
    Failures &f = m_failures[key];
    // A fresh record, or one whose window has passed, starts over with `now` as its first failure.
    // The window runs from that first failure; later ones do not extend it.
    if (f.count == 0 || now - f.firstAt > m_settings.failureWindow.count()) {
        f = Failures { 0, now, 0 };
    }
    // With a limit of 3 and a lockout of 600, a third failure at 1000 locks the key until 1600.
    if (++f.count >= m_settings.failedSignInLimit) {
        f.lockedUntil = now + m_settings.lockout.count();
    }
}

void CashService::clearFailures(const QString &key)
{
    std::lock_guard lock(m_failuresMutex);
    m_failures.erase(key);
}

// Trades a name and password for a new session. The body is checked before the failure limit, so a
// malformed request is not counted; the limit comes before the password, so a locked key is
// refused even with the right one.
ServiceReply CashService::login(const ServiceRequest &request)
{
    const Json body = parseBody(request.body);
    const QString userName = text(body, "username").trimmed();
    const std::string password = rawText(body, "password");
    if (const auto it = body.find("remember"); it != body.end() && !it->is_boolean()) {
        refuse(400, texts::missingMember);
    }
    const QString key = userNameKey(userName);
    const std::int64_t now = nowSeconds();
    if (!signInAllowed(key, now)) {
        refuse(429, texts::tooManyAttempts);
    }

    QSqlDatabase db = m_store.connection();
    QSqlQuery row = sql(db,
        u"SELECT id, username, role, active, must_change, password_hash FROM accounts "
        u"WHERE username_key = ?"_s,
        { key });
    if (!row.next()) {
        row.finish();
        // An unknown name ends like a wrong password, with a counted failure and the same 401
        // text, so the reply does not tell which of the two was wrong.
        secrets::verifyAgainstNothing(password);
        recordFailure(key, now);
        refuse(401, texts::wrongCredentials);
    }
    const std::int64_t id = row.value(0).toLongLong();
    const QString storedName = row.value(1).toString();
    const QString role = row.value(2).toString();
    const bool active = row.value(3).toInt() == 1;
    const bool mustChange = row.value(4).toInt() == 1;
    const std::string hash = row.value(5).toString().toStdString();
    row.finish();

    if (!secrets::verifyPassword(hash, password)) {
        recordFailure(key, now);
        refuse(401, texts::wrongCredentials);
    }
    // The password was right, so the count is cleared even if the account turns out to be switched
    // off.
    clearFailures(key);
    // Said only to whoever knows the password.
    if (!active) {
        refuse(403, texts::accountOff);
    }
    const std::string token = secrets::newToken();
    // The table gets the hash, while the token itself goes out in the reply below and has to be
    // kept by the client. Setting `last_used` to now starts the idle clock.
    m_store.write([&](QSqlDatabase &db) {
        sql(db, u"INSERT INTO sessions (token_hash, account_id, created_at, last_used) VALUES (?, ?, ?, ?)"_s,
            { QString::fromStdString(secrets::tokenHash(token)), QVariant::fromValue(id), QVariant::fromValue(now),
                QVariant::fromValue(now) });
    });
    return reply(200,
        Json { { "token", token }, { "username", storedName.toStdString() }, { "role", role.toStdString() },
            { "mustChangePassword", mustChange } });
}

ServiceReply CashService::logout(const Caller &caller)
{
    m_store.write([&](QSqlDatabase &db) {
        sql(db, u"DELETE FROM sessions WHERE token_hash = ?"_s, { QString::fromStdString(caller.tokenHash) });
    });
    return ok();
}

ServiceReply CashService::listEntries()
{
    return m_store.read([&](QSqlDatabase &db) {
        QSqlQuery state = sql(db, u"SELECT generation FROM book_state WHERE id = 1"_s);
        if (!state.next()) {
            throw StoreError("book_state has no row");
        }
        const std::int64_t generation = state.value(0).toLongLong();
        state.finish();

        // Held through a refresh, so two requests do not rebuild the list at once; the second
        // waits and then looks at the refreshed list.
        std::lock_guard lock(m_cacheMutex);
        // A list as new or newer than what this transaction sees is as good.
        if (m_entries.list && generation <= m_entries.generation) {
            return ServiceReply { 200, nullptr, m_entries.list };
        }
        try {
            refreshEntryList(db, generation);
        } catch (...) {
            // A refresh that breaks off can leave records, keys and counts out of step. Dropping
            // them all makes the next request read the table afresh.
            m_entries = EntryList();
            throw;
        }
        return ServiceReply { 200, nullptr, m_entries.list };
    });
}

// Brings the cached list up to `generation`; listEntries() calls it with the cache mutex held.
// Three parts must stay in step: the records in the list, `keys` with the (day, id) pair of each
// record at the same index, and `dayOf`, which gives the day an id is filed under. `deletedRows`
// counts the marked rows, which have no record.
void CashService::refreshEntryList(QSqlDatabase &db, std::int64_t generation)
{
    struct Row
    {
        std::int64_t id;
        std::string day;
        std::shared_ptr<const std::string> record; // null: deleted
    };
    // Reads the rows stamped above `since`. Deleted ones come along with a null record, because a
    // deletion also has to reach the cached list.
    auto changedSince = [&](std::int64_t since) {
        std::vector<Row> rows;
        QSqlQuery query
            = sql(db, u"SELECT %1, deleted_at FROM entries WHERE generation > ?"_s.arg(QLatin1StringView(entryColumns)),
                { QVariant::fromValue(since) });
        while (query.next()) {
            Row row { query.value(0).toLongLong(), query.value(2).toString().toStdString(), nullptr };
            if (query.value(11).isNull()) {
                auto record = std::make_shared<std::string>();
                appendEntry(*record, query);
                row.record = std::move(record);
            }
            rows.push_back(std::move(row));
        }
        return rows;
    };
    auto readAll = [&] {
        std::vector<Row> rows = changedSince(-1);
        EntryList fresh;
        std::erase_if(rows, [&](const Row &row) {
            fresh.deletedRows += row.record ? 0 : 1;
            return !row.record;
        });
        // Day texts are YYYY-MM-DD, so comparing them as text gives date order; the id settles
        // equal days. The `lower_bound` searches further down need this order.
        std::sort(rows.begin(), rows.end(),
            [](const Row &a, const Row &b) { return std::tie(a.day, a.id) < std::tie(b.day, b.id); });
        auto list = std::make_shared<JsonList>();
        list->items.reserve(rows.size());
        fresh.keys.reserve(rows.size());
        for (Row &row : rows) {
            // `dayOf` takes its copy first, as the next line moves the day out of the row.
            fresh.dayOf.emplace(row.id, row.day);
            fresh.keys.emplace_back(std::move(row.day), row.id);
            list->items.push_back(std::move(row.record));
        }
        fresh.list = std::move(list);
        m_entries = std::move(fresh);
    };

    if (!m_entries.list) {
        readAll();
    } else {
        const std::vector<Row> rows = changedSince(m_entries.generation);
        if (rows.size() > 1000) {
            readAll(); // cheaper than moving that many entries one by one
        } else {
            // Replies still being sent keep the old list: change a copy.
            auto list = std::make_shared<JsonList>(*m_entries.list);
            auto &keys = m_entries.keys;
            for (const Row &row : rows) {
                // An entry already listed is taken out under its old day, then put in under the
                // new one. With keys (01, 3), (02, 7), (04, 5), moving entry 7 to day 05 removes
                // index 1, and the search for (05, 7) ends at index 2, after entry 5.
                if (const auto old = m_entries.dayOf.find(row.id); old != m_entries.dayOf.end()) {
                    const std::pair<std::string, std::int64_t> key { old->second, row.id };
                    const auto at = std::lower_bound(keys.begin(), keys.end(), key);
                    if (at != keys.end() && *at == key) {
                        // The index comes from `at`, which erasing from `keys` makes invalid, so
                        // the record goes first. The insertion below keeps to the same order.
                        list->items.erase(list->items.begin() + (at - keys.begin()));
                        keys.erase(at);
                    }
                    m_entries.dayOf.erase(old);
                }
                // Its old place was cleared above, so a deleted entry just needs counting. One
                // created and deleted since the last refresh was not listed, and is counted the
                // same way.
                if (!row.record) {
                    ++m_entries.deletedRows;
                    continue;
                }
                std::pair<std::string, std::int64_t> key { row.day, row.id };
                const auto at = std::lower_bound(keys.begin(), keys.end(), key);
                list->items.insert(list->items.begin() + (at - keys.begin()), row.record);
                keys.insert(at, std::move(key));
                m_entries.dayOf.emplace(row.id, row.day);
            }
            m_entries.list = std::move(list);
        }
        // Rows removed behind the service's back (by hand, by a restore)
        // leave no trace in the generations: then read everything again.
        QSqlQuery count = sql(db, u"SELECT COUNT(*) FROM entries"_s);
        // The table should hold the listed entries plus the deleted ones: 8 listed and 2 deleted
        // make 10. A different count leads to a full read.
        if (!count.next()
            || count.value(0).toLongLong() != std::int64_t(m_entries.keys.size()) + m_entries.deletedRows) {
            count.finish();
            readAll();
        }
    }
    JsonList &list = *m_entries.list; // a new list, not yet handed out
    // The length in bytes of the finished JSON array: two brackets, the records and the commas
    // between them. Records of 100 and 120 bytes give 2 + 101 + 121 - 1 = 223; an empty list stays
    // at 2.
    list.size = 2;
    for (const auto &item : list.items) {
        list.size += item->size() + 1;
    }
    if (!list.items.empty()) {
        list.size -= 1; // n items, n - 1 commas
    }
    // Set last, so the list does not pass for current until the steps above have succeeded.
    m_entries.generation = generation;
}

// Writes an entry once per author and request id. A first request gets 201 and the record; a
// repeat gets 200 and the entry as it is now, whatever fields the repeat carries.
ServiceReply CashService::createEntry(const Caller &caller, const ServiceRequest &request)
{
    const Json body = parseBody(request.body);
    const EntryFields f = entryFields(body);
    const QString requestId = text(body, "request_id");
    if (requestId.isEmpty() || requestId.size() > 100) {
        refuse(400, texts::badRequestId);
    }
    const std::int64_t now = nowSeconds();
    return m_store.write([&](QSqlDatabase &db) {
        // On a conflict, DO NOTHING returns no row, which is how the code below tells a repeat
        // from a new entry. The author is part of the key, so two users may send the same request
        // id.
        QSqlQuery inserted = sql(db,
            u"INSERT INTO entries (version, day, kind, title, notes, amount, status, author, reviewer, "
            u"rejection_reason, request_id, created_at, updated_at, updated_by) "
            u"VALUES (1, ?, ?, ?, ?, ?, ?, ?, NULL, '', ?, ?, ?, ?) "
            u"ON CONFLICT (author, request_id) DO NOTHING RETURNING id"_s,
            { f.day, f.kind, f.title, f.notes, QVariant::fromValue(f.amount), initialStatus(f.kind), caller.userName,
                requestId, QVariant::fromValue(now), QVariant::fromValue(now), caller.userName });
        std::int64_t id = 0;
        int status = 201;
        if (inserted.next()) {
            id = inserted.value(0).toLongLong();
            inserted.finish();
            recordChange(db, id, "create", caller.userName, now);
        } else {
            // The same request again (a retry after a lost reply): the entry exists already.
            inserted.finish();
            QSqlQuery existing = sql(
                db, u"SELECT id FROM entries WHERE author = ? AND request_id = ?"_s, { caller.userName, requestId });
            if (!existing.next()) {
                throw StoreError("an entry conflicts on its request id but cannot be found");
            }
            id = existing.value(0).toLongLong();
            status = 200;
        }
        auto record = entryRecord(db, id);
        // A repeated request for an entry deleted since answers with the deletion's plain success.
        return record ? ServiceReply { status, record } : ok();
    });
}

namespace {

struct StoredEntry
{
    std::int64_t version = 0;
    QString kind, status, author;
};

// The live entry with `id`, checked against the version the client last saw
// and against who may change it.
StoredEntry changeableEntry(
    QSqlDatabase &db, std::int64_t id, std::int64_t version, const QString &userName, bool admin)
{
    // A missing or deleted entry gives 404 and a forbidden one 403, and then the version is
    // compared. A client that last saw version 3 of an entry now at 4 gets 409.
    QSqlQuery row = sql(db, u"SELECT version, kind, status, author FROM entries WHERE id = ? AND deleted_at IS NULL"_s,
        { QVariant::fromValue(id) });
    if (!row.next()) {
        refuse(404, texts::entryNotFound);
    }
    StoredEntry e { row.value(0).toLongLong(), row.value(1).toString(), row.value(2).toString(),
        row.value(3).toString() };
    row.finish();
    // Accountants change only what they wrote themselves.
    if (!admin && e.author != userName) {
        refuse(403, texts::noPermission);
    }
    if (e.version != version) {
        refuse(409, texts::entryChanged);
    }
    return e;
}

// Runs a change guarded by the version; on PostgreSQL a concurrent writer can
// still win between the read and the update, which the row count reveals.
void guardedUpdate(QSqlDatabase &db, const QString &statement, std::initializer_list<QVariant> values)
{
    QSqlQuery query = sql(db, statement, values);
    // `statement` has to name the version in its WHERE clause. If the row moved on after it was
    // read, nothing matches, the count is 0, and the refusal comes before recordChange() runs.
    if (query.numRowsAffected() != 1) {
        refuse(409, texts::entryChanged);
    }
}

} // namespace

ServiceReply CashService::editEntry(const Caller &caller, const ServiceRequest &request)
{
    const Json body = parseBody(request.body);
    const EntryFields f = entryFields(body);
    const std::int64_t id = positiveInteger(body, "id");
    const std::int64_t version = positiveInteger(body, "version");
    const std::int64_t now = nowSeconds();
    return m_store.write([&](QSqlDatabase &db) {
        const StoredEntry e = changeableEntry(db, id, version, caller.userName, caller.admin());
        // The client must send the kind, but it cannot change it: the UPDATE below leaves that
        // column out.
        if (e.kind != f.kind) {
            refuse(400, texts::kindFixed);
        }
        // An edited expense needs approval again, whoever edited it.
        guardedUpdate(db,
            u"UPDATE entries SET version = version + 1, day = ?, title = ?, notes = ?, amount = ?, "
            u"status = ?, reviewer = NULL, rejection_reason = '', updated_at = ?, updated_by = ? "
            u"WHERE id = ? AND version = ? AND deleted_at IS NULL"_s,
            { f.day, f.title, f.notes, QVariant::fromValue(f.amount), initialStatus(e.kind), QVariant::fromValue(now),
                caller.userName, QVariant::fromValue(id), QVariant::fromValue(version) });
        recordChange(db, id, "edit", caller.userName, now);
        return ServiceReply { 200, entryRecord(db, id) };
    });
}

// Marks an entry as deleted, whatever its status. The raised generation brings the marked row to
// the next refresh of the list, which then takes the entry out.
ServiceReply CashService::deleteEntry(const Caller &caller, const ServiceRequest &request)
{
    const Json body = parseBody(request.body);
    const std::int64_t id = positiveInteger(body, "id");
    const std::int64_t version = positiveInteger(body, "version");
    const std::int64_t now = nowSeconds();
    return m_store.write([&](QSqlDatabase &db) {
        changeableEntry(db, id, version, caller.userName, caller.admin());
        // The row stays, marked with who deleted it and when.
        guardedUpdate(db,
            u"UPDATE entries SET version = version + 1, deleted_at = ?, deleted_by = ?, updated_at = ?, "
            u"updated_by = ? WHERE id = ? AND version = ? AND deleted_at IS NULL"_s,
            { QVariant::fromValue(now), caller.userName, QVariant::fromValue(now), caller.userName,
                QVariant::fromValue(id), QVariant::fromValue(version) });
        recordChange(db, id, "delete", caller.userName, now);
        return ok();
    });
}

// Serves both review routes. dispatch() admits administrators alone to them, which is why
// changeableEntry() is told `true` here and skips the author check.
ServiceReply CashService::reviewEntry(const Caller &caller, const ServiceRequest &request, bool approve)
{
    const Json body = parseBody(request.body);
    const std::int64_t id = positiveInteger(body, "id");
    const std::int64_t version = positiveInteger(body, "version");
    QString reason;
    if (!approve) {
        // The reason is kept exactly as typed.
        reason = text(body, "reason");
        if (characterCount(reason) > maxReasonLength) {
            refuse(400, texts::reasonTooLong);
        }
    }
    const std::int64_t now = nowSeconds();
    return m_store.write([&](QSqlDatabase &db) {
        const StoredEntry e = changeableEntry(db, id, version, caller.userName, true);
        // Income is not reviewed, and an approved expense cannot be reviewed again until an edit
        // sets it back to pending. A rejected one can be approved later, or rejected again.
        if (e.kind != u"expense" || (e.status != u"pending" && e.status != u"rejected")) {
            refuse(409, texts::notAwaitingReview);
        }
        guardedUpdate(db,
            u"UPDATE entries SET version = version + 1, status = ?, reviewer = ?, rejection_reason = ?, "
            u"updated_at = ?, updated_by = ? WHERE id = ? AND version = ? AND deleted_at IS NULL"_s,
            { approve ? u"approved"_s : u"rejected"_s, caller.userName, reason, QVariant::fromValue(now),
                caller.userName, QVariant::fromValue(id), QVariant::fromValue(version) });
        recordChange(db, id, approve ? "approve" : "reject", caller.userName, now);
        return ServiceReply { 200, entryRecord(db, id) };
    });
}

ServiceReply CashService::listAccounts()
{
    QSqlDatabase db = m_store.connection();
    QSqlQuery rows = sql(db, u"SELECT id, username, role, active FROM accounts ORDER BY id"_s);
    Json list = Json::array();
    while (rows.next()) {
        list.push_back(accountJson(rows));
    }
    return reply(200, list);
}

// Shared by addAccount() and bootstrapAdmin(). A bad name, role or password is refused before the
// hashing, and the hash is ready before the write begins, so the write has just the INSERT to do.
std::int64_t CashService::createAccount(
    const QString &userName, const std::string &password, const QString &role, bool mustChange)
{
    if (!isValidUserName(userName)) {
        refuse(400, texts::badUserName);
    }
    if (!isValidRole(role)) {
        refuse(400, texts::badRole);
    }
    passwordRule(password);
    const std::string hash = secrets::hashPassword(password);
    const std::int64_t now = nowSeconds();
    return m_store.write([&](QSqlDatabase &db) {
        QSqlQuery inserted = sql(db,
            u"INSERT INTO accounts (username, username_key, role, active, must_change, "
            u"password_hash, created_at) VALUES (?, ?, ?, 1, ?, ?, ?) "
            u"ON CONFLICT (username_key) DO NOTHING RETURNING id"_s,
            { userName, userNameKey(userName), role, mustChange ? 1 : 0, QString::fromStdString(hash),
                QVariant::fromValue(now) });
        // No row back means `username_key` is taken. The conflict is on the key, not the spelling:
        // two names that userNameKey() maps to the same key cannot both exist.
        if (!inserted.next()) {
            refuse(409, texts::userNameTaken);
        }
        return std::int64_t(inserted.value(0).toLongLong());
    });
}

// Creates the first administrator and returns true, or returns false and changes nothing if the
// table already has an account. A refusal from createAccount() leaves here as an exception.
bool CashService::bootstrapAdmin(const QString &userName, const std::string &password)
{
    {
        // The inner block ends the query and lets go of the connection object before
        // createAccount() starts its write.
        QSqlDatabase db = m_store.connection();
        QSqlQuery count = sql(db, u"SELECT COUNT(*) FROM accounts"_s);
        if (count.next() && count.value(0).toLongLong() > 0) {
            return false;
        }
    }
    createAccount(userName, password, u"admin"_s, true);
    return true;
}

ServiceReply CashService::addAccount(const ServiceRequest &request)
{
    const Json body = parseBody(request.body);
    const QString userName = text(body, "username").trimmed();
    const std::string password = rawText(body, "password");
    const QString role = text(body, "role");
    // Every new account starts with a temporary password its owner must replace.
    const std::int64_t id = createAccount(userName, password, role, true);
    return reply(201,
        Json { { "id", id }, { "username", userName.toStdString() }, { "role", role.toStdString() }, { "active", 1 } });
}

ServiceReply CashService::switchAccount(const ServiceRequest &request)
{
    const Json body = parseBody(request.body);
    const std::int64_t id = positiveInteger(body, "id");
    const bool active = boolean(body, "active");
    return m_store.write([&](QSqlDatabase &db) {
        QSqlQuery row = sql(db, u"SELECT role FROM accounts WHERE id = ?"_s, { QVariant::fromValue(id) });
        if (!row.next()) {
            refuse(404, texts::accountNotFound);
        }
        const QString role = row.value(0).toString();
        row.finish();
        // Administrators cannot lock each other (or the last of them) out.
        if (role != u"accountant") {
            refuse(403, texts::onlyAccountantsSwitch);
        }
        sql(db, u"UPDATE accounts SET active = ? WHERE id = ?"_s, { active ? 1 : 0, QVariant::fromValue(id) });
        if (!active) {
            // authenticate() refuses an inactive account anyway; deleting the sessions also keeps
            // old tokens from working again once the account is switched back on.
            sql(db, u"DELETE FROM sessions WHERE account_id = ?"_s, { QVariant::fromValue(id) });
        }
        QSqlQuery updated
            = sql(db, u"SELECT id, username, role, active FROM accounts WHERE id = ?"_s, { QVariant::fromValue(id) });
        updated.next();
        return reply(200, accountJson(updated));
    });
}

// Replaces the caller's password once the current one has been verified. Clearing `must_change`
// opens the other endpoints, but the client has to sign in again to reach them.
ServiceReply CashService::changePassword(const Caller &caller, const ServiceRequest &request)
{
    const Json body = parseBody(request.body);
    const std::string current = rawText(body, "currentPassword");
    const std::string next = rawText(body, "newPassword");
    const QString key = userNameKey(caller.userName);
    const std::int64_t now = nowSeconds();
    // Someone holding a stolen session must not get unlimited guesses either.
    if (!signInAllowed(key, now)) {
        refuse(429, texts::tooManyAttempts);
    }
    std::string hash;
    {
        QSqlDatabase db = m_store.connection();
        QSqlQuery row
            = sql(db, u"SELECT password_hash FROM accounts WHERE id = ?"_s, { QVariant::fromValue(caller.id) });
        if (!row.next()) {
            refuse(401, texts::sessionEnded);
        }
        hash = row.value(0).toString().toStdString();
    }
    // Not 401: that would read as an ended session to the client.
    if (!secrets::verifyPassword(hash, current)) {
        recordFailure(key, now);
        refuse(403, texts::wrongCurrentPassword);
    }
    clearFailures(key);
    // Checked after the current password, with the failures already cleared: a new password that
    // is too short does not count as a wrong guess.
    passwordRule(next);
    const std::string newHash = secrets::hashPassword(next);
    m_store.write([&](QSqlDatabase &db) {
        sql(db, u"UPDATE accounts SET password_hash = ?, must_change = 0 WHERE id = ?"_s,
            { QString::fromStdString(newHash), QVariant::fromValue(caller.id) });
        // Every session of the user ends, this one included.
        sql(db, u"DELETE FROM sessions WHERE account_id = ?"_s, { QVariant::fromValue(caller.id) });
    });
    return ok();
}

} // namespace velmora

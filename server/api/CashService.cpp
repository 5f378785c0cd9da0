// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "CashService.h"

#include "JsonBody.h"
#include "ListReply.h"
#include "QueryText.h"
#include "RecordJson.h"
#include "ServiceErrors.h"
#include "protocol/Wire.h"
#include "store/Store.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

namespace Endpoint = Protocol::Endpoint;
namespace Key = Protocol::Key;

constexpr std::string_view apiPrefix = Protocol::apiPrefix;
constexpr std::string_view healthPath = "/velmora/health";

ServiceReply reply(int status, const Json &body)
{
    return { status, std::make_shared<const std::string>(body.dump()) };
}

ServiceReply ok()
{
    return reply(200, Json { { Key::ok, true } });
}

ServiceReply entryReply(int status, const EntryRow &e)
{
    return ServiceReply { status, record::entry(e) };
}

EntryFields entryFields(const Json &b)
{
    return EntryFields { body::text(b, Key::day), body::text(b, Key::kind), body::text(b, Key::title),
        body::text(b, Key::notes), body::text(b, Key::amount) };
}

} // namespace

const std::vector<CashService::Route> &CashService::routes()
{
    static const std::vector<Route> table = {
        { Endpoint::login, "POST", Access::Anyone, &CashService::login },
        { Endpoint::logout, "POST", Access::SignedEvenIfMustChange, &CashService::logout },
        { Endpoint::changePassword, "POST", Access::SignedEvenIfMustChange, &CashService::changePassword },
        { Endpoint::entries, "GET", Access::Signed, &CashService::listEntries },
        { Endpoint::entries, "POST", Access::Signed, &CashService::createEntry },
        { Endpoint::edit, "POST", Access::Signed, &CashService::editEntry },
        { Endpoint::remove, "POST", Access::Signed, &CashService::deleteEntry },
        { Endpoint::approve, "POST", Access::Admin, &CashService::approveEntry },
        { Endpoint::reject, "POST", Access::Admin, &CashService::rejectEntry },
        { Endpoint::users, "GET", Access::Admin, &CashService::listAccounts },
        { Endpoint::users, "POST", Access::Admin, &CashService::addAccount },
        { Endpoint::userActive, "POST", Access::Admin, &CashService::switchAccount },
        { Endpoint::history, "GET", Access::Signed, &CashService::entryHistory },
        { Endpoint::activity, "GET", Access::Admin, &CashService::activity },
    };
    return table;
}

CashService::CashService(Store &store, Settings settings)
    : m_settings(std::move(settings))
    , m_throttle(m_settings.throttle)
    , m_sessions(store, m_settings.sessionIdle, m_settings.sessionSweep)
    , m_accounts(store, m_sessions, m_throttle)
    , m_book(store)
    , m_entryList(store, [](const EntryRow &e) { return record::entry(e); })
    , m_trail(store)
    , m_store(store)
{
}

ServiceReply CashService::health(const ServiceRequest &request)
{
    if (request.method != "GET" && request.method != "HEAD") {
        return reply(405, Json { { Key::error, texts::wrongMethod } });
    }
    // For load balancers and monitoring: no session, no data, only whether
    // the book answers a read now.
    try {
        m_store.read([](QSqlDatabase &db) { sql(db, u"SELECT version FROM velmora_schema"_s).next(); });
    } catch (const std::exception &) {
        return reply(503, Json { { Key::ok, false } });
    }
    return ok();
}

ServiceReply CashService::handle(const ServiceRequest &request)
{
    try {
        if (request.path == healthPath) {
            return health(request);
        }
        Caller caller;
        const Route &route = admit(request, caller);
        return (this->*route.run)(caller, request);
    } catch (const ServiceError &e) {
        return reply(e.status(), Json { { Key::error, e.what() } });
    }
    // Anything else (a database failure) is left to the caller, which logs it
    // and answers 500 without the details.
}

std::optional<ServiceReply> CashService::refusalBeforeBody(const ServiceRequest &head)
{
    if (head.path == healthPath) {
        return std::nullopt;
    }
    try {
        Caller caller;
        admit(head, caller);
        return std::nullopt;
    } catch (const ServiceError &e) {
        return reply(e.status(), Json { { Key::error, e.what() } });
    }
}

const CashService::Route &CashService::admit(const ServiceRequest &request, Caller &caller)
{
    if (!request.path.starts_with(apiPrefix)) {
        throw ServiceError(404, texts::unknownEndpoint);
    }
    const std::string_view endpoint = std::string_view(request.path).substr(apiPrefix.size());
    const Route *route = nullptr;
    bool known = false;
    for (const Route &r : routes()) {
        if (r.endpoint == endpoint) {
            known = true;
            if (r.method == request.method) {
                route = &r;
            }
        }
    }
    if (!known) {
        throw ServiceError(404, texts::unknownEndpoint);
    }
    if (!route) {
        throw ServiceError(405, texts::wrongMethod);
    }
    // A page of another site can make a browser POST here with the user's
    // credentials; only our own origin may change anything.
    if (request.method == "POST" && request.origin != m_settings.origin) {
        throw ServiceError(403, texts::foreignOrigin);
    }
    if (route->access != Access::Anyone) {
        caller = m_sessions.authenticate(request.authorization);
        if (caller.mustChange && route->access != Access::SignedEvenIfMustChange) {
            throw ServiceError(403, texts::mustChangePassword);
        }
        if (route->access == Access::Admin && !caller.admin()) {
            throw ServiceError(403, texts::noPermission);
        }
    }
    return *route;
}

ServiceReply CashService::login(const Caller &, const ServiceRequest &request)
{
    const Json b = body::parse(request.body);
    const QString userName = body::text(b, Key::username).trimmed();
    const std::string password = body::rawText(b, Key::password);
    if (const auto it = b.find(Key::remember); it != b.end() && !it->is_boolean()) {
        throw ServiceError(400, texts::missingMember);
    }
    const Accounts::SignedIn in = m_accounts.signIn(userName, password, request.peer);
    return reply(200,
        Json { { Key::token, in.token }, { Key::username, in.userName.toStdString() },
            { Key::role, in.role.toStdString() }, { Key::mustChangePassword, in.mustChange } });
}

ServiceReply CashService::logout(const Caller &caller, const ServiceRequest &)
{
    m_sessions.close(caller);
    return ok();
}

ServiceReply CashService::listEntries(const Caller &, const ServiceRequest &request)
{
    // Every signed-in user gets the same list, so its entity tag is not per user.
    return listreply::reply(m_entryList.current(), request);
}

ServiceReply CashService::createEntry(const Caller &caller, const ServiceRequest &request)
{
    const Json b = body::parse(request.body);
    const EntryFields fields = entryFields(b);
    const QString requestId = body::text(b, Key::requestId);
    const EntryBook::Written w = m_book.create(caller.userName, fields, requestId);
    // A repeated request for an entry deleted since answers with the deletion's plain success.
    return w.entry ? entryReply(w.status, *w.entry) : ok();
}

ServiceReply CashService::editEntry(const Caller &caller, const ServiceRequest &request)
{
    const Json b = body::parse(request.body);
    const EntryFields fields = entryFields(b);
    const std::int64_t id = body::positiveInteger(b, Key::id);
    const std::int64_t version = body::positiveInteger(b, Key::version);
    return entryReply(200, m_book.edit(caller.userName, caller.admin(), id, version, fields));
}

ServiceReply CashService::deleteEntry(const Caller &caller, const ServiceRequest &request)
{
    const Json b = body::parse(request.body);
    const std::int64_t id = body::positiveInteger(b, Key::id);
    const std::int64_t version = body::positiveInteger(b, Key::version);
    m_book.remove(caller.userName, caller.admin(), id, version);
    return ok();
}

ServiceReply CashService::approveEntry(const Caller &caller, const ServiceRequest &request)
{
    const Json b = body::parse(request.body);
    const std::int64_t id = body::positiveInteger(b, Key::id);
    const std::int64_t version = body::positiveInteger(b, Key::version);
    return entryReply(200, m_book.review(caller.userName, id, version, true, QString()));
}

ServiceReply CashService::rejectEntry(const Caller &caller, const ServiceRequest &request)
{
    const Json b = body::parse(request.body);
    const std::int64_t id = body::positiveInteger(b, Key::id);
    const std::int64_t version = body::positiveInteger(b, Key::version);
    // The reason is kept exactly as typed.
    const QString reason = body::text(b, Key::reason);
    EntryBook::checkReason(reason);
    return entryReply(200, m_book.review(caller.userName, id, version, false, reason));
}

ServiceReply CashService::listAccounts(const Caller &, const ServiceRequest &)
{
    Json list = Json::array();
    for (const AccountRow &a : m_accounts.list()) {
        list.push_back(record::account(a));
    }
    return reply(200, list);
}

std::int64_t CashService::createAccount(
    const QString &userName, const std::string &password, const QString &role, bool mustChange)
{
    return m_accounts.create(userName, password, role, mustChange);
}

bool CashService::bootstrapAdmin(const QString &userName, const std::string &password)
{
    return m_accounts.bootstrapAdmin(userName, password);
}

ServiceReply CashService::addAccount(const Caller &caller, const ServiceRequest &request)
{
    const Json b = body::parse(request.body);
    const QString userName = body::text(b, Key::username).trimmed();
    const std::string password = body::rawText(b, Key::password);
    const QString role = body::text(b, Key::role);
    // Every new account starts with a temporary password its owner must replace.
    const std::int64_t id = m_accounts.create(userName, password, role, true, caller.userName);
    return reply(201,
        Json { { Key::id, id }, { Key::username, userName.toStdString() }, { Key::role, role.toStdString() },
            { Key::active, 1 } });
}

ServiceReply CashService::switchAccount(const Caller &caller, const ServiceRequest &request)
{
    const Json b = body::parse(request.body);
    const std::int64_t id = body::positiveInteger(b, Key::id);
    const bool active = body::boolean(b, Key::active);
    return reply(200, record::account(m_accounts.setActive(id, active, caller.userName)));
}

ServiceReply CashService::changePassword(const Caller &caller, const ServiceRequest &request)
{
    const Json b = body::parse(request.body);
    const std::string current = body::rawText(b, Key::currentPassword);
    const std::string next = body::rawText(b, Key::newPassword);
    m_accounts.changePassword(caller, current, next, request.peer);
    return ok();
}

ServiceReply CashService::entryHistory(const Caller &caller, const ServiceRequest &request)
{
    const std::optional<std::int64_t> id = query::positiveInteger(request.query, Protocol::Query::id);
    if (!id) {
        throw ServiceError(400, texts::missingMember);
    }
    Json states = Json::array();
    for (const HistoryRow &h : m_trail.history(*id, caller.admin())) {
        states.push_back(record::historyState(h));
    }
    return reply(200, states);
}

ServiceReply CashService::activity(const Caller &, const ServiceRequest &request)
{
    namespace Query = Protocol::Query;
    TrailTable::PageQuery q;
    q.before = query::positiveInteger(request.query, Query::before);
    const std::optional<std::int64_t> limit = query::positiveInteger(request.query, Query::limit);
    q.limit = int(std::min<std::int64_t>(limit.value_or(Protocol::defaultActivityPage), Protocol::maxActivityPage));
    q.actor = query::text(request.query, Query::user);
    q.action = query::text(request.query, Query::action);
    const BookTrail::Page page = m_trail.activity(q);
    Json items = Json::array();
    for (const TrailRow &t : page.items) {
        items.push_back(record::activityItem(t));
    }
    // The cursor is opaque to the client: it only ever sends back what it was given.
    return reply(200,
        Json { { Key::items, std::move(items) },
            { Key::next, page.next ? Json(std::to_string(*page.next)) : Json(nullptr) } });
}

} // namespace velmora

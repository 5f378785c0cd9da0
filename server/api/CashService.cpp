// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "CashService.h"

#include "FailureStatus.h"
#include "JsonBody.h"
#include "ListReply.h"
#include "QueryText.h"
#include "RecordJson.h"
#include "auth/Accounts.h"
#include "book/BookClose.h"
#include "book/BookTrail.h"
#include "book/EntryBook.h"
#include "book/EntryList.h"
#include "book/HeadBook.h"
#include "book/OrganisationBook.h"
#include "protocol/Limits.h"
#include "protocol/Wire.h"
#include "store/Store.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

namespace Endpoint = Protocol::Endpoint;
namespace Key = Protocol::Key;

// Turns one HTTP request into one reply for the cash book. handle() sends the health path straight
// to health(); for the rest, admit() looks the path and method up in the table of routes(), checks
// origin, session and role, and fills in the Caller that the chosen handler receives. A handler
// reads its members from the JSON body or the query, calls one of the book or account objects, and
// wraps the result in a ServiceReply. A refusal at any of these steps is a thrown DomainError,
// which handle() turns into a status and an error text. The members behind the handlers share one
// Store, and the accounts also share the session and throttle objects.
constexpr std::string_view apiPrefix = Protocol::apiPrefix;
// Compared with the whole path before the prefix is looked at, so this path needs no row in the
// table and never goes through admit().
constexpr std::string_view healthPath = "/velmora/health";

// The body is serialised once and held as a shared constant string, so copying a reply does not
// copy its text. dump() throws on text that is not valid UTF-8, which is why QString values go in
// through toStdString().
ServiceReply reply(int status, const Json &body)
{
    return { status, std::make_shared<const std::string>(body.dump()) };
}

// A refusal's status and the text it carries.
ServiceReply refused(const DomainError &refusal)
{
    return reply(statusOf(refusal.failure()), Json { { Key::error, refusal.what() } });
}

ServiceReply ok()
{
    return reply(200, Json { { Key::ok, true } });
}

// Used by both the read and the write of the organisation, so the two answer with the same
// members.
ServiceReply organisationReply(const OrganisationRow &row)
{
    return reply(200, Json { { Key::name, row.name.toStdString() }, { Key::address, row.address.toStdString() } });
}

// record::entry() gives the finished body here, so this does not pass through reply(). The entry
// list is built with the same function, which keeps an entry in a reply and one in the list the
// same in form.
ServiceReply entryReply(int status, const EntryRow &entry)
{
    return ServiceReply { status, record::entry(entry) };
}

// Every member but the head must be present as a JSON string, though an empty string passes here.
// The amount is text too: a JSON number is refused. A head that is null or left out gives nullopt,
// so the book cannot tell those two apart. The braces evaluate from left to right, so members are
// checked in the order written.
EntryFields entryFields(const Json &json)
{
    return EntryFields { body::text(json, Key::day), body::text(json, Key::kind), body::text(json, Key::title),
        body::text(json, Key::notes), body::text(json, Key::amount), body::optionalId(json, Key::head) };
}

// Creating passes false for orderNeeded, editing passes true.
HeadFields headFields(const Json &json, bool orderNeeded)
{
    HeadFields fields { body::text(json, Key::name), body::text(json, Key::kind), std::nullopt };
    // An order that is present is checked even when it is optional: a null order on creation is
    // refused, while one left out stays nullopt. On an edit a missing order is refused with
    // badHeadOrder, not with the general missing-member text. Both ends of the range are accepted.
    if (orderNeeded || json.contains(Key::order)) {
        fields.order
            = body::integer(json, Key::order, -Protocol::maxHeadOrder, Protocol::maxHeadOrder, texts::badHeadOrder);
    }
    return fields;
}

} // namespace

// One row for each pair of endpoint and method; an endpoint with both GET and POST has two rows,
// often with different access, as entry heads do: read by any signed-in user, changed by
// administrators.
const std::vector<CashService::Route> &CashService::routes()
{
    // Built on the first call and kept until the process ends, so the reference to a row that
    // admit() returns stays valid. Access must be chosen with care for a new row: it is the only
    // role check made before the handler runs.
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
        { Endpoint::passwordReset, "POST", Access::Admin, &CashService::resetPassword },
        { Endpoint::history, "GET", Access::Signed, &CashService::entryHistory },
        { Endpoint::activity, "GET", Access::Admin, &CashService::activity },
        { Endpoint::heads, "GET", Access::Signed, &CashService::listHeads },
        { Endpoint::heads, "POST", Access::Admin, &CashService::createHead },
        { Endpoint::headEdit, "POST", Access::Admin, &CashService::editHead },
        { Endpoint::headActive, "POST", Access::Admin, &CashService::switchHead },
        { Endpoint::budgets, "GET", Access::Signed, &CashService::listBudgets },
        { Endpoint::budget, "POST", Access::Admin, &CashService::setBudget },
        { Endpoint::closes, "GET", Access::Signed, &CashService::listCloses },
        { Endpoint::close, "POST", Access::Admin, &CashService::closeBook },
        { Endpoint::reopen, "POST", Access::Admin, &CashService::reopenBook },
        { Endpoint::organisation, "GET", Access::Signed, &CashService::getOrganisation },
        { Endpoint::organisation, "POST", Access::Admin, &CashService::setOrganisation },
    };
    return table;
}

// Members are built in the order the header declares them, not the order written here. m_settings
// must come first, because the throttle and the sessions read from it after `settings` has been
// moved from; the sessions and throttle must exist before the accounts that are handed them.
// m_store is declared last, so the others are given the parameter `store` instead.
CashService::CashService(Store &store, Settings settings)
    : m_settings(std::move(settings))
    , m_throttle(m_settings.throttle)
    , m_sessions(store, m_settings.sessionIdle, m_settings.sessionSweep)
    , m_accounts(std::make_unique<Accounts>(store, m_sessions, m_throttle))
    , m_book(std::make_unique<EntryBook>(store))
    , m_entryList(std::make_unique<EntryList>(store, [](const EntryRow &entry) { return record::entry(entry); }))
    , m_trail(std::make_unique<BookTrail>(store))
    , m_heads(std::make_unique<HeadBook>(store))
    , m_close(std::make_unique<BookClose>(store))
    , m_organisation(std::make_unique<OrganisationBook>(store))
    , m_store(store)
{
}

// Defined here, where the book and account classes are complete: the header only forward-declares
// them, and a unique_ptr cannot delete an incomplete type.
CashService::~CashService() = default;

// The returned list is dropped; the call matters only for what m_entryList keeps for
// listEntries().
void CashService::warmUp()
{
    m_entryList->current();
}

// A broken seal does not make the service unhealthy: the status stays 200 and only the sealsIntact
// member turns false. A 503 means that the book gave no answer or that the check itself failed.
ServiceReply CashService::health(const ServiceRequest &request)
{
    if (request.method != "GET" && request.method != "HEAD") {
        return reply(405, Json { { Key::error, texts::wrongMethod } });
    }
    // For load balancers and monitoring: no session, no data, only whether
    // the book answers a read now.
    if (!m_store.answersNow()) {
        return reply(503, Json { { Key::ok, false } });
    }
    // The closed days recomputed from the book, which a change made below
    // the service would have moved off their seal.
    // Checked once for all the requests that come within the settings' interval.
    std::lock_guard lock(m_sealCheckMutex);
    // Read after the lock is taken, and the lock is held through the check. Requests that arrive
    // during a check wait for it and then reuse its result instead of each starting their own.
    const auto now = std::chrono::steady_clock::now();
    // With an interval of 10 seconds and a check begun at second 0, a request at second 9 reuses
    // the result and one at second 10 checks again. An interval of zero makes the condition true
    // every time.
    if (!m_sealCheckedAt || now - *m_sealCheckedAt >= m_settings.sealCheck) {
        try {
            m_sealsWereIntact = m_close->sealsIntact();
        } catch (const std::exception &) {
            // Forgetting the time makes the next request check again, so a failure is not
            // remembered for the interval and the older result is not served in its place.
            m_sealCheckedAt.reset();
            return reply(503, Json { { Key::ok, false } });
        }
        // The interval counts from the start of the check, and is set only once the check has
        // succeeded.
        m_sealCheckedAt = now;
    }
    return reply(200, Json { { Key::ok, true }, { Key::sealsIntact, m_sealsWereIntact } });
}

// Always runs the full check; it neither reads nor updates the result that health() keeps.
bool CashService::sealsIntact()
{
    return m_close->sealsIntact();
}

ServiceReply CashService::handle(const ServiceRequest &request)
{
    try {
        if (request.path == healthPath) {
            return health(request);
        }
        // Stays default-constructed for a route open to anyone, so such a handler must not rely on
        // it; login() leaves the parameter unnamed.
        Caller caller;
        const Route &route = admit(request, caller);
        return (this->*route.run)(caller, request);
    } catch (const DomainError &refusal) {
        return refused(refusal);
    }
    // Anything else (a database failure) is left to the caller, which logs it
    // and answers 500 without the details.
}

// Runs the same admit() as handle(), so both refuse for the same reasons in the same order. A
// nullopt is no lasting permission: the Caller is thrown away and handle() admits the full request
// anew, by which time the session may have ended.
std::optional<ServiceReply> CashService::refusalBeforeBody(const ServiceRequest &head)
{
    // health() does its own method check and needs no session, so there is nothing to refuse
    // early.
    if (head.path == healthPath) {
        return std::nullopt;
    }
    try {
        Caller caller;
        admit(head, caller);
        return std::nullopt;
    } catch (const DomainError &refusal) {
        return refused(refusal);
    }
}

// Reads only the path, method, origin and authorization, never the body, which lets
// refusalBeforeBody() call it early. The order of the checks decides which refusal is seen:
// unknown endpoint, wrong method, foreign origin, session, forced password change, then role.
// `caller` is written only when the route needs a session.
const CashService::Route &CashService::admit(const ServiceRequest &request, Caller &caller)
{
    if (!request.path.starts_with(apiPrefix)) {
        throw DomainError(Failure::NotFound, texts::unknownEndpoint);
    }
    // A view into request.path, valid only as long as the request. It must equal a table entry
    // exactly, so a trailing slash makes an endpoint unknown.
    const std::string_view endpoint = std::string_view(request.path).substr(apiPrefix.size());
    const Route *route = nullptr;
    // Kept apart from `route` to tell two refusals from each other: a GET on the login endpoint
    // finds the endpoint but no row for the method, and so gets NotAllowed instead of NotFound.
    bool known = false;
    for (const Route &candidate : routes()) {
        if (candidate.endpoint == endpoint) {
            known = true;
            if (candidate.method == request.method) {
                route = &candidate;
            }
        }
    }
    if (!known) {
        throw DomainError(Failure::NotFound, texts::unknownEndpoint);
    }
    if (!route) {
        throw DomainError(Failure::NotAllowed, texts::wrongMethod);
    }
    // A page of another site can make a browser POST here with the user's
    // credentials; only our own origin may change anything.
    if (request.method == "POST" && request.origin != m_settings.origin) {
        throw DomainError(Failure::Forbidden, texts::foreignOrigin);
    }
    if (route->access != Access::Anyone) {
        caller = m_sessions.authenticate(request.authorization);
        // Tested before the role, so an administrator with a temporary password is told to change
        // it, and until then reaches only the routes marked SignedEvenIfMustChange.
        if (caller.mustChange && route->access != Access::SignedEvenIfMustChange) {
            throw DomainError(Failure::Forbidden, texts::mustChangePassword);
        }
        if (route->access == Access::Admin && !caller.admin()) {
            throw DomainError(Failure::Forbidden, texts::noPermission);
        }
    }
    return *route;
}

ServiceReply CashService::login(const Caller &, const ServiceRequest &request)
{
    const Json json = body::parse(request.body);
    // Trimmed here as in addAccount() and resetPassword(), so stray spaces around a name make no
    // difference in any of them. The password is taken with rawText(), which returns the string as
    // parsed, because a trimmed or converted password would no longer be the one typed.
    const QString userName = body::text(json, Key::username).trimmed();
    const std::string password = body::rawText(json, Key::password);
    if (const auto it = json.find(Key::remember); it != json.end() && !it->is_boolean()) {
        throw DomainError(Failure::Invalid, texts::missingMember);
    }
    const Accounts::SignedIn signedIn = m_accounts->signIn(userName, password, request.peer);
    return reply(200,
        Json { { Key::token, signedIn.token }, { Key::username, signedIn.userName.toStdString() },
            { Key::role, signedIn.role.toStdString() }, { Key::mustChangePassword, signedIn.mustChange } });
}

ServiceReply CashService::logout(const Caller &caller, const ServiceRequest &)
{
    m_sessions.close(caller);
    return ok();
}

ServiceReply CashService::listEntries(const Caller &, const ServiceRequest &request)
{
    // Every signed-in user gets the same list, so its entity tag is not per user.
    std::shared_ptr<const JsonList> list = m_entryList->current();
    // A client holding an older list of this process is sent only what
    // changed since, when that is little.
    const std::optional<std::int64_t> held = listreply::heldGeneration(request, *list, *m_entryList);
    // Three outcomes follow: no usable older list gives the full snapshot, changes that cannot be
    // told separately give the full list that came with them, and otherwise only the changes are
    // sent.
    if (!held) {
        return listreply::reply(std::move(list), request);
    }
    EntryList::Changes changes = m_entryList->changesSince(*held);
    if (!changes.answered) {
        // Sends the list returned with the changes, not the snapshot above, which may be older by
        // now.
        return listreply::reply(std::move(changes.list), request);
    }
    return listreply::deltaReply(changes, request);
}

// requestId is required and lets a client repeat a request whose reply it lost. The first request
// answers 201 with the entry, and a repeat answers 200 with it.
ServiceReply CashService::createEntry(const Caller &caller, const ServiceRequest &request)
{
    const Json json = body::parse(request.body);
    const EntryFields fields = entryFields(json);
    const QString requestId = body::text(json, Key::requestId);
    const EntryBook::Written written = m_book->create(caller.userName, fields, requestId);
    // A repeated request for an entry deleted since answers with the deletion's plain success.
    return written.entry ? entryReply(written.created ? 201 : 200, *written.entry) : ok();
}

// The route asks only for a signed-in user; whether this caller may change this entry is left to
// the book, which is why the name and the administrator flag go along. The id and version must be
// JSON integers from 1 up: "7", 7.0 and 0 are all refused.
ServiceReply CashService::editEntry(const Caller &caller, const ServiceRequest &request)
{
    const Json json = body::parse(request.body);
    const EntryFields fields = entryFields(json);
    const std::int64_t id = body::positiveInteger(json, Key::id);
    const std::int64_t version = body::positiveInteger(json, Key::version);
    return entryReply(200, m_book->edit(caller.userName, caller.admin(), id, version, fields));
}

ServiceReply CashService::deleteEntry(const Caller &caller, const ServiceRequest &request)
{
    const Json json = body::parse(request.body);
    const std::int64_t id = body::positiveInteger(json, Key::id);
    const std::int64_t version = body::positiveInteger(json, Key::version);
    m_book->remove(caller.userName, caller.admin(), id, version);
    return ok();
}

// Approval and rejection are the same review() call, told apart by the boolean; an approval
// carries a null reason.
ServiceReply CashService::approveEntry(const Caller &caller, const ServiceRequest &request)
{
    const Json json = body::parse(request.body);
    const std::int64_t id = body::positiveInteger(json, Key::id);
    const std::int64_t version = body::positiveInteger(json, Key::version);
    return entryReply(200, m_book->review(caller.userName, id, version, true, QString()));
}

ServiceReply CashService::rejectEntry(const Caller &caller, const ServiceRequest &request)
{
    const Json json = body::parse(request.body);
    const std::int64_t id = body::positiveInteger(json, Key::id);
    const std::int64_t version = body::positiveInteger(json, Key::version);
    // The reason is kept exactly as typed.
    const QString reason = body::text(json, Key::reason);
    // Checked before review(), so a reason refused here never gets as far as the entry.
    EntryBook::checkReason(reason);
    return entryReply(200, m_book->review(caller.userName, id, version, false, reason));
}

ServiceReply CashService::listAccounts(const Caller &, const ServiceRequest &)
{
    // Json::array() makes an empty result read [] where a default Json would read null. This reply
    // and the entry history are bare arrays, while the lists of heads, budgets, closes and
    // activity sit under an items member.
    Json list = Json::array();
    for (const AccountRow &account : m_accounts->list()) {
        list.push_back(record::account(account));
    }
    return reply(200, list);
}

// Called directly and not through handle(), so no session, role or origin is checked, no acting
// user is passed on, and a DomainError reaches the caller as an exception.
std::int64_t CashService::createAccount(
    const QString &userName, const std::string &password, const QString &role, bool mustChange)
{
    return m_accounts->create(userName, password, role, mustChange);
}

bool CashService::bootstrapAdmin(const QString &userName, const std::string &password)
{
    return m_accounts->bootstrapAdmin(userName, password);
}

ServiceReply CashService::addAccount(const Caller &caller, const ServiceRequest &request)
{
    const Json json = body::parse(request.body);
    const QString userName = body::text(json, Key::username).trimmed();
    const std::string password = body::rawText(json, Key::password);
    const QString role = body::text(json, Key::role);
    // Every new account starts with a temporary password its owner must replace.
    const std::int64_t id = m_accounts->create(userName, password, role, true, caller.userName);
    // Put together from the request's values, with the name as trimmed, and the new id. Here
    // active is the number 1, whereas switchAccount() accepts only true or false.
    return reply(201,
        Json { { Key::id, id }, { Key::username, userName.toStdString() }, { Key::role, role.toStdString() },
            { Key::active, 1 } });
}

ServiceReply CashService::switchAccount(const Caller &caller, const ServiceRequest &request)
{
    const Json json = body::parse(request.body);
    const std::int64_t id = body::positiveInteger(json, Key::id);
    const bool active = body::boolean(json, Key::active);
    return reply(200, record::account(m_accounts->setActive(id, active, caller.userName)));
}

// Open to a caller who still has a temporary password, since this is the way out of that state.
// Both passwords are read raw, as in login(), so that they compare alike.
ServiceReply CashService::changePassword(const Caller &caller, const ServiceRequest &request)
{
    const Json json = body::parse(request.body);
    const std::string current = body::rawText(json, Key::currentPassword);
    const std::string next = body::rawText(json, Key::newPassword);
    m_accounts->changePassword(caller, current, next, request.peer);
    return ok();
}

ServiceReply CashService::resetPassword(const Caller &caller, const ServiceRequest &request)
{
    const Json json = body::parse(request.body);
    const QString userName = body::text(json, Key::username).trimmed();
    const Accounts::Reset reset = m_accounts->resetPassword(caller, userName);
    // The one place the temporary password ever leaves the service: this reply.
    return reply(200,
        Json { { Key::username, reset.userName.toStdString() }, { Key::temporaryPassword, reset.temporaryPassword } });
}

// A GET has no body, so the id comes from the query. The administrator flag goes to the trail
// along with the id.
ServiceReply CashService::entryHistory(const Caller &caller, const ServiceRequest &request)
{
    const std::optional<std::int64_t> id = query::positiveInteger(request.query, Protocol::Query::id);
    if (!id) {
        throw DomainError(Failure::Invalid, texts::missingMember);
    }
    Json states = Json::array();
    for (const HistoryRow &state : m_trail->history(*id, caller.admin())) {
        states.push_back(record::historyState(state));
    }
    return reply(200, states);
}

ServiceReply CashService::activity(const Caller &, const ServiceRequest &request)
{
    namespace Query = Protocol::Query;
    TrailTable::PageQuery pageQuery;
    pageQuery.before = query::positiveInteger(request.query, Query::before);
    const std::optional<std::int64_t> limit = query::positiveInteger(request.query, Query::limit);
    // A limit above the maximum is lowered to it, not refused, and a missing one takes the
    // default. The minimum is taken in 64 bits before the cast, so a limit such as 5000000000
    // cannot wrap when narrowed to int.
    pageQuery.limit
        = int(std::min<std::int64_t>(limit.value_or(Protocol::defaultActivityPage), Protocol::maxActivityPage));
    pageQuery.actor = query::text(request.query, Query::user);
    pageQuery.action = query::text(request.query, Query::action);
    const BookTrail::Page page = m_trail->activity(pageQuery);
    Json items = Json::array();
    for (const TrailRow &item : page.items) {
        items.push_back(record::activityItem(item));
    }
    // The cursor is opaque to the client: it only ever sends back what it was given.
    return reply(200,
        Json { { Key::items, std::move(items) },
            { Key::next, page.next ? Json(std::to_string(*page.next)) : Json(nullptr) } });
}

ServiceReply CashService::listHeads(const Caller &, const ServiceRequest &)
{
    Json items = Json::array();
    for (const HeadRow &head : m_heads->list()) {
        items.push_back(record::head(head));
    }
    return reply(200, Json { { Key::items, std::move(items) } });
}

ServiceReply CashService::createHead(const Caller &caller, const ServiceRequest &request)
{
    const Json json = body::parse(request.body);
    return reply(201, record::head(m_heads->create(caller.userName, headFields(json, false))));
}

// The id is read before the other members, so a request lacking both is refused for the id. An
// edit must carry the name, kind and order together, even those that stay the same.
ServiceReply CashService::editHead(const Caller &caller, const ServiceRequest &request)
{
    const Json json = body::parse(request.body);
    const std::int64_t id = body::positiveInteger(json, Key::id);
    return reply(200, record::head(m_heads->edit(caller.userName, id, headFields(json, true))));
}

ServiceReply CashService::switchHead(const Caller &caller, const ServiceRequest &request)
{
    const Json json = body::parse(request.body);
    const std::int64_t id = body::positiveInteger(json, Key::id);
    const bool active = body::boolean(json, Key::active);
    return reply(200, record::head(m_heads->setActive(caller.userName, id, active)));
}

ServiceReply CashService::listBudgets(const Caller &, const ServiceRequest &request)
{
    const std::optional<std::int64_t> year = query::positiveInteger(request.query, Protocol::Query::fiscalYear);
    // There is no default year: a missing one and one out of range get the same refusal.
    if (!year || !HeadBook::isFiscalYear(*year)) {
        throw DomainError(Failure::Invalid, texts::badFiscalYear);
    }
    Json items = Json::array();
    for (const BudgetRow &budget : m_heads->budgets(int(*year))) {
        items.push_back(record::budget(budget));
    }
    return reply(200, Json { { Key::items, std::move(items) } });
}

ServiceReply CashService::setBudget(const Caller &caller, const ServiceRequest &request)
{
    const Json json = body::parse(request.body);
    const std::int64_t head = body::positiveInteger(json, Key::head);
    // The first and last fiscal years are themselves allowed. A missing or non-integer year is
    // refused with the same text as one out of range.
    const std::int64_t year = body::integer(
        json, Key::fiscalYear, Protocol::firstFiscalYear, Protocol::lastFiscalYear, texts::badFiscalYear);
    const QString amount = body::text(json, Key::amount);
    return reply(200, record::budget(m_heads->setBudget(caller.userName, head, year, amount)));
}

ServiceReply CashService::listCloses(const Caller &, const ServiceRequest &)
{
    // One call supplies both the closing day and the list, so the reply is written from a single
    // state. A closedThrough of null means that no day is closed.
    const BookClose::State state = m_close->state();
    Json items = Json::array();
    for (const CloseRow &row : state.items) {
        items.push_back(record::closeItem(row));
    }
    return reply(200,
        Json { { Key::closedThrough, state.closedThrough ? Json(state.closedThrough->toStdString()) : Json(nullptr) },
            { Key::items, std::move(items) } });
}

ServiceReply CashService::closeBook(const Caller &caller, const ServiceRequest &request)
{
    const Json json = body::parse(request.body);
    const QString day = body::text(json, Key::day);
    return reply(200, record::closeItem(m_close->close(caller.userName, day)));
}

// The reason is required in both cases, also when the day is null.
ServiceReply CashService::reopenBook(const Caller &caller, const ServiceRequest &request)
{
    const Json json = body::parse(request.body);
    // A null day opens the book fully; one left out is a mistake, not "fully".
    const auto it = json.find(Key::day);
    if (it == json.end()) {
        throw DomainError(Failure::Invalid, texts::missingMember);
    }
    std::optional<QString> day;
    if (!it->is_null()) {
        day = body::text(json, Key::day);
    }
    const QString reason = body::text(json, Key::reason);
    return reply(200, record::closeItem(m_close->reopen(caller.userName, day, reason)));
}

ServiceReply CashService::getOrganisation(const Caller &, const ServiceRequest &)
{
    return organisationReply(m_organisation->get());
}

// Name and address must both be sent, so changing one means repeating the other. The reply shows
// the row that set() returns, not the text of the request.
ServiceReply CashService::setOrganisation(const Caller &caller, const ServiceRequest &request)
{
    const Json json = body::parse(request.body);
    const QString name = body::text(json, Key::name);
    const QString address = body::text(json, Key::address);
    return organisationReply(m_organisation->set(caller.userName, name, address));
}

} // namespace velmora

// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "CashApi.h"

#include "EntryListSink.h"
#include "ListDelta.h"
#include "Records.h"
#include "ReplyDecoding.h"
#include "protocol/DayText.h"
#include "protocol/Generation.h"
#include "protocol/Wire.h"

#include "HttpClient.h"

#include <QElapsedTimer>
#include <QUrlQuery>

#include <chrono>
#include <coroutine>
#include <vector>

using namespace Qt::StringLiterals;

namespace Endpoint = Protocol::Endpoint;
namespace Key = Protocol::Key;

namespace {

// Nanoseconds from the exchange's start to now, for the list's timing.
qint64 sinceStart(const ExchangeTiming &timing)
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() - timing.started;
}

// Requests that close() abandoned. Their frames, and those of the callers waiting
// on them, can be neither resumed (no outcome of an abandoned request may reach its
// caller) nor destroyed (a suspended chain of QCoro tasks cannot be torn down from
// inside: each caller would be left holding a freed frame). They are kept here,
// still owned, until the process ends; close() runs only as the application ends,
// so this stays small.
void keepAbandoned(std::coroutine_handle<> handle)
{
    static auto *const abandoned = new std::vector<std::coroutine_handle<>>;
    abandoned->push_back(handle);
}

// Suspends a request until its exchange has finished. An abandoned exchange
// (close()) never finishes, so no outcome (value or failure) reaches its caller.
struct ExchangeFinished
{
    HttpExchange *exchange;

    bool await_ready() const { return exchange->isFinished(); }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        QObject::connect(
            exchange, &HttpExchange::finished, exchange, [handle] { handle.resume(); }, Qt::SingleShotConnection);
        QObject::connect(
            exchange, &HttpExchange::abandoned, exchange, [handle] { keepAbandoned(handle); },
            Qt::SingleShotConnection);
    }
    void await_resume() const { }
};

// Frees an exchange when the request is done with it, however it ends; the
// caller's body sink is never written to again.
struct ExchangeOwner
{
    QPointer<HttpExchange> exchange;
    ~ExchangeOwner()
    {
        if (exchange) {
            exchange->setBodySink(nullptr);
            exchange->deleteLater();
        }
    }
};

} // namespace

CashApi::CashApi(QString origin, HttpClient *client, QObject *parent, std::chrono::milliseconds timeout)
    : QObject(parent)
    , m_origin(std::move(origin))
    , m_client(client)
    , m_timeout(timeout)
{
    if (m_client) {
        m_client->setParent(this);
    }
}

CashApi::~CashApi()
{
    close();
}

QString CashApi::connectionFailureText()
{
    return Failure::textOf(Failure::Reason::Connection);
}

QString CashApi::unreadableReplyText()
{
    return Failure::textOf(Failure::Reason::UnreadableReply);
}

QString CashApi::requestFailedText()
{
    return Failure::textOf(Failure::Reason::RequestFailed);
}

QString CashApi::signInFailedText()
{
    return Failure::textOf(Failure::Reason::SignInFailed);
}

QCoro::Task<Json> CashApi::request(QString endpoint, std::optional<Json> body)
{
    const Received reply = co_await successBody(std::move(endpoint), std::move(body));
    co_return ReplyDecoding::decode(reply.body);
}

QCoro::Task<CashApi::Received> CashApi::successBody(
    QString endpoint, std::optional<Json> body, HttpHeaders extra, bool notModified, BodySink *sink, bool notFound)
{
    try {
        if (m_closed || !m_client) {
            throw ApiFailure(connectionFailureText());
        }

        HttpHeaders headers { { "Accept", "application/json" } };
        if (m_token) {
            headers.append(qMakePair(QByteArray("Authorization"), "Bearer " + m_token->toUtf8()));
        }
        QByteArray payload;
        if (body) {
            headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
            headers.append(qMakePair(QByteArray("Origin"), m_origin.toUtf8()));
            payload = QByteArray::fromStdString(body->dump());
        }
        headers.append(extra);

        // The limit covers the whole exchange: it starts before connecting and
        // is not reset by arriving data (unlike a transfer time-out, which a
        // slowly trickling reply would never trip). A redirect is not followed but
        // reported like any other non-2xx reply, so the bearer token never goes
        // to another address.
        HttpExchange *exchange = m_client->send(body ? QByteArrayLiteral("POST") : QByteArrayLiteral("GET"),
            QUrl(m_origin + QLatin1StringView(Protocol::apiPrefix) + endpoint), headers, payload, m_timeout);
        const ExchangeOwner owner { exchange };
        exchange->setBodySink(sink);

        co_await ExchangeFinished { exchange };

        if (!exchange->succeeded()) {
            throw ApiFailure(connectionFailureText());
        }
        const int status = exchange->status();
        // A body whose coding cannot be undone is as unreadable as one that is not JSON.
        if (exchange->bodyUnreadable()) {
            throw ApiFailure(unreadableReplyText());
        }

        // A 2xx body is decoded by the caller, into the value it wants. Any
        // other body is decoded before the status is looked at: a reply that
        // is not JSON (an HTML error page of a proxy) must not end the session.
        if ((status >= 200 && status < 300) || (notModified && status == 304)) {
            if (exchange->bodySunk()) {
                // Read already; the body itself only for a reader that needs it whole after all.
                QByteArray whole = sink->needsWholeBody() ? exchange->takeWholeBody() : QByteArray();
                co_return Received { status, std::move(whole), exchange->entityTag(), exchange->timing(),
                    exchange->generation(), exchange->deltaBase(), true };
            }
            co_return Received { status, exchange->takeBody(), exchange->entityTag(), exchange->timing(),
                exchange->generation(), exchange->deltaBase() };
        }
        if (notFound && status == 404) {
            co_return Received { status, {}, {}, exchange->timing() };
        }
        Json value = ReplyDecoding::decode(exchange->body());
        if (status == 401 && endpoint != QLatin1StringView(Endpoint::login)) {
            dropSession();
        }
        if (value.is_object()) {
            const auto error = value.find(Key::error);
            if (error != value.end() && error->is_string()) {
                throw ApiFailure(QString::fromStdString(error->get_ref<const std::string &>()), status);
            }
        }
        throw ApiFailure(requestFailedText(), status);
    } catch (const ApiFailure &) {
        throw;
    } catch (...) {
        throw ApiFailure(connectionFailureText());
    }
}

QCoro::Task<> CashApi::login(const QString &userName, const QString &password)
{
    Json body = Json::object();
    body[Key::username] = userName.trimmed().toStdString();
    body[Key::password] = password.toStdString();
    body[Key::remember] = false;
    Json reply = co_await request(QString::fromLatin1(Endpoint::login), std::move(body));
    if (!reply.is_object()) {
        throw RecordError(Failure::Reason::WrongShape);
    }
    const auto token = reply.find(Key::token);
    if (token == reply.end() || !token->is_string() || token->get_ref<const std::string &>().empty()) {
        throw ApiFailure(signInFailedText());
    }
    m_token = QString::fromStdString(token->get_ref<const std::string &>());
    m_user = std::move(reply);
    dropHeldList(); // another user, or the same anew: nothing of the session before is used
    Q_EMIT sessionChanged();
}

QCoro::Task<> CashApi::logout()
{
    co_await request(QString::fromLatin1(Endpoint::logout), Json::object());
    dropSession();
}

QCoro::Task<RecordList> CashApi::entries()
{
    const Received reply = co_await successBody(QString::fromLatin1(Endpoint::entries), std::nullopt, listHeaders());
    co_return ReplyDecoding::recordList(ReplyDecoding::decode(reply.body));
}

QCoro::Task<EntryList> CashApi::entryList()
{
    HttpHeaders headers = listHeaders();
    const bool asked = m_listExtensions && m_heldList && !m_heldTag.isEmpty();
    if (asked) {
        headers.append(qMakePair(QByteArray("If-None-Match"), m_heldTag));
        if (!m_heldGeneration.isEmpty()) {
            headers.append(qMakePair(QByteArray(Protocol::Header::changesSince), m_heldGeneration));
        }
    }
    // The body is decoded as it arrives, never gathered, on a worker while
    // this thread reads and decompresses the rest (EntryListSink).
    EntryListSink sink(m_lastListBytes, EntryListSink::Decoding::OnWorker);
    Received reply = co_await successBody(QString::fromLatin1(Endpoint::entries), std::nullopt, headers, true, &sink);
    m_listTiming = ListTiming { reply.timing, reply.sunk ? sink.bytes() : reply.body.size(), -1 };
    if (reply.status == 304) {
        // Unchanged since the list held; a 304 to a question never asked
        // (or asked before a sign-out dropped the list) has nothing to stand for.
        if (!asked || !m_heldList) {
            throw ApiFailure(unreadableReplyText());
        }
        // A copy: co_return moves from what it is given, and the held list
        // must stay for the next 304.
        EntryList held = *m_heldList;
        co_return held;
    }
    if (!reply.deltaBase.isEmpty()) {
        co_return listFromDelta(reply, asked);
    }
    EntryList list;
    if (reply.sunk) {
        list = sink.finish(reply.body);
        m_listTiming.decodeNs = sink.decodingNs();
        m_lastListBytes = sink.bytes();
    } else {
        QElapsedTimer decoding;
        decoding.start();
        list = ReplyDecoding::decodeEntryList(std::move(reply.body));
        m_listTiming.decodeNs = decoding.nsecsElapsed();
    }
    m_listTiming.listMade = sinceStart(reply.timing);
    holdList(list, reply);
    co_return list;
}

EntryList CashApi::listFromDelta(const Received &reply, bool asked)
{
    // Only the changes since the list held: they fit no other list, and a
    // delta never asked for, or for another generation, has nothing to stand on.
    try {
        if (!asked || !m_heldList || m_heldGeneration.isEmpty() || reply.deltaBase != m_heldGeneration) {
            throw ApiFailure(unreadableReplyText());
        }
        QElapsedTimer decoding;
        decoding.start();
        EntryList list = ListDelta::apply(*m_heldList, reply.body);
        m_listTiming.decodeNs = decoding.nsecsElapsed();
        m_listTiming.delta = true;
        m_listTiming.listMade = sinceStart(reply.timing);
        holdList(list, reply);
        return list;
    } catch (const ApiFailure &) {
        dropHeldList(); // the next fetch asks for the whole list
        throw;
    }
}

void CashApi::holdList(const EntryList &list, const Received &reply)
{
    if (!m_listExtensions || reply.entityTag.isEmpty() || !signedIn()) {
        dropHeldList();
        return;
    }
    m_heldList = list;
    m_heldTag = reply.entityTag;
    // Sent back as it came, so only a generation as the service writes one.
    const QByteArray &generation = reply.generation;
    const bool readable = Protocol::generationOf(std::string_view(generation.constData(), generation.size())).has_value();
    m_heldGeneration = readable ? generation : QByteArray();
}

HttpHeaders CashApi::listHeaders() const
{
    if (!m_listExtensions) {
        return {};
    }
    return { { "Accept-Encoding", "zstd, gzip" } };
}

void CashApi::setListExtensions(bool on)
{
    m_listExtensions = on;
    if (m_client) {
        m_client->setKeepAlive(on);
    }
    if (!on) {
        dropHeldList();
    }
}

void CashApi::dropHeldList()
{
    m_heldList.reset();
    m_heldTag.clear();
    m_heldGeneration.clear();
}

QCoro::Task<RecordList> CashApi::accounts()
{
    co_return ReplyDecoding::recordList(co_await request(QString::fromLatin1(Endpoint::users)));
}

QCoro::Task<RecordList> CashApi::history(qint64 id)
{
    QUrlQuery query;
    query.addQueryItem(QString::fromLatin1(Protocol::Query::id), QString::number(id));
    co_return ReplyDecoding::recordList(
        co_await request(QString::fromLatin1(Endpoint::history) + u'?' + query.toString(QUrl::FullyEncoded)));
}

QCoro::Task<QString> CashApi::resetPassword(QString userName)
{
    Json body = Json::object();
    body[Key::username] = userName.toStdString();
    const Json reply = co_await request(QString::fromLatin1(Endpoint::passwordReset), std::move(body));
    const auto password = reply.is_object() ? reply.find(Key::temporaryPassword) : reply.end();
    if (!reply.is_object() || password == reply.end() || !password->is_string()
        || password->get_ref<const std::string &>().empty()) {
        throw RecordError(Failure::Reason::WrongShape);
    }
    co_return QString::fromStdString(password->get_ref<const std::string &>());
}

QCoro::Task<std::optional<HeadList>> CashApi::heads()
{
    // An older service knows no such endpoint: it answers 404, whatever its
    // body says, and the client then shows nothing of heads.
    Received reply = co_await successBody(QString::fromLatin1(Endpoint::heads), std::nullopt, {}, false, nullptr, true);
    if (reply.status == 404) {
        co_return std::nullopt;
    }
    co_return HeadList::fromReply(ReplyDecoding::decode(reply.body));
}

namespace {

CashApi::Organisation organisationOf(const Json &reply)
{
    const auto text = [&reply](const char *key) -> const Json * {
        const auto it = reply.is_object() ? reply.find(key) : reply.end();
        return it != reply.end() && it->is_string() ? &*it : nullptr;
    };
    const Json *name = text(Key::name);
    const Json *address = text(Key::address);
    if (!name || !address) {
        throw RecordError(Failure::Reason::WrongShape);
    }
    return { QString::fromStdString(name->get_ref<const std::string &>()),
        QString::fromStdString(address->get_ref<const std::string &>()) };
}

} // namespace

QCoro::Task<std::optional<CashApi::Organisation>> CashApi::organisation()
{
    // As with heads: an older service answers 404, and the client shows nothing of it.
    Received reply
        = co_await successBody(QString::fromLatin1(Endpoint::organisation), std::nullopt, {}, false, nullptr, true);
    if (reply.status == 404) {
        co_return std::nullopt;
    }
    co_return organisationOf(ReplyDecoding::decode(reply.body));
}

QCoro::Task<CashApi::Organisation> CashApi::setOrganisation(QString name, QString address)
{
    Json body = Json::object();
    body[Key::name] = name.toStdString();
    body[Key::address] = address.toStdString();
    co_return organisationOf(co_await request(QString::fromLatin1(Endpoint::organisation), std::move(body)));
}

QCoro::Task<BudgetList> CashApi::budgets(int fiscalYear)
{
    QUrlQuery query;
    query.addQueryItem(QString::fromLatin1(Protocol::Query::fiscalYear), QString::number(fiscalYear));
    co_return BudgetList::fromReply(
        co_await request(QString::fromLatin1(Endpoint::budgets) + u'?' + query.toString(QUrl::FullyEncoded)));
}

QCoro::Task<CashApi::ActivityPage> CashApi::activity(ActivityQuery wanted)
{
    namespace Query = Protocol::Query;
    QUrlQuery query;
    query.addQueryItem(QString::fromLatin1(Query::limit), QString::number(wanted.limit));
    // Percent-encoded in full, so that no text of a filter reads as a separator.
    const auto add = [&query](const char *name, const QString &value) {
        if (!value.isEmpty()) {
            query.addQueryItem(QString::fromLatin1(name), QString::fromLatin1(QUrl::toPercentEncoding(value)));
        }
    };
    add(Query::before, wanted.before);
    add(Query::user, wanted.user);
    add(Query::action, wanted.action);
    Json reply = co_await request(QString::fromLatin1(Endpoint::activity) + u'?' + query.toString(QUrl::FullyEncoded));
    if (!reply.is_object() || !reply.contains(Protocol::Key::items)) {
        throw RecordError(Failure::Reason::WrongShape);
    }
    const Json &next = reply[Protocol::Key::next];
    if (!next.is_null() && !next.is_string()) {
        throw RecordError(Failure::Reason::WrongShape);
    }
    ActivityPage page;
    page.next = next.is_string() ? QString::fromStdString(next.get<std::string>()) : QString();
    page.items = ReplyDecoding::recordList(std::move(reply[Protocol::Key::items]));
    co_return page;
}

QCoro::Task<std::optional<CashApi::Closes>> CashApi::closes()
{
    Json reply;
    try {
        reply = co_await request(QString::fromLatin1(Endpoint::closes));
    } catch (const ApiFailure &failure) {
        // A service that does not know the endpoint is older than closing the book.
        if (failure.status() == 404) {
            co_return std::nullopt;
        }
        throw;
    }
    if (!reply.is_object() || !reply.contains(Key::closedThrough) || !reply.contains(Key::items)) {
        throw RecordError(Failure::Reason::WrongShape);
    }
    Closes closes;
    const Json &through = reply[Key::closedThrough];
    if (!through.is_null()) {
        Protocol::DayText::Fields day;
        if (!through.is_string() || !Protocol::DayText::parse(through.get_ref<const std::string &>(), day)) {
            throw RecordError(Failure::Reason::WrongShape);
        }
        closes.closedThrough = day.date();
    }
    closes.items = ReplyDecoding::recordList(std::move(reply[Key::items]));
    co_return closes;
}

QCoro::Task<Json> CashApi::closeBook(QDate day)
{
    Json body = Json::object();
    body[Key::day] = Protocol::dayString(day).toStdString();
    co_return co_await request(QString::fromLatin1(Endpoint::close), std::move(body));
}

QCoro::Task<Json> CashApi::reopenBook(std::optional<QDate> day, QString reason)
{
    Json body = Json::object();
    body[Key::day] = day ? Json(Protocol::dayString(*day).toStdString()) : Json();
    body[Key::reason] = reason.toStdString();
    co_return co_await request(QString::fromLatin1(Endpoint::reopen), std::move(body));
}

void CashApi::close()
{
    m_closed = true;
    if (m_client) {
        m_client->close();
    }
}

void CashApi::dropSession()
{
    dropHeldList();
    if (!m_token && !m_user) {
        return;
    }
    m_token.reset();
    m_user.reset();
    Q_EMIT sessionChanged();
}

#include "CashApi.h"

#include "Records.h"
#include "ReplyDecoding.h"
#include "protocol/Wire.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <coroutine>

using namespace Qt::StringLiterals;

namespace Endpoint = Protocol::Endpoint;
namespace Key = Protocol::Key;

namespace {

// Set on a reply that close() abandoned: its finished signal must not resume the request.
constexpr char abandonedProperty[] = "velmoraAbandoned";

// Suspends a request until its reply has finished. An abandoned reply never
// resumes the request, so no outcome (value or failure) reaches its caller: the
// suspended frames stay parked until the process ends. close() runs only when
// the home controller goes away at application end, so that is a bounded cost.
struct ReplyFinished
{
    QNetworkReply *reply;

    bool await_ready() const { return reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        QObject::connect(
            reply, &QNetworkReply::finished, reply,
            [handle, reply = reply] {
                if (!reply->property(abandonedProperty).toBool()) {
                    handle.resume();
                }
            },
            Qt::SingleShotConnection);
    }
    void await_resume() const { }
};

// Errors of the transport itself (1-99) and of a proxy (101-199): no complete
// HTTP reply arrived. Higher codes only describe the status of a complete reply.
bool transportFailed(QNetworkReply::NetworkError error)
{
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

} // namespace

CashApi::CashApi(QString origin, QNetworkAccessManager *client, QObject *parent, std::chrono::milliseconds timeout)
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
    try {
        if (m_closed || !m_client) {
            throw ApiFailure(connectionFailureText());
        }

        QNetworkRequest message(QUrl(m_origin + QLatin1StringView(Protocol::apiPrefix) + endpoint));
        message.setRawHeader("Accept", "application/json");
        if (m_token) {
            message.setRawHeader("Authorization", "Bearer " + m_token->toUtf8());
        }
        // A redirect is reported like any other non-2xx reply: the bearer token
        // is never carried to another address.
        message.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QByteArray payload;
        if (body) {
            message.setRawHeader("Content-Type", "application/json");
            message.setRawHeader("Origin", m_origin.toUtf8());
            payload = QByteArray::fromStdString(body->dump());
        }

        // The limit covers the whole exchange, so the timer starts before the
        // request is sent and is not reset by arriving data (unlike a transfer
        // time-out, which a slowly trickling reply would never trip).
        auto *timer = new QTimer;
        timer->setSingleShot(true);
        timer->start(m_timeout);
        QNetworkReply *reply = body ? m_client->post(message, payload) : m_client->get(message);
        timer->setParent(reply);
        connect(timer, &QTimer::timeout, reply, &QNetworkReply::abort);
        m_inFlight.append(reply);

        co_await ReplyFinished { reply };

        m_inFlight.removeAll(reply);
        timer->stop();
        reply->deleteLater();
        const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!statusAttribute.isValid() || transportFailed(reply->error())) {
            throw ApiFailure(connectionFailureText());
        }
        const int status = statusAttribute.toInt();

        // The body is decoded before the status is looked at: a reply that is
        // not JSON (an HTML error page of a proxy) must not end the session.
        Json value = ReplyDecoding::decode(reply->readAll());
        if (status >= 200 && status < 300) {
            co_return value;
        }
        if (status == 401 && endpoint != QLatin1StringView(Endpoint::login)) {
            dropSession();
        }
        if (value.is_object()) {
            const auto error = value.find(Key::error);
            if (error != value.end() && error->is_string()) {
                throw ApiFailure(QString::fromStdString(error->get_ref<const std::string &>()));
            }
        }
        throw ApiFailure(requestFailedText());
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
    Q_EMIT sessionChanged();
}

QCoro::Task<> CashApi::logout()
{
    co_await request(QString::fromLatin1(Endpoint::logout), Json::object());
    dropSession();
}

QCoro::Task<RecordList> CashApi::entries()
{
    co_return ReplyDecoding::recordList(co_await request(QString::fromLatin1(Endpoint::entries)));
}

QCoro::Task<RecordList> CashApi::accounts()
{
    co_return ReplyDecoding::recordList(co_await request(QString::fromLatin1(Endpoint::users)));
}

void CashApi::close()
{
    m_closed = true;
    const auto inFlight = std::exchange(m_inFlight, {});
    for (const QPointer<QNetworkReply> &reply : inFlight) {
        if (reply) {
            reply->setProperty(abandonedProperty, true);
            reply->abort();
            reply->deleteLater();
        }
    }
}

void CashApi::dropSession()
{
    if (!m_token && !m_user) {
        return;
    }
    m_token.reset();
    m_user.reset();
    Q_EMIT sessionChanged();
}

// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "ApiFailure.h"
#include "EntryList.h"
#include "Heads.h"
#include "HttpClient.h"
#include "Json.h"

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <optional>

/// The service client: one request channel, the session (bearer token and
/// signed-in user record) and the failure texts every screen shows. Owned by the
/// home controller; dialogs and the password panel borrow it.
class CashApi : public QObject
{
    Q_OBJECT
public:
    /// The whole exchange of one request (connect, send, complete reply) must end within this.
    static constexpr std::chrono::milliseconds defaultTimeout { 25000 };

    /// `origin` is the service's https origin (no path, no trailing slash).
    /// The client becomes a child of this object and is used for every request.
    CashApi(QString origin, HttpClient *client, QObject *parent = nullptr,
        std::chrono::milliseconds timeout = defaultTimeout);
    ~CashApi() override;

    /// GET when `body` is absent, POST of the compact JSON object otherwise.
    /// Completes with the decoded reply or fails with ApiFailure.
    QCoro::Task<Json> request(QString endpoint, std::optional<Json> body = std::nullopt);

    /// Signs in; on success token() and user() hold the new session.
    QCoro::Task<> login(const QString &userName, const QString &password);
    /// Ends the session on the service, then here.
    QCoro::Task<> logout();
    /// Every entry record of the book, in the order of the reply.
    QCoro::Task<RecordList> entries();
    /// The same list decoded straight into the compact form the client keeps.
    QCoro::Task<EntryList> entryList();
    /// Every account record, in the order of the reply.
    QCoro::Task<RecordList> accounts();
    /// Every state entry `id` had, oldest first.
    QCoro::Task<RecordList> history(qint64 id);
    /// Gives the account `userName` a new temporary password, which it must
    /// change at its next sign-in, and ends its sessions (administrators only).
    /// Completes with that password, which the service sends this once; a
    /// reply without a non-empty text of it fails with the wrong-shape text.
    QCoro::Task<QString> resetPassword(QString userName);
    /// Every head of account, in the service's order; nothing when the service
    /// answers 404, as a version from before heads does.
    QCoro::Task<std::optional<HeadList>> heads();
    /// The budgets of the fiscal year whose July is in `fiscalYear`.
    QCoro::Task<BudgetList> budgets(int fiscalYear);

    /// The organisation the book is kept for, printed at the head of its papers.
    struct Organisation
    {
        QString name, address; ///< both empty while never set
        bool operator==(const Organisation &) const = default;
    };
    /// The organisation; nothing when the service answers 404, as a version
    /// from before it kept one does. A reply without both texts fails with
    /// the wrong-shape text.
    QCoro::Task<std::optional<Organisation>> organisation();
    /// Sets the organisation (administrators only); completes with it as kept.
    QCoro::Task<Organisation> setOrganisation(QString name, QString address);

    /// Which page of the book's activity to fetch, and with which filters.
    struct ActivityQuery
    {
        QString before; ///< the "next" of the page before, as the service sent it; empty: the newest
        int limit = 50;
        QString user; ///< only what this user did; empty: everyone
        QString action; ///< only events of this action; empty: all
    };
    /// One page of the activity: its items, newest first, and the cursor of the
    /// page after it (empty at the end).
    struct ActivityPage
    {
        RecordList items;
        QString next;
    };
    QCoro::Task<ActivityPage> activity(ActivityQuery query);

    /// The book's closes: the last day closed (none when nothing is), and every
    /// close and re-open, newest first, as records.
    struct Closes
    {
        std::optional<QDate> closedThrough;
        RecordList items;
    };
    /// Fetches the closes; nothing when the service has no such endpoint (a
    /// 404: a version older than closing the book). A reply of another shape,
    /// or a closed-through day that is not a day text, fails with the
    /// wrong-shape text.
    QCoro::Task<std::optional<Closes>> closes();
    /// Closes the book through `day` (administrators only). Completes with the reply.
    QCoro::Task<Json> closeBook(QDate day);
    /// Opens the book again after `day`, or fully without one (administrators
    /// only); `reason` is sent as typed. Completes with the reply.
    QCoro::Task<Json> reopenBook(std::optional<QDate> day, QString reason);

    /// Shuts the HTTP client at once: requests in flight are aborted and their
    /// outcome never reaches a caller; later requests fail with the connection text.
    /// An abandoned call is never resumed: neither a value nor a failure comes
    /// back, and its coroutine frames (and those of the callers awaiting it) stay
    /// suspended until the process ends. close() runs when the home controller is
    /// disposed, at application end, so this is a small, bounded cost. Destroying
    /// the CashApi closes it first.
    void close();

    [[nodiscard]] const std::optional<QString> &token() const { return m_token; }
    [[nodiscard]] const std::optional<Record> &user() const { return m_user; }
    /// Both token and user record are held.
    [[nodiscard]] bool signedIn() const { return m_token && m_user; }
    /// Forgets the session here without telling the service (after a password change).
    void dropSession();

    [[nodiscard]] QString origin() const { return m_origin; }

    /// The list's extensions of the wire, on by default: the entry list asked
    /// for compressed ("Accept-Encoding: zstd, gzip") and validated (the last
    /// list kept with its "ETag" and generation, asked again with
    /// "If-None-Match" and "Velmora-Changes-Since", a 304 answered from it and
    /// a delta laid over it), and connections kept alive between exchanges
    /// (see HttpClient). Off, every request goes out as it always did.
    void setListExtensions(bool on);
    [[nodiscard]] bool listExtensions() const { return m_listExtensions; }

    /// How the last entry list fetch went, for the benchmarks: the exchange's
    /// steps, the decoded body's size and the time to decode it into the list
    /// (spent mostly while the body arrived, within the exchange's transfer).
    struct ListTiming
    {
        ExchangeTiming exchange;
        qint64 bodyBytes = 0;
        qint64 decodeNs = -1; ///< -1: nothing decoded (a failure, or a 304)
        bool delta = false; ///< the reply held only the changes, laid over the list held
        qint64 listMade = -1; ///< when the list was made, in ns from the exchange's start; -1: none
    };
    [[nodiscard]] const ListTiming &lastListTiming() const { return m_listTiming; }

    /// The failure texts of the channel.
    /// No usable reply: no connection, TLS failure, connection lost, time-out, client shut.
    [[nodiscard]] static QString connectionFailureText();
    /// The body is not valid UTF-8 or not JSON, whatever the status.
    [[nodiscard]] static QString unreadableReplyText();
    /// A non-2xx reply without a text member "error".
    [[nodiscard]] static QString requestFailedText();
    /// A sign-in reply without a non-empty text "token".
    [[nodiscard]] static QString signInFailedText();

Q_SIGNALS:
    /// The token and user record were set or cleared.
    void sessionChanged();

private:
    struct Received
    {
        int status = 0;
        QByteArray body;
        QByteArray entityTag;
        ExchangeTiming timing;
        QByteArray generation; ///< "Velmora-Generation"
        QByteArray deltaBase; ///< "Velmora-Delta": the body holds the changes since this generation
        bool sunk = false; ///< the body went to the sink (`body` is then empty unless it asked for it whole)
    };
    /// What request() does, except that a 2xx body is handed back undecoded.
    /// `extra` headers go out after the usual ones; with `notModified` a 304
    /// is handed back too. With a `sink`, a 2xx body goes to it as it arrives.
    /// With `notFound` a 404 is handed back too, its body unread.
    QCoro::Task<Received> successBody(QString endpoint, std::optional<Json> body, HttpHeaders extra = {},
        bool notModified = false, BodySink *sink = nullptr, bool notFound = false);
    /// The headers that ask for the list compressed, when the extensions are on.
    [[nodiscard]] HttpHeaders listHeaders() const;
    void dropHeldList();
    /// The list held brought up to date by a delta reply; the held list is
    /// dropped when the delta does not fit it.
    EntryList listFromDelta(const Received &reply, bool asked);
    /// Keeps `list` for the next fetch's question, or drops the one held.
    void holdList(const EntryList &list, const Received &reply);

    QString m_origin;
    QPointer<HttpClient> m_client;
    std::chrono::milliseconds m_timeout;
    std::optional<QString> m_token;
    std::optional<Record> m_user;
    bool m_closed = false;
    bool m_listExtensions = true;
    // The last entry list, its entity tag and generation, for a 304 to be
    // answered from and a delta to be laid over.
    std::optional<EntryList> m_heldList;
    QByteArray m_heldTag;
    QByteArray m_heldGeneration; // empty when the service sent none (or a malformed one)
    qint64 m_lastListBytes = 0; // the last list's decoded body, to size the next one's buffers
    ListTiming m_listTiming;
};

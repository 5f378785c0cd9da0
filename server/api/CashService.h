// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "ServiceRequest.h"
#include "auth/Sessions.h"
#include "auth/SignInThrottle.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class Accounts;
class BookClose;
class BookTrail;
class EntryBook;
class EntryList;
class HeadBook;
class OrganisationBook;
class Store;

/// The service's API: the table of endpoints (endpoint × method × who may
/// call it), the reading of bodies and the writing of replies. The rules
/// themselves live in auth/ (who is calling, passwords) and book/ (entries).
class CashService
{
public:
    struct Settings
    {
        std::string origin; // the service's public origin, e.g. "https://localhost:8443"
        std::chrono::seconds sessionIdle = std::chrono::hours(12);
        std::chrono::seconds sessionSweep = std::chrono::minutes(10); // how often idle sessions are removed
        SignInThrottle::Settings throttle;
        /// How long the health check reuses its last check of the seals: a
        /// check reads every entry of the closed days, and a load balancer
        /// asks often. Zero checks on every request.
        std::chrono::seconds sealCheck = std::chrono::seconds(10);
    };

    CashService(Store &store, Settings settings);
    ~CashService();

    ServiceReply handle(const ServiceRequest &request);
    /// The refusal `head` (a request without its body yet) gets whatever its
    /// body: unknown endpoint, wrong method, foreign origin, no session, no
    /// permission. The HTTP front asks before it lets a client send a body
    /// it waits to send ("Expect: 100-continue").
    std::optional<ServiceReply> refusalBeforeBody(const ServiceRequest &head);

    /// Makes the first administrator of an empty book (no accounts yet), with
    /// the forced password change set. Returns false when the book already has
    /// accounts; throws DomainError for an invalid name or password.
    bool bootstrapAdmin(const QString &userName, const std::string &password);

    /// Reads the entry list into memory, so that the first request for it is
    /// as quick as the later ones.
    void warmUp();

    /// Makes an account directly, for seeding a book; throws DomainError.
    std::int64_t createAccount(
        const QString &userName, const std::string &password, const QString &role, bool mustChange);

    /// Whether every closed period still matches its seal (checked at start).
    [[nodiscard]] bool sealsIntact();

    /// Keys the sign-in throttle holds now (bounded by its capacity).
    [[nodiscard]] std::size_t throttleKeys() const { return m_throttle.size(); }

private:
    enum class Access { Anyone, Signed, SignedEvenIfMustChange, Admin };
    using Handler = ServiceReply (CashService::*)(const Caller &, const ServiceRequest &);
    struct Route
    {
        std::string_view endpoint;
        std::string_view method;
        Access access;
        Handler run;
    };
    static const std::vector<Route> &routes();
    /// The route of `request`, once its caller may use it; throws DomainError.
    const Route &admit(const ServiceRequest &request, Caller &caller);

    ServiceReply login(const Caller &, const ServiceRequest &request);
    ServiceReply logout(const Caller &caller, const ServiceRequest &);
    ServiceReply listEntries(const Caller &, const ServiceRequest &);
    ServiceReply createEntry(const Caller &caller, const ServiceRequest &request);
    ServiceReply editEntry(const Caller &caller, const ServiceRequest &request);
    ServiceReply deleteEntry(const Caller &caller, const ServiceRequest &request);
    ServiceReply approveEntry(const Caller &caller, const ServiceRequest &request);
    ServiceReply rejectEntry(const Caller &caller, const ServiceRequest &request);
    ServiceReply listAccounts(const Caller &, const ServiceRequest &);
    ServiceReply addAccount(const Caller &, const ServiceRequest &request);
    ServiceReply switchAccount(const Caller &, const ServiceRequest &request);
    ServiceReply changePassword(const Caller &caller, const ServiceRequest &request);
    ServiceReply resetPassword(const Caller &caller, const ServiceRequest &request);
    ServiceReply entryHistory(const Caller &caller, const ServiceRequest &request);
    ServiceReply activity(const Caller &, const ServiceRequest &request);
    ServiceReply listHeads(const Caller &, const ServiceRequest &);
    ServiceReply createHead(const Caller &caller, const ServiceRequest &request);
    ServiceReply editHead(const Caller &caller, const ServiceRequest &request);
    ServiceReply switchHead(const Caller &caller, const ServiceRequest &request);
    ServiceReply listBudgets(const Caller &, const ServiceRequest &request);
    ServiceReply setBudget(const Caller &caller, const ServiceRequest &request);
    ServiceReply listCloses(const Caller &, const ServiceRequest &);
    ServiceReply closeBook(const Caller &caller, const ServiceRequest &request);
    ServiceReply reopenBook(const Caller &caller, const ServiceRequest &request);
    ServiceReply getOrganisation(const Caller &caller, const ServiceRequest &request);
    ServiceReply setOrganisation(const Caller &caller, const ServiceRequest &request);
    /// GET /velmora/health: 200 when the book answers, 503 when it does not;
    /// beside "ok", whether every closed period still matches its seal.
    ServiceReply health(const ServiceRequest &request);

    Settings m_settings;
    SignInThrottle m_throttle;
    Sessions m_sessions;
    // Held through pointers: their headers bring the database's, which the
    // HTTP front that includes this one never sees.
    std::unique_ptr<Accounts> m_accounts;
    std::unique_ptr<EntryBook> m_book;
    std::unique_ptr<EntryList> m_entryList;
    std::unique_ptr<BookTrail> m_trail;
    std::unique_ptr<HeadBook> m_heads;
    std::unique_ptr<BookClose> m_close;
    std::unique_ptr<OrganisationBook> m_organisation;
    std::mutex m_sealCheckMutex;
    std::optional<std::chrono::steady_clock::time_point> m_sealCheckedAt;
    bool m_sealsWereIntact = true;
    Store &m_store;
};

} // namespace velmora

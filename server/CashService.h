#pragma once

#include "Store.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace velmora {

/// One request as the service sees it, free of the HTTP library.
struct ServiceRequest
{
    std::string method; // "GET", "POST", ...
    std::string path; // e.g. "/velmora/api/entries"
    std::string origin; // the "Origin" header, empty when absent
    std::string authorization; // the "Authorization" header, empty when absent
    std::string body;
};

/// The answer: a status and a JSON body (shared when it is the cached entry list).
struct ServiceReply
{
    int status = 200;
    std::shared_ptr<const std::string> body;
};

/// The cash book's rules: sign-in and sessions, who may do what, validation of
/// every body, versions, request ids and the approval workflow. Owns nothing
/// but its caches; the book itself lives in the Store.
class CashService
{
public:
    struct Settings
    {
        std::string origin; // the service's public origin, e.g. "https://localhost:8443"
        std::chrono::seconds sessionIdle = std::chrono::hours(12);
        int failedSignInLimit = 5; // failures per user name ...
        std::chrono::seconds failureWindow = std::chrono::minutes(15); // ... within this time
        std::chrono::seconds lockout = std::chrono::minutes(5); // ... refuse sign-ins this long
    };

    CashService(Store &store, Settings settings);

    ServiceReply handle(const ServiceRequest &request);

    /// Makes the first administrator of an empty book (no accounts yet), with
    /// the forced password change set. Returns false when the book already has
    /// accounts; throws ServiceError for an invalid name or password.
    bool bootstrapAdmin(const QString &userName, const std::string &password);

    /// Makes an account directly, for seeding a book; throws ServiceError.
    std::int64_t createAccount(
        const QString &userName, const std::string &password, const QString &role, bool mustChange);

private:
    struct Caller;
    Caller authenticate(const ServiceRequest &request);
    bool signInAllowed(const QString &key, std::int64_t now);
    void recordFailure(const QString &key, std::int64_t now);
    void clearFailures(const QString &key);

    ServiceReply dispatch(const std::string &endpoint, const ServiceRequest &request);
    ServiceReply login(const ServiceRequest &request);
    ServiceReply logout(const Caller &caller);
    ServiceReply listEntries();
    ServiceReply createEntry(const Caller &caller, const ServiceRequest &request);
    ServiceReply editEntry(const Caller &caller, const ServiceRequest &request);
    ServiceReply deleteEntry(const Caller &caller, const ServiceRequest &request);
    ServiceReply reviewEntry(const Caller &caller, const ServiceRequest &request, bool approve);
    ServiceReply listAccounts();
    ServiceReply addAccount(const ServiceRequest &request);
    ServiceReply switchAccount(const ServiceRequest &request);
    ServiceReply changePassword(const Caller &caller, const ServiceRequest &request);

    Store &m_store;
    Settings m_settings;

    struct Failures
    {
        int count = 0;
        std::int64_t firstAt = 0;
        std::int64_t lockedUntil = 0;
    };
    std::mutex m_failuresMutex;
    std::unordered_map<QString, Failures> m_failures;

    std::mutex m_cacheMutex;
    std::int64_t m_cachedGeneration = -1;
    std::shared_ptr<const std::string> m_cachedEntries;
};

} // namespace velmora

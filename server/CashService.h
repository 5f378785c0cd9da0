#pragma once

#include "Store.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace velmora {

/// One request as the service sees it, free of the HTTP library.
struct ServiceRequest
{
    std::string method; // "GET", "POST", ...
    std::string path; // e.g. "/velmora/api/entries"
    std::string origin; // the "Origin" header, empty when absent
    std::string authorization; // the "Authorization" header, empty when absent
    std::string body;
    std::string peer; // the client's address as text, e.g. "127.0.0.1" or "::1"
};

/// A JSON array kept as its members' texts: "[" + items joined by "," + "]".
/// Shared between replies, and never copied into one string.
struct JsonList
{
    std::vector<std::shared_ptr<const std::string>> items;
    std::size_t size = 2; // of the whole array text
};

/// The answer: a status and a JSON body, either one text or a shared list.
struct ServiceReply
{
    int status = 200;
    std::shared_ptr<const std::string> body;
    std::shared_ptr<const JsonList> list;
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

    /// Reads the entry list into memory, so that the first request for it is
    /// as quick as the later ones.
    void warmUp() { listEntries(); }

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

    // The entry list as last sent, ordered by day and id, kept up to date
    // from the entries changed since: a large book is never read whole twice.
    struct EntryList
    {
        std::int64_t generation = -1;
        std::vector<std::pair<std::string, std::int64_t>> keys; // (day, id) of each list item, in order
        std::unordered_map<std::int64_t, std::string> dayOf;
        std::int64_t deletedRows = 0;
        std::shared_ptr<JsonList> list;
    };
    void refreshEntryList(QSqlDatabase &db, std::int64_t generation);
    std::mutex m_cacheMutex;
    EntryList m_entries;
};

} // namespace velmora

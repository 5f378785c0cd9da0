// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

/// The names of the wire: where the API lives, its endpoints and the members of
/// its bodies and records. Plain character arrays, so they serve as
/// std::string_view, QLatin1StringView or JSON keys alike.
namespace Protocol {

/// Every request address is the service origin, this prefix and an endpoint name.
inline constexpr char apiPrefix[] = "/velmora/api/";

/// The endpoint names: lower-case ASCII words with hyphens, never escaped.
namespace Endpoint {
inline constexpr char login[] = "login";
inline constexpr char logout[] = "logout";
inline constexpr char changePassword[] = "change-password";
inline constexpr char entries[] = "entries"; ///< GET: the book; POST: a new entry
inline constexpr char edit[] = "edit";
inline constexpr char remove[] = "delete";
inline constexpr char approve[] = "approve";
inline constexpr char reject[] = "reject";
inline constexpr char users[] = "users"; ///< GET: the accounts; POST: a new account
inline constexpr char userActive[] = "user-active";
/// POST: a new temporary password for another account, which it must change at its next sign-in
inline constexpr char passwordReset[] = "password-reset";
inline constexpr char history[] = "history"; ///< GET ?id=N: every state of one entry, oldest first
inline constexpr char activity[] = "activity"; ///< GET: the book's trail, newest first, a page at a time
} // namespace Endpoint

/// The query parameters of the GET endpoints that take them.
namespace Query {
inline constexpr char id[] = "id"; ///< history: the entry
inline constexpr char before[] = "before"; ///< activity: the "next" of the page before, as sent
inline constexpr char limit[] = "limit"; ///< activity: items per page, at most maxActivityPage
inline constexpr char user[] = "user"; ///< activity: only what this user did
inline constexpr char action[] = "action"; ///< activity: only events of this action
} // namespace Query

/// The most items one page of activity holds, and how many it holds when not asked.
inline constexpr int maxActivityPage = 200;
inline constexpr int defaultActivityPage = 50;

/// What happened, as the trail names it: to an entry, then to an account.
namespace Action {
inline constexpr char create[] = "create";
inline constexpr char edit[] = "edit";
inline constexpr char approve[] = "approve";
inline constexpr char reject[] = "reject";
inline constexpr char remove[] = "delete";
inline constexpr char signIn[] = "sign-in";
inline constexpr char signInFailed[] = "sign-in-failed"; ///< a wrong password for an existing account
inline constexpr char accountCreate[] = "account-create";
inline constexpr char accountOn[] = "account-on";
inline constexpr char accountOff[] = "account-off";
inline constexpr char passwordChange[] = "password-change";
inline constexpr char passwordReset[] = "password-reset"; ///< an administrator gave the account a temporary password
/// Every action, entries' first, in this order.
inline constexpr const char *all[] = { create, edit, approve, reject, remove, signIn, signInFailed, accountCreate,
    accountOn, accountOff, passwordChange, passwordReset };
} // namespace Action

/// Member keys of request bodies, replies and records, spelt as on the wire.
namespace Key {
// Entries
inline constexpr char id[] = "id";
inline constexpr char version[] = "version";
inline constexpr char day[] = "day";
inline constexpr char kind[] = "kind";
inline constexpr char title[] = "title";
inline constexpr char notes[] = "notes";
inline constexpr char amount[] = "amount";
inline constexpr char status[] = "status";
inline constexpr char author[] = "author";
inline constexpr char reviewer[] = "reviewer";
inline constexpr char rejectionReason[] = "rejection_reason";
inline constexpr char requestId[] = "request_id";
inline constexpr char reason[] = "reason";
// Accounts and the session
inline constexpr char username[] = "username";
inline constexpr char password[] = "password";
inline constexpr char remember[] = "remember";
inline constexpr char role[] = "role";
inline constexpr char active[] = "active";
inline constexpr char token[] = "token";
inline constexpr char mustChangePassword[] = "mustChangePassword";
inline constexpr char currentPassword[] = "currentPassword";
inline constexpr char newPassword[] = "newPassword";
/// The reply of a password reset: the new temporary password, sent this once
inline constexpr char temporaryPassword[] = "temporaryPassword";
// The trail: a state in an entry's history, an item of the activity
inline constexpr char action[] = "action";
inline constexpr char by[] = "by"; ///< who did it; empty for the service's own set-up
inline constexpr char at[] = "at"; ///< when, a UTC instant "YYYY-MM-DDThh:mm:ssZ"
inline constexpr char items[] = "items";
inline constexpr char next[] = "next"; ///< the cursor of the page after this one, or null at the end
inline constexpr char peer[] = "peer"; ///< the address a sign-in came from
// Replies
inline constexpr char error[] = "error";
inline constexpr char ok[] = "ok";
// The list's changes since a generation (a reply marked with Header::delta)
inline constexpr char changed[] = "changed"; ///< the records of the entries changed and still live, in list order
inline constexpr char deleted[] = "deleted"; ///< the ids of the entries deleted
} // namespace Key

/// The service's own header fields of the entry list, beside ETag and If-None-Match.
/// A peer that does not know them ignores them and gets or sends the whole list.
namespace Header {
/// Reply: the book's change marker (a decimal count) the list, or the list a
/// delta brings the client to, stands for; sent with every list reply that has an ETag.
inline constexpr char generation[] = "Velmora-Generation";
/// Request: the generation of the list the client holds, sent beside If-None-Match.
inline constexpr char changesSince[] = "Velmora-Changes-Since";
/// Reply: the body holds only the changes since this generation (Key::changed, Key::deleted).
inline constexpr char delta[] = "Velmora-Delta";
} // namespace Header

} // namespace Protocol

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
} // namespace Endpoint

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
// Replies
inline constexpr char error[] = "error";
inline constexpr char ok[] = "ok";
} // namespace Key

} // namespace Protocol

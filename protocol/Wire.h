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
// Heads of account (খাত) and their budgets
inline constexpr char heads[] = "heads"; ///< GET: every head, in order; POST: a new head
inline constexpr char headEdit[] = "head-edit"; ///< POST: a head's new name, kind and order
inline constexpr char headActive[] = "head-active"; ///< POST: switch a head on or off for new entries
inline constexpr char budgets[] = "budgets"; ///< GET ?fiscal_year=Y: the budgets of that fiscal year
inline constexpr char budget[] = "budget"; ///< POST: set (or with amount "0", clear) one head's budget for a fiscal year
// Closing the book
inline constexpr char closes[] = "closes"; ///< GET: the day the book is closed through and every close and re-open
inline constexpr char close[] = "close"; ///< POST: close the book through a day
inline constexpr char reopen[] = "reopen"; ///< POST: open the book again after a day, or fully
/// GET: the organisation's name and address, printed at the head of its papers; POST: set them
inline constexpr char organisation[] = "organisation";
} // namespace Endpoint

/// The query parameters of the GET endpoints that take them.
namespace Query {
inline constexpr char id[] = "id"; ///< history: the entry
inline constexpr char before[] = "before"; ///< activity: the "next" of the page before, as sent
inline constexpr char limit[] = "limit"; ///< activity: items per page, at most maxActivityPage
inline constexpr char user[] = "user"; ///< activity: only what this user did
inline constexpr char action[] = "action"; ///< activity: only events of this action
inline constexpr char fiscalYear[] = "fiscal_year"; ///< budgets: the fiscal year, by the calendar year its July is in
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
inline constexpr char headCreate[] = "head-create";
inline constexpr char headEdit[] = "head-edit";
inline constexpr char headOn[] = "head-on";
inline constexpr char headOff[] = "head-off";
inline constexpr char budgetSet[] = "budget-set";
inline constexpr char close[] = "close"; ///< the book closed through a day
inline constexpr char reopen[] = "reopen"; ///< the book opened again after a day, or fully
inline constexpr char organisationSet[] = "organisation-set"; ///< the organisation's name and address changed
/// Every action, entries' first, in this order.
inline constexpr const char *all[] = { create, edit, approve, reject, remove, signIn, signInFailed, accountCreate,
    accountOn, accountOff, passwordChange, passwordReset, headCreate, headEdit, headOn, headOff, budgetSet, close,
    reopen, organisationSet };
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
/// The entry's head of account: a head's id; absent or null for an entry under no head
inline constexpr char head[] = "head";
// Heads of account: id, kind ("income", "expense" or "both"), active, and
inline constexpr char name[] = "name"; ///< the head's Bengali name, at most 60 code points
inline constexpr char order[] = "order"; ///< where the head stands in lists, smallest first
// Budgets: head, amount (paisa in records, the taka text in bodies), and
inline constexpr char fiscalYear[] = "fiscal_year"; ///< the calendar year the fiscal year's July is in
// Closing the book: day (the last day closed), reason (a re-open's), by, at, and
inline constexpr char closedThrough[] = "closed_through"; ///< the last closed day, or null when nothing is closed
inline constexpr char count[] = "count"; ///< the seal: entries dated on or before the day
inline constexpr char income[] = "income"; ///< the seal: income through the day, paisa, counted as the summary cards count it
inline constexpr char expense[] = "expense"; ///< the seal: expense through the day, paisa
inline constexpr char balance[] = "balance"; ///< the seal: the closing balance of the day, paisa
// The organisation: name (one line, 1 to 120 code points) and
inline constexpr char address[] = "address"; ///< the organisation's address, at most 300 code points, lines kept
inline constexpr char sealsIntact[] = "seals_intact"; ///< health: every closed period still matches its seal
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

// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "EntryList.h"
#include "Failure.h"
#include "Json.h"
#include "protocol/Values.h"

#include <QDate>
#include <QString>

#include <string>
#include <string_view>

/// A record that breaks the types the client reads (a day that is not a date,
/// an amount that is not a number or lies outside 64 bits, a text that is not a
/// text), or a 2xx reply of the wrong shape: Failure's kind for records.
class RecordError : public Failure
{
public:
    using Failure::Failure;
};

/// How every screen reads entry, account and user records: by key, compared
/// with literal values; a value of another JSON type never matches.
namespace Records {

using Status = Protocol::Status;

/// The text form of a member: a text unchanged, a number in decimal, missing or null empty.
[[nodiscard]] QString text(const Record &record, std::string_view key);
/// A member that must be a text when present (missing or null read as empty); throws RecordError otherwise.
[[nodiscard]] QString strictText(const Record &record, std::string_view key);
/// "amount" as integer paisa, any fraction cut off toward zero; throws RecordError.
[[nodiscard]] qint64 amount(const Record &record);
/// "day" as a calendar date; throws RecordError.
[[nodiscard]] QDate day(const Record &record);
/// "head" as a head's id, 0 when absent or null; throws RecordError when it is
/// not a positive integer.
[[nodiscard]] qint64 head(const Record &entry);
/// "amount" as the edit field's taka text: 123456 → "1234.56".
[[nodiscard]] QString editAmount(const Record &record);

[[nodiscard]] bool isIncome(const Record &entry); ///< "kind" equals "income"
[[nodiscard]] bool isExpense(const Record &entry); ///< "kind" equals "expense"
/// "rejected" → Rejected, else "pending" → Pending, else Approved.
[[nodiscard]] Status status(const Record &entry);

/// Appends `text` (valid UTF-8) lower-cased exactly as QString::toLower() would.
void appendLowered(std::string &out, std::string_view text);
void appendLowered(ByteBuffer &out, std::string_view text);
/// Appends what the ledger search looks in: the text forms of "title", "notes"
/// and "author" (missing or null as empty), joined by blanks, lower-cased.
void appendSearchText(std::string &out, const Record &entry);

// The same readers for an entry of the compact list: they give what the reader
// of the record gives, failures included.
[[nodiscard]] qint64 amount(const Entry &entry);
[[nodiscard]] QDate day(const Entry &entry);
[[nodiscard]] qint64 head(const Entry &entry);
[[nodiscard]] bool isIncome(const Entry &entry);
[[nodiscard]] bool isExpense(const Entry &entry);
[[nodiscard]] Status status(const Entry &entry);

[[nodiscard]] bool isAdmin(const Record &record); ///< "role" equals "admin"
[[nodiscard]] bool isActive(const Record &account); ///< "active" equals the number 1
/// "mustChangePassword" is exactly the JSON value true.
[[nodiscard]] bool mustChangePassword(const Record &user);

} // namespace Records

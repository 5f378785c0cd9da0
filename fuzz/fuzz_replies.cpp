// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// Reply bodies as the service client meets them: the decoder, then every
// record reader the screens use, the compact entry list made straight from the
// body, the period totals and the ledger search over it. Anything but a clean
// value or the client's own failure types (ApiFailure, RecordError) is a
// fault, and so is an entry of the compact list that reads otherwise than its
// decoded record.
#include "cash_api/ApiFailure.h"
#include "cash_api/EntryList.h"
#include "cash_api/Records.h"
#include "cash_api/ReplyDecoding.h"
#include "ledger/CashTotals.h"
#include "ledger/LedgerSearch.h"

#include <QDate>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

void readRecord(const Record &record)
{
    for (const char *key : { "title", "notes", "author", "username", "reviewer", "rejection_reason", "id" }) {
        (void)Records::text(record, key);
        try {
            (void)Records::strictText(record, key);
        } catch (const RecordError &) {
        }
    }
    try {
        (void)Records::amount(record);
    } catch (const RecordError &) {
    }
    try {
        (void)Records::day(record);
    } catch (const RecordError &) {
    }
    try {
        (void)Records::editAmount(record);
    } catch (const RecordError &) {
    }
    (void)Records::isIncome(record);
    (void)Records::isExpense(record);
    (void)Records::status(record);
    (void)Records::isAdmin(record);
    (void)Records::isActive(record);
    (void)Records::mustChangePassword(record);
}

// The reader's value, or nothing when it throws RecordError.
template<typename Read> auto readOrFail(Read read) -> std::optional<decltype(read())>
{
    try {
        return read();
    } catch (const RecordError &) {
        return std::nullopt;
    }
}

void same(bool equal)
{
    if (!equal) {
        std::abort();
    }
}

// Every reader of the compact entry against the same reader of its record.
void compare(const EntryList &list, const Entry &entry, const Record &record, const LedgerSearch &search)
{
    same(readOrFail([&] { return Records::amount(entry); }) == readOrFail([&] { return Records::amount(record); }));
    same(readOrFail([&] { return Records::day(entry); }) == readOrFail([&] { return Records::day(record); }));
    same(Records::isIncome(entry) == Records::isIncome(record));
    same(Records::isExpense(entry) == Records::isExpense(record));
    same(Records::status(entry) == Records::status(record));
    std::string text;
    Records::appendSearchText(text, record);
    same(list.searchText(entry) == text);
    same(search.matches(list, entry) == search.matches(record));
    readRecord(list.record(entry));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView body(reinterpret_cast<const char *>(data), qsizetype(size));
    Json reply;
    try {
        reply = ReplyDecoding::decode(body);
    } catch (const ApiFailure &) {
        // The compact list refuses the same bodies.
        try {
            (void)ReplyDecoding::decodeEntryList(body);
        } catch (const ApiFailure &) {
            return 0;
        } catch (const RecordError &) {
        }
        std::abort();
    }
    if (reply.is_object()) {
        readRecord(reply);
    }
    RecordList records;
    try {
        records = ReplyDecoding::recordList(std::move(reply));
    } catch (const RecordError &) {
        same(!readOrFail([&] { return ReplyDecoding::decodeEntryList(body).size(); }));
        return 0;
    }
    const EntryList list = ReplyDecoding::decodeEntryList(body);
    same(list.size() == records.size());
    // Decoded in the body's own buffer, as the client decodes a fetched reply.
    QByteArray owned;
    owned.reserve(body.size() + 64);
    owned.append(body);
    const EntryList inPlace = ReplyDecoding::decodeEntryList(std::move(owned));
    same(inPlace.size() == records.size());
    // The anchor and the query come from the first record, so the fuzzer steers them too.
    QDate anchor(2024, 3, 5);
    QString query = QStringLiteral("চা");
    if (!records.isEmpty()) {
        if (const auto day = readOrFail([&] { return Records::day(records.constFirst()); })) {
            anchor = *day;
        }
        query = Records::text(records.constFirst(), "query");
    }
    const LedgerSearch search(query);
    for (qsizetype i = 0; i < records.size(); ++i) {
        readRecord(records.at(i));
        compare(list, list.at(i), records.at(i), search);
        compare(inPlace, inPlace.at(i), records.at(i), search);
    }
    for (const Ledger::Period period : { Ledger::Period::Day, Ledger::Period::Month, Ledger::Period::Year }) {
        try {
            const CashTotals totals = CashTotals::calculate(list, anchor, period);
            (void)search.filter(list, totals.periodEntries);
        } catch (const RecordError &) {
        }
    }
    return 0;
}

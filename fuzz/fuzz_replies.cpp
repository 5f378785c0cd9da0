// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// Reply bodies as the service client meets them: the decoder, then every
// record reader the screens use, the period totals and the ledger search over
// the decoded list. Anything but a clean value or the client's own failure
// types (ApiFailure, RecordError) is a fault.
#include "cash_api/ApiFailure.h"
#include "cash_api/Records.h"
#include "cash_api/ReplyDecoding.h"
#include "ledger/CashTotals.h"
#include "ledger/LedgerSearch.h"

#include <QDate>

#include <cstddef>
#include <cstdint>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView body(reinterpret_cast<const char *>(data), qsizetype(size));
    Json reply;
    try {
        reply = ReplyDecoding::decode(body);
    } catch (const ApiFailure &) {
        return 0;
    }
    if (reply.is_object()) {
        readRecord(reply);
    }
    RecordList records;
    try {
        records = ReplyDecoding::recordList(std::move(reply));
    } catch (const RecordError &) {
        return 0;
    }
    for (const Record &record : records) {
        readRecord(record);
    }
    // The anchor and the query come from the first record, so the fuzzer steers them too.
    QDate anchor(2024, 3, 5);
    QString query = QStringLiteral("চা");
    if (!records.isEmpty()) {
        try {
            anchor = Records::day(records.constFirst());
        } catch (const RecordError &) {
        }
        query = Records::text(records.constFirst(), "query");
    }
    for (const QString period : { QStringLiteral("day"), QStringLiteral("month"), QStringLiteral("year") }) {
        try {
            const CashTotals totals = CashTotals::calculate(records, anchor, period);
            (void)LedgerSearch(query).filter(totals.periodEntries);
        } catch (const RecordError &) {
        }
    }
    return 0;
}

// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "EntryBook.h"

#include "EntryRules.h"
#include "HeadBook.h"
#include "ServiceErrors.h"
#include "protocol/Limits.h"
#include "protocol/Values.h"
#include "store/Store.h"
#include "store/TrailTable.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

std::int64_t nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

// PostgreSQL cannot keep U+0000 in a text: refused in every member alike.
bool hasNul(const QString &text)
{
    return text.contains(QChar(u'\0'));
}

// Checks the fields as the entry dialog checks them. Title and notes lose
// white space at both ends, as the dialog sends them; nothing else of any
// text is changed.
NewEntryRow validEntry(EntryFields fields)
{
    fields.title = fields.title.trimmed();
    fields.notes = fields.notes.trimmed();
    switch (checkDay(fields.day, bangladeshToday())) {
    case DayCheck::Malformed:
        throw DomainError(Failure::Invalid, texts::badDay);
    case DayCheck::BeforeFirst:
        throw DomainError(Failure::Invalid, texts::dayTooEarly);
    case DayCheck::InFuture:
        throw DomainError(Failure::Invalid, texts::futureDay);
    case DayCheck::Ok:
        break;
    }
    const auto kind = Protocol::fromWire<Protocol::Kind>(fields.kind.toStdString());
    if (!kind) {
        throw DomainError(Failure::Invalid, texts::badKind);
    }
    if (fields.title.isEmpty()) {
        throw DomainError(Failure::Invalid, texts::noTitle);
    }
    if (characterCount(fields.title) > maxTitleLength) {
        throw DomainError(Failure::Invalid, texts::titleTooLong);
    }
    if (Protocol::hasControlCharacters(fields.title)) {
        throw DomainError(Failure::Invalid, texts::titleControl);
    }
    if (characterCount(fields.notes) > maxNotesLength) {
        throw DomainError(Failure::Invalid, texts::notesTooLong);
    }
    if (hasNul(fields.notes)) {
        throw DomainError(Failure::Invalid, texts::unreadableRequest);
    }
    const auto paisa = parseAmount(fields.amount);
    if (!paisa) {
        throw DomainError(Failure::Invalid, texts::badAmount);
    }
    NewEntryRow entry;
    entry.day = fields.day;
    entry.kind = fields.kind;
    entry.title = fields.title;
    entry.notes = fields.notes;
    entry.amount = *paisa;
    entry.head = fields.head;
    // Income is on the books as soon as it is written; an expense waits for an administrator.
    entry.status = Protocol::wireString(
        *kind == Protocol::Kind::Income ? Protocol::Status::Approved : Protocol::Status::Pending);
    return entry;
}

// The live entry with `id`, checked against the version the client last saw
// and against who may change it.
EntryRow changeableEntry(QSqlDatabase &db, std::int64_t id, std::int64_t version, const QString &userName, bool admin)
{
    std::optional<EntryRow> entry = EntryTable::live(db, id);
    if (!entry) {
        throw DomainError(Failure::NotFound, texts::entryNotFound);
    }
    // Accountants change only what they wrote themselves.
    if (!admin && entry->author != userName) {
        throw DomainError(Failure::Forbidden, texts::noPermission);
    }
    if (entry->version != version) {
        throw DomainError(Failure::Conflict, texts::entryChanged);
    }
    return *entry;
}

// On PostgreSQL a concurrent writer can still win between the read and the
// update, which the updated row count reveals.
void guarded(bool updated)
{
    if (!updated) {
        throw DomainError(Failure::Conflict, texts::entryChanged);
    }
}

EntryRow liveOrFail(QSqlDatabase &db, std::int64_t id)
{
    auto entry = EntryTable::live(db, id);
    if (!entry) {
        throw StoreError("a changed entry cannot be read back");
    }
    return *entry;
}

} // namespace

EntryBook::EntryBook(Store &store)
    : m_store(store)
{
}

void EntryBook::checkReason(const QString &reason)
{
    if (characterCount(reason) > maxReasonLength) {
        throw DomainError(Failure::Invalid, texts::reasonTooLong);
    }
    if (hasNul(reason)) {
        throw DomainError(Failure::Invalid, texts::unreadableRequest);
    }
}

NewEntryRow EntryBook::validated(const EntryFields &fields)
{
    return validEntry(fields);
}

EntryBook::Written EntryBook::create(const QString &author, const EntryFields &fields, const QString &requestId)
{
    NewEntryRow entry = validEntry(fields);
    entry.author = author;
    if (requestId.isEmpty() || requestId.size() > 100 || hasNul(requestId)) {
        throw DomainError(Failure::Invalid, texts::badRequestId);
    }
    const std::int64_t now = nowSeconds();
    return m_store.write([&](QSqlDatabase &db) {
        Written written;
        // A repeated request is answered below whatever became of the head since.
        if (entry.head && !EntryTable::idOfRequest(db, author, requestId)) {
            HeadBook::checkForEntry(db, entry.head, entry.kind, std::nullopt);
        }
        if (auto inserted = EntryTable::insert(db, entry, requestId, now)) {
            written.created = true;
            EntryTable::recordHistory(db, inserted->id, "create", author, now);
            written.entry = std::move(inserted);
            return written;
        }
        // The same request again (a retry after a lost reply): the entry exists already.
        const auto existing = EntryTable::idOfRequest(db, author, requestId);
        if (!existing) {
            throw StoreError("an entry conflicts on its request id but cannot be found");
        }
        // Only the same request: a body that differs from the one the entry
        // was made from would otherwise be dropped without a word.
        const std::vector<HistoryRow> states = TrailTable::history(db, *existing);
        if (!states.empty()) {
            const HistoryRow &made = states.front();
            if (made.day != entry.day || made.kind != entry.kind || made.title != entry.title
                || made.notes != entry.notes || made.amount != entry.amount || made.head != entry.head) {
                throw DomainError(Failure::Conflict, texts::requestIdUsed);
            }
        }
        // A repeated request for an entry deleted since answers with the deletion's plain success.
        written.entry = EntryTable::live(db, *existing);
        return written;
    });
}

EntryRow EntryBook::edit(
    const QString &userName, bool admin, std::int64_t id, std::int64_t version, const EntryFields &fields)
{
    NewEntryRow entry = validEntry(fields);
    const std::int64_t now = nowSeconds();
    return m_store.write([&](QSqlDatabase &db) {
        const EntryRow old = changeableEntry(db, id, version, userName, admin);
        if (old.kind != entry.kind) {
            throw DomainError(Failure::Invalid, texts::kindFixed);
        }
        HeadBook::checkForEntry(db, entry.head, entry.kind, old.head);
        // An edited expense needs approval again, whoever edited it (validEntry set it so).
        guarded(EntryTable::edit(db, id, version, entry, userName, now));
        EntryTable::recordChange(db, id, "edit", userName, now);
        return liveOrFail(db, id);
    });
}

void EntryBook::remove(const QString &userName, bool admin, std::int64_t id, std::int64_t version)
{
    const std::int64_t now = nowSeconds();
    m_store.write([&](QSqlDatabase &db) {
        changeableEntry(db, id, version, userName, admin);
        // The row stays, marked with who deleted it and when.
        guarded(EntryTable::markDeleted(db, id, version, userName, now));
        EntryTable::recordChange(db, id, "delete", userName, now);
    });
}

EntryRow EntryBook::review(
    const QString &reviewer, std::int64_t id, std::int64_t version, bool approve, const QString &reason)
{
    const std::int64_t now = nowSeconds();
    return m_store.write([&](QSqlDatabase &db) {
        const EntryRow entry = changeableEntry(db, id, version, reviewer, true);
        const auto status = Protocol::fromWire<Protocol::Status>(entry.status.toStdString());
        if (entry.kind != Protocol::wireString(Protocol::Kind::Expense)
            || (status != Protocol::Status::Pending && status != Protocol::Status::Rejected)) {
            throw DomainError(Failure::Conflict, texts::notAwaitingReview);
        }
        guarded(EntryTable::review(db, id, version,
            Protocol::wireString(approve ? Protocol::Status::Approved : Protocol::Status::Rejected),
            approve ? QString() : reason, reviewer, now));
        EntryTable::recordChange(db, id, approve ? "approve" : "reject", reviewer, now);
        return liveOrFail(db, id);
    });
}

} // namespace velmora

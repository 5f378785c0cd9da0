// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "EntryBook.h"

#include "EntryRules.h"
#include "ServiceErrors.h"
#include "protocol/Limits.h"
#include "protocol/Values.h"
#include "store/Store.h"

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
NewEntryRow validEntry(EntryFields f)
{
    f.title = f.title.trimmed();
    f.notes = f.notes.trimmed();
    switch (checkDay(f.day, bangladeshToday())) {
    case DayCheck::Malformed:
        throw ServiceError(400, texts::badDay);
    case DayCheck::BeforeFirst:
        throw ServiceError(400, texts::dayTooEarly);
    case DayCheck::InFuture:
        throw ServiceError(400, texts::futureDay);
    case DayCheck::Ok:
        break;
    }
    const auto kind = Protocol::fromWire<Protocol::Kind>(f.kind.toStdString());
    if (!kind) {
        throw ServiceError(400, texts::badKind);
    }
    if (f.title.isEmpty()) {
        throw ServiceError(400, texts::noTitle);
    }
    if (characterCount(f.title) > maxTitleLength) {
        throw ServiceError(400, texts::titleTooLong);
    }
    if (Protocol::hasControlCharacters(f.title)) {
        throw ServiceError(400, texts::titleControl);
    }
    if (characterCount(f.notes) > maxNotesLength) {
        throw ServiceError(400, texts::notesTooLong);
    }
    if (hasNul(f.notes)) {
        throw ServiceError(400, texts::unreadableRequest);
    }
    const auto paisa = parseAmount(f.amount);
    if (!paisa) {
        throw ServiceError(400, texts::badAmount);
    }
    NewEntryRow e;
    e.day = f.day;
    e.kind = f.kind;
    e.title = f.title;
    e.notes = f.notes;
    e.amount = *paisa;
    // Income is on the books as soon as it is written; an expense waits for an administrator.
    e.status = Protocol::wireString(
        *kind == Protocol::Kind::Income ? Protocol::Status::Approved : Protocol::Status::Pending);
    return e;
}

// The live entry with `id`, checked against the version the client last saw
// and against who may change it.
EntryRow changeableEntry(QSqlDatabase &db, std::int64_t id, std::int64_t version, const QString &userName, bool admin)
{
    std::optional<EntryRow> e = EntryTable::live(db, id);
    if (!e) {
        throw ServiceError(404, texts::entryNotFound);
    }
    // Accountants change only what they wrote themselves.
    if (!admin && e->author != userName) {
        throw ServiceError(403, texts::noPermission);
    }
    if (e->version != version) {
        throw ServiceError(409, texts::entryChanged);
    }
    return *e;
}

// On PostgreSQL a concurrent writer can still win between the read and the
// update, which the updated row count reveals.
void guarded(bool updated)
{
    if (!updated) {
        throw ServiceError(409, texts::entryChanged);
    }
}

EntryRow liveOrFail(QSqlDatabase &db, std::int64_t id)
{
    auto e = EntryTable::live(db, id);
    if (!e) {
        throw StoreError("a changed entry cannot be read back");
    }
    return *e;
}

} // namespace

EntryBook::EntryBook(Store &store)
    : m_store(store)
{
}

void EntryBook::checkReason(const QString &reason)
{
    if (characterCount(reason) > maxReasonLength) {
        throw ServiceError(400, texts::reasonTooLong);
    }
    if (hasNul(reason)) {
        throw ServiceError(400, texts::unreadableRequest);
    }
}

NewEntryRow EntryBook::validated(const EntryFields &fields)
{
    return validEntry(fields);
}

EntryBook::Written EntryBook::create(const QString &author, const EntryFields &fields, const QString &requestId)
{
    NewEntryRow e = validEntry(fields);
    e.author = author;
    if (requestId.isEmpty() || requestId.size() > 100 || hasNul(requestId)) {
        throw ServiceError(400, texts::badRequestId);
    }
    const std::int64_t now = nowSeconds();
    return m_store.write([&](QSqlDatabase &db) {
        Written w;
        if (auto inserted = EntryTable::insert(db, e, requestId, now)) {
            w.status = 201;
            EntryTable::recordHistory(db, inserted->id, "create", author, now);
            w.entry = std::move(inserted);
            return w;
        }
        // The same request again (a retry after a lost reply): the entry exists already.
        const auto existing = EntryTable::idOfRequest(db, author, requestId);
        if (!existing) {
            throw StoreError("an entry conflicts on its request id but cannot be found");
        }
        w.status = 200;
        // A repeated request for an entry deleted since answers with the deletion's plain success.
        w.entry = EntryTable::live(db, *existing);
        return w;
    });
}

EntryRow EntryBook::edit(
    const QString &userName, bool admin, std::int64_t id, std::int64_t version, const EntryFields &fields)
{
    NewEntryRow e = validEntry(fields);
    const std::int64_t now = nowSeconds();
    return m_store.write([&](QSqlDatabase &db) {
        const EntryRow old = changeableEntry(db, id, version, userName, admin);
        if (old.kind != e.kind) {
            throw ServiceError(400, texts::kindFixed);
        }
        // An edited expense needs approval again, whoever edited it (validEntry set it so).
        guarded(EntryTable::edit(db, id, version, e, userName, now));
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
        const EntryRow e = changeableEntry(db, id, version, reviewer, true);
        const auto status = Protocol::fromWire<Protocol::Status>(e.status.toStdString());
        if (e.kind != Protocol::wireString(Protocol::Kind::Expense)
            || (status != Protocol::Status::Pending && status != Protocol::Status::Rejected)) {
            throw ServiceError(409, texts::notAwaitingReview);
        }
        guarded(EntryTable::review(db, id, version,
            Protocol::wireString(approve ? Protocol::Status::Approved : Protocol::Status::Rejected),
            approve ? QString() : reason, reviewer, now));
        EntryTable::recordChange(db, id, approve ? "approve" : "reject", reviewer, now);
        return liveOrFail(db, id);
    });
}

} // namespace velmora

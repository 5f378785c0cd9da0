// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "HeadBook.h"

#include "ServiceErrors.h"
#include "protocol/Amount.h"
#include "protocol/Limits.h"
#include "protocol/Values.h"
#include "protocol/Wire.h"
#include "store/Store.h"
#include "store/TrailTable.h"

#include <QDateTime>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

// Keeps the heads of account and their yearly budgets, and decides whether an entry may go under a
// head. What the client sent is checked first, without the database; what depends on stored rows
// is checked inside the m_store.write callback that also makes the change. That callback records
// one trail event per change, with the time taken just before it. Refusals are thrown as
// DomainError, so a refused change never reaches its trail record.
std::int64_t nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

// A name is one line of plain text: no control character at all, tab and line feed included.
bool hasAnyControl(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x20 || (u >= 0x7f && u <= 0x9f);
    });
}

// Turns a missing head into NotFound, for calls that name the head to act on. checkForEntry() does
// its own lookup, because there a missing head makes the entry Invalid instead.
HeadRow orFail(QSqlDatabase &db, std::int64_t id)
{
    std::optional<HeadRow> head = HeadTable::byId(db, id);
    if (!head) {
        throw DomainError(Failure::NotFound, texts::headNotFound);
    }
    return *head;
}

} // namespace

HeadBook::HeadBook(Store &store)
    : m_store(store)
{
}

// Fills only name, kind and order; id and active are left to create() and edit(), which know
// whether the head is new.
HeadRow HeadBook::validated(const HeadFields &fields)
{
    HeadRow head;
    // Trimmed before the checks, so a name of blanks alone counts as empty, and the length is
    // measured on the text that is stored. A tab or line feed at either end is dropped here; one
    // inside the name is refused below.
    head.name = fields.name.trimmed();
    if (head.name.isEmpty()) {
        throw DomainError(Failure::Invalid, texts::noHeadName);
    }
    if (Protocol::characterCount(head.name) > Protocol::maxHeadNameLength) {
        throw DomainError(Failure::Invalid, texts::headNameTooLong);
    }
    if (hasAnyControl(head.name)) {
        throw DomainError(Failure::Invalid, texts::headNameControl);
    }
    // edit() dereferences its own parse of this text without testing it, and relies on this check.
    if (!Protocol::fromWire<Protocol::HeadKind>(fields.kind.toStdString())) {
        throw DomainError(Failure::Invalid, texts::badHeadKind);
    }
    head.kind = fields.kind;
    if (fields.order && (*fields.order < -Protocol::maxHeadOrder || *fields.order > Protocol::maxHeadOrder)) {
        throw DomainError(Failure::Invalid, texts::badHeadOrder);
    }
    // An order left out becomes 0 for now: create() replaces it, and edit() refuses such fields
    // beforehand.
    head.order = fields.order.value_or(0);
    return head;
}

// Both ends are included. The year is taken in 64 bits so that setBudget() can test it before
// narrowing it to int.
bool HeadBook::isFiscalYear(std::int64_t year)
{
    return year >= Protocol::firstFiscalYear && year <= Protocol::lastFiscalYear;
}

// Zero written out in digits is answered here, and any other text gets parseAmount()'s answer.
// "0.05" has a zero whole part but not a zero fraction, so it goes on to parseAmount(), as do "0."
// and ".0", where one side of the point is empty.
std::optional<std::int64_t> HeadBook::budgetAmount(const QString &text)
{
    const QString typed = text.trimmed();
    const auto zeros = [](QStringView digits) {
        // all_of is true for an empty run, so emptiness is ruled out first.
        return !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) {
            return c == u'0' || c == QChar(0x09E6); // ০
        });
    };
    const qsizetype point = typed.indexOf(u'.');
    const QStringView whole = point < 0 ? QStringView(typed) : QStringView(typed).left(point);
    const QStringView fraction = point < 0 ? QStringView() : QStringView(typed).mid(point + 1);
    if (zeros(whole) && whole.size() <= Protocol::maxAmountIntegerDigits
        && (point < 0 || (zeros(fraction) && fraction.size() <= Protocol::maxAmountFractionDigits))) {
        return 0;
    }
    return Protocol::parseAmount(typed);
}

// `kept` is the head that may stay even when switched off. With head 7 off, an entry that keeps 7
// passes, while one with `kept` empty or 5 is refused, since an empty optional never equals a set
// one.
void HeadBook::checkForEntry(QSqlDatabase &db, const std::optional<std::int64_t> &head, const QString &kind,
    const std::optional<std::int64_t> &kept)
{
    if (!head) {
        return;
    }
    const std::optional<HeadRow> row = HeadTable::byId(db, *head);
    if (!row) {
        throw DomainError(Failure::Invalid, texts::headNotFound);
    }
    const auto headKind = Protocol::fromWire<Protocol::HeadKind>(row->kind.toStdString());
    const auto entryKind = Protocol::fromWire<Protocol::Kind>(kind.toStdString());
    // A kind that cannot be read, on either side, is refused as a mismatch; testing that first
    // keeps the dereferences valid.
    if (!headKind || !entryKind || !Protocol::headTakes(*headKind, *entryKind)) {
        throw DomainError(Failure::Invalid, texts::headKindMismatch);
    }
    // A switched-off head is not for new entries; those under it stay, and may be edited.
    if (!row->active && head != kept) {
        throw DomainError(Failure::Invalid, texts::headOff);
    }
}

std::vector<HeadRow> HeadBook::list()
{
    return m_store.read([](QSqlDatabase &db) { return HeadTable::all(db); });
}

HeadRow HeadBook::create(const QString &by, const HeadFields &fields)
{
    HeadRow head = validated(fields);
    const QString key = Protocol::headNameKey(head.name);
    const std::int64_t now = nowSeconds();
    return m_store.write([&](QSqlDatabase &db) {
        if (!fields.order) {
            // After every head there is.
            const std::vector<HeadRow> heads = HeadTable::all(db);
            // Takes the last row's order as the highest, so it depends on how HeadTable::all()
            // sorts. A last order of 4 gives 5; at maxHeadOrder the new head shares that order
            // with the last one.
            head.order = heads.empty() ? 1 : std::min<std::int64_t>(heads.back().order + 1, Protocol::maxHeadOrder);
        }
        const auto id = HeadTable::insert(db, head, key, now);
        // No id from the insert is reported as a name already taken.
        if (!id) {
            throw DomainError(Failure::Conflict, texts::headNameTaken);
        }
        head.id = *id;
        head.active = true;
        TrailTable::record(db, HeadEvent { Protocol::Action::headCreate, by, head.id, head.name, {}, {} }, now);
        return head;
    });
}

HeadRow HeadBook::edit(const QString &by, std::int64_t id, const HeadFields &fields)
{
    // validated() would turn a missing order into 0 and silently move the head, so an edit has to
    // state it.
    if (!fields.order) {
        throw DomainError(Failure::Invalid, texts::badHeadOrder);
    }
    HeadRow head = validated(fields);
    head.id = id;
    const QString key = Protocol::headNameKey(head.name);
    const std::int64_t now = nowSeconds();
    return m_store.write([&](QSqlDatabase &db) {
        const HeadRow old = orFail(db, id);
        // An edit never switches a head on or off; that is left to setActive().
        head.active = old.active;
        if (HeadTable::keyTaken(db, key, id)) {
            throw DomainError(Failure::Conflict, texts::headNameTaken);
        }
        // The entries under the head must still fit it.
        const auto kind = Protocol::fromWire<Protocol::HeadKind>(head.kind.toStdString());
        // A new kind that does not take income is refused as soon as one live income entry is
        // under the head, and likewise for expenses.
        for (const Protocol::Kind entryKind : { Protocol::Kind::Income, Protocol::Kind::Expense }) {
            if (!Protocol::headTakes(*kind, entryKind)
                && HeadTable::holdsLiveEntryOf(db, id, Protocol::wireString(entryKind))) {
                throw DomainError(Failure::Conflict, texts::headKindInUse);
            }
        }
        HeadTable::update(db, head, key);
        TrailTable::record(db, HeadEvent { Protocol::Action::headEdit, by, id, head.name, {}, {} }, now);
        return head;
    });
}

// The present state is not compared, so switching on a head that is already on still records an
// event.
HeadRow HeadBook::setActive(const QString &by, std::int64_t id, bool active)
{
    const std::int64_t now = nowSeconds();
    return m_store.write([&](QSqlDatabase &db) {
        HeadRow head = orFail(db, id);
        HeadTable::setActive(db, id, active);
        head.active = active;
        TrailTable::record(db,
            HeadEvent { active ? Protocol::Action::headOn : Protocol::Action::headOff, by, id, head.name, {}, {} },
            now);
        return head;
    });
}

std::vector<BudgetRow> HeadBook::budgets(int fiscalYear)
{
    return m_store.read([&](QSqlDatabase &db) { return HeadTable::budgets(db, fiscalYear); });
}

BudgetRow HeadBook::setBudget(const QString &by, std::int64_t head, std::int64_t fiscalYear, const QString &amount)
{
    if (!isFiscalYear(fiscalYear)) {
        throw DomainError(Failure::Invalid, texts::badFiscalYear);
    }
    const std::optional<std::int64_t> paisa = budgetAmount(amount);
    if (!paisa) {
        throw DomainError(Failure::Invalid, texts::badBudget);
    }
    const BudgetRow budget { head, int(fiscalYear), *paisa };
    const std::int64_t now = nowSeconds();
    return m_store.write([&](QSqlDatabase &db) {
        // Confirms that the head exists before its budget is written, and supplies the name for
        // the trail.
        const HeadRow row = orFail(db, head);
        HeadTable::setBudget(db, budget);
        TrailTable::record(
            db, HeadEvent { Protocol::Action::budgetSet, by, head, row.name, budget.fiscalYear, budget.amount }, now);
        return budget;
    });
}

} // namespace velmora

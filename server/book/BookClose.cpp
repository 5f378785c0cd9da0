// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "BookClose.h"

#include "EntryRules.h"
#include "ServiceErrors.h"
#include "protocol/Wire.h"
#include "store/Store.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

std::int64_t nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

[[noreturn]] void refuse(Failure failure, const QString &text)
{
    throw DomainError(failure, text.toStdString());
}

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A day the book can be closed through, or opened again after: a real day
// the book can hold entries of, not after today in Bangladesh.
void checkCloseDay(const QString &day)
{
    switch (checkDay(day, bangladeshToday())) {
    case DayCheck::Malformed:
    case DayCheck::BeforeFirst:
        refuse(Failure::Invalid, text(texts::closeBadDay));
    case DayCheck::InFuture:
        refuse(Failure::Invalid, text(texts::closeFutureDay));
    case DayCheck::Ok:
        break;
    }
}

} // namespace

BookClose::BookClose(Store &store)
    : m_store(store)
{
}

QString BookClose::bengaliNumber(std::int64_t n)
{
    QString out = QString::number(n);
    for (QChar &c : out) {
        if (c >= u'0' && c <= u'9') {
            c = QChar(u'০' + (c.unicode() - u'0'));
        }
    }
    return out;
}

QString BookClose::readableDay(const QString &day)
{
    // bn_BD's yMMMd ("d MMM, y") with its abbreviated month names, as the client writes a day.
    static const char16_t *const months[]
        = { u"জানু", u"ফেব", u"মার্চ", u"এপ্রি", u"মে", u"জুন", u"জুল", u"আগ", u"সেপ", u"অক্টো", u"নভে", u"ডিসে" };
    Protocol::DayText::Fields fields;
    if (!Protocol::DayText::parse(day, fields)) {
        return day;
    }
    return u"%1 %2, %3"_s.arg(
        bengaliNumber(fields.day), QString::fromUtf16(months[fields.month - 1]), bengaliNumber(fields.year));
}

void BookClose::requireOpen(QSqlDatabase &db, std::initializer_list<QString> days)
{
    CloseTable::lock(db);
    const std::optional<QString> closed = CloseTable::closedThrough(db);
    if (!closed) {
        return;
    }
    for (const QString &day : days) {
        if (day <= *closed) {
            refuse(Failure::Conflict, text(texts::dayClosed).arg(readableDay(*closed)));
        }
    }
}

BookClose::State BookClose::state()
{
    return m_store.read([](QSqlDatabase &db) {
        State state;
        state.items = CloseTable::all(db);
        if (!state.items.empty()) {
            state.closedThrough = state.items.front().day;
        }
        return state;
    });
}

CloseRow BookClose::close(const QString &admin, const QString &day)
{
    checkCloseDay(day);
    const std::int64_t now = nowSeconds();
    return m_store.write([&](QSqlDatabase &db) {
        CloseTable::lock(db);
        if (const std::optional<QString> closed = CloseTable::closedThrough(db); closed && day <= *closed) {
            refuse(Failure::Conflict, text(texts::closeNotLater).arg(readableDay(*closed)));
        }
        // The review comes first: a closed day holds no expense still awaiting it.
        if (const std::int64_t pending = CloseTable::pendingThrough(db, day); pending > 0) {
            refuse(Failure::Conflict, text(texts::closePending).arg(readableDay(day), bengaliNumber(pending)));
        }
        CloseRow row;
        row.action = QString::fromLatin1(Protocol::Action::close);
        row.day = day;
        row.actor = admin;
        row.at = now;
        row.seal = CloseTable::sealThrough(db, day);
        row.id = CloseTable::insert(db, row);
        return row;
    });
}

CloseRow BookClose::reopen(const QString &admin, const std::optional<QString> &day, const QString &reason)
{
    if (reason.trimmed().isEmpty()) {
        refuse(Failure::Invalid, text(texts::noReopenReason));
    }
    if (characterCount(reason) > maxReasonLength) {
        refuse(Failure::Invalid, text(texts::reasonTooLong));
    }
    if (reason.contains(QChar(u'\0'))) {
        refuse(Failure::Invalid, text(texts::unreadableRequest));
    }
    if (day) {
        checkCloseDay(*day);
    }
    const std::int64_t now = nowSeconds();
    return m_store.write([&](QSqlDatabase &db) {
        CloseTable::lock(db);
        const std::optional<QString> closed = CloseTable::closedThrough(db);
        if (!closed) {
            refuse(Failure::Conflict, text(texts::nothingClosed));
        }
        if (day && *day >= *closed) {
            refuse(Failure::Conflict, text(texts::reopenNotEarlier).arg(readableDay(*closed)));
        }
        CloseRow row;
        row.action = QString::fromLatin1(Protocol::Action::reopen);
        row.day = day;
        row.actor = admin;
        row.at = now;
        row.reason = reason;
        // The days that stay closed get a seal of their own, computed now.
        if (day) {
            row.seal = CloseTable::sealThrough(db, *day);
        }
        row.id = CloseTable::insert(db, row);
        return row;
    });
}

bool BookClose::sealsIntact()
{
    return m_store.read([](QSqlDatabase &db) { return sealsIntact(db); });
}

bool BookClose::sealsIntact(QSqlDatabase &db)
{
    // The seals in force: a close adds one; a re-open drops those of the days
    // it opened and adds the fresh one of the days that stay closed. Those
    // left have covered closed days ever since they were made.
    std::vector<CloseRow> closes = CloseTable::all(db);
    std::vector<const CloseRow *> inForce;
    for (auto it = closes.rbegin(); it != closes.rend(); ++it) {
        while (!inForce.empty() && (!it->day || *inForce.back()->day > *it->day)) {
            inForce.pop_back();
        }
        if (it->day) {
            if (!it->seal) {
                return false;
            }
            inForce.push_back(&*it);
        }
    }
    if (inForce.empty()) {
        return true;
    }
    const std::vector<CloseTable::DaySeal> byDay = CloseTable::sealsByDay(db, *inForce.back()->day);
    // Both lists are in day order: walk them together.
    auto day = byDay.begin();
    Seal through;
    for (const CloseRow *row : inForce) {
        while (day != byDay.end() && day->day <= *row->day) {
            through = day->seal;
            ++day;
        }
        if (through != *row->seal) {
            return false;
        }
    }
    return true;
}

} // namespace velmora

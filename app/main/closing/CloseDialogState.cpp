// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "CloseDialogState.h"

#include "ControllerText.h"

#include "cash_api/CashApi.h"
#include "cash_api/Failure.h"
#include "cash_api/Records.h"
#include "format/BengaliFormat.h"
#include "format/Format.h"
#include "ledger/CashTotals.h"
#include "protocol/DayText.h"
#include "protocol/Wire.h"

#include <QVariantMap>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString readable(QDate day)
{
    return Format::readableDay(Protocol::dayString(day));
}

// A figure of the seal, or nothing when the record does not hold one as a whole number.
std::optional<qint64> sealFigure(const Record &seal, const char *key)
{
    const auto found = seal.find(key);
    if (found == seal.end() || !found->is_number_integer()) {
        return std::nullopt;
    }
    return found->get<qint64>();
}

// The seal of the close through `day` among the closes, newest first: the newest close of that day.
std::optional<Record> sealOf(const RecordList &items, QDate day)
{
    const std::string dayText = Protocol::dayString(day).toStdString();
    for (const Record &item : items) {
        if (Records::text(item, Protocol::Key::action) == QLatin1StringView(Protocol::Action::close)
            && Records::text(item, Protocol::Key::day) == QString::fromStdString(dayText)) {
            return item;
        }
    }
    return std::nullopt;
}

} // namespace

CloseDialogState::CloseDialogState(CashApi *api, EntryList entries, QDate closedThrough, QDate today, QObject *parent)
    : ModalState(QStringLiteral("CloseDialog.qml"), parent)
    , m_api(api)
    , m_entries(std::move(entries))
    , m_closedThrough(closedThrough)
    , m_firstDay(closedThrough.isValid() ? std::min(closedThrough.addDays(1), today) : Protocol::firstEntryDay())
    , m_lastDay(today)
    , m_day(m_lastDay)
{
    countPending();
}

QString CloseDialogState::title() const
{
    return done() ? ControllerText::bookClosedTitle : ControllerText::closeBookTitle;
}

QString CloseDialogState::message() const
{
    if (done()) {
        return ControllerText::bookClosedLine.arg(readable(m_day));
    }
    QString line = ControllerText::closeLine;
    if (m_closedThrough.isValid()) {
        line += QLatin1Char(' ') + ControllerText::closedSoFar.arg(readable(m_closedThrough));
    }
    return line;
}

QString CloseDialogState::dayText() const
{
    return readable(m_day);
}

void CloseDialogState::setDay(QDate day)
{
    if (m_busy || done() || !day.isValid()) {
        return;
    }
    day = std::clamp(day, m_firstDay, m_lastDay);
    if (day != m_day) {
        m_day = day;
        countPending();
        Q_EMIT changed();
    }
}

void CloseDialogState::countPending()
{
    // Counted as the ledger counts: every expense of the list held that waits.
    try {
        m_pendingCount = int(CashTotals::calculateDays(m_entries, QDate(1, 1, 1), m_day).pendingCount);
    } catch (const RecordError &) {
        m_pendingCount = 0;
    }
}

QString CloseDialogState::pendingText() const
{
    return m_pendingCount > 0 ? ControllerText::pendingBlocksClose.arg(BengaliFormat::count(m_pendingCount))
                              : ControllerText::nothingPending;
}

QVariantList CloseDialogState::sealRows() const
{
    QVariantList rows;
    if (!m_seal) {
        return rows;
    }
    const auto row = [&](const QString &label, const QString &value) {
        rows.append(QVariantMap { { u"label"_s, label }, { u"value"_s, value } });
    };
    const auto money = [&](const char *key) {
        const auto figure = sealFigure(*m_seal, key);
        return figure ? Format::money(*figure) : QString();
    };
    const auto count = sealFigure(*m_seal, Protocol::Key::count);
    row(ControllerText::sealCount, count ? BengaliFormat::count(*count) : QString());
    row(ControllerText::sealIncome, money(Protocol::Key::income));
    row(ControllerText::sealExpense, money(Protocol::Key::expense));
    row(ControllerText::sealBalance, money(Protocol::Key::balance));
    return rows;
}

QCoro::Task<> CloseDialogState::confirmTask()
{
    if (m_busy || m_closed || !m_api || !isOpen()) {
        co_return;
    }
    m_busy = true;
    m_error.reset();
    Q_EMIT changed();

    // Closed meanwhile (Escape, a click outside): the close still happens on
    // the service, and the ledger shows it at the refresh that follows.
    QPointer<CloseDialogState> self = this;
    QPointer<CashApi> api = m_api;
    std::optional<QString> failure;
    std::optional<Record> seal;
    try {
        const Json reply = co_await m_api->closeBook(m_day);
        if (self) {
            m_closed = true;
        }
        // The seal as the service keeps it: in the reply when it sends it,
        // else in the list of closes.
        if (reply.is_object() && reply.contains(Protocol::Key::count)) {
            seal = reply;
        } else if (self && api) {
            const auto closes = co_await api->closes();
            if (closes) {
                seal = sealOf(closes->items, m_day);
            }
        }
    } catch (...) {
        failure = Failure::requestTextOf(std::current_exception());
    }
    if (!self) {
        co_return;
    }
    m_busy = false;
    if (m_closed) {
        // Closed, even when its seal could not be fetched: the figures stay empty then.
        m_seal = seal.value_or(Json::object());
    } else if (isOpen()) {
        m_error = std::move(failure);
    }
    Q_EMIT changed();
}

void CloseDialogState::confirm()
{
    confirmTask();
}

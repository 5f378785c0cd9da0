// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "ReopenDialogState.h"

#include "ControllerText.h"

#include "cash_api/CashApi.h"
#include "cash_api/Failure.h"
#include "format/Format.h"
#include "protocol/DayText.h"
#include "protocol/Limits.h"

#include <QVariantMap>

#include <algorithm>

using namespace Qt::StringLiterals;

// Runs the dialog that opens a closed book again, from the choice of extent and day to the request
// and its outcome. The constructor fixes the selectable range: a book closed through 10 March
// offers days up to 9 March, and one closed through the first entry day gets a range of that
// single day. The setters keep the input within that range and hold extent and day still while a
// request runs. Confirming checks the reason, sends the request once, then either closes the
// dialog with true or keeps it open with the failure's text.
ReopenDialogState::ReopenDialogState(CashApi *api, QDate closedThrough, QObject *parent)
    : ModalState(QStringLiteral("ReopenDialog.qml"), parent)
    , m_api(api)
    , m_closedThrough(closedThrough)
    , m_firstDay(Protocol::firstEntryDay())
    , m_lastDay(std::max(closedThrough.addDays(-1), m_firstDay))
    , m_day(m_lastDay)
{
}

QString ReopenDialogState::message() const
{
    return ControllerText::reopenLine.arg(Format::readableDay(Protocol::dayString(m_closedThrough)));
}

QVariantList ReopenDialogState::extentOptions()
{
    return {
        QVariantMap { { u"text"_s, ControllerText::reopenFully }, { u"value"_s, u"fully"_s } },
        QVariantMap { { u"text"_s, ControllerText::reopenAfterDay }, { u"value"_s, u"day"_s } },
    };
}

QString ReopenDialogState::extent() const
{
    return m_fully ? u"fully"_s : u"day"_s;
}

void ReopenDialogState::setFully(bool fully)
{
    // A book closed through its very first day has no earlier day to stay closed through.
    if (m_busy || fully == m_fully || (!fully && m_closedThrough <= m_firstDay)) {
        return;
    }
    m_fully = fully;
    Q_EMIT changed();
}

QString ReopenDialogState::dayText() const
{
    return Format::readableDay(Protocol::dayString(m_day));
}

void ReopenDialogState::setDay(QDate day)
{
    if (m_busy || !day.isValid()) {
        return;
    }
    // The clamp needs its bounds in order, which the constructor ensures by never letting the last
    // day fall before the first.
    day = std::clamp(day, m_firstDay, m_lastDay);
    if (day != m_day) {
        m_day = day;
        Q_EMIT changed();
    }
}

void ReopenDialogState::setReasonInput(const QString &text)
{
    if (text != m_reasonInput) {
        m_reasonInput = text;
        Q_EMIT reasonInputChanged();
    }
}

QCoro::Task<> ReopenDialogState::confirmTask()
{
    if (m_busy || !m_api || !isOpen()) {
        co_return;
    }
    // Blankness is judged on a trimmed copy but length on the raw text, because the raw text is
    // what gets sent. Blankness is tested first, so 600 spaces report a missing reason, not a long
    // one; 500 characters pass and 501 fail.
    m_reasonError = m_reasonInput.trimmed().isEmpty()               ? ControllerText::noReason
        : Protocol::characterCount(m_reasonInput) > maxReasonLength ? ControllerText::reasonTooLong
                                                                    : QString();
    if (!m_reasonError.isEmpty()) {
        Q_EMIT changed();
        co_return;
    }
    m_busy = true;
    m_error.reset();
    Q_EMIT changed();

    // The dialog can be deleted while the request is awaited, so no member may be touched after it
    // until this guarded pointer has been checked.
    QPointer<ReopenDialogState> self = this;
    std::optional<QString> failure;
    try {
        co_await m_api->reopenBook(m_fully ? std::nullopt : std::optional(m_day), m_reasonInput);
    } catch (...) {
        failure = Failure::requestTextOf(std::current_exception());
    }
    if (!self) {
        co_return;
    }
    // Recorded before the open check, so bookReopened() is right even when the dialog was closed
    // during the request.
    m_reopened = !failure;
    if (!isOpen()) {
        co_return;
    }
    m_busy = false;
    if (!failure) {
        Q_EMIT changed();
        requestClose(true);
        co_return;
    }
    m_error = std::move(failure);
    Q_EMIT changed();
}

void ReopenDialogState::confirm()
{
    // The task may be dropped: a QCoro task starts at once and runs on without its handle.
    confirmTask();
}

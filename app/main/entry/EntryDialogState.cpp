// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "EntryDialogState.h"

#include "ControllerText.h"

#include "cash_api/Failure.h"
#include "cash_api/CashApi.h"
#include "cash_api/Records.h"
#include "cash_api/RequestId.h"
#include "format/Format.h"
#include "heads/ControllerText.h"
#include "heads/HeadsState.h"
#include "protocol/Amount.h"
#include "protocol/DayText.h"
#include "protocol/Limits.h"
#include "protocol/Today.h"
#include "protocol/Values.h"
#include "protocol/Wire.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Turns an entry, or nothing, into editable inputs, checks them and sends them to the service. The
// constructor fills the inputs once; the setters then change them and signal only real changes,
// while the setters for day, kind and head refuse to act during a save. The chosen kind decides
// which heads are offered, and the closed day decides where a new entry may start. saveTask
// validates, builds the request with body and either asks the dialog to close or keeps it open
// with the failure's text.
const QString expenseKind = Protocol::wireString(Protocol::Kind::Expense);
const QString incomeKind = Protocol::wireString(Protocol::Kind::Income);

} // namespace

QVariantList EntryDialogState::kindOptions()
{
    return {
        QVariantMap { { u"text"_s, ControllerText::expenseKind }, { u"value"_s, expenseKind } },
        QVariantMap { { u"text"_s, ControllerText::incomeKind }, { u"value"_s, incomeKind } },
    };
}

EntryDialogState::EntryDialogState(CashApi *api, std::optional<Record> entry, QDate initialDay, QObject *parent)
    : ModalState(QStringLiteral("EntryDialog.qml"), parent)
    , m_api(api)
    , m_entry(std::move(entry))
{
    // Reading a bad record throws RecordError out of the constructor, so a half-filled dialog is
    // never shown; editEntryTask catches it and shows its text instead.
    if (m_entry) {
        const Record &record = *m_entry;
        m_day = Records::day(record);
        // A kind that is present is taken as it is; a missing one is an expense.
        m_kind = record.contains(Protocol::Key::kind) && !record.at(Protocol::Key::kind).is_null()
            ? Records::strictText(record, Protocol::Key::kind)
            : expenseKind;
        m_titleInput = Records::strictText(record, Protocol::Key::title);
        m_notesInput = Records::strictText(record, Protocol::Key::notes);
        m_amountInput = Records::editAmount(record);
        // A "head" that is no head's id cannot be opened, as a day that is no day.
        if (const qint64 head = Records::head(record); head != 0) {
            // m_head follows the user's choice while m_entryHead stays as opened, so the drop-down
            // can go on offering the entry's own head after another was chosen. An id of 0 leaves
            // both unset.
            m_entryHead = head;
            m_head = head;
        }
    } else {
        m_day = initialDay;
        m_kind = expenseKind;
    }
    // Made once per opening, so a save repeated after a failure sends the same identifier. An edit
    // gets one too, but body sends it only for a new entry.
    m_id = RequestId::generate();
}

QString EntryDialogState::validateTitle(const QString &text)
{
    // A text of spaces alone counts as missing, because body trims the title before sending it.
    return text.trimmed().isEmpty() ? ControllerText::noTitle : QString();
}

QString EntryDialogState::validateAmount(const QString &text)
{
    // The service reads the amount with the same rule: what passes here is
    // what it accepts.
    if (!Protocol::parseAmount(text)) {
        return ControllerText::badAmount;
    }
    return {};
}

QString EntryDialogState::dialogTitle() const
{
    return editing() ? ControllerText::editEntry : ControllerText::newEntry;
}

void EntryDialogState::setKind(const QString &kind)
{
    // Besides a locked kind this refuses any text that is neither of the two wire kinds, so m_kind
    // can only be changed to a value the service knows.
    if (!kindEnabled() || (kind != expenseKind && kind != incomeKind) || kind == m_kind) {
        return;
    }
    m_kind = kind;
    // A head of the other kind does not fit: the entry goes under none.
    if (m_head && m_heads) {
        const Head *chosen = m_heads->list().byId(*m_head);
        const std::optional<Protocol::Kind> entryKind = Protocol::fromWire<Protocol::Kind>(m_kind.toStdString());
        // A head that has left the list is dropped too. For example, a new expense under a head
        // that fits only expenses loses that head when the kind becomes income.
        if (!chosen || !entryKind || !chosen->fits(*entryKind)) {
            m_head.reset();
        }
    }
    Q_EMIT changed();
}

void EntryDialogState::setHeads(HeadsState *heads)
{
    // The old list is disconnected first, or its changes would go on redrawing this dialog after
    // it was replaced.
    if (m_heads) {
        disconnect(m_heads, nullptr, this, nullptr);
    }
    m_heads = heads;
    if (m_heads) {
        connect(m_heads, &HeadsState::changed, this, &EntryDialogState::changed);
    }
    Q_EMIT changed();
}

bool EntryDialogState::headShown() const
{
    return m_heads && m_heads->available();
}

QVariantList EntryDialogState::headOptions() const
{
    const auto option = [](const QString &text, const QString &value) {
        return QVariantMap { { u"text"_s, text }, { u"value"_s, value } };
    };
    QVariantList options { option(HeadText::none, QString()) };
    if (!headShown()) {
        return options;
    }
    const std::optional<Protocol::Kind> entryKind = Protocol::fromWire<Protocol::Kind>(m_kind.toStdString());
    bool entryHeadListed = false;
    for (const Head &item : m_heads->list().heads()) {
        // The entry's own head is listed even if it is switched off or does not fit the kind. With
        // the entry under 7 (switched off), 4 active and fitting, and 5 active but of the other
        // kind, the values are "", "4" and "7", the heads in the list's own order.
        const bool entrysOwn = m_entryHead && item.id == *m_entryHead;
        // A switched-off head is offered to no new choice, but the entry that
        // stands under it keeps it and shows it.
        if (entrysOwn || (item.active && entryKind && item.fits(*entryKind))) {
            options.append(option(
                item.active ? item.name : ControllerText::headSwitchedOff.arg(item.name), QString::number(item.id)));
            entryHeadListed = entryHeadListed || entrysOwn;
        }
    }
    // An own head that the list no longer holds is added last, so the drop-down still has a choice
    // that matches the value head returns.
    if (m_entryHead && !entryHeadListed) {
        options.append(option(m_heads->list().nameOf(*m_entryHead), QString::number(*m_entryHead)));
    }
    return options;
}

QString EntryDialogState::head() const
{
    return m_head ? QString::number(*m_head) : QString();
}

void EntryDialogState::setHead(const QString &value)
{
    if (m_busy || value == head()) {
        return;
    }
    if (value.isEmpty()) {
        m_head.reset();
        Q_EMIT changed();
        return;
    }
    // Only a value now on offer is accepted; any other is ignored without a signal. This also
    // means the number conversion below only sees ids that headOptions wrote itself.
    for (const QVariant &offered : headOptions()) {
        if (offered.toMap().value(u"value"_s).toString() == value) {
            m_head = value.toLongLong();
            Q_EMIT changed();
            return;
        }
    }
}

QString EntryDialogState::dayText() const
{
    return Format::readableDay(Protocol::dayString(m_day));
}

void EntryDialogState::setDay(QDate day)
{
    if (m_busy || !day.isValid() || day == m_day) {
        return;
    }
    m_day = day;
    Q_EMIT changed();
}

void EntryDialogState::setClosedThrough(QDate day)
{
    if (day == m_closedThrough) {
        return;
    }
    m_closedThrough = day;
    // An edit keeps its entry's day: its card is enabled only for an open day.
    if (!editing() && m_closedThrough.isValid() && m_day <= m_closedThrough) {
        // A new entry moves to the day after the close, but not past today in Bangladesh. Closed
        // through the 10th with today the 15th, an entry on the 8th moves to the 11th; closed
        // through the 15th, the 16th is capped to the 15th.
        m_day = std::min(m_closedThrough.addDays(1), Protocol::bangladeshToday());
    }
    Q_EMIT changed();
}

QDate EntryDialogState::firstDay() const
{
    const QDate first = Protocol::firstEntryDay();
    // A close that lies before the first entry day does not move the start: the later of the two
    // limits counts.
    return m_closedThrough.isValid() && m_closedThrough >= first ? m_closedThrough.addDays(1) : first;
}

void EntryDialogState::setTitleInput(const QString &text)
{
    if (text != m_titleInput) {
        m_titleInput = text;
        Q_EMIT titleInputChanged();
    }
}

void EntryDialogState::setAmountInput(const QString &text)
{
    if (text != m_amountInput) {
        m_amountInput = text;
        Q_EMIT amountInputChanged();
    }
}

void EntryDialogState::setNotesInput(const QString &text)
{
    if (text != m_notesInput) {
        m_notesInput = text;
        Q_EMIT notesInputChanged();
    }
}

QString EntryDialogState::saveLabel() const
{
    return m_busy ? ControllerText::saving : ControllerText::save;
}

int EntryDialogState::titleLimit() const
{
    return int(Protocol::maxTitleLength);
}

int EntryDialogState::notesLimit() const
{
    return int(Protocol::maxNotesLength);
}

Json EntryDialogState::body() const
{
    Json body = Json::object();
    body[Protocol::Key::day] = Protocol::dayString(m_day).toStdString();
    body[Protocol::Key::kind] = m_kind.toStdString();
    body[Protocol::Key::title] = m_titleInput.trimmed().toStdString();
    body[Protocol::Key::notes] = m_notesInput.trimmed().toStdString();
    body[Protocol::Key::amount] = m_amountInput.trimmed().toStdString();
    if (m_entry) {
        const Record &record = *m_entry;
        // The id and version go back exactly as they were read, whatever their JSON type; a
        // missing one is sent as null.
        body[Protocol::Key::id] = record.contains(Protocol::Key::id) ? record.at(Protocol::Key::id) : Json();
        body[Protocol::Key::version]
            = record.contains(Protocol::Key::version) ? record.at(Protocol::Key::version) : Json();
    } else {
        body[Protocol::Key::requestId] = m_id.toStdString();
    }
    // Only to a service that keeps heads; null takes an entry out of its head.
    if (headShown()) {
        body[Protocol::Key::head] = m_head ? Json(*m_head) : Json();
    }
    return body;
}

void EntryDialogState::save()
{
    saveTask();
}

QCoro::Task<> EntryDialogState::saveTask()
{
    if (!isOpen()) {
        co_return;
    }
    // Both inputs are checked before anything returns, so both errors show together and an old
    // error disappears once its text passes.
    m_titleError = validateTitle(m_titleInput);
    m_amountError = validateAmount(m_amountInput);
    Q_EMIT changed();
    // A second press during a save still refreshes the errors but sends nothing, as m_busy stays
    // set until the reply has been handled.
    if (!m_titleError.isEmpty() || !m_amountError.isEmpty() || m_busy || !m_api) {
        co_return;
    }
    m_busy = true;
    m_error.clear();
    Q_EMIT changed();

    // The dialog can be destroyed or closed while the request runs. The guard has to be tested
    // before isOpen, which would otherwise be called on a destroyed object.
    QPointer<EntryDialogState> self = this;
    const QString endpoint = editing() ? u"edit"_s : u"entries"_s;
    QString failure;
    bool done = false;
    try {
        co_await m_api->request(endpoint, body());
        done = true;
    } catch (...) {
        // The text is made here because the current exception is only available inside the
        // handler; it is kept in a local until the dialog is known to be still open.
        failure = Failure::requestTextOf(std::current_exception());
    }
    if (!self || !isOpen()) {
        co_return;
    }
    if (done) {
        m_busy = false;
        Q_EMIT changed();
        requestClose(true);
        co_return;
    }
    // The inputs are left untouched, so the user can correct them or save again.
    m_error = failure;
    m_busy = false;
    Q_EMIT changed();
}

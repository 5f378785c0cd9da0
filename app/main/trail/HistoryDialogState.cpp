// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "HistoryDialogState.h"

#include "ControllerText.h"
#include "components/ControllerText.h"

#include "format/BengaliFormat.h"
#include "cash_api/ApiFailure.h"
#include "cash_api/CashApi.h"
#include "cash_api/Records.h"
#include "format/Format.h"
#include "protocol/Wire.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

namespace Action = Protocol::Action;

// An empty text would vanish from "old → new": it shows as a dash.
QString shown(const QString &text)
{
    // Only the displayed text is replaced: changesBetween() compares the values before they pass
    // through here.
    return text.isEmpty() ? u"—"_s : text;
}

// A day that raises Failure while being made readable is shown as its stored text, so one bad
// value does not cost the reader the other rows.
QString dayShown(const Record &state)
{
    try {
        return Format::readableDay(Records::text(state, Protocol::Key::day));
    } catch (const Failure &) {
        return Records::text(state, Protocol::Key::day);
    }
}

// Falls back to the stored text in the same way as dayShown().
QString amountShown(const Record &state)
{
    try {
        return Format::money(Records::amount(state));
    } catch (const Failure &) {
        return Records::text(state, Protocol::Key::amount);
    }
}

// What an edit changed, field by field, in the entry dialog's order.
QStringList changesBetween(const Record &before, const Record &after)
{
    QStringList out;
    // Day and amount arrive in their displayed form, so two stored values that display alike count
    // as no change. Notes going from "rent" to empty give the label followed by "rent → —".
    const auto compare = [&out](const QString &label, const QString &old, const QString &now) {
        if (old != now) {
            out.append(label + u": "_s + shown(old) + u" → "_s + shown(now));
        }
    };
    compare(ControllerText::dayField, dayShown(before), dayShown(after));
    compare(ControllerText::titleField, Records::text(before, Protocol::Key::title), Records::text(after, Protocol::Key::title));
    compare(ControllerText::amountField, amountShown(before), amountShown(after));
    compare(
        ControllerText::notesField, Records::text(before, Protocol::Key::notes), Records::text(after, Protocol::Key::notes));
    return out;
}

} // namespace

HistoryDialogState::HistoryDialogState(CashApi *api, qint64 entryId, QString entryTitle, QObject *parent)
    : ModalState(QStringLiteral("HistoryDialog.qml"), parent)
    , m_api(api)
    , m_entryId(entryId)
    , m_entryTitle(std::move(entryTitle))
{
}

QString HistoryDialogState::actionText(const QString &action)
{
    if (action == QLatin1StringView(Action::create)) {
        return ControllerText::created;
    }
    if (action == QLatin1StringView(Action::edit)) {
        return ControllerText::edited;
    }
    if (action == QLatin1StringView(Action::approve)) {
        return ControllerText::approvedBy;
    }
    if (action == QLatin1StringView(Action::reject)) {
        return ControllerText::rejectedBy;
    }
    if (action == QLatin1StringView(Action::remove)) {
        return ControllerText::deleted;
    }
    return action;
}

QVariantList HistoryDialogState::rowsOf(const RecordList &states)
{
    QVariantList rows;
    // The states come oldest first, so walking backwards puts the newest on top while states[i -
    // 1] is still the state just before. For create, edit A, edit B the rows are B against A, A
    // against create, then create.
    for (qsizetype i = states.size() - 1; i >= 0; --i) {
        const Record &state = states[i];
        const QString action = Records::text(state, Protocol::Key::action);
        QStringList changes;
        // The oldest state has nothing to be compared with, so an edit at index 0 gets an empty
        // change list.
        if (action == QLatin1StringView(Action::edit) && i > 0) {
            changes = changesBetween(states[i - 1], state);
        }
        QString reason;
        if (action == QLatin1StringView(Action::reject)) {
            reason = Records::text(state, Protocol::Key::rejectionReason);
        }
        const QDateTime at = QDateTime::fromString(Records::text(state, Protocol::Key::at), Qt::ISODate);
        // The reason's label is added only when there is a reason; otherwise the row would show a
        // label with nothing behind it.
        rows.append(QVariantMap { { u"when"_s, BengaliFormat::bangladeshTime(at) },
            { u"who"_s, shown(Records::text(state, Protocol::Key::by)) }, { u"what"_s, actionText(action) },
            { u"changes"_s, changes }, { u"reason"_s, reason.isEmpty() ? QString() : ControllerText::reason.arg(reason) } });
    }
    return rows;
}

QCoro::Task<> HistoryDialogState::load()
{
    // A second call during a fetch does nothing, and neither does a call after the service client
    // is gone, which the QPointer then reports as null.
    if (m_loading || !m_api) {
        co_return;
    }
    QPointer<HistoryDialogState> self = this;
    m_loading = true;
    m_errorText.clear();
    // Emitted before the wait so that the view can show the loading state; rows from an earlier
    // load stay until the fetch ends.
    Q_EMIT changed();
    QString failure;
    QVariantList rows;
    try {
        // A Failure thrown by rowsOf() is caught here too, and rows then stays empty.
        rows = rowsOf(co_await m_api->history(m_entryId));
    } catch (const Failure &f) {
        failure = f.text();
    }
    // The dialog may be destroyed while the fetch runs. Up to this check only locals, which live
    // in the coroutine, may be touched.
    if (!self) {
        co_return;
    }
    m_loading = false;
    m_errorText = failure;
    m_rows = rows;
    Q_EMIT changed();
}

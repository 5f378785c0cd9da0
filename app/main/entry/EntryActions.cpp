// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "EntryActions.h"

#include "ControllerText.h"
#include "shell/CashHomeState.h"
#include "shell/DialogAnswer.h"
#include "EntryTile.h"
#include "heads/HeadsState.h"
#include "cash_api/Records.h"
#include "format/Format.h"
#include "protocol/DayText.h"
#include "protocol/Values.h"
#include "protocol/Wire.h"

#include <QPointer>

namespace {

// The "id" and "version" of an entry, copied unchanged, as a change request's body starts.
Json entryKeys(const Record &entry)
{
    // A key the entry lacks goes into the body as null instead of being left out, so both keys are
    // there whatever the record holds.
    Json body = Json::object();
    for (const char *key : { Protocol::Key::id, Protocol::Key::version }) {
        const auto found = entry.find(key);
        body[key] = found != entry.end() ? *found : Json();
    }
    return body;
}

std::optional<Record> entryOf(const QVariant &entry)
{
    // A variant holding anything else, such as the default one of a call without an argument,
    // gives nothing. editEntry takes that as a new entry; the other actions then do nothing.
    if (!entry.canConvert<EntryRecord>()) {
        return std::nullopt;
    }
    return entry.value<EntryRecord>().record;
}

} // namespace

// The home controller is this object's parent, so the reference to it holds as long as the actions
// live. Nothing is cached here: busy and admin ask the controller on each read, and its signals
// are passed on so that bindings read them again.
EntryActions::EntryActions(CashHomeState &home)
    : QObject(&home)
    , m_home(home)
{
    connect(&home, &CashHomeState::busyChanged, this, &EntryActions::busyChanged);
    connect(&home, &CashHomeState::screenChanged, this, &EntryActions::adminChanged);
}

bool EntryActions::busy() const
{
    return m_home.busy();
}

bool EntryActions::admin() const
{
    return m_home.admin();
}

void EntryActions::editEntry(const QVariant &entry)
{
    editEntryTask(entryOf(entry));
}

QCoro::Task<> EntryActions::editEntryTask(std::optional<Record> entry)
{
    if (m_home.disposed()) {
        co_return;
    }
    EntryDialogState *dialog = nullptr;
    try {
        // If the constructor throws, the language frees the object, and nothing has been opened
        // yet: the handler only has to show the text.
        dialog = new EntryDialogState(m_home.api(), std::move(entry), m_home.ledger()->selectedDay(), this);
        dialog->setClosedThrough(m_home.closedThrough());
    } catch (const RecordError &failure) {
        // An entry whose day or texts cannot be read cannot be opened for editing.
        m_home.notice(failure.text());
        co_return;
    }
    // This object is the home controller's child, so both can be gone when the wait below ends.
    // The local guard is therefore tested before any member is used.
    QPointer<CashHomeState> home = &m_home;
    dialog->setHeads(m_home.heads());
    m_home.openDialog(dialog);
    // The heads another administrator changed meanwhile: the drop-down
    // follows them as they come. Not run: the dialog is open, nothing waits.
    if (m_home.heads()->available()) {
        m_home.heads()->fetchQuietly();
    }
    // A dialog that is not open after openDialog counts as not saved, without waiting for an
    // answer.
    const bool saved = dialog->isOpen() ? co_await DialogAnswer(dialog) : false;
    if (!home || home->disposed()) {
        co_return;
    }
    // Taken from the dialog, not from the ledger: the user may have picked another day before
    // saving.
    const QDate day = dialog->day();
    dialog->deleteAfterDialog();
    if (saved) {
        // An entry saved on a day outside the period shown would vanish from
        // sight: say on which day it went.
        if (!m_home.ledger()->shows(day)) {
            m_home.notice(ControllerText::savedOnAnotherDay.arg(Format::readableDay(Protocol::dayString(day))));
        }
        co_await m_home.run([this]() { return m_home.refresh(); });
    }
}

void EntryActions::deleteEntry(const QVariant &entry)
{
    if (auto record = entryOf(entry)) {
        // QCoro starts a task at once and lets it run on after the returned object is dropped, so
        // the question stays open when this call returns.
        deleteEntryTask(std::move(*record));
    }
}

void EntryActions::decide(const QVariant &entry, bool approve)
{
    if (auto record = entryOf(entry)) {
        decideTask(std::move(*record), approve);
    }
}

void EntryActions::showHistory(const QVariant &entry)
{
    if (auto record = entryOf(entry)) {
        showHistoryTask(std::move(*record));
    }
}

QCoro::Task<> EntryActions::showHistoryTask(Record entry)
{
    if (m_home.disposed()) {
        co_return;
    }
    const auto id = entry.find(Protocol::Key::id);
    // A missing id, or one that is a text such as "12", ends the task with no dialog.
    if (id == entry.end() || !id->is_number_integer()) {
        co_return;
    }
    auto *dialog
        = new HistoryDialogState(m_home.api(), id->get<qint64>(), Records::text(entry, Protocol::Key::title), this);
    QPointer<HistoryDialogState> held = dialog;
    m_home.openDialog(dialog);
    dialog->load();
    if (dialog->isOpen()) {
        co_await DialogAnswer(dialog);
    }
    // Only the local guard is used after the wait: the dialog is this object's child and may have
    // been destroyed with it.
    if (held) {
        held->deleteAfterDialog();
    }
}

QCoro::Task<std::optional<QString>> EntryActions::confirm(ConfirmDialogState *dialog)
{
    QPointer<CashHomeState> home = &m_home;
    m_home.openDialog(dialog);
    const bool confirmed = dialog->isOpen() ? co_await DialogAnswer(dialog) : false;
    if (!home) {
        co_return std::nullopt;
    }
    // The reason lives only as long as this one question.
    const QString reason = dialog->reasonInput();
    dialog->deleteAfterDialog();
    if (!confirmed || m_home.disposed()) {
        co_return std::nullopt;
    }
    // Confirmed without a typed reason, this is an empty text inside a set optional. Callers must
    // test the optional, not the text, to tell it from a refusal.
    co_return reason;
}

QCoro::Task<> EntryActions::deleteEntryTask(Record entry)
{
    if (m_home.disposed()) {
        co_return;
    }
    if (!co_await confirm(ConfirmDialogState::deletion(this))) {
        co_return;
    }
    // The keys come from the record the question was asked about, so the version sent is the one
    // on the card that was pressed.
    auto action = changeAndRefresh(Protocol::Endpoint::remove, entryKeys(entry));
    co_await m_home.run(std::move(action));
}

QCoro::Task<> EntryActions::decideTask(Record entry, bool approve)
{
    if (m_home.disposed()) {
        co_return;
    }
    const std::optional<QString> reason = co_await confirm(ConfirmDialogState::decision(approve, this));
    if (!reason) {
        co_return;
    }
    Json body = entryKeys(entry);
    if (!approve) {
        body[Protocol::Key::reason] = reason->toStdString();
    }
    auto action = changeAndRefresh(approve ? Protocol::Endpoint::approve : Protocol::Endpoint::reject, std::move(body));
    co_await m_home.run(std::move(action));
}

std::function<QCoro::Task<>()> EntryActions::changeAndRefresh(const char *endpoint, Json body)
{
    // Made apart from the co_await that runs it: GCC 12 destroys a capturing
    // lambda made inside a co_await expression twice.
    return [this, endpoint, body = std::move(body)]() -> QCoro::Task<> {
        // The captures live in the function object, not in the coroutine's frame, so that object
        // must be kept until the task ends. A request that throws skips the refresh.
        QPointer<CashHomeState> home = &m_home;
        co_await m_home.api()->request(QString::fromLatin1(endpoint), body);
        if (home && !home->disposed()) {
            co_await m_home.refresh();
        }
    };
}

// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "ActivityState.h"

#include "ControllerText.h"

#include "shell/CashHomeState.h"
#include "HistoryDialogState.h"
#include "cash_api/Records.h"
#include "format/BengaliFormat.h"
#include "format/Format.h"
#include "protocol/Wire.h"
#include "sheet/SheetPeriod.h"

#include <QDateTime>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

namespace Action = Protocol::Action;
namespace Key = Protocol::Key;

} // namespace

// Keeps a filtered, paged list of activity records and turns each record into the texts a row
// shows. Every load ends in fetch, which does nothing until open has been called and the home
// controller reports an admin. A reload starts from an empty cursor and replaces the rows; loading
// more continues from the cursor the last page left and appends. A generation counter shared by
// all fetches lets only the newest one change the list.
ActivityState::ActivityState(QObject *parent)
    : QObject(parent)
{
}

void ActivityState::setHome(CashHomeState *home)
{
    // Setting the same home again must not go on, or listsChanged would be connected twice and
    // each change would reload twice.
    if (m_home == home) {
        return;
    }
    // Without this the previous home's list changes would still reload this state.
    if (m_home) {
        disconnect(m_home, nullptr, this, nullptr);
    }
    m_home = home;
    if (m_home) {
        // A change the administrator made (an account switched, a list
        // fetched again) shows at the top at once.
        connect(m_home, &CashHomeState::listsChanged, this, [this] {
            Q_EMIT userOptionsChanged();
            // This fetches the first page afresh, so rows added by loading more are replaced along
            // with the rest.
            reload();
        });
    }
    Q_EMIT homeChanged();
    Q_EMIT userOptionsChanged();
    reload();
}

// Lifts the gate that fetch checks: until then, reloads from a new home or a changed filter send
// nothing. Later calls don't load again.
void ActivityState::open()
{
    if (!m_opened) {
        m_opened = true;
        reload();
    }
}

// Looks the wire name up in a table built once, on the first call. A name the table lacks is
// passed to HistoryDialogState::actionText, which supplies the remaining texts.
QString ActivityState::actionText(const QString &action)
{
    static const QList<std::pair<const char *, QString>> accountTexts = {
        { Action::signIn, ControllerText::signedIn },
        { Action::signInFailed, ControllerText::signInFailed },
        { Action::accountCreate, ControllerText::accountCreated },
        { Action::accountOn, ControllerText::accountSwitchedOn },
        { Action::accountOff, ControllerText::accountSwitchedOff },
        { Action::passwordChange, ControllerText::passwordChanged },
        { Action::passwordReset, ControllerText::passwordReset },
        { Action::headCreate, ControllerText::headCreated },
        { Action::headEdit, ControllerText::headEdited },
        { Action::headOn, ControllerText::headSwitchedOn },
        { Action::headOff, ControllerText::headSwitchedOff },
        { Action::budgetSet, ControllerText::budgetSet },
        { Action::close, ControllerText::bookClosed },
        { Action::reopen, ControllerText::bookReopened },
        { Action::organisationSet, ControllerText::organisationSet },
    };
    for (const auto &[wire, text] : accountTexts) {
        if (action == QLatin1StringView(wire)) {
            return text;
        }
    }
    return HistoryDialogState::actionText(action);
}

QVariantList ActivityState::userOptions() const
{
    // The choice for everyone carries an empty value and stays first, even when no home is set.
    QVariantList options { QVariantMap { { u"text"_s, ControllerText::everyone }, { u"value"_s, QString() } } };
    if (m_home) {
        for (const Record &account : m_home->accounts()->accountList()) {
            const QString name = Records::text(account, Key::username);
            options.append(QVariantMap { { u"text"_s, name }, { u"value"_s, name } });
        }
    }
    return options;
}

QVariantList ActivityState::actionOptions() const
{
    QVariantList options { QVariantMap { { u"text"_s, ControllerText::allActions }, { u"value"_s, QString() } } };
    for (const char *action : Action::all) {
        // The text is for the reader while the value keeps the wire name, which setAction stores
        // and the query sends.
        options.append(QVariantMap {
            { u"text"_s, actionText(QLatin1StringView(action)) }, { u"value"_s, QString::fromLatin1(action) } });
    }
    return options;
}

// Clamps to between 1 and the protocol's maximum, so 0 becomes 1. Unlike the filters it starts no
// reload: rows already loaded stay and the next fetch uses the new size.
void ActivityState::setPageSize(int size)
{
    size = std::clamp(size, 1, Protocol::maxActivityPage);
    if (m_pageSize != size) {
        m_pageSize = size;
        Q_EMIT filtersChanged();
    }
}

void ActivityState::setUser(const QString &user)
{
    if (m_user != user) {
        m_user = user;
        Q_EMIT filtersChanged();
        reload();
    }
}

void ActivityState::setAction(const QString &action)
{
    if (m_action != action) {
        m_action = action;
        Q_EMIT filtersChanged();
        reload();
    }
}

// The fields present decide the kind of record, in a fixed order: an integer id means an entry,
// then an integer head, then the close and reopen actions, and anything else is described by its
// user names. A record with both id and head is therefore shown as an entry.
QVariantMap ActivityState::itemOf(const Record &record)
{
    const QString action = Records::text(record, Key::action);
    QString subject;
    if (record.contains(Key::id) && record[Key::id].is_number_integer()) {
        // The entry as it was then: its title, and its day.
        QString day = Records::text(record, Key::day);
        // A day that cannot be formatted keeps its raw text, so one odd record doesn't stop the
        // whole page from being listed.
        try {
            day = Format::readableDay(day);
        } catch (const Failure &) {
        }
        subject = Records::text(record, Key::title);
        // The amount as it was then, so that a deleted entry can be audited.
        if (record.contains(Key::amount) && record[Key::amount].is_number_integer()) {
            subject += u" · "_s + Format::money(record[Key::amount].get<qint64>());
        }
        subject += u" · "_s + day;
    } else if (record.contains(Key::head) && record[Key::head].is_number_integer()) {
        // A head's event names the head; a budget's, its year and amount too.
        subject = Records::text(record, Key::name);
        if (record.contains(Key::fiscalYear) && record[Key::fiscalYear].is_number_integer()) {
            const int year = record[Key::fiscalYear].get<int>();
            // The bounds keep the year usable as a date. The fiscal year is found from its 1 July:
            // 2025 gives the one that holds 2025-07-01. Outside the bounds the year is left out,
            // but the amount is still added.
            if (year > 0 && year < 9999) {
                subject += u" · "_s
                    + ControllerText::fiscalYear.arg(SheetPeriod::fiscalYear(QDate(year, 7, 1)).fiscalYearName());
            }
            if (record.contains(Key::amount) && record[Key::amount].is_number_integer()) {
                subject += u" · "_s + Format::money(record[Key::amount].get<qint64>());
            }
        }
    } else if (action == QLatin1StringView(Protocol::Action::close)
        || action == QLatin1StringView(Protocol::Action::reopen)) {
        // A close names the day it closed through; a re-open the day it kept
        // closed (none: it opened the book fully) and its reason.
        const QString day = Records::text(record, Key::day);
        try {
            subject = day.isEmpty() ? ControllerText::openedFully
                                    : ControllerText::closedThrough.arg(Format::readableDay(day));
        } catch (const Failure &) {
            subject = day;
        }
        const QString reason = Records::text(record, Key::reason);
        if (!reason.isEmpty()) {
            subject += u" · "_s + reason;
        }
    } else {
        subject = Records::text(record, Key::username);
        const QString peer = Records::text(record, Key::peer);
        if (!peer.isEmpty()) {
            subject += u" · "_s + peer;
        }
    }
    const QString by = Records::text(record, Key::by);
    const QDateTime at = QDateTime::fromString(Records::text(record, Key::at), Qt::ISODate);
    // A record that names nobody in its `by` field is attributed to the server.
    return QVariantMap { { u"who"_s, by.isEmpty() ? ControllerText::theServer : by }, { u"what"_s, actionText(action) },
        { u"subject"_s, subject }, { u"when"_s, BengaliFormat::bangladeshTime(at) } };
}

void ActivityState::reload()
{
    // The returned task is dropped on purpose: a QCoro coroutine runs on without its task object,
    // and fetch handles a Failure itself.
    reloadTask();
}

void ActivityState::loadMore()
{
    loadMoreTask();
}

QCoro::Task<> ActivityState::reloadTask()
{
    return fetch(QString(), true);
}

QCoro::Task<> ActivityState::loadMoreTask()
{
    // An empty cursor means there is no further page. While a fetch runs, a second request is
    // ignored, so the same page isn't appended twice. Callers still get a task they can await, one
    // that has already finished.
    if (m_loading || m_next.isEmpty()) {
        return []() -> QCoro::Task<> { co_return; }();
    }
    return fetch(m_next, false);
}

// Takes the cursor by value because the coroutine outlives the call, and m_next may be replaced
// while it waits.
QCoro::Task<> ActivityState::fetch(QString before, bool fresh)
{
    if (!m_opened || !m_home || !m_home->admin()) {
        co_return;
    }
    // Each fetch takes its own number. If a filter changes while fetch 3 waits, fetch 4 starts,
    // and 3 finds the counter at 4 when it resumes.
    const int generation = ++m_generation;
    QPointer<ActivityState> self = this;
    m_loading = true;
    m_errorText.clear();
    // Announces the loading flag and the cleared error before the wait; the old rows stay in place
    // meanwhile.
    Q_EMIT itemsChanged();
    CashApi::ActivityQuery query { before, m_pageSize, m_user, m_action };
    CashApi::ActivityPage page;
    QString failure;
    try {
        page = co_await m_home->api()->activity(query);
    } catch (const Failure &f) {
        failure = f.text();
    }
    // A newer fetch (other filters, a reload) owns the list now.
    if (!self || generation != m_generation) {
        co_return;
    }
    m_loading = false;
    if (!failure.isEmpty()) {
        m_errorText = failure;
        Q_EMIT itemsChanged();
        co_return;
    }
    // The rows are cleared only once the new page has arrived, so a failed reload leaves the
    // earlier ones beside the error text.
    if (fresh) {
        m_items.clear();
    }
    for (const Record &record : page.items) {
        m_items.append(itemOf(record));
    }
    m_next = page.next;
    Q_EMIT itemsChanged();
}

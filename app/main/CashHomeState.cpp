// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "CashHomeState.h"

#include "Icons.h"
#include "PasswordPanelState.h"
#include "cash_api/Records.h"
#include "protocol/Today.h"
#include "protocol/Values.h"
#include "protocol/Wire.h"

#include "cash_api/Failure.h"

#include <QMetaEnum>

using namespace Qt::StringLiterals;

CashHomeState::CashHomeState(QObject *parent)
    : QObject(parent)
    , m_session(new SessionState(*this))
    , m_selectedDay(Protocol::bangladeshToday())
    , m_ledger(new LedgerPanelState(this))
    , m_accounts(new AccountPanelState(*this))
    , m_entryActions(new EntryActions(*this))
    , m_reviewList(new EntryListModel(this))
{
    // Typing goes straight to the ledger panel and skips rebuild(), which is why updateLedger()
    // doesn't compare the search text.
    connect(this, &CashHomeState::searchInputChanged, this,
        [this] { m_ledger->update(m_entryList, m_selectedDay, periodKey(m_period), m_searchInput); });
    // The starting day counts as already shown, so the first rebuild() doesn't take it for a
    // change.
    m_shown.selectedDay = m_selectedDay;
    updateLedger();
}

// The names are the enumerators' own, lower-cased: View::Ledger is "ledger".
template<typename Enum> static QString lowerName(Enum value)
{
    // The enumerators' spelling is part of the behaviour: renaming one changes the view name or
    // the period key handed to the ledger panel.
    return QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(int(value))).toLower();
}

QString CashHomeState::viewName(View view)
{
    return lowerName(view);
}

QString CashHomeState::periodKey(Period period)
{
    return lowerName(period);
}

CashHomeState::~CashHomeState()
{
    if (alive()) {
        dispose();
    }
}

void CashHomeState::setSearchInput(const QString &text)
{
    if (text != m_searchInput) {
        m_searchInput = text;
        Q_EMIT searchInputChanged();
    }
}

void CashHomeState::pickDay(QDate day)
{
    if (alive() && day.isValid() && day != m_selectedDay) {
        m_selectedDay = day;
        rebuild();
    }
}

// Moves one period back or forward, landing on the first day of the new month or year. With 20
// April selected and today 10 May, a month forward gives 1 May and is allowed; keeping the day
// would give 20 May and be refused as a future date.
void CashHomeState::shift(int step)
{
    if (!alive() || (step != -1 && step != 1)) {
        return;
    }
    QDate candidate;
    switch (m_period) {
    case Period::Year:
        // Stepping back from year 1 gives year 0, which QDate doesn't have; the validity check
        // below then keeps the old day.
        candidate = QDate(m_selectedDay.year() + step, 1, 1);
        break;
    case Period::Month:
        candidate = QDate(m_selectedDay.year(), m_selectedDay.month(), 1).addMonths(step);
        break;
    case Period::Day:
        candidate = m_selectedDay.addDays(step);
        break;
    }
    if (!candidate.isValid() || candidate > Protocol::bangladeshToday()) {
        return;
    }
    m_selectedDay = candidate;
    rebuild();
}

bool CashHomeState::viewRowShown()
{
    return signedIn() && !forcedChange();
}

QVariantList CashHomeState::viewRow()
{
    QVariantList row;
    if (!viewRowShown()) {
        return row;
    }
    const auto button = [this](View view, const QString &label, const QString &icon) {
        return QVariantMap { { u"view"_s, int(view) }, { u"name"_s, viewName(view) }, { u"label"_s, label },
            { u"icon"_s, icon }, { u"bold"_s, m_view == view } };
    };
    row.append(button(View::Ledger, u"ক্যাশ শিট"_s, Icons::receiptLong()));
    if (admin()) {
        row.append(button(View::Review, u"অনুমোদন"_s, Icons::taskAlt()));
        row.append(button(View::Accounts, u"অ্যাকাউন্ট"_s, Icons::peopleOutline()));
    }
    row.append(button(View::Security, u"পাসওয়ার্ড"_s, Icons::lockOutline()));
    return row;
}

bool CashHomeState::bottomBarShown()
{
    return signedIn() && !forcedChange() && m_view == View::Ledger;
}

CashHomeState::View CashHomeState::panel()
{
    // A forced password change overrides the view without touching m_view, so the chosen view is
    // back once the force is lifted.
    return forcedChange() ? View::Security : m_view;
}

// Brings the ledger and the review list up to date before any signal goes out, so that slots read
// the new figures.
void CashHomeState::rebuild()
{
    updateLedger();
    updateReview();
    // Each concern is compared with what the last rebuild showed, so a busy
    // flip redraws the buttons' enabled state and nothing else.
    Shown now { signedIn(), admin(), forcedChange(), m_view, m_busy, m_selectedDay, m_period, m_entryList };
    const bool screen = now.signedIn != m_shown.signedIn || now.admin != m_shown.admin
        || now.forcedChange != m_shown.forcedChange || now.view != m_shown.view;
    const bool busy = now.busy != m_shown.busy;
    const bool anchor = now.selectedDay != m_shown.selectedDay || now.period != m_shown.period;
    // The lists are replaced, never changed in place: sharing data means the same list.
    const auto same = [](const auto &a, const auto &b) { return a.isSharedWith(b) && a.size() == b.size(); };
    // Called on its own line because inside the `||` below it would be skipped whenever the
    // entries had changed.
    const bool accounts = m_accounts->show();
    const bool lists = !same(now.entries, m_shown.entries) || accounts;
    // Stored before the signals: a slot that calls rebuild() again then compares with the new
    // state and doesn't repeat them.
    m_shown = std::move(now);
    if (screen) {
        Q_EMIT screenChanged();
    }
    if (busy) {
        Q_EMIT busyChanged();
    }
    if (anchor) {
        Q_EMIT anchorChanged();
    }
    if (lists) {
        Q_EMIT listsChanged();
    }
}

void CashHomeState::updateLedger()
{
    // Busy and view changes leave the figures as they are; the list, the day
    // and the period change them. The list is replaced, never changed in place,
    // so sharing its data means it is the same list.
    if (m_ledgerShown && m_entryList.isSharedWith(m_ledgerEntries) && m_ledgerEntries.size() == m_entryList.size()
        && m_selectedDay == m_ledgerDay && m_period == m_ledgerPeriod) {
        return;
    }
    // These copies are the key for the next comparison. m_ledgerShown makes the first call go
    // through even if the list, day and period equal their defaults.
    m_ledgerEntries = m_entryList;
    m_ledgerDay = m_selectedDay;
    m_ledgerPeriod = m_period;
    m_ledgerShown = true;
    m_ledger->update(m_entryList, m_selectedDay, periodKey(m_period), m_searchInput);
}

void CashHomeState::updateReview()
{
    if (m_entryList.isSharedWith(m_reviewEntries) && m_entryList.size() == m_reviewEntries.size()) {
        return;
    }
    // The rows collected below point into this list, so it is handed to the model together with
    // them.
    m_reviewEntries = m_entryList;
    QList<const Entry *> rows;
    for (const Entry &entry : m_reviewEntries) {
        const Records::Status status = Records::status(entry);
        if (status == Records::Status::Pending || status == Records::Status::Rejected) {
            rows.append(&entry);
        }
    }
    m_reviewList->setRows(m_reviewEntries, std::move(rows));
}

// Runs one action at a time: a call made while another is running is dropped, not queued. `action`
// is taken by value so that it lives in this coroutine's frame; the lambdas passed in are
// coroutines themselves and read their captures after suspending.
QCoro::Task<> CashHomeState::run(std::function<QCoro::Task<>()> action)
{
    if (m_busy) {
        co_return;
    }
    m_busy = true;
    rebuild();

    QPointer<CashHomeState> self = this;
    std::exception_ptr failure;
    try {
        co_await action();
    } catch (...) {
        failure = std::current_exception();
    }
    // The object may have been destroyed or disposed of during the wait, so this comes before any
    // member is touched. The failure is kept until here for the same reason.
    if (!self || !self->alive()) {
        co_return;
    }
    if (failure) {
        notice(failure);
    }
    m_busy = false;
    rebuild();
}

void CashHomeState::notice(std::exception_ptr failure)
{
    if (!alive()) {
        return;
    }
    notice(failureText(failure));
}

void CashHomeState::notice(const QString &text)
{
    if (alive()) {
        Q_EMIT noticed(text);
    }
}

// Fetches first and stores last: if either request throws, both old lists stay, and a success
// shows both new ones in one rebuild(). It neither sets the busy flag nor catches failures;
// navTask() and choosePeriodTask() call it inside run() for that.
QCoro::Task<> CashHomeState::refresh()
{
    QPointer<CashHomeState> self = this;
    CashApi *client = api();
    EntryList entries = co_await client->entryList();
    if (!self || !self->alive()) {
        co_return;
    }
    // Outside the admin's account view the present list is simply put back.
    RecordList accounts = m_accounts->accountList();
    if (admin() && m_view == View::Accounts) {
        accounts = co_await client->accounts();
        if (!self || !self->alive()) {
            co_return;
        }
    }
    m_entryList = std::move(entries);
    m_accounts->setAccountList(std::move(accounts));
    rebuild();
}

QCoro::Task<> CashHomeState::navTask(View view)
{
    return run([this, view]() -> QCoro::Task<> {
        QPointer<CashHomeState> self = this;
        // The view switches before the fetch, so the new panel appears at once with the data
        // already held. If run() drops the call as busy, the view doesn't change either.
        m_view = view;
        rebuild();
        if (view == View::Accounts) {
            RecordList accounts = co_await api()->accounts();
            if (!self || !self->alive()) {
                co_return;
            }
            m_accounts->setAccountList(std::move(accounts));
            rebuild();
        } else {
            co_await refresh();
        }
    });
}

QCoro::Task<> CashHomeState::choosePeriodTask(Period period)
{
    return run([this, period]() -> QCoro::Task<> {
        // The figures are first worked out for the new period from the entries at hand, then again
        // if the fetch brings a new list.
        m_period = period;
        rebuild();
        co_await refresh();
    });
}

void CashHomeState::nav(View view)
{
    // The returned task can be dropped: a QCoro task starts at once and carries on without its
    // handle, and run() turns failures into notices.
    navTask(view);
}

void CashHomeState::choosePeriod(Period period)
{
    choosePeriodTask(period);
}

// Only empties the lists; the panels and signals follow with the next rebuild().
void CashHomeState::clearLists()
{
    m_entryList = {};
    m_accounts->setAccountList({});
}

void CashHomeState::dispose()
{
    if (!alive()) {
        return;
    }
    m_session->dispose();
    // Cleared without searchInputChanged(), so the ledger panel isn't worked out again during
    // disposal.
    m_searchInput.clear();
}

// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "CashHomeState.h"

#include "ControllerText.h"

#include "components/Icons.h"
#include "session/PasswordPanelState.h"
#include "cash_api/Failure.h"

#include <QMetaEnum>

using namespace Qt::StringLiterals;

// The parts receive the home while it is still being constructed: their constructors may keep it
// or connect to it, but must not read members initialised after them.
CashHomeState::CashHomeState(QObject *parent)
    : QObject(parent)
    , m_session(new SessionState(*this))
    , m_ledger(new LedgerPanelState(*this))
    , m_review(new ReviewPanelState(this))
    , m_viewRow(new ViewRowModel(this))
    , m_accounts(new AccountPanelState(*this))
    , m_entryActions(new EntryActions(*this))
    , m_closing(new ClosingState(*this))
    , m_heads(new HeadsState(*this))
    , m_headPanel(new HeadPanelState(*this))
    , m_headWise(new HeadWiseState(*this))
    , m_organisation(new OrganisationState(*this))
{
    for (EntryListModel *cards : { m_ledger->incomeModel(), m_ledger->expenseModel(), m_review->entries() }) {
        cards->setHeads(m_heads);
    }
}

// The name follows the enumerator, so renaming one also changes the name its button carries in the
// view row.
QString CashHomeState::viewName(View view)
{
    // The enumerator's own name, lower-cased: View::Ledger is "ledger".
    return QString::fromLatin1(QMetaEnum::fromType<View>().valueToKey(int(view))).toLower();
}

CashHomeState::~CashHomeState()
{
    // Runs while the session still exists; QObject deletes its children only after this body.
    if (!disposed()) {
        dispose();
    }
}

bool CashHomeState::viewRowShown()
{
    return signedIn() && !forcedChange();
}

// An administrator gets Ledger, Review, Accounts and Security in that order, another user only
// Ledger and Security. Signed out or during a forced change the row is set empty.
void CashHomeState::showViewRow()
{
    QList<ViewRowModel::Button> row;
    if (viewRowShown()) {
        const auto button = [this](View view, const QString &label, const QString &icon) {
            return ViewRowModel::Button { int(view), viewName(view), label, icon, m_view == view };
        };
        row.append(button(View::Ledger, ControllerText::ledgerView, Icons::receiptLong()));
        if (admin()) {
            row.append(button(View::Review, ControllerText::reviewView, Icons::taskAlt()));
            row.append(button(View::Accounts, ControllerText::accountsView, Icons::peopleOutline()));
        }
        row.append(button(View::Security, ControllerText::passwordView, Icons::lockOutline()));
    }
    m_viewRow->setButtons(std::move(row));
}

bool CashHomeState::bottomBarShown()
{
    return signedIn() && !forcedChange() && m_view == View::Ledger;
}

// The forced change overrides the view without altering m_view, so the chosen view applies again
// once the change is no longer required.
CashHomeState::View CashHomeState::panel()
{
    return forcedChange() ? View::Security : m_view;
}

// State changes reach the screen through here: callers set members first, then call this, and only
// what differs from m_shown is signalled. Without a call, a changed view or list stays unseen.
void CashHomeState::rebuild()
{
    const bool anchor = m_ledger->show(m_entryList);
    m_review->show(m_entryList);
    m_ledger->setClosedThrough(m_closing->closedThrough());
    m_review->setClosedThrough(m_closing->closedThrough());
    // Each concern is compared with what the last rebuild showed, so a busy
    // flip redraws the buttons' enabled state and nothing else.
    Shown now { signedIn(), admin(), forcedChange(), m_view, m_busy, m_entryList };
    const bool screen = now.signedIn != m_shown.signedIn || now.admin != m_shown.admin
        || now.forcedChange != m_shown.forcedChange || now.view != m_shown.view;
    const bool busy = now.busy != m_shown.busy;
    // The lists are replaced, never changed in place: sharing data means the same list.
    const auto same = [](const auto &a, const auto &b) { return a.isSharedWith(b) && a.size() == b.size(); };
    // Called on its own line because it must run on every rebuild; inside the expression below, a
    // changed entry list would skip it.
    const bool accounts = m_accounts->show();
    const bool lists = !same(now.entries, m_shown.entries) || accounts;
    // Stored before the signals, so a handler that rebuilds again compares with the new state and
    // does not repeat them.
    m_shown = std::move(now);
    if (screen) {
        showViewRow();
        Q_EMIT screenChanged();
    }
    if (busy) {
        Q_EMIT busyChanged();
    }
    if (anchor) {
        Q_EMIT m_ledger->anchorChanged();
    }
    if (lists) {
        Q_EMIT listsChanged();
    }
}

// The action is taken by value because a coroutine lambda reads its captures from the closure,
// which has to outlive every suspension. One action runs at a time: a call made while busy ends
// without running it, so code inside an action awaits refresh() directly, not through another
// run().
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
        // Kept for later, so that the check for a disposed home comes before any notice.
        failure = std::current_exception();
    }
    if (!self || self->disposed()) {
        co_return;
    }
    if (failure) {
        notice(failure);
    }
    // Reached after success and failure alike, so a failed action does not leave the buttons
    // disabled.
    m_busy = false;
    rebuild();
}

void CashHomeState::notice(std::exception_ptr failure)
{
    if (disposed()) {
        return;
    }
    notice(Failure::textOf(failure));
}

void CashHomeState::notice(const QString &text)
{
    if (!disposed()) {
        Q_EMIT noticed(text);
    }
}

HeadList CashHomeState::bookHeads() const
{
    return m_heads->available() ? m_heads->list() : HeadList {};
}

// Gives an empty list both when the heads are not available and when that year's budgets have not
// been fetched; askBudgets() does the fetching.
BudgetList CashHomeState::bookBudgets(QDate day) const
{
    return m_heads->available() ? m_heads->budgets(fiscalYearOf(day)).value_or(BudgetList {}) : BudgetList {};
}

void CashHomeState::askBudgets(QDate day)
{
    const int year = fiscalYearOf(day);
    if (!m_heads->available() || m_heads->budgets(year)) {
        return;
    }
    // The task is not awaited and the lambda object is gone after this statement. Pointer and year
    // are therefore parameters, which the coroutine copies into its frame, and not captures.
    [](QPointer<HeadsState> heads, int year) -> QCoro::Task<> {
        try {
            co_await heads->fetchBudgets(year);
        } catch (...) {
            // Without them the papers show the heads without their budgets.
        }
    }(m_heads, year);
}

// Fetched lists wait in locals and are stored together after the last request, so a failure midway
// leaves the earlier entries, accounts and closes in place. Each await is followed by a check that
// the home still exists.
QCoro::Task<> CashHomeState::refresh()
{
    QPointer<CashHomeState> self = this;
    CashApi *client = api();
    EntryList entries = co_await client->entryList();
    if (!self || self->disposed()) {
        co_return;
    }
    // Once a session, and again when the book names a head not known here
    // (another administrator made it): the cards and the dialog need the names.
    if (!m_heads->known() || m_heads->namesMissing(entries)) {
        co_await m_heads->fetchQuietly();
        if (!self || self->disposed()) {
            co_return;
        }
    }
    // Once a session: the sheet prints it at the head of every page.
    if (!m_organisation->known()) {
        co_await m_organisation->fetchQuietly();
        if (!self || self->disposed()) {
            co_return;
        }
    }
    // Starts from the list already held, so outside the accounts view the store below puts back
    // the same accounts.
    RecordList accounts = m_accounts->accountList();
    if (admin() && m_view == View::Accounts) {
        accounts = co_await client->accounts();
        if (!self || self->disposed()) {
            co_return;
        }
    }
    // The closes after the list, so that a day closed meanwhile is never shown open
    // beside entries fetched after it closed.
    const bool askClosed = m_closing->asking();
    std::optional<CashApi::Closes> closes;
    if (askClosed) {
        closes = co_await client->closes();
        if (!self || self->disposed()) {
            co_return;
        }
    }
    m_entryList = std::move(entries);
    m_accounts->setAccountList(std::move(accounts));
    if (askClosed) {
        m_closing->store(std::move(closes));
    }
    rebuild();
}

QCoro::Task<> CashHomeState::navTask(View view)
{
    return run([this, view]() -> QCoro::Task<> {
        QPointer<CashHomeState> self = this;
        // The view switches before the request, so the panel shows at once with the data already
        // held. If the request fails, the new view stays and run() reports the failure.
        m_view = view;
        rebuild();
        if (view == View::Accounts) {
            RecordList accounts = co_await api()->accounts();
            if (!self || self->disposed()) {
                co_return;
            }
            m_accounts->setAccountList(std::move(accounts));
            rebuild();
        } else {
            co_await refresh();
        }
    });
}

void CashHomeState::nav(View view)
{
    navTask(view);
}

// Sends no signal itself; sign-out and the password change call rebuild() afterwards. Forgetting
// the heads and the organisation keeps one session's data out of the next.
void CashHomeState::clearLists()
{
    m_entryList = {};
    m_accounts->setAccountList({});
    m_closing->clear();
    m_heads->forget();
    m_organisation->forget();
}

// A repeated call does nothing. No rebuild follows, so the screen is left as it is.
void CashHomeState::dispose()
{
    if (disposed()) {
        return;
    }
    m_session->dispose();
    m_ledger->forgetSearch();
}

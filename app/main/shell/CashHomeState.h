// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "accounts/AccountPanelState.h"
#include "closing/ClosingState.h"
#include "entry/EntryActions.h"
#include "heads/HeadPanelState.h"
#include "heads/HeadWiseState.h"
#include "heads/HeadsState.h"
#include "organisation/OrganisationState.h"
#include "ledger/LedgerPanelState.h"
#include "session/PasswordPanelState.h"
#include "review/ReviewPanelState.h"
#include "session/SessionState.h"
#include "ViewRowModel.h"
#include "cash_api/CashApi.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <optional>

/// The home controller: the busy wrapper, the notices, the refresh of the
/// fetched lists, the current view and the rebuild at which the screen follows
/// the state. The session, the ledger, the review list and the accounts are
/// pieces it owns. It decides what the home screen shows; CashHome.qml only
/// draws it.
/// Signed in, admin and forced change are read from the service client at every
/// read, never stored, so whatever drops the session shows the sign-in screen.
class CashHomeState : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The service client, the sign-in inputs, and what the session allows.
    Q_PROPERTY(SessionState *session READ session CONSTANT)
    /// The ledger view: the selected day, the period, the search and the figures.
    Q_PROPERTY(LedgerPanelState *ledger READ ledger CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(int entryCount READ entryCount NOTIFY listsChanged)
    /// What an entry card and the new-entry buttons do.
    Q_PROPERTY(EntryActions *entryActions READ entryActions CONSTANT)
    /// The accounts view: the account list, its cards and the account dialog.
    Q_PROPERTY(AccountPanelState *accounts READ accounts CONSTANT)

    // The screen: the view and what the session allows, read from the service
    // client at every rebuild.
    Q_PROPERTY(View view READ view NOTIFY screenChanged)
    Q_PROPERTY(bool viewRowShown READ viewRowShown NOTIFY screenChanged)
    Q_PROPERTY(ViewRowModel *viewRow READ viewRow CONSTANT)
    Q_PROPERTY(bool bottomBarShown READ bottomBarShown NOTIFY screenChanged)
    Q_PROPERTY(View panel READ panel NOTIFY screenChanged)

    /// The heads of account the service keeps, and whether it keeps any.
    Q_PROPERTY(HeadsState *heads READ heads CONSTANT)
    /// The accounts view's administration of heads and budgets.
    Q_PROPERTY(HeadPanelState *headPanel READ headPanel CONSTANT)
    /// The organisation printed on the papers, and whether the service keeps one.
    Q_PROPERTY(OrganisationState *organisation READ organisation CONSTANT)
    /// The ledger's head-wise section.
    Q_PROPERTY(HeadWiseState *headWise READ headWise CONSTANT)

    /// The review view: the pending and rejected entries, in list order.
    Q_PROPERTY(ReviewPanelState *review READ review CONSTANT)
    /// The book's closes, and the administrator's acts of closing and opening again.
    Q_PROPERTY(ClosingState *closing READ closing CONSTANT)

public:
    /// The views of the signed-in screen, one per button of the view row.
    enum class View { Ledger, Review, Accounts, Security };
    Q_ENUM(View)
    /// The view's name in object names ("nav_ledger", "panel_review", …).
    [[nodiscard]] static QString viewName(View view);

    explicit CashHomeState(QObject *parent = nullptr);
    ~CashHomeState() override;

    /// The service client, made by the session the first time it is read.
    CashApi *api() { return m_session->api(); }
    [[nodiscard]] SessionState *session() const { return m_session; }
    /// The ledger view, kept in step with the entry list at every rebuild.
    [[nodiscard]] LedgerPanelState *ledger() const { return m_ledger; }
    [[nodiscard]] View view() const { return m_view; }
    [[nodiscard]] const EntryList &entryList() const { return m_entryList; }
    [[nodiscard]] int entryCount() const { return int(m_entryList.size()); }
    [[nodiscard]] bool busy() const { return m_busy; }

    [[nodiscard]] bool signedIn() { return m_session->signedIn(); }
    [[nodiscard]] bool admin() { return m_session->admin(); }
    [[nodiscard]] bool forcedChange() { return m_session->forcedChange(); }

    [[nodiscard]] bool viewRowShown();
    /// The view row's buttons, as the last rebuild showed them.
    [[nodiscard]] ViewRowModel *viewRow() const { return m_viewRow; }
    [[nodiscard]] bool bottomBarShown();
    /// The panel the panel area shows.
    [[nodiscard]] View panel();
    [[nodiscard]] AccountPanelState *accounts() const { return m_accounts; }
    [[nodiscard]] EntryActions *entryActions() const { return m_entryActions; }
    [[nodiscard]] ReviewPanelState *review() const { return m_review; }
    [[nodiscard]] ClosingState *closing() const { return m_closing; }
    /// The last day the book is closed through, as the last refresh fetched it; invalid when none is.
    [[nodiscard]] QDate closedThrough() const { return m_closing->closedThrough(); }
    [[nodiscard]] HeadsState *heads() const { return m_heads; }
    [[nodiscard]] HeadPanelState *headPanel() const { return m_headPanel; }
    [[nodiscard]] HeadWiseState *headWise() const { return m_headWise; }
    [[nodiscard]] OrganisationState *organisation() const { return m_organisation; }
    /// The book's heads for the papers and files: none from a service without heads.
    [[nodiscard]] HeadList bookHeads() const;
    /// The budgets of the fiscal year that holds `day`, when fetched: a fiscal
    /// year's sheet and workbook show them beside its heads.
    [[nodiscard]] BudgetList bookBudgets(QDate day) const;
    /// Asks the service for the budgets of the fiscal year that holds `day`,
    /// beside whatever runs, unless they are known or the service keeps no heads.
    void askBudgets(QDate day);

    /// The busy wrapper of every action the home screen starts: drops the action
    /// while another runs, shows any failure in the snack bar, never fails.
    QCoro::Task<> run(std::function<QCoro::Task<>()> action);
    /// Shows the failure's text in the snack bar.
    void notice(std::exception_ptr failure);
    void notice(const QString &text);
    /// Shows the dialog of `dialog` (see ModalState); the caller keeps owning
    /// the state and deletes it once it has finished.
    void openDialog(ModalState *dialog) { Q_EMIT dialogOpened(dialog); }
    /// Fetches the entries (and the accounts for an admin on the accounts view)
    /// and the book's closes, and stores them together. Fails with the failure of a fetch.
    QCoro::Task<> refresh();

    Q_INVOKABLE void nav(CashHomeState::View view);
    /// Clears the inputs and closes the service client; sends nothing.
    Q_INVOKABLE void dispose();

    /// The same action as a task, for callers that wait for it (tests, the
    /// screenshot tool). Completes without failure, as run does.
    QCoro::Task<> navTask(View view);

Q_SIGNALS:
    // Emitted by a rebuild for each concern that changed since the last one.
    /// The session or the view: which screen, panel and view row show.
    void screenChanged();
    void busyChanged();
    /// The entry list or the account list was replaced.
    void listsChanged();
    /// A failure or message for the snack bar.
    void noticed(const QString &text);
    /// A dialog is to be shown for `dialog` until it finishes: the one way
    /// every dialog of the home screen opens.
    void dialogOpened(ModalState *dialog);

public:
    /// Shows what changed since the last rebuild and signals each concern
    /// that did. The fixed points where the screen follows the state.
    void rebuild();
    /// True once the session is disposed: an action that finishes afterwards
    /// touches nothing.
    [[nodiscard]] bool disposed() const { return m_session->disposed(); }
    /// The view the next rebuild shows.
    void setView(View view) { m_view = view; }
    /// Empties the entry and account lists; the next rebuild shows them empty.
    void clearLists();

private:
    /// The view row's buttons for the session and the view.
    void showViewRow();
    SessionState *m_session;
    View m_view = View::Ledger;
    EntryList m_entryList;
    bool m_busy = false;
    // What the last rebuild showed, to signal only the concerns that changed.
    struct Shown
    {
        bool signedIn = false;
        bool admin = false;
        bool forcedChange = false;
        View view = View::Ledger;
        bool busy = false;
        EntryList entries;
    };
    Shown m_shown;
    LedgerPanelState *m_ledger;
    ReviewPanelState *m_review;
    ViewRowModel *m_viewRow;
    AccountPanelState *m_accounts;
    EntryActions *m_entryActions;
    ClosingState *m_closing;
    HeadsState *m_heads;
    HeadPanelState *m_headPanel;
    HeadWiseState *m_headWise;
    OrganisationState *m_organisation;
};

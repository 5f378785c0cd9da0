// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "AccountPanelState.h"
#include "EntryActions.h"
#include "EntryListModel.h"
#include "LedgerPanelState.h"
#include "PasswordPanelState.h"
#include "SessionState.h"
#include "cash_api/CashApi.h"

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <optional>

/// The home controller: owns the service client, the sign-in and search inputs,
/// the selected day and period, the current view, the fetched lists and the busy
/// flag. It decides what the home screen shows; CashHome.qml only draws it.
/// Signed in, admin and forced change are read from the service client at every
/// read, never stored, so whatever drops the session shows the sign-in screen.
class CashHomeState : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The service client, the sign-in inputs, and what the session allows.
    Q_PROPERTY(SessionState *session READ session CONSTANT)
    Q_PROPERTY(QString searchInput READ searchInput WRITE setSearchInput NOTIFY searchInputChanged)
    // Changed only through the ledger's operations below: a chip choice goes
    // through run, a step never passes today.
    Q_PROPERTY(QDate selectedDay READ selectedDay NOTIFY anchorChanged)
    Q_PROPERTY(Period period READ period NOTIFY anchorChanged)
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
    Q_PROPERTY(QVariantList viewRow READ viewRow NOTIFY screenChanged)
    Q_PROPERTY(bool bottomBarShown READ bottomBarShown NOTIFY screenChanged)
    Q_PROPERTY(View panel READ panel NOTIFY screenChanged)

    /// The review view's list: the pending and rejected entries, in list order.
    Q_PROPERTY(EntryListModel *reviewList READ reviewList CONSTANT)

public:
    /// The views of the signed-in screen, one per button of the view row.
    enum class View { Ledger, Review, Accounts, Security };
    Q_ENUM(View)
    /// The span of the ledger's figures around the selected day.
    enum class Period { Day, Month, Year };
    Q_ENUM(Period)

    /// The view's name in object names ("nav_ledger", "panel_review", …).
    [[nodiscard]] static QString viewName(View view);
    /// The key the period totals take for `period`.
    [[nodiscard]] static QString periodKey(Period period);

    explicit CashHomeState(QObject *parent = nullptr);
    ~CashHomeState() override;

    /// The service client, made by the session the first time it is read.
    CashApi *api() { return m_session->api(); }
    [[nodiscard]] SessionState *session() const { return m_session; }
    [[nodiscard]] QString searchInput() const { return m_searchInput; }
    void setSearchInput(const QString &text);
    [[nodiscard]] QDate selectedDay() const { return m_selectedDay; }
    [[nodiscard]] Period period() const { return m_period; }
    /// What the ledger panel draws, kept in step with the state here.
    [[nodiscard]] LedgerPanelState *ledger() const { return m_ledger; }
    [[nodiscard]] View view() const { return m_view; }
    [[nodiscard]] const EntryList &entryList() const { return m_entryList; }
    [[nodiscard]] int entryCount() const { return int(m_entryList.size()); }
    [[nodiscard]] bool busy() const { return m_busy; }

    [[nodiscard]] bool signedIn() { return m_session->signedIn(); }
    [[nodiscard]] bool admin() { return m_session->admin(); }
    [[nodiscard]] bool forcedChange() { return m_session->forcedChange(); }

    [[nodiscard]] bool viewRowShown();
    /// The view row's buttons in order, each {view, name, label, icon, bold}.
    [[nodiscard]] QVariantList viewRow();
    [[nodiscard]] bool bottomBarShown();
    /// The panel the panel area shows.
    [[nodiscard]] View panel();
    [[nodiscard]] AccountPanelState *accounts() const { return m_accounts; }
    [[nodiscard]] EntryActions *entryActions() const { return m_entryActions; }
    [[nodiscard]] EntryListModel *reviewList() const { return m_reviewList; }

    /// The busy wrapper of every action the home screen starts: drops the action
    /// while another runs, shows any failure in the snack bar, never fails.
    QCoro::Task<> run(std::function<QCoro::Task<>()> action);
    /// Shows the failure's text in the snack bar.
    void notice(std::exception_ptr failure);
    void notice(const QString &text);
    /// Fetches the entries (and the accounts for an admin on the accounts view)
    /// and stores both lists together. Fails with the failure of a fetch.
    QCoro::Task<> refresh();

    Q_INVOKABLE void nav(CashHomeState::View view);
    /// A period chip, through run: the new period shows
    /// at once from the list held, then the list is fetched again. Dropped while busy.
    Q_INVOKABLE void choosePeriod(CashHomeState::Period period);
    /// Moves the anchor one period back (-1) or forward (+1); a step past today
    /// in Bangladesh does nothing. Fetches nothing, so it works while busy.
    Q_INVOKABLE void shift(int step);
    /// The date picker's choice becomes the anchor, as picked.
    Q_INVOKABLE void pickDay(QDate day);
    /// Clears the inputs and closes the service client; sends nothing.
    Q_INVOKABLE void dispose();

    /// The same actions as tasks, for callers that wait for them (tests, the
    /// screenshot tool). Each completes without failure, as run does.
    QCoro::Task<> navTask(View view);
    QCoro::Task<> choosePeriodTask(Period period);

Q_SIGNALS:
    // Emitted by a rebuild for each concern that changed since the last one.
    /// The session or the view: which screen, panel and view row show.
    void screenChanged();
    void busyChanged();
    /// The selected day or the period.
    void anchorChanged();
    /// The entry list or the account list was replaced.
    void listsChanged();
    void searchInputChanged();
    /// A failure or message for the snack bar.
    void noticed(const QString &text);

public:
    /// Shows what changed since the last rebuild and signals each concern
    /// that did. The fixed points where the screen follows the state.
    void rebuild();
    /// False once disposed: an action that finishes afterwards touches nothing.
    [[nodiscard]] bool alive() const { return !m_session->disposed(); }
    /// The view the next rebuild shows.
    void setView(View view) { m_view = view; }
    /// Empties the entry and account lists; the next rebuild shows them empty.
    void clearLists();

private:
    /// Works the ledger out again when its inputs changed since the last time.
    void updateLedger();
    /// Picks the review list out of the entry list again when that was replaced.
    void updateReview();
    SessionState *m_session;
    QString m_searchInput;
    QDate m_selectedDay;
    Period m_period = Period::Day;
    View m_view = View::Ledger;
    EntryList m_entryList;
    bool m_busy = false;
    LedgerPanelState *m_ledger;
    // The inputs the ledger was last worked out from.
    EntryList m_ledgerEntries;
    QDate m_ledgerDay;
    Period m_ledgerPeriod = Period::Day;
    bool m_ledgerShown = false;
    // What the last rebuild showed, to signal only the concerns that changed.
    struct Shown
    {
        bool signedIn = false;
        bool admin = false;
        bool forcedChange = false;
        View view = View::Ledger;
        bool busy = false;
        QDate selectedDay;
        Period period = Period::Day;
        EntryList entries;
    };
    Shown m_shown;
    AccountPanelState *m_accounts;
    EntryActions *m_entryActions;
    EntryListModel *m_reviewList;
    EntryList m_reviewEntries;
};

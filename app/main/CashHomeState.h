// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "AccountDialogState.h"
#include "ConfirmDialogState.h"
#include "EntryDialogState.h"
#include "EntryListModel.h"
#include "HistoryDialogState.h"
#include "LedgerPanelState.h"
#include "PasswordPanelState.h"
#include "SheetDialogState.h"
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

    Q_PROPERTY(QString usernameInput READ usernameInput WRITE setUsernameInput NOTIFY usernameInputChanged)
    Q_PROPERTY(QString passwordInput READ passwordInput WRITE setPasswordInput NOTIFY passwordInputChanged)
    Q_PROPERTY(QString searchInput READ searchInput WRITE setSearchInput NOTIFY searchInputChanged)
    // Changed only through the ledger's operations below: a chip choice goes
    // through run, a step never passes today.
    Q_PROPERTY(QDate selectedDay READ selectedDay NOTIFY anchorChanged)
    Q_PROPERTY(Period period READ period NOTIFY anchorChanged)
    Q_PROPERTY(LedgerPanelState *ledger READ ledger CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString signInLabel READ signInLabel NOTIFY busyChanged)
    Q_PROPERTY(int entryCount READ entryCount NOTIFY listsChanged)
    Q_PROPERTY(int accountCount READ accountCount NOTIFY listsChanged)
    /// The accounts view's cards, each {username, details, switchShown, switchLabel}.
    Q_PROPERTY(QVariantList accountCards READ accountCards NOTIFY listsChanged)

    // The screen: the view and what the session allows, read from the service
    // client at every rebuild.
    Q_PROPERTY(View view READ view NOTIFY screenChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY screenChanged)
    Q_PROPERTY(bool admin READ admin NOTIFY screenChanged)
    Q_PROPERTY(bool forcedChange READ forcedChange NOTIFY screenChanged)
    Q_PROPERTY(bool viewRowShown READ viewRowShown NOTIFY screenChanged)
    Q_PROPERTY(QVariantList viewRow READ viewRow NOTIFY screenChanged)
    Q_PROPERTY(bool bottomBarShown READ bottomBarShown NOTIFY screenChanged)
    Q_PROPERTY(View panel READ panel NOTIFY screenChanged)

    /// The review view's list: the pending and rejected entries, in list order.
    Q_PROPERTY(EntryListModel *reviewList READ reviewList CONSTANT)

    /// The open account dialog, or null.
    Q_PROPERTY(AccountDialogState *accountDialog READ accountDialog NOTIFY accountDialogChanged)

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

    /// The service origin a new controller's client talks to. The build setting
    /// by default; tests point it at their loopback service.
    static void setDefaultOrigin(const QString &origin);
    [[nodiscard]] static QString defaultOrigin();

    /// The service client, made with a new HTTP client the first time it is read.
    CashApi *api();

    [[nodiscard]] QString usernameInput() const { return m_usernameInput; }
    void setUsernameInput(const QString &text);
    [[nodiscard]] QString passwordInput() const { return m_passwordInput; }
    void setPasswordInput(const QString &text);
    [[nodiscard]] QString searchInput() const { return m_searchInput; }
    void setSearchInput(const QString &text);
    [[nodiscard]] QDate selectedDay() const { return m_selectedDay; }
    [[nodiscard]] Period period() const { return m_period; }
    /// What the ledger panel draws, kept in step with the state here.
    [[nodiscard]] LedgerPanelState *ledger() const { return m_ledger; }
    [[nodiscard]] View view() const { return m_view; }
    [[nodiscard]] const EntryList &entryList() const { return m_entryList; }
    [[nodiscard]] const RecordList &accountList() const { return m_accountList; }
    [[nodiscard]] int entryCount() const { return int(m_entryList.size()); }
    [[nodiscard]] int accountCount() const { return int(m_accountList.size()); }
    [[nodiscard]] bool busy() const { return m_busy; }

    [[nodiscard]] bool signedIn();
    [[nodiscard]] bool admin();
    [[nodiscard]] bool forcedChange();

    [[nodiscard]] bool viewRowShown();
    /// The view row's buttons in order, each {view, name, label, icon, bold}.
    [[nodiscard]] QVariantList viewRow();
    [[nodiscard]] bool bottomBarShown();
    /// The panel the panel area shows.
    [[nodiscard]] View panel();
    [[nodiscard]] QString signInLabel() const;
    [[nodiscard]] QVariantList accountCards() const;
    [[nodiscard]] AccountDialogState *accountDialog() const { return m_accountDialog; }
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

    Q_INVOKABLE void login();
    Q_INVOKABLE void signOut();
    Q_INVOKABLE void nav(CashHomeState::View view);
    /// A period chip, through run: the new period shows
    /// at once from the list held, then the list is fetched again. Dropped while busy.
    Q_INVOKABLE void choosePeriod(CashHomeState::Period period);
    /// Moves the anchor one period back (-1) or forward (+1); a step past today
    /// in Bangladesh does nothing. Fetches nothing, so it works while busy.
    Q_INVOKABLE void shift(int step);
    /// The date picker's choice becomes the anchor, as picked.
    Q_INVOKABLE void pickDay(QDate day);
    /// Opens the entry dialog: for a new entry without an argument, for the
    /// given entry (an EntryRecord from an entry card) otherwise.
    Q_INVOKABLE void editEntry(const QVariant &entry = QVariant());
    /// Asks whether to delete the entry (an EntryRecord from an entry card);
    /// once confirmed sends "delete" and fetches the list again, through run.
    Q_INVOKABLE void deleteEntry(const QVariant &entry);
    /// Asks whether to approve (true) or reject (false) the expense, a rejection
    /// with an optional reason; once confirmed sends "approve" or "reject" and
    /// fetches the list again, through run.
    Q_INVOKABLE void decide(const QVariant &entry, bool approve);
    /// Opens the history dialog of the entry (an EntryRecord from an entry card)
    /// and fetches its history. Not run: it changes nothing, so it works while busy.
    Q_INVOKABLE void showHistory(const QVariant &entry);
    /// Opens the cash sheet dialog for the ledger's period, with the list held
    /// now. Dropped while busy.
    Q_INVOKABLE void openSheet();
    /// The same as a task that ends when the dialog has closed.
    QCoro::Task<> showHistoryTask(Record entry);
    /// Opens the account dialog; after a creation fetches the account list again.
    Q_INVOKABLE void createAccount();
    /// Switches the accountant of the card at `index` on or off, without asking,
    /// and fetches the account list again.
    Q_INVOKABLE void switchAccount(int index);
    /// Gives a password panel that came on screen the service client and the
    /// follow-up of a successful change.
    Q_INVOKABLE void passwordPanel(PasswordPanelState *panel);
    /// Clears the inputs and closes the service client; sends nothing.
    Q_INVOKABLE void dispose();

    /// The same actions as tasks, for callers that wait for them (tests, the
    /// screenshot tool). Each completes without failure, as run does.
    QCoro::Task<> loginTask();
    QCoro::Task<> signOutTask();
    QCoro::Task<> navTask(View view);
    QCoro::Task<> choosePeriodTask(Period period);
    /// Opens the entry dialog and waits for it to close; after a successful
    /// save the list is fetched again through run. Not itself run: the
    /// controller is not busy while the dialog is open.
    QCoro::Task<> editEntryTask(std::optional<Record> entry);
    QCoro::Task<> deleteEntryTask(Record entry);
    QCoro::Task<> decideTask(Record entry, bool approve);
    QCoro::Task<> createAccountTask();
    QCoro::Task<> switchAccountTask(int index);

Q_SIGNALS:
    // Emitted by a rebuild for each concern that changed since the last one.
    /// The session or the view: which screen, panel and view row show.
    void screenChanged();
    void busyChanged();
    /// The selected day or the period.
    void anchorChanged();
    /// The entry list or the account list was replaced.
    void listsChanged();
    void usernameInputChanged();
    void passwordInputChanged();
    void searchInputChanged();
    /// A failure or message for the snack bar.
    void noticed(const QString &text);
    /// The entry dialog is to be shown for `dialog`, which the controller owns
    /// until the dialog reports that it closed.
    void entryDialogOpened(EntryDialogState *dialog);
    void accountDialogChanged();
    /// A confirmation is to be shown for `dialog`, which the controller owns
    /// until the dialog reports that it closed.
    void confirmDialogOpened(ConfirmDialogState *dialog);
    /// The history dialog is to be shown for `dialog`, which the controller
    /// owns until the dialog reports that it closed.
    void historyDialogOpened(HistoryDialogState *dialog);
    /// The cash sheet dialog is to be shown for `dialog`, which the controller
    /// owns until the dialog reports that it closed.
    void sheetDialogOpened(SheetDialogState *dialog);

private:
    void rebuild();
    /// Works the ledger out again when its inputs changed since the last time.
    void updateLedger();
    /// Picks the review list out of the entry list again when that was replaced.
    void updateReview();
    /// After a successful password change (the panel has dropped the session):
    /// empties both lists, returns to the ledger view and says so. Reached only
    /// through the follow-up that passwordPanel() hands to the panel.
    void passwordChanged();
    /// Shows the confirmation and waits for it to close. The reason typed when
    /// it was confirmed, or nothing when it was not.
    QCoro::Task<std::optional<QString>> confirm(ConfirmDialogState *dialog);
    /// The action of a confirmed change: sends `body` to `endpoint`, then refresh.
    std::function<QCoro::Task<>()> changeAndRefresh(const char *endpoint, Json body);
    /// Fetches the account list and stores it.
    QCoro::Task<> fetchAccounts();
    [[nodiscard]] bool alive() const { return !m_disposed; }

    QPointer<CashApi> m_api;
    QString m_usernameInput;
    QString m_passwordInput;
    QString m_searchInput;
    QDate m_selectedDay;
    Period m_period = Period::Day;
    View m_view = View::Ledger;
    EntryList m_entryList;
    RecordList m_accountList;
    bool m_busy = false;
    bool m_disposed = false;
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
        RecordList accounts;
    };
    Shown m_shown;
    QPointer<AccountDialogState> m_accountDialog;
    EntryListModel *m_reviewList;
    EntryList m_reviewEntries;
};

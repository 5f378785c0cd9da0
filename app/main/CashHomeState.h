#pragma once

#include "AccountDialogState.h"
#include "ConfirmDialogState.h"
#include "EntryDialogState.h"
#include "EntryListModel.h"
#include "LedgerPanelState.h"
#include "PasswordPanelState.h"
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
    Q_PROPERTY(QDate selectedDay READ selectedDay NOTIFY changed)
    Q_PROPERTY(QString period READ period NOTIFY changed)
    Q_PROPERTY(LedgerPanelState *ledger READ ledger CONSTANT)
    Q_PROPERTY(QString view READ view NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(int entryCount READ entryCount NOTIFY changed)
    Q_PROPERTY(int accountCount READ accountCount NOTIFY changed)

    // Derived from the session at every read.
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(bool admin READ admin NOTIFY changed)
    Q_PROPERTY(bool forcedChange READ forcedChange NOTIFY changed)

    // What the home screen draws, derived from the state above.
    Q_PROPERTY(bool viewRowShown READ viewRowShown NOTIFY changed)
    Q_PROPERTY(QVariantList viewRow READ viewRow NOTIFY changed)
    Q_PROPERTY(bool bottomBarShown READ bottomBarShown NOTIFY changed)
    Q_PROPERTY(QString panel READ panel NOTIFY changed)
    Q_PROPERTY(int panelBottomInset READ panelBottomInset NOTIFY changed)
    Q_PROPERTY(QString signInLabel READ signInLabel NOTIFY changed)
    /// The accounts view's cards, each {username, details, switchShown, switchLabel}.
    Q_PROPERTY(QVariantList accountCards READ accountCards NOTIFY changed)

    /// The review view's list: the pending and rejected entries, in list order.
    Q_PROPERTY(EntryListModel *reviewList READ reviewList CONSTANT)

    /// The open account dialog, or null.
    Q_PROPERTY(AccountDialogState *accountDialog READ accountDialog NOTIFY accountDialogChanged)

public:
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
    [[nodiscard]] QString period() const { return m_period; }
    /// What the ledger panel draws, kept in step with the state here.
    [[nodiscard]] LedgerPanelState *ledger() const { return m_ledger; }
    [[nodiscard]] QString view() const { return m_view; }
    [[nodiscard]] const EntryList &entryList() const { return m_entryList; }
    [[nodiscard]] const RecordList &accountList() const { return m_accountList; }
    [[nodiscard]] int entryCount() const { return int(m_entryList.size()); }
    [[nodiscard]] int accountCount() const { return int(m_accountList.size()); }
    [[nodiscard]] bool busy() const { return m_busy; }

    [[nodiscard]] bool signedIn();
    [[nodiscard]] bool admin();
    [[nodiscard]] bool forcedChange();

    [[nodiscard]] bool viewRowShown();
    /// The view row's buttons in order, each {key, label, icon, bold}.
    [[nodiscard]] QVariantList viewRow();
    [[nodiscard]] bool bottomBarShown();
    /// The key of the panel the panel area shows.
    [[nodiscard]] QString panel();
    [[nodiscard]] int panelBottomInset() const;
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
    Q_INVOKABLE void nav(const QString &key);
    /// A period chip ("day", "month", "year"), through run: the new period shows
    /// at once from the list held, then the list is fetched again. Dropped while busy.
    Q_INVOKABLE void choosePeriod(const QString &key);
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
    QCoro::Task<> navTask(QString key);
    QCoro::Task<> choosePeriodTask(QString key);
    /// Opens the entry dialog and waits for it to close; after a successful
    /// save the list is fetched again through run. Not itself run: the
    /// controller is not busy while the dialog is open.
    QCoro::Task<> editEntryTask(std::optional<Record> entry);
    QCoro::Task<> deleteEntryTask(Record entry);
    QCoro::Task<> decideTask(Record entry, bool approve);
    QCoro::Task<> createAccountTask();
    QCoro::Task<> switchAccountTask(int index);

Q_SIGNALS:
    /// Any state change: the screen redraws from the whole state.
    void changed();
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
    QString m_period;
    QString m_view;
    EntryList m_entryList;
    RecordList m_accountList;
    bool m_busy = false;
    bool m_disposed = false;
    LedgerPanelState *m_ledger;
    // The inputs the ledger was last worked out from.
    EntryList m_ledgerEntries;
    QDate m_ledgerDay;
    QString m_ledgerPeriod;
    bool m_ledgerShown = false;
    QPointer<AccountDialogState> m_accountDialog;
    EntryListModel *m_reviewList;
    EntryList m_reviewEntries;
};

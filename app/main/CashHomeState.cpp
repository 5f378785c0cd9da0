// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "CashHomeState.h"

#include "DialogAnswer.h"
#include "EntryTile.h"
#include "Icons.h"
#include "PasswordPanelState.h"
#include "cash_api/Records.h"
#include "protocol/Today.h"
#include "protocol/Values.h"
#include "protocol/Wire.h"

#include "cash_api/Failure.h"
#include "cash_api/HttpClient.h"

#include <QMetaEnum>

using namespace Qt::StringLiterals;

namespace {

#ifndef VELMORA_SERVICE_ORIGIN
#define VELMORA_SERVICE_ORIGIN "https://localhost:8443"
#endif

QString &originSetting()
{
    static QString origin = QStringLiteral(VELMORA_SERVICE_ORIGIN);
    return origin;
}

// The "id" and "version" of an entry, copied unchanged, as a change request's body starts.
Json entryKeys(const Record &entry)
{
    Json body = Json::object();
    for (const char *key : { Protocol::Key::id, Protocol::Key::version }) {
        const auto found = entry.find(key);
        body[key] = found != entry.end() ? *found : Json();
    }
    return body;
}

std::optional<Record> entryOf(const QVariant &entry)
{
    if (!entry.canConvert<EntryRecord>()) {
        return std::nullopt;
    }
    return entry.value<EntryRecord>().record;
}

bool isAccountant(const Record &account)
{
    const auto role = account.find(Protocol::Key::role);
    return role != account.end() && role->is_string()
        && Protocol::fromWire<Protocol::Role>(role->get_ref<const std::string &>()) == Protocol::Role::Accountant;
}

} // namespace

CashHomeState::CashHomeState(QObject *parent)
    : QObject(parent)
    , m_selectedDay(Protocol::bangladeshToday())
    , m_ledger(new LedgerPanelState(this))
    , m_reviewList(new EntryListModel(this))
{
    connect(this, &CashHomeState::searchInputChanged, this,
        [this] { m_ledger->update(m_entryList, m_selectedDay, periodKey(m_period), m_searchInput); });
    m_shown.selectedDay = m_selectedDay;
    updateLedger();
}

// The names are the enumerators' own, lower-cased: View::Ledger is "ledger".
template<typename Enum> static QString lowerName(Enum value)
{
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
    if (!m_disposed) {
        dispose();
    }
}

void CashHomeState::setDefaultOrigin(const QString &origin)
{
    originSetting() = origin;
}

QString CashHomeState::defaultOrigin()
{
    return originSetting();
}

CashApi *CashHomeState::api()
{
    if (!m_api) {
        // The client becomes the service client's child and lives as long as it.
        // A session change redraws nothing by itself: the screen follows the
        // session at the next rebuild, so the sign-in form stays until the
        // sign-in action has ended, and a session dropped by a 401 shows once
        // the action (or the dialog) that met it is done.
        m_api = new CashApi(originSetting(), new HttpClient, this);
    }
    return m_api;
}

void CashHomeState::setUsernameInput(const QString &text)
{
    if (text != m_usernameInput) {
        m_usernameInput = text;
        Q_EMIT usernameInputChanged();
    }
}

void CashHomeState::setPasswordInput(const QString &text)
{
    if (text != m_passwordInput) {
        m_passwordInput = text;
        Q_EMIT passwordInputChanged();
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

void CashHomeState::shift(int step)
{
    if (!alive() || (step != -1 && step != 1)) {
        return;
    }
    QDate candidate;
    switch (m_period) {
    case Period::Year:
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

bool CashHomeState::signedIn()
{
    return api()->signedIn();
}

bool CashHomeState::admin()
{
    const auto &user = api()->user();
    return user && Records::isAdmin(*user);
}

bool CashHomeState::forcedChange()
{
    const auto &user = api()->user();
    return signedIn() && Records::mustChangePassword(*user);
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
    return forcedChange() ? View::Security : m_view;
}

QString CashHomeState::signInLabel() const
{
    return m_busy ? u"অপেক্ষা করুন…"_s : u"সাইন ইন"_s;
}

QVariantList CashHomeState::accountCards() const
{
    QVariantList cards;
    cards.reserve(m_accountList.size());
    for (const Record &account : m_accountList) {
        const bool active = Records::isActive(account);
        const QString role = Records::isAdmin(account) ? u"অ্যাডমিন"_s : u"হিসাবরক্ষক"_s;
        cards.append(QVariantMap {
            { u"username"_s, Records::text(account, Protocol::Key::username) },
            { u"details"_s, role + u" · "_s + (active ? u"চালু আছে"_s : u"বন্ধ আছে"_s) },
            // Only accountants are switched on and off.
            { u"switchShown"_s, isAccountant(account) },
            { u"switchLabel"_s, active ? u"বন্ধ করুন"_s : u"চালু করুন"_s },
        });
    }
    return cards;
}

void CashHomeState::rebuild()
{
    updateLedger();
    updateReview();
    // Each concern is compared with what the last rebuild showed, so a busy
    // flip redraws the buttons' enabled state and nothing else.
    Shown now { signedIn(), admin(), forcedChange(), m_view, m_busy, m_selectedDay, m_period, m_entryList,
        m_accountList };
    const bool screen = now.signedIn != m_shown.signedIn || now.admin != m_shown.admin
        || now.forcedChange != m_shown.forcedChange || now.view != m_shown.view;
    const bool busy = now.busy != m_shown.busy;
    const bool anchor = now.selectedDay != m_shown.selectedDay || now.period != m_shown.period;
    // The lists are replaced, never changed in place: sharing data means the same list.
    const auto same = [](const auto &a, const auto &b) { return a.isSharedWith(b) && a.size() == b.size(); };
    const bool lists = !same(now.entries, m_shown.entries) || !same(now.accounts, m_shown.accounts);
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

QCoro::Task<> CashHomeState::refresh()
{
    QPointer<CashHomeState> self = this;
    CashApi *client = api();
    EntryList entries = co_await client->entryList();
    if (!self || !self->alive()) {
        co_return;
    }
    RecordList accounts = m_accountList;
    if (admin() && m_view == View::Accounts) {
        accounts = co_await client->accounts();
        if (!self || !self->alive()) {
            co_return;
        }
    }
    m_entryList = std::move(entries);
    m_accountList = std::move(accounts);
    rebuild();
}

QCoro::Task<> CashHomeState::loginTask()
{
    return run([this]() -> QCoro::Task<> {
        QPointer<CashHomeState> self = this;
        co_await api()->login(m_usernameInput, m_passwordInput);
        if (!self || !self->alive()) {
            co_return;
        }
        setPasswordInput(QString());
        if (forcedChange()) {
            m_view = View::Security;
        } else {
            m_view = View::Ledger;
            co_await refresh();
            if (!self || !self->alive()) {
                co_return;
            }
        }
        rebuild();
    });
}

QCoro::Task<> CashHomeState::signOutTask()
{
    return run([this]() -> QCoro::Task<> {
        QPointer<CashHomeState> self = this;
        co_await api()->logout();
        if (!self || !self->alive()) {
            co_return;
        }
        m_entryList = {};
        m_accountList = {};
        m_view = View::Ledger;
        rebuild();
    });
}

QCoro::Task<> CashHomeState::navTask(View view)
{
    return run([this, view]() -> QCoro::Task<> {
        QPointer<CashHomeState> self = this;
        m_view = view;
        rebuild();
        if (view == View::Accounts) {
            RecordList accounts = co_await api()->accounts();
            if (!self || !self->alive()) {
                co_return;
            }
            m_accountList = std::move(accounts);
            rebuild();
        } else {
            co_await refresh();
        }
    });
}

QCoro::Task<> CashHomeState::choosePeriodTask(Period period)
{
    return run([this, period]() -> QCoro::Task<> {
        m_period = period;
        rebuild();
        co_await refresh();
    });
}

QCoro::Task<> CashHomeState::fetchAccounts()
{
    QPointer<CashHomeState> self = this;
    RecordList accounts = co_await api()->accounts();
    if (!self || !self->alive()) {
        co_return;
    }
    m_accountList = std::move(accounts);
    rebuild();
}

QCoro::Task<> CashHomeState::createAccountTask()
{
    if (m_accountDialog) {
        co_return;
    }
    QPointer<CashHomeState> self = this;
    auto *dialog = new AccountDialogState(api(), this);
    m_accountDialog = dialog;
    Q_EMIT accountDialogChanged();
    const bool created = co_await DialogAnswer(dialog);
    if (!self) {
        co_return;
    }
    m_accountDialog = nullptr;
    Q_EMIT accountDialogChanged();
    dialog->deleteLater();
    if (created && alive()) {
        std::function<QCoro::Task<>()> fetch = [this]() { return fetchAccounts(); };
        co_await run(std::move(fetch));
    }
}

QCoro::Task<> CashHomeState::switchAccountTask(int index)
{
    // The card's record, copied now: the action must send what the card showed.
    std::optional<Record> account;
    if (index >= 0 && index < m_accountList.size()) {
        account = m_accountList.at(index);
    }
    return run([this, account]() -> QCoro::Task<> {
        if (!account) {
            co_return;
        }
        QPointer<CashHomeState> self = this;
        Json body = Json::object();
        const auto id = account->find(Protocol::Key::id);
        body[Protocol::Key::id] = id != account->end() ? *id : Json();
        body[Protocol::Key::active] = !Records::isActive(*account);
        co_await api()->request(QString::fromLatin1(Protocol::Endpoint::userActive), std::move(body));
        if (!self || !self->alive()) {
            co_return;
        }
        co_await fetchAccounts();
    });
}

void CashHomeState::createAccount()
{
    createAccountTask();
}

void CashHomeState::switchAccount(int index)
{
    switchAccountTask(index);
}

void CashHomeState::login()
{
    loginTask();
}

void CashHomeState::signOut()
{
    signOutTask();
}

void CashHomeState::nav(View view)
{
    navTask(view);
}

void CashHomeState::choosePeriod(Period period)
{
    choosePeriodTask(period);
}

void CashHomeState::editEntry(const QVariant &entry)
{
    editEntryTask(entryOf(entry));
}

QCoro::Task<> CashHomeState::editEntryTask(std::optional<Record> entry)
{
    if (!alive()) {
        co_return;
    }
    EntryDialogState *dialog = nullptr;
    try {
        dialog = new EntryDialogState(api(), std::move(entry), m_selectedDay, this);
    } catch (const RecordError &failure) {
        // An entry whose day or texts cannot be read cannot be opened for editing.
        notice(failure.text());
        co_return;
    }
    QPointer<CashHomeState> self = this;
    Q_EMIT entryDialogOpened(dialog);
    const bool saved = dialog->closed() ? false : co_await DialogAnswer(dialog);
    if (!self || !self->alive()) {
        co_return;
    }
    dialog->deleteLater();
    if (saved) {
        co_await run([this]() { return refresh(); });
    }
}

void CashHomeState::deleteEntry(const QVariant &entry)
{
    if (auto record = entryOf(entry)) {
        deleteEntryTask(std::move(*record));
    }
}

void CashHomeState::decide(const QVariant &entry, bool approve)
{
    if (auto record = entryOf(entry)) {
        decideTask(std::move(*record), approve);
    }
}

void CashHomeState::showHistory(const QVariant &entry)
{
    if (auto record = entryOf(entry)) {
        showHistoryTask(std::move(*record));
    }
}

QCoro::Task<> CashHomeState::showHistoryTask(Record entry)
{
    if (!alive()) {
        co_return;
    }
    const auto id = entry.find(Protocol::Key::id);
    if (id == entry.end() || !id->is_number_integer()) {
        co_return;
    }
    auto *dialog = new HistoryDialogState(api(), id->get<qint64>(), Records::text(entry, Protocol::Key::title), this);
    QPointer<HistoryDialogState> held = dialog;
    Q_EMIT historyDialogOpened(dialog);
    dialog->load();
    if (dialog->isOpen()) {
        co_await DialogAnswer(dialog);
    }
    if (held) {
        held->deleteLater();
    }
}

void CashHomeState::openSheet()
{
    if (!alive() || m_busy) {
        return;
    }
    const auto &user = api()->user();
    auto *dialog = new SheetDialogState(m_entryList, SheetPeriod::ofLedger(m_selectedDay, periodKey(m_period)),
        user ? Records::text(*user, Protocol::Key::username) : QString(), this);
    connect(dialog, &ModalState::finished, dialog, &QObject::deleteLater);
    Q_EMIT sheetDialogOpened(dialog);
}

QCoro::Task<std::optional<QString>> CashHomeState::confirm(ConfirmDialogState *dialog)
{
    QPointer<CashHomeState> self = this;
    Q_EMIT confirmDialogOpened(dialog);
    const bool confirmed = dialog->isOpen() ? co_await DialogAnswer(dialog) : false;
    if (!self) {
        co_return std::nullopt;
    }
    // The reason lives only as long as this one question.
    const QString reason = dialog->reasonInput();
    dialog->deleteLater();
    if (!confirmed || !alive()) {
        co_return std::nullopt;
    }
    co_return reason;
}

QCoro::Task<> CashHomeState::deleteEntryTask(Record entry)
{
    if (!alive()) {
        co_return;
    }
    if (!co_await confirm(ConfirmDialogState::deletion(this))) {
        co_return;
    }
    auto action = changeAndRefresh(Protocol::Endpoint::remove, entryKeys(entry));
    co_await run(std::move(action));
}

QCoro::Task<> CashHomeState::decideTask(Record entry, bool approve)
{
    if (!alive()) {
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
    co_await run(std::move(action));
}

std::function<QCoro::Task<>()> CashHomeState::changeAndRefresh(const char *endpoint, Json body)
{
    // Made apart from the co_await that runs it: GCC 12 destroys a capturing
    // lambda made inside a co_await expression twice.
    return [this, endpoint, body = std::move(body)]() -> QCoro::Task<> {
        QPointer<CashHomeState> self = this;
        co_await api()->request(QString::fromLatin1(endpoint), body);
        if (self && self->alive()) {
            co_await refresh();
        }
    };
}

void CashHomeState::passwordPanel(PasswordPanelState *panel)
{
    if (!panel) {
        return;
    }
    panel->setUp(api(), [self = QPointer<CashHomeState>(this)] {
        if (self) {
            self->passwordChanged();
        }
    });
}

void CashHomeState::passwordChanged()
{
    if (!alive()) {
        return;
    }
    m_entryList = {};
    m_accountList = {};
    m_view = View::Ledger;
    rebuild();
    notice(u"পাসওয়ার্ড পরিবর্তন হয়েছে। আবার সাইন ইন করুন।"_s);
}

void CashHomeState::dispose()
{
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    m_usernameInput.clear();
    m_passwordInput.clear();
    m_searchInput.clear();
    if (m_api) {
        m_api->close();
    }
}

// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "AccountListModel.h"

#include "ControllerText.h"

#include "cash_api/Records.h"
#include "protocol/Values.h"
#include "protocol/Wire.h"

using namespace Qt::StringLiterals;

namespace {

// Turns the stored account records into the texts and flags of the cards, worked out anew at each
// data call. setAccounts swaps the whole list inside a model reset, after which data reads the
// record at the asked row. The own name raises no signal when set, so it takes effect on the cards
// at the next reset.
bool isAccountant(const Record &account)
{
    const auto role = account.find(Protocol::Key::role);
    return role != account.end() && role->is_string()
        && Protocol::fromWire<Protocol::Role>(role->get_ref<const std::string &>()) == Protocol::Role::Accountant;
}

} // namespace

AccountListModel::AccountListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void AccountListModel::setAccounts(RecordList accounts)
{
    const qsizetype before = m_accounts.size();
    beginResetModel();
    m_accounts = std::move(accounts);
    endResetModel();
    // A model reset does not notify the count property, so the signal is sent here: going from 3
    // accounts to 4 emits it, replacing 3 by 3 others does not.
    if (m_accounts.size() != before) {
        Q_EMIT countChanged();
    }
}

int AccountListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_accounts.size());
}

QVariant AccountListModel::data(const QModelIndex &index, int role) const
{
    // Keeps at() below inside the list: an invalid, out-of-range or child index gives an empty
    // value.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Record &account = m_accounts.at(index.row());
    const bool active = Records::isActive(account);
    switch (role) {
    case UsernameRole:
        return Records::text(account, Protocol::Key::username);
    case DetailsRole: {
        const QString roleText = Records::isAdmin(account) ? ControllerText::admin : ControllerText::accountant;
        return QString(roleText + u" · "_s + (active ? ControllerText::accountOn : ControllerText::accountOff));
    }
    case SwitchShownRole:
        // Only accountants are switched on and off.
        return isAccountant(account);
    case SwitchLabelRole:
        return active ? ControllerText::switchOff : ControllerText::switchOn;
    case ResetShownRole: {
        // Names are one account whatever their case, as the service keys them.
        const QString name = Records::text(account, Protocol::Key::username);
        // With own name "cashier", a card named "Cashier" compares as 0 and offers no reset. An
        // empty own name matches no named card.
        return !name.isEmpty() && name.compare(m_ownName, Qt::CaseInsensitive) != 0;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> AccountListModel::roleNames() const
{
    return { { UsernameRole, "username" }, { DetailsRole, "details" }, { SwitchShownRole, "switchShown" },
        { SwitchLabelRole, "switchLabel" }, { ResetShownRole, "resetShown" } };
}

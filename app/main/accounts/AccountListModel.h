// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "cash_api/Json.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

/// The accounts view's cards, one row per account in list order. Each row
/// gives the card's texts: `username`, `details` (role and state),
/// `switchShown` (only accountants are switched on and off), `switchLabel`
/// and `resetShown` (every account's password but the signed-in user's own
/// can be reset).
class AccountListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The accounts panel owns its account list")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        UsernameRole = Qt::UserRole + 1,
        DetailsRole,
        SwitchShownRole,
        SwitchLabelRole,
        ResetShownRole,
    };

    explicit AccountListModel(QObject *parent = nullptr);

    /// Shows `accounts`; the view remakes its cards.
    void setAccounts(RecordList accounts);
    [[nodiscard]] const RecordList &accounts() const { return m_accounts; }
    /// The signed-in user's name, whose card offers no reset: their own
    /// password is changed on the password view. Read at the next setAccounts.
    void setOwnName(const QString &name) { m_ownName = name; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    RecordList m_accounts;
    QString m_ownName;
};

// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "cash_api/Json.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

/// The accounts view's cards, one row per account in list order. Each row
/// gives the card's texts: `username`, `details` (role and state),
/// `switchShown` (only accountants are switched on and off) and `switchLabel`.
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
    };

    explicit AccountListModel(QObject *parent = nullptr);

    /// Shows `accounts`; the view remakes its cards.
    void setAccounts(RecordList accounts);
    [[nodiscard]] const RecordList &accounts() const { return m_accounts; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    RecordList m_accounts;
};

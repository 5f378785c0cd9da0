// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "HeadsState.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

/// The administration's head cards, one row a head in the service's order:
/// `name`, `details` (kind, order and state), `budgetText` (the fiscal
/// year's budget or "বাজেট নেই") and `switchLabel`.
class HeadListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The heads' administration owns its cards")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        DetailsRole,
        BudgetTextRole,
        SwitchLabelRole,
    };

    explicit HeadListModel(QObject *parent = nullptr);

    /// Shows `heads` with the budgets of one fiscal year.
    void setHeads(QList<Head> heads, BudgetList budgets, int fiscalYear);
    [[nodiscard]] const QList<Head> &heads() const { return m_heads; }
    /// The budget shown for `head`, if one is set.
    [[nodiscard]] std::optional<qint64> budget(qint64 head) const { return m_budgets.amountFor(head, m_fiscalYear); }

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QList<Head> m_heads;
    BudgetList m_budgets;
    int m_fiscalYear = 0;
};

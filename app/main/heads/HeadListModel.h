// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "HeadsState.h"

#include <QAbstractListModel>
#include <QHash>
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
    void setHeads(QList<HeadItem> heads, QHash<qint64, qint64> budgets);
    [[nodiscard]] const QList<HeadItem> &heads() const { return m_heads; }
    [[nodiscard]] const QHash<qint64, qint64> &budgets() const { return m_budgets; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QList<HeadItem> m_heads;
    QHash<qint64, qint64> m_budgets;
};

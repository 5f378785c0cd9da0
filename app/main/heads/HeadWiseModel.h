// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "ledger/HeadTotals.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

/// The ledger's head-wise lines, one a head in the heads' order, then the
/// line of the entries under no head. Each row gives the line's texts: `name`,
/// `incomeText` and `expenseText` (labelled figures), `details` (the pending
/// and rejected shares and, with a budget, budget, spent, remaining and share
/// used, each a text that never breaks), `overText` (set only when over the
/// budget) and `accessibleName`, every figure of the line in one text.
class HeadWiseModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The head-wise section owns its lines")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        IncomeTextRole,
        ExpenseTextRole,
        DetailsRole,
        OverTextRole,
        AccessibleNameRole,
    };

    /// The texts of one line.
    struct Line
    {
        QString name;
        QString incomeText;
        QString expenseText;
        QStringList details;
        QString overText;
        QString accessibleName;

        friend bool operator==(const Line &, const Line &) = default;
    };

    explicit HeadWiseModel(QObject *parent = nullptr);

    /// The texts of `row`; with budgets when `withBudgets`.
    [[nodiscard]] static Line lineOf(const HeadRow &row, bool withBudgets);
    /// The total line of `totals`: its name and sums, with the budgets' total.
    [[nodiscard]] static Line totalLine(const HeadTotals &totals);

    /// Shows `lines`; the same lines again change nothing, so the line that
    /// holds the keyboard focus keeps it across a refresh.
    void setLines(QList<Line> lines);
    void clear() { setLines({}); }
    [[nodiscard]] const QList<Line> &lines() const { return m_lines; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QList<Line> m_lines;
};

// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "HeadWiseModel.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class CashHomeState;

/// The ledger's head-wise section, below the summary cards: closed until
/// opened; then one line a head for the period the ledger shows, or for the
/// fiscal year (July to June) of its selected day with that year's budgets,
/// and a total line equal to the cards. Worked out with the ledger's own
/// period totals whenever they, the heads or the budgets change.
class HeadWiseState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The home controller owns the head-wise section")

    Q_PROPERTY(bool expanded READ expanded NOTIFY changed)
    /// The fiscal year of the selected day is shown, with its budgets, in
    /// place of the ledger's period.
    Q_PROPERTY(bool fiscalYearShown READ fiscalYearShown NOTIFY changed)
    /// "অর্থবছর ২০২৩-২৪": the fiscal year of the selected day.
    Q_PROPERTY(QString fiscalYearText READ fiscalYearText NOTIFY changed)
    Q_PROPERTY(HeadWiseModel *lines READ lines CONSTANT)
    /// The total line, always last: its texts as a line's.
    Q_PROPERTY(QString totalName READ totalName NOTIFY changed)
    Q_PROPERTY(QString totalIncomeText READ totalIncomeText NOTIFY changed)
    Q_PROPERTY(QString totalExpenseText READ totalExpenseText NOTIFY changed)
    Q_PROPERTY(QStringList totalDetails READ totalDetails NOTIFY changed)
    Q_PROPERTY(QString totalAccessibleName READ totalAccessibleName NOTIFY changed)
    /// Empty, or why no line can be worked out.
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    explicit HeadWiseState(CashHomeState &home);

    [[nodiscard]] bool expanded() const { return m_expanded; }
    [[nodiscard]] bool fiscalYearShown() const { return m_fiscalYearShown; }
    [[nodiscard]] QString fiscalYearText() const;
    [[nodiscard]] HeadWiseModel *lines() const { return m_lines; }
    [[nodiscard]] QString totalName() const { return m_total.name; }
    [[nodiscard]] QString totalIncomeText() const { return m_total.incomeText; }
    [[nodiscard]] QString totalExpenseText() const { return m_total.expenseText; }
    [[nodiscard]] QStringList totalDetails() const { return m_total.details; }
    [[nodiscard]] QString totalAccessibleName() const { return m_total.accessibleName; }
    [[nodiscard]] QString error() const { return m_error; }
    /// The totals the lines show; none while closed or failed.
    [[nodiscard]] const std::optional<HeadTotals> &totals() const { return m_totals; }

    /// Opens or closes the section; nothing is fetched for the period shown.
    Q_INVOKABLE void toggle();
    /// Shows the fiscal year of the selected day (fetching its budgets
    /// through run) or the ledger's period again.
    Q_INVOKABLE void showFiscalYear(bool on);
    QCoro::Task<> showFiscalYearTask(bool on);

    /// Works the lines out again from the ledger, the heads and the budgets held.
    void update();

Q_SIGNALS:
    void changed();

private:
    [[nodiscard]] int fiscalYear() const;
    QCoro::Task<> fetchBudgetsQuietly(int year);

    CashHomeState &m_home;
    HeadWiseModel *m_lines;
    bool m_expanded = false;
    bool m_fiscalYearShown = false;
    std::optional<HeadTotals> m_totals;
    HeadWiseModel::Line m_total;
    QString m_error;
    QSet<int> m_budgetsAsked;
};

// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "BudgetDialogState.h"
#include "HeadDialogState.h"
#include "HeadListModel.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class CashHomeState;

/// The administration of heads and budgets on the accounts view: collapsed
/// until the administrator opens it, then the heads (fetched afresh) with
/// the budgets of the chosen fiscal year, the head dialog and the budget
/// dialog, and switching a head off and on. Every change goes through the
/// home controller's run and is followed by a fetch of what it changed.
class HeadPanelState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The home controller owns the heads' administration")

    Q_PROPERTY(bool expanded READ expanded NOTIFY changed)
    Q_PROPERTY(HeadListModel *cards READ cards CONSTANT)
    Q_PROPERTY(int headCount READ headCount NOTIFY changed)
    /// The fiscal year drop-down's choices, each {text, value}: from three
    /// years back to the next, the value the year of its July in decimal.
    Q_PROPERTY(QVariantList fiscalYearOptions READ fiscalYearOptions CONSTANT)
    Q_PROPERTY(QString fiscalYear READ fiscalYearValue NOTIFY changed)

public:
    explicit HeadPanelState(CashHomeState &home);

    [[nodiscard]] bool expanded() const { return m_expanded; }
    [[nodiscard]] HeadListModel *cards() const { return m_cards; }
    [[nodiscard]] int headCount() const { return m_cards->rowCount(); }
    [[nodiscard]] QVariantList fiscalYearOptions() const;
    [[nodiscard]] int fiscalYear() const { return m_fiscalYear; }
    [[nodiscard]] QString fiscalYearValue() const { return QString::number(m_fiscalYear); }
    [[nodiscard]] HeadDialogState *headDialog() const { return m_headDialog; }
    [[nodiscard]] BudgetDialogState *budgetDialog() const { return m_budgetDialog; }

    /// Opens (fetching the heads and the budgets, through run) or closes the section.
    Q_INVOKABLE void toggle();
    /// Shows the budgets of another fiscal year, fetched through run.
    Q_INVOKABLE void chooseFiscalYear(const QString &value);
    /// Opens the head dialog for a new head; after a creation fetches the heads again.
    Q_INVOKABLE void createHead();
    /// Opens the head dialog for the head of the card at `index`.
    Q_INVOKABLE void editHead(int index);
    /// Switches the head of the card at `index` off or on, without asking.
    Q_INVOKABLE void switchHead(int index);
    /// Opens the budget dialog for the head of the card at `index` and the fiscal year shown.
    Q_INVOKABLE void setBudget(int index);

    /// The same actions as tasks, for callers that wait for them.
    QCoro::Task<> toggleTask();
    QCoro::Task<> chooseFiscalYearTask(int fiscalYear);
    QCoro::Task<> headDialogTask(std::optional<Head> head);
    QCoro::Task<> switchHeadTask(int index);
    QCoro::Task<> setBudgetTask(int index);

Q_SIGNALS:
    void changed();

private:
    /// Fetches the heads and the fiscal year's budgets.
    QCoro::Task<> load();
    /// Shows the heads and budgets held now.
    void show();
    [[nodiscard]] std::optional<Head> cardHead(int index) const;

    CashHomeState &m_home;
    HeadListModel *m_cards;
    bool m_expanded = false;
    int m_fiscalYear;
    QPointer<HeadDialogState> m_headDialog;
    QPointer<BudgetDialogState> m_budgetDialog;
};

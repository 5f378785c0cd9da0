#pragma once

#include "EntryListModel.h"
#include "cash_api/Json.h"
#include "ledger/CashTotals.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

/// What the ledger panel draws, worked out afresh from the home controller's
/// entry list, selected day, period and search text whenever one of them
/// changes: the period label, the four summary figures, and the two groups as
/// list models with their totals. Owned by the home controller; holds no state
/// of the ledger's own.
class LedgerPanelState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The home controller owns the ledger panel's state")

    Q_PROPERTY(QString periodLabel READ periodLabel NOTIFY changed)
    /// Empty, or the text shown in place of the figures when the totals cannot be worked out.
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString openingText READ openingText NOTIFY changed)
    Q_PROPERTY(QString incomeText READ incomeText NOTIFY changed)
    Q_PROPERTY(QString expenseText READ expenseText NOTIFY changed)
    Q_PROPERTY(QString closingText READ closingText NOTIFY changed)
    Q_PROPERTY(QString expenseCaption READ expenseCaption NOTIFY changed)
    Q_PROPERTY(EntryListModel *incomeModel READ incomeModel CONSTANT)
    Q_PROPERTY(EntryListModel *expenseModel READ expenseModel CONSTANT)
    Q_PROPERTY(QString incomeTotalText READ incomeTotalText NOTIFY changed)
    Q_PROPERTY(QString expenseTotalText READ expenseTotalText NOTIFY changed)

public:
    explicit LedgerPanelState(QObject *parent = nullptr);

    /// Works everything out again from these inputs.
    void update(const EntryList &entries, QDate selectedDay, const QString &period, const QString &search);

    [[nodiscard]] QString periodLabel() const { return m_periodLabel; }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] QString openingText() const;
    [[nodiscard]] QString incomeText() const;
    [[nodiscard]] QString expenseText() const;
    [[nodiscard]] QString closingText() const;
    [[nodiscard]] QString expenseCaption() const;
    [[nodiscard]] EntryListModel *incomeModel() const { return m_income; }
    [[nodiscard]] EntryListModel *expenseModel() const { return m_expense; }
    [[nodiscard]] QString incomeTotalText() const { return m_incomeTotalText; }
    [[nodiscard]] QString expenseTotalText() const { return m_expenseTotalText; }
    /// The totals last worked out; none while the error state shows.
    [[nodiscard]] const std::optional<CashTotals> &totals() const { return m_totals; }

Q_SIGNALS:
    void changed();

private:
    std::optional<CashTotals> m_totals;
    QString m_periodLabel;
    QString m_error;
    EntryListModel *m_income;
    EntryListModel *m_expense;
    QString m_incomeTotalText;
    QString m_expenseTotalText;
};

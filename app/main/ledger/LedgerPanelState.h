// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "entry/EntryListModel.h"
#include "exchange/ExchangeDialogState.h"
#include "sheet/SheetDialogState.h"
#include "cash_api/Json.h"
#include "ledger/CashTotals.h"
#include "ledger/Period.h"

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class CashHomeState;

/// The ledger view: the selected day, the period and the search text, and what
/// the panel draws from them and the home controller's entry list — the period
/// label, the four summary figures, and the two groups as list models with
/// their totals — worked out afresh whenever one of them changes. The day and
/// the period change only through the home controller's run or at its rebuild;
/// the search text redraws the groups as it is typed. Opens the cash sheet and
/// the export and import dialogs for the period shown.
class LedgerPanelState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The home controller owns the ledger panel's state")

    Q_PROPERTY(QString searchInput READ searchInput WRITE setSearchInput NOTIFY searchInputChanged)
    // Changed only through the operations below: a chip choice goes through
    // run, a step never passes today.
    Q_PROPERTY(QDate selectedDay READ selectedDay NOTIFY anchorChanged)
    Q_PROPERTY(Ledger::Period period READ period NOTIFY anchorChanged)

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
    /// The period bar's mark of closed days in the period; empty when none is.
    Q_PROPERTY(QString closedMark READ closedMark NOTIFY changed)

public:
    explicit LedgerPanelState(CashHomeState &home);

    [[nodiscard]] QString searchInput() const { return m_searchInput; }
    void setSearchInput(const QString &text);
    [[nodiscard]] QDate selectedDay() const { return m_selectedDay; }
    [[nodiscard]] Ledger::Period period() const { return m_period; }

    /// The rebuild's part: works the figures out again when the entry list,
    /// the day or the period changed since the last time. Whether the day or
    /// the period did.
    bool show(const EntryList &entries);
    /// Works everything out again from these inputs.
    void update(const EntryList &entries, QDate selectedDay, Ledger::Period period, const QString &search);
    /// The rebuild's part: the last closed day (invalid: none), which the
    /// period bar marks and the cards' buttons wait on.
    void setClosedThrough(QDate day);
    [[nodiscard]] QString closedMark() const;
    /// Empties the search text without redrawing (the home screen is going).
    void forgetSearch() { m_searchInput.clear(); }

    /// A period chip, through run: the new period shows at once from the list
    /// held, then the list is fetched again. Dropped while busy.
    Q_INVOKABLE void choosePeriod(Ledger::Period period);
    /// Moves the anchor one period back (-1) or forward (+1); a step past today
    /// in Bangladesh does nothing. Fetches nothing, so it works while busy.
    Q_INVOKABLE void shift(int step);
    /// The date picker's choice becomes the anchor, as picked.
    Q_INVOKABLE void pickDay(QDate day);
    /// Opens the cash sheet dialog for the ledger's period, with the list held
    /// now. Dropped while busy.
    Q_INVOKABLE void openSheet();
    /// Opens the export and import dialog for the period chosen in `sheet`
    /// (the ledger's period without one). Rows imported are fetched again,
    /// through run. Dropped while busy.
    void openExchange(SheetDialogState *sheet = nullptr);
    /// The budgets of the book as known when a paper or a file is made.
    [[nodiscard]] std::function<BudgetList(QDate)> budgetsOfTheBook() const;

    /// The period chip's action as a task, for callers that wait for it (tests,
    /// the screenshot tool). Completes without failure, as run does.
    QCoro::Task<> choosePeriodTask(Ledger::Period period);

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
    /// Whether `day` lies in the period the ledger shows.
    [[nodiscard]] bool shows(QDate day) const;
    /// The totals last worked out; none while the error state shows.
    [[nodiscard]] const std::optional<CashTotals> &totals() const { return m_totals; }

Q_SIGNALS:
    /// The figures, the label or the groups were worked out again.
    void changed();
    /// The selected day or the period, signalled by the rebuild that shows it.
    void anchorChanged();
    void searchInputChanged();

private:
    CashHomeState &m_home;
    QString m_searchInput;
    QDate m_selectedDay;
    Ledger::Period m_period = Ledger::Period::Day;
    // The inputs the figures were last worked out from.
    EntryList m_shownEntries;
    QDate m_shownDay;
    Ledger::Period m_shownPeriod = Ledger::Period::Day;
    bool m_shown = false;
    std::optional<CashTotals> m_totals;
    QString m_periodLabel;
    QString m_error;
    EntryListModel *m_income;
    EntryListModel *m_expense;
    QString m_incomeTotalText;
    QString m_expenseTotalText;
    QDate m_closedThrough;
};

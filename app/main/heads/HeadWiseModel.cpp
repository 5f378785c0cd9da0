// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "HeadWiseModel.h"

#include "ControllerText.h"

#include "format/Format.h"

using namespace Qt::StringLiterals;

namespace {

// What a screen reader reads of a line: the name, then every figure in the
// order the line shows them.
QString spoken(const HeadWiseModel::Line &line)
{
    QStringList parts { line.incomeText, line.expenseText };
    parts += line.details;
    // An empty text would otherwise leave a trailing comma in the joined text.
    if (!line.overText.isEmpty()) {
        parts.append(line.overText);
    }
    return line.name + u": "_s + parts.join(u", "_s);
}

// Appends the pending and then the rejected amount, leaving out those that are zero. Used by head
// lines and the total line alike, so both list them in the same order.
void addShares(QStringList &details, const PeriodSums &sums)
{
    if (sums.pendingAmount != 0) {
        details.append(ControllerText::pendingShare.arg(Format::money(sums.pendingAmount)));
    }
    if (sums.rejectedAmount != 0) {
        details.append(ControllerText::rejectedShare.arg(Format::money(sums.rejectedAmount)));
    }
}

} // namespace

HeadWiseModel::HeadWiseModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

// Builds the texts in display order: the shares come first in details, then the budget figures.
// The budget part needs both the caller's wish and a budget on the row; otherwise the line ends
// with the shares.
HeadWiseModel::Line HeadWiseModel::lineOf(const HeadRow &row, bool withBudgets)
{
    Line line;
    line.name = row.active ? row.name : row.name + u' ' + ControllerText::switchedOffNote;
    line.incomeText = ControllerText::incomeFigure.arg(Format::money(row.sums.income));
    line.expenseText = ControllerText::expenseFigure.arg(Format::money(row.sums.expense));
    addShares(line.details, row.sums);
    if (withBudgets && row.hasBudget) {
        line.details.append(ControllerText::budgetFigure.arg(Format::money(row.budget)));
        // Only an income head speaks of money received; expense heads and heads of both kinds
        // speak of money spent.
        const bool income = row.kind == Head::Kind::Income;
        line.details.append((income ? ControllerText::receivedFigure : ControllerText::spentFigure)
                                .arg(Format::money(row.spentApproved)));
        // Zero still counts as remaining. With remaining at -200 this figure is left out, and if
        // overBudget is set the text below states 200 without the sign.
        if (row.remaining >= 0) {
            line.details.append(ControllerText::remainingFigure.arg(Format::money(row.remaining)));
        }
        line.details.append(ControllerText::usedShare.arg(HeadTotals::shareText(row.sharePercent)));
        if (row.overBudget) {
            // -remaining cannot overflow: remaining is a difference of sums within range.
            line.overText = ControllerText::overBudget.arg(Format::money(-row.remaining));
        }
    }
    // Must come last, since it reads the other texts, overText included.
    line.accessibleName = spoken(line);
    return line;
}

// Follows the shape of a head line but gives only the budgets' sum, with no spent, remaining or
// over-budget text. A sum of zero is left out.
HeadWiseModel::Line HeadWiseModel::totalLine(const HeadTotals &totals)
{
    Line line;
    line.name = ControllerText::totalRow;
    line.incomeText = ControllerText::incomeFigure.arg(Format::money(totals.total.income));
    line.expenseText = ControllerText::expenseFigure.arg(Format::money(totals.total.expense));
    addShares(line.details, totals.total);
    if (totals.withBudgets && totals.budgetTotal > 0) {
        line.details.append(ControllerText::budgetFigure.arg(Format::money(totals.budgetTotal)));
    }
    line.accessibleName = spoken(line);
    return line;
}

void HeadWiseModel::setLines(QList<Line> lines)
{
    // Lines compare text by text, so a single changed figure is enough to reset the whole model.
    if (lines == m_lines) {
        return;
    }
    const qsizetype before = m_lines.size();
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
    // A refresh that changes texts but not the number of lines resets the rows without announcing
    // a count.
    if (m_lines.size() != before) {
        Q_EMIT countChanged();
    }
}

int HeadWiseModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is itself a line and has no children.
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant HeadWiseModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Line &line = m_lines.at(index.row());
    switch (role) {
    case NameRole:
        return line.name;
    case IncomeTextRole:
        return line.incomeText;
    case ExpenseTextRole:
        return line.expenseText;
    case DetailsRole:
        return line.details;
    case OverTextRole:
        return line.overText;
    case AccessibleNameRole:
        return line.accessibleName;
    default:
        return {};
    }
}

QHash<int, QByteArray> HeadWiseModel::roleNames() const
{
    // These are the names QML delegates bind to, so renaming one here means renaming it there.
    return { { NameRole, "name" }, { IncomeTextRole, "incomeText" }, { ExpenseTextRole, "expenseText" },
        { DetailsRole, "details" }, { OverTextRole, "overText" }, { AccessibleNameRole, "accessibleName" } };
}

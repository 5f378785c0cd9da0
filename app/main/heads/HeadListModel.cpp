// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "HeadListModel.h"

#include "ControllerText.h"

#include "format/BengaliFormat.h"
#include "format/Format.h"

using namespace Qt::StringLiterals;

// Turns a list of heads and one year's budgets into rows of ready-made texts for QML. setHeads
// replaces heads, budgets and year together inside one model reset, so a view cannot see heads of
// one load beside budgets of another. data then composes each text on demand from the stored head,
// looking its budget up by head id and stored year.
HeadListModel::HeadListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void HeadListModel::setHeads(QList<Head> heads, BudgetList budgets, int fiscalYear)
{
    const qsizetype before = m_heads.size();
    beginResetModel();
    m_heads = std::move(heads);
    m_budgets = std::move(budgets);
    m_fiscalYear = fiscalYear;
    endResetModel();
    // Compared and emitted after the reset, so a listener that reads count gets the new size.
    if (m_heads.size() != before) {
        Q_EMIT countChanged();
    }
}

int HeadListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_heads.size());
}

QVariant HeadListModel::data(const QModelIndex &index, int role) const
{
    // Rejects an invalid index, one of another model or one past the end, which at() below must
    // not be given.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Head &head = m_heads.at(index.row());
    switch (role) {
    case NameRole:
        return head.name;
    case DetailsRole:
        return QString(HeadsState::kindText(head.kind) + u" · "_s
            + ControllerText::headOrder.arg(BengaliFormat::count(head.order)) + u" · "_s
            + (head.active ? ControllerText::headOn : ControllerText::headOff));
    case BudgetTextRole: {
        const std::optional<qint64> amount = budget(head.id);
        // Tests whether an amount is held, not its size: a held amount of 0 shows as a figure.
        return amount ? ControllerText::budgetOnCard.arg(Format::money(*amount)) : ControllerText::noBudget;
    }
    case SwitchLabelRole:
        // The label names what pressing the switch does, so an active head reads as switching off.
        return head.active ? ControllerText::switchHeadOff : ControllerText::switchHeadOn;
    default:
        return {};
    }
}

QHash<int, QByteArray> HeadListModel::roleNames() const
{
    return { { NameRole, "name" }, { DetailsRole, "details" }, { BudgetTextRole, "budgetText" },
        { SwitchLabelRole, "switchLabel" } };
}

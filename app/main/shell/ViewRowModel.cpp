// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "ViewRowModel.h"

#include <algorithm>

// Applies a new button list with the smallest change signal that fits: a full reset when the
// sequence of views differs, otherwise one dataChanged per row whose content differs. What data
// returns for a row is keyed by the roles that roleNames publishes to QML.
void ViewRowModel::setButtons(QList<Button> buttons)
{
    const auto sameView = [](const Button &a, const Button &b) { return a.view == b.view; };
    if (!std::equal(buttons.begin(), buttons.end(), m_buttons.begin(), m_buttons.end(), sameView)) {
        beginResetModel();
        m_buttons = std::move(buttons);
        endResetModel();
        return;
    }
    // The lists have equal length here, because std::equal with both end iterators also compares
    // sizes. If bold moves from row 0 to row 2, only those two rows signal.
    for (qsizetype row = 0; row < buttons.size(); ++row) {
        if (buttons.at(row) != m_buttons.at(row)) {
            m_buttons[row] = std::move(buttons[row]);
            Q_EMIT dataChanged(index(int(row)), index(int(row)));
        }
    }
}

int ViewRowModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent, which would be a row, has no children.
    return parent.isValid() ? 0 : int(m_buttons.size());
}

QVariant ViewRowModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Button &button = m_buttons.at(index.row());
    switch (role) {
    case ViewRole:
        return button.view;
    case NameRole:
        return button.name;
    case LabelRole:
        return button.label;
    case IconRole:
        return button.icon;
    case BoldRole:
        return button.bold;
    default:
        return {};
    }
}

QHash<int, QByteArray> ViewRowModel::roleNames() const
{
    return { { ViewRole, "view" }, { NameRole, "name" }, { LabelRole, "label" }, { IconRole, "icon" },
        { BoldRole, "bold" } };
}

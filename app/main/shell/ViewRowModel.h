// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// The view row's buttons in order. Each row gives `view` (the home
/// controller's View), `name` (for object names: "ledger", "review", …),
/// `label`, `icon` and `bold` (the view shown).
class ViewRowModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The home controller owns the view row")

public:
    enum Role {
        ViewRole = Qt::UserRole + 1,
        NameRole,
        LabelRole,
        IconRole,
        BoldRole,
    };

    struct Button
    {
        int view = 0;
        QString name;
        QString label;
        QString icon;
        bool bold = false;

        bool operator==(const Button &) const = default;
    };

    using QAbstractListModel::QAbstractListModel;

    /// Shows `buttons`. The same views in the same order keep their rows, so
    /// the buttons are not made anew when only the bold one changes and the
    /// keyboard focus stays where it was.
    void setButtons(QList<Button> buttons);
    [[nodiscard]] const QList<Button> &buttons() const { return m_buttons; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    QList<Button> m_buttons;
};

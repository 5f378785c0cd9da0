// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QQuickItem>
#include <QString>

/// The first visible item with that objectName below `item` (itself included),
/// searched through the visual tree so that popups such as the snack bar count.
/// How the UI tests and the screenshot tool find what a user would see.
inline QQuickItem *visibleItem(QQuickItem *item, const QString &name)
{
    if (!item) {
        return nullptr;
    }
    if (item->objectName() == name && item->isVisible()) {
        return item;
    }
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = visibleItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// How many modal dialogs are open in the window: each dialog counts itself in
/// while it is open, and the page behind turns inert for screen readers while
/// any is (InertItem). One per QML engine.
class OpenDialogs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QObject::QObject;

    [[nodiscard]] int count() const { return m_count; }
    Q_INVOKABLE void opened()
    {
        ++m_count;
        Q_EMIT countChanged();
    }
    Q_INVOKABLE void closed()
    {
        if (m_count > 0) {
            --m_count;
            Q_EMIT countChanged();
        }
    }

Q_SIGNALS:
    void countChanged();

private:
    int m_count = 0;
};

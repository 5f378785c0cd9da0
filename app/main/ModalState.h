// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// What every modal dialog of the home screen shares: it is open until it
/// closes, once, with a result. Only exactly true means done or confirmed;
/// "ফিরে যান", Escape and a click outside the dialog all close it with false.
class ModalState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the home controller when it opens a dialog")

    Q_PROPERTY(bool open READ isOpen NOTIFY finished)

public:
    using QObject::QObject;

    [[nodiscard]] bool isOpen() const { return m_open; }

    /// Closes the dialog with `result`; only the first call counts.
    Q_INVOKABLE void finish(bool result)
    {
        if (!m_open) {
            return;
        }
        m_open = false;
        Q_EMIT finished(result);
    }

Q_SIGNALS:
    void finished(bool result);

private:
    bool m_open = true;
};

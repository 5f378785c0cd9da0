// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// The one piece of state of a password field: whether the password is shown in
/// clear. Each field makes its own, so it survives the redraws around the field
/// and starts hidden again whenever the field is made anew.
class PasswordFieldState : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool visible READ visible NOTIFY changed)
    /// Follows the field's own enabled flag: the show/hide button works only while it is set.
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY changed)

public:
    using QObject::QObject;

    [[nodiscard]] bool visible() const { return m_visible; }
    [[nodiscard]] bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    /// An open eye while hidden, an eye struck through while shown.
    [[nodiscard]] QString icon() const;
    [[nodiscard]] QString tooltip() const;

    /// The show/hide button: flips `visible`, and does nothing in a disabled field.
    Q_INVOKABLE void toggle();

Q_SIGNALS:
    void changed();

private:
    bool m_visible = false;
    bool m_enabled = true;
};

// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "PasswordFieldState.h"

#include "ControllerText.h"

#include "Icons.h"

using namespace Qt::StringLiterals;

// Keeps the shown and enabled flags of a password field and derives the button's icon and tooltip
// from the former, both describing what a press will do. Disabling blocks toggle() but leaves a
// password already shown as it is.
void PasswordFieldState::setEnabled(bool enabled)
{
    if (enabled != m_enabled) {
        m_enabled = enabled;
        Q_EMIT changed();
    }
}

QString PasswordFieldState::icon() const
{
    // Material Icons "visibility" and "visibility_off".
    return m_visible ? Icons::visibilityOff() : Icons::visibility();
}

QString PasswordFieldState::tooltip() const
{
    return m_visible ? ControllerText::hidePassword : ControllerText::showPassword;
}

void PasswordFieldState::toggle()
{
    if (!m_enabled) {
        return;
    }
    m_visible = !m_visible;
    Q_EMIT changed();
}

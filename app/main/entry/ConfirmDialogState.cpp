// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "ConfirmDialogState.h"

#include "ControllerText.h"

#include "protocol/Limits.h"

using namespace Qt::StringLiterals;

// Builds the confirmation dialogs for deleting, approving and rejecting an entry through two
// factories, the constructor being private so that texts and reason field match. Only the typed
// reason changes afterwards.
ConfirmDialogState::ConfirmDialogState(
    QString title, QString message, QString confirmLabel, bool reasonShown, QObject *parent)
    : ModalState(QStringLiteral("ConfirmDialog.qml"), parent)
    , m_title(std::move(title))
    , m_message(std::move(message))
    , m_confirmLabel(std::move(confirmLabel))
    , m_reasonShown(reasonShown)
{
}

ConfirmDialogState *ConfirmDialogState::deletion(QObject *parent)
{
    return new ConfirmDialogState(ControllerText::deleteQuestion, ControllerText::deleteLine, ControllerText::deleteButton, false, parent);
}

ConfirmDialogState *ConfirmDialogState::decision(bool approve, QObject *parent)
{
    if (approve) {
        return new ConfirmDialogState(ControllerText::approveQuestion, ControllerText::approveLine, ControllerText::approveButton, false, parent);
    }
    // A rejection passes an empty message because the reason field takes its place.
    return new ConfirmDialogState(ControllerText::rejectQuestion, QString(), ControllerText::rejectButton, true, parent);
}

void ConfirmDialogState::setReasonInput(const QString &text)
{
    // Signalling only a real change keeps a text field bound both ways from echoing its own value
    // back without end.
    if (text != m_reasonInput) {
        m_reasonInput = text;
        Q_EMIT reasonInputChanged();
    }
}

int ConfirmDialogState::reasonLimit() const
{
    // The limit comes from the protocol's constant, converted to int because the property is
    // declared as one.
    return int(Protocol::maxReasonLength);
}

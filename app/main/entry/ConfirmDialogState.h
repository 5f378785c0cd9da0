// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "shell/ModalState.h"

#include <QString>

/// A confirmation asked before a change to an entry: delete, approve or reject.
/// Holds the texts of its kind and, for a rejection, the reason typed so far.
/// Made by the home controller for one question; it reads the reason once the
/// dialog has closed and then lets the state go, so a new question starts empty.
class ConfirmDialogState : public ModalState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the home controller's deleteEntry and decide")

    Q_PROPERTY(QString title READ title CONSTANT)
    /// The line under the title; empty when the dialog asks for a reason instead.
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString confirmLabel READ confirmLabel CONSTANT)
    Q_PROPERTY(bool reasonShown READ reasonShown CONSTANT)
    Q_PROPERTY(QString reasonInput READ reasonInput WRITE setReasonInput NOTIFY reasonInputChanged)
    Q_PROPERTY(int reasonLimit READ reasonLimit CONSTANT)

public:
    /// "Delete the entry?"
    [[nodiscard]] static ConfirmDialogState *deletion(QObject *parent);
    /// "Approve the expense?" or, with a reason field, "Reject the expense?".
    [[nodiscard]] static ConfirmDialogState *decision(bool approve, QObject *parent);

    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QString message() const { return m_message; }
    [[nodiscard]] QString confirmLabel() const { return m_confirmLabel; }
    [[nodiscard]] bool reasonShown() const { return m_reasonShown; }
    [[nodiscard]] QString reasonInput() const { return m_reasonInput; }
    /// Keeps the text as typed: the reason is sent untrimmed.
    void setReasonInput(const QString &text);
    [[nodiscard]] int reasonLimit() const;

Q_SIGNALS:
    void reasonInputChanged();

private:
    ConfirmDialogState(QString title, QString message, QString confirmLabel, bool reasonShown, QObject *parent);

    QString m_title;
    QString m_message;
    QString m_confirmLabel;
    bool m_reasonShown;
    QString m_reasonInput;
};

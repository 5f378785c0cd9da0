// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// What every modal dialog of the home screen shares, and the one way it
/// opens: its owner makes the state and hands it to CashHomeState::openDialog,
/// the home screen makes the dialog named by `view` for it, and the two stay
/// together until the state has finished. The state is open until it finishes,
/// once, with a result. Only exactly true means done or confirmed; "ফিরে যান",
/// Escape and a click outside the dialog all finish it with false. The owner
/// lets the state go once it has finished (deleteAfterDialog).
class ModalState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the home controller when it opens a dialog")

    Q_PROPERTY(bool open READ isOpen NOTIFY finished)
    /// The QML file that draws this dialog, e.g. "EntryDialog.qml". Made only
    /// when a state of its kind is first opened.
    Q_PROPERTY(QString view READ view CONSTANT)

public:
    explicit ModalState(QString view, QObject *parent = nullptr)
        : QObject(parent)
        , m_view(std::move(view))
    {
    }

    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] const QString &view() const { return m_view; }

    /// Closes the dialog with `result`; only the first call counts. The dialog
    /// on screen calls it as it closes; a state that finishes on its own takes
    /// its dialog down with it.
    Q_INVOKABLE void finish(bool result)
    {
        if (!m_open) {
            return;
        }
        m_open = false;
        Q_EMIT finished(result);
    }

    /// Asks the dialog on screen to close with `result`, as its own buttons do.
    void requestClose(bool result)
    {
        if (m_open) {
            Q_EMIT closeRequested(result);
        }
    }

    /// The dialog on screen that draws this state, told by the home screen
    /// when it makes one.
    Q_INVOKABLE void attachDialog(QObject *dialog) { m_dialog = dialog; }
    /// Deletes the state once its dialog is gone, so that a dialog never draws
    /// a deleted state (both go later, from the event loop).
    void deleteAfterDialog()
    {
        if (m_dialog) {
            connect(m_dialog, &QObject::destroyed, this, &QObject::deleteLater, Qt::UniqueConnection);
        } else {
            deleteLater();
        }
    }

Q_SIGNALS:
    void finished(bool result);
    /// See requestClose.
    void closeRequested(bool result);

private:
    QString m_view;
    QPointer<QObject> m_dialog;
    bool m_open = true;
};

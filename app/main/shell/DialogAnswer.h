// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>

#include <coroutine>

/// co_await DialogAnswer(dialog): the result of the dialog's finished(bool).
/// A dialog destroyed before it answers (its owner going away while it is
/// open) counts as declined. The waiting action goes on, finds its owner gone
/// and ends, so its frame is freed instead of waiting for a signal that can no
/// longer come.
template<typename Dialog> class DialogAnswer
{
public:
    explicit DialogAnswer(Dialog *dialog)
        : m_dialog(dialog)
    {
    }
    // Moved only before it is awaited: the connections capture its address.
    DialogAnswer(DialogAnswer &&) noexcept = default;
    DialogAnswer &operator=(DialogAnswer &&) = delete;
    ~DialogAnswer()
    {
        QObject::disconnect(m_finished);
        QObject::disconnect(m_destroyed);
    }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        // Queued: the answer is acted on once the dialog's own handlers have run.
        m_finished = QObject::connect(
            m_dialog, &Dialog::finished, m_dialog,
            [this, waiter](bool result) {
                QObject::disconnect(m_destroyed);
                m_answer = result;
                waiter.resume();
            },
            Qt::QueuedConnection);
        m_destroyed = QObject::connect(m_dialog, &QObject::destroyed, [this, waiter] {
            QObject::disconnect(m_finished);
            waiter.resume();
        });
    }
    bool await_resume() const noexcept { return m_answer; }

private:
    Dialog *m_dialog;
    bool m_answer = false;
    QMetaObject::Connection m_finished;
    QMetaObject::Connection m_destroyed;
};

// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "shell/ModalState.h"

#include <QCoroTask>
#include <QDate>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class CashApi;

/// Opening the book again, in one dialog: fully, or after a day the book
/// stays closed through (before the last day closed now), and the reason,
/// which is required, sent as typed and kept in the trail. A refusal shows its
/// text in red and the dialog stays; the dialog closes with true once the
/// service has opened the book.
class ReopenDialogState : public ModalState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the closes' reopenBook")

    Q_PROPERTY(QString message READ message CONSTANT)
    /// Open every day (true), or keep the days through `day` closed (false).
    Q_PROPERTY(bool fully READ fully WRITE setFully NOTIFY changed)
    /// The same as the drop-down's value: "fully" or "day".
    Q_PROPERTY(QString extent READ extent WRITE setExtent NOTIFY changed)
    /// The choices of `extent`, each {text, value}.
    Q_PROPERTY(QVariantList extentOptions READ extentOptions CONSTANT)
    Q_PROPERTY(QDate day READ day NOTIFY changed)
    Q_PROPERTY(QString dayText READ dayText NOTIFY changed)
    Q_PROPERTY(QDate firstDay READ firstDay CONSTANT)
    Q_PROPERTY(QDate lastDay READ lastDay CONSTANT)
    Q_PROPERTY(QString reasonInput READ reasonInput WRITE setReasonInput NOTIFY reasonInputChanged)
    Q_PROPERTY(int reasonLimit READ reasonLimit CONSTANT)
    Q_PROPERTY(QString reasonError READ reasonError NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool errorShown READ errorShown NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    /// The reason's limit, in code points as the service counts them.
    static constexpr int maxReasonLength = 500;

    /// Opens a book closed through `closedThrough` (a valid day).
    ReopenDialogState(CashApi *api, QDate closedThrough, QObject *parent = nullptr);

    [[nodiscard]] QString message() const;
    [[nodiscard]] bool fully() const { return m_fully; }
    void setFully(bool fully);
    [[nodiscard]] QString extent() const;
    void setExtent(const QString &extent) { setFully(extent == QLatin1StringView("fully")); }
    [[nodiscard]] static QVariantList extentOptions();
    [[nodiscard]] QDate day() const { return m_day; }
    [[nodiscard]] QString dayText() const;
    [[nodiscard]] QDate firstDay() const { return m_firstDay; }
    [[nodiscard]] QDate lastDay() const { return m_lastDay; }
    /// The date picker's choice, kept before the last day closed; not while sending.
    Q_INVOKABLE void setDay(QDate day);
    [[nodiscard]] QString reasonInput() const { return m_reasonInput; }
    void setReasonInput(const QString &text);
    [[nodiscard]] int reasonLimit() const { return maxReasonLength; }
    [[nodiscard]] QString reasonError() const { return m_reasonError; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool errorShown() const { return m_error.has_value(); }
    [[nodiscard]] QString error() const { return m_error.value_or(QString()); }
    /// Whether the service opened the book, whatever the dialog shows now.
    [[nodiscard]] bool bookReopened() const { return m_reopened; }

    /// The confirming button: a reason must be given; sends "reopen" with the
    /// day (null when fully) and the reason as typed; closes with true.
    QCoro::Task<> confirmTask();
    Q_INVOKABLE void confirm();

Q_SIGNALS:
    void changed();
    void reasonInputChanged();

private:
    QPointer<CashApi> m_api;
    QDate m_closedThrough;
    QDate m_firstDay;
    QDate m_lastDay;
    QDate m_day;
    bool m_fully = true;
    QString m_reasonInput;
    QString m_reasonError;
    bool m_busy = false;
    bool m_reopened = false;
    std::optional<QString> m_error;
};

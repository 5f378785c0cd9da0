// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "HeadsState.h"
#include "shell/ModalState.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <optional>

class CashApi;

/// The head dialog's working state: a new head's, or an existing head's new,
/// name, kind and order, the saving flag and the error line. Sends "heads"
/// for a new head and "head-edit" for an existing one, and closes itself with
/// true once the service took it; a refusal shows the service's text.
class HeadDialogState : public ModalState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the heads' administration")

    Q_PROPERTY(QString dialogTitle READ dialogTitle CONSTANT)
    Q_PROPERTY(QString nameInput READ nameInput WRITE setNameInput NOTIFY nameInputChanged)
    Q_PROPERTY(QString orderInput READ orderInput WRITE setOrderInput NOTIFY orderInputChanged)
    /// The kind drop-down's choices, each {text, value}: expense, income, both.
    Q_PROPERTY(QVariantList kindOptions READ kindOptions CONSTANT)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(int nameLimit READ nameLimit CONSTANT)
    Q_PROPERTY(QString nameError READ nameError NOTIFY changed)
    Q_PROPERTY(QString orderError READ orderError NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    /// For `head` (rename) or a new head standing at `order`.
    HeadDialogState(CashApi *api, std::optional<Head> head, int order, QObject *parent = nullptr);

    [[nodiscard]] static QVariantList kindOptions();
    /// The validators' texts; empty when the text passes.
    [[nodiscard]] static QString validateName(const QString &text);
    [[nodiscard]] static QString validateOrder(const QString &text);

    [[nodiscard]] QString dialogTitle() const;
    [[nodiscard]] bool editing() const { return m_head.has_value(); }
    [[nodiscard]] QString nameInput() const { return m_nameInput; }
    void setNameInput(const QString &text);
    [[nodiscard]] QString orderInput() const { return m_orderInput; }
    void setOrderInput(const QString &text);
    [[nodiscard]] QString kind() const { return m_kind; }
    void setKind(const QString &kind);
    [[nodiscard]] int nameLimit() const;
    [[nodiscard]] QString nameError() const { return m_nameError; }
    [[nodiscard]] QString orderError() const { return m_orderError; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] QString error() const { return m_error; }

    /// The body save sends.
    [[nodiscard]] Json body() const;
    Q_INVOKABLE void save();
    QCoro::Task<> saveTask();

Q_SIGNALS:
    void changed();
    void nameInputChanged();
    void orderInputChanged();

private:
    QPointer<CashApi> m_api;
    std::optional<Head> m_head;
    QString m_nameInput;
    QString m_orderInput;
    QString m_kind;
    QString m_nameError;
    QString m_orderError;
    bool m_busy = false;
    QString m_error;
};

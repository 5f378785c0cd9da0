// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "shell/ModalState.h"
#include "cash_api/Json.h"

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class CashApi;
class HeadsState;

/// The entry dialog's working state while it is open: the inputs, the day and
/// kind, the request identifier of this opening, the saving flag and the last
/// failure. Made by the home controller's editEntry for one opening; the
/// dialog (EntryDialog.qml) only draws it. Validators run only on save.
/// Once it has finished nothing is drawn any more: a reply still on its way
/// changes nothing.
class EntryDialogState : public ModalState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the home controller's editEntry")

    Q_PROPERTY(QString dialogTitle READ dialogTitle CONSTANT)
    Q_PROPERTY(bool editing READ editing CONSTANT)
    /// The kind drop-down's choices, each {text, value}, the value a wire kind.
    Q_PROPERTY(QVariantList kindOptions READ kindOptions CONSTANT)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(bool kindEnabled READ kindEnabled NOTIFY changed)
    Q_PROPERTY(QDate day READ day NOTIFY changed)
    Q_PROPERTY(QString dayText READ dayText NOTIFY changed)
    /// The first day the date picker offers: the day after the last close.
    Q_PROPERTY(QDate firstDay READ firstDay NOTIFY changed)
    Q_PROPERTY(QString titleInput READ titleInput WRITE setTitleInput NOTIFY titleInputChanged)
    Q_PROPERTY(QString amountInput READ amountInput WRITE setAmountInput NOTIFY amountInputChanged)
    Q_PROPERTY(QString notesInput READ notesInput WRITE setNotesInput NOTIFY notesInputChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString titleError READ titleError NOTIFY changed)
    Q_PROPERTY(QString amountError READ amountError NOTIFY changed)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY changed)
    Q_PROPERTY(int titleLimit READ titleLimit CONSTANT)
    Q_PROPERTY(int notesLimit READ notesLimit CONSTANT)
    /// The head drop-down: shown only when the service keeps heads. Its
    /// choices, each {text, value}: "খাত নেই" (value ""), then the active
    /// heads of the kind, and the head the entry stands under even when it is
    /// switched off; the value is the head's id in decimal.
    Q_PROPERTY(bool headShown READ headShown NOTIFY changed)
    Q_PROPERTY(QVariantList headOptions READ headOptions NOTIFY changed)
    Q_PROPERTY(QString head READ head WRITE setHead NOTIFY changed)

public:
    [[nodiscard]] static QVariantList kindOptions();
    /// Opens for `entry` (edit) or for a new entry on `initialDay`; the opening
    /// rules run here, once: day, kind, texts, amount and the request identifier.
    EntryDialogState(CashApi *api, std::optional<Record> entry, QDate initialDay, QObject *parent = nullptr);

    /// The validators' texts; empty when the text passes.
    [[nodiscard]] static QString validateTitle(const QString &text);
    [[nodiscard]] static QString validateAmount(const QString &text);

    [[nodiscard]] QString dialogTitle() const;
    [[nodiscard]] bool editing() const { return m_entry.has_value(); }
    [[nodiscard]] QString kind() const { return m_kind; }
    /// Only a new entry's kind can change, and not while saving.
    void setKind(const QString &kind);
    [[nodiscard]] bool kindEnabled() const { return !editing() && !m_busy; }
    [[nodiscard]] QDate day() const { return m_day; }
    [[nodiscard]] QString dayText() const;
    /// The date picker's choice; not while saving.
    Q_INVOKABLE void setDay(QDate day);
    /// The book is closed through `day` (invalid: nothing is): the picker
    /// starts after it, and a new entry opens on that day at the earliest.
    void setClosedThrough(QDate day);
    [[nodiscard]] QDate firstDay() const;
    [[nodiscard]] QString titleInput() const { return m_titleInput; }
    void setTitleInput(const QString &text);
    [[nodiscard]] QString amountInput() const { return m_amountInput; }
    void setAmountInput(const QString &text);
    [[nodiscard]] QString notesInput() const { return m_notesInput; }
    void setNotesInput(const QString &text);
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] QString titleError() const { return m_titleError; }
    [[nodiscard]] QString amountError() const { return m_amountError; }
    [[nodiscard]] QString saveLabel() const;
    [[nodiscard]] int titleLimit() const;
    [[nodiscard]] int notesLimit() const;
    /// The heads the drop-down offers, read as they change (the home
    /// controller's); none: no drop-down, and no "head" is sent.
    void setHeads(HeadsState *heads);
    [[nodiscard]] bool headShown() const;
    [[nodiscard]] QVariantList headOptions() const;
    /// The chosen head's id in decimal; empty for none.
    [[nodiscard]] QString head() const;
    /// A value the drop-down offers; not while saving.
    void setHead(const QString &value);

    /// The request identifier of this opening.
    [[nodiscard]] QString requestIdentifier() const { return m_id; }

    /// The body save sends, keys in the order the service reads them.
    [[nodiscard]] Json body() const;

    /// Validates, then sends "entries" or "edit"; on success asks the dialog to
    /// close with true, on failure shows the failure's text and stays open.
    Q_INVOKABLE void save();
    QCoro::Task<> saveTask();

Q_SIGNALS:
    void changed();
    void titleInputChanged();
    void amountInputChanged();
    void notesInputChanged();

private:
    QPointer<CashApi> m_api;
    std::optional<Record> m_entry;
    QString m_titleInput;
    QString m_amountInput;
    QString m_notesInput;
    QDate m_day;
    QDate m_closedThrough;
    QString m_kind;
    QString m_id;
    bool m_busy = false;
    QString m_error;
    QString m_titleError;
    QString m_amountError;
    QPointer<HeadsState> m_heads;
    std::optional<qint64> m_head;
    std::optional<qint64> m_entryHead; // the head the entry stood under when opened
};

// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "shell/ModalState.h"
#include "cash_api/Json.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QVariantList>

class CashApi;

/// The history dialog of one entry: fetches every state the entry had and
/// shows them newest first, each with when (Bangladesh time), who, what
/// happened, and for an edit what changed, field by field. Made by the home
/// controller for one entry card; borrows its service client.
class HistoryDialogState : public ModalState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the home controller's showHistory")
    /// The entry's title as the card shows it.
    Q_PROPERTY(QString entryTitle READ entryTitle CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    /// The failure of the fetch, in red under the title; empty otherwise.
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    /// Newest first, each {when, who, what, changes (list of texts), reason}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
public:
    HistoryDialogState(CashApi *api, qint64 entryId, QString entryTitle, QObject *parent);

    [[nodiscard]] QString entryTitle() const { return m_entryTitle; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] QString errorText() const { return m_errorText; }
    [[nodiscard]] QVariantList rows() const { return m_rows; }

    /// Fetches the history and shows it; a failure shows its text instead.
    QCoro::Task<> load();

    /// The rows shown for `states` (oldest first, as the service sends them).
    [[nodiscard]] static QVariantList rowsOf(const RecordList &states);
    /// "তৈরি করেছেন", "সম্পাদনা করেছেন", … for an action of the trail; the action itself when unknown.
    [[nodiscard]] static QString actionText(const QString &action);

Q_SIGNALS:
    void changed();

private:
    QPointer<CashApi> m_api;
    qint64 m_entryId;
    QString m_entryTitle;
    bool m_loading = false;
    QString m_errorText;
    QVariantList m_rows;
};

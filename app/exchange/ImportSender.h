// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "ImportPlan.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class CashApi;

/// Sends the rows of an import one by one through the "entries" request, so
/// that every rule of the service (expenses waiting for approval among them)
/// holds for them as for a typed entry. Stops at the first failure or after
/// cancel(); the rows made so far stay made, and are reported.
class ImportSender : public QObject
{
    Q_OBJECT
public:
    ImportSender(CashApi *api, QList<ImportRow> rows, QObject *parent = nullptr);

    /// Sends every row not sent yet, in order. Completes when all are sent,
    /// one failed or the import was cancelled; never throws.
    QCoro::Task<> run();
    /// Stops after the row in flight (whose outcome is still taken).
    void cancel();

    [[nodiscard]] qsizetype total() const { return m_rows.size(); }
    /// The lines of the rows the service made (or had made before, for a row
    /// sent again), in file order.
    [[nodiscard]] const QList<int> &madeLines() const { return m_made; }
    [[nodiscard]] bool cancelled() const { return m_cancelled; }
    /// The line of the row the service refused, or 0.
    [[nodiscard]] int failedLine() const { return m_failedLine; }
    /// The service's reason for that refusal.
    [[nodiscard]] const QString &failure() const { return m_failure; }
    /// What happened, in Bengali: how many rows were made, and where and why it stopped.
    [[nodiscard]] QString summary() const;

Q_SIGNALS:
    /// `done` of `total` rows are through.
    void progress(int done, int total);
    void finished();

private:
    QPointer<CashApi> m_api;
    QList<ImportRow> m_rows;
    QList<int> m_made;
    bool m_cancelled = false;
    bool m_running = false;
    int m_failedLine = 0;
    QString m_failure;
};

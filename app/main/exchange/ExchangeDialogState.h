// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "shell/ModalState.h"
#include "cash_api/EntryList.h"
#include "cash_api/Heads.h"
#include "exchange/ImportPlan.h"
#include "sheet/SheetPeriod.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class CashApi;
class ImportSender;

/// The export and import dialog's working state while it is open: the period
/// and its entries for the export, and for an administrator the dry run of a
/// chosen file, then the sending of its rows with progress and cancel.
/// Made by the home controller for one opening; ExchangeDialog.qml only
/// draws it. Files are named by the file dialog's URLs; only the file chosen
/// is written.
class ExchangeDialogState : public ModalState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the home controller")

    Q_PROPERTY(QString periodText READ periodText CONSTANT)
    Q_PROPERTY(int entryCount READ entryCount CONSTANT)
    /// The period and how many entries it holds: "মার্চ ২০২৪ · ৩টি এন্ট্রি".
    Q_PROPERTY(QString headline READ headline CONSTANT)
    Q_PROPERTY(bool canImport READ canImport CONSTANT)
    /// What the dialog offers: export and import, or export alone.
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool planned READ planned NOTIFY changed)
    Q_PROPERTY(int plannedCount READ plannedCount NOTIFY changed)
    Q_PROPERTY(QString planText READ planText NOTIFY changed)
    /// The refused rows of the dry run, each {line, reason}, the line in Bengali digits.
    Q_PROPERTY(QVariantList refusedRows READ refusedRows NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    /// From 0 to 1 while sending.
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    /// Where the file dialogs open: the documents folder (the home folder
    /// where there is none).
    Q_PROPERTY(QUrl suggestedFolder READ suggestedFolder CONSTANT)

public:
    /// `entries` is the whole book as fetched (the export takes the period's
    /// entries and figures from it); `admin` allows the import.
    ExchangeDialogState(
        CashApi *api, EntryList entries, SheetPeriod period, bool admin, QDate today, QObject *parent = nullptr);
    ~ExchangeDialogState() override;
    /// The last day the book is closed through: the dry run refuses rows on or before it.
    void setClosedThrough(QDate day) { m_closedThrough = day; }
    /// The book's heads of account and the budgets known here: the files gain
    /// a head column and a head-wise sheet, and an import reads heads by name.
    /// None for a service without heads: the files stay as they were.
    /// `budgets` gives those of the fiscal year that holds a day, as known
    /// when the workbook is written.
    void setHeads(HeadList heads, std::function<BudgetList(QDate)> budgets)
    {
        m_heads = std::move(heads);
        m_budgets = std::move(budgets);
    }

    [[nodiscard]] QString periodText() const { return m_period.words(); }
    [[nodiscard]] int entryCount() const;
    [[nodiscard]] QString headline() const;
    [[nodiscard]] bool canImport() const { return m_admin; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] const QString &message() const { return m_message; }
    [[nodiscard]] const QString &error() const { return m_error; }
    [[nodiscard]] bool planned() const { return m_plan.has_value(); }
    [[nodiscard]] int plannedCount() const { return m_plan ? int(m_plan->rows.size()) : 0; }
    [[nodiscard]] QString planText() const;
    [[nodiscard]] QVariantList refusedRows() const;
    [[nodiscard]] bool sending() const { return m_sending; }
    [[nodiscard]] double progress() const;
    [[nodiscard]] QString progressText() const;
    [[nodiscard]] QUrl suggestedFolder() const;
    /// The export's file, named after the period: "ক্যাশবই মার্চ ২০২৪.csv".
    Q_INVOKABLE QUrl suggestedFile(const QString &suffix) const;

    /// Writes the period's entries to the chosen file; false (with the reason
    /// in error) when it could not be written.
    Q_INVOKABLE bool exportCsv(const QUrl &file);
    Q_INVOKABLE bool exportXlsx(const QUrl &file);
    /// Reads the chosen CSV or XLSX file and checks every row; nothing is sent.
    Q_INVOKABLE bool planImport(const QUrl &file);
    /// Sends the planned rows; progress and the outcome follow in the properties.
    Q_INVOKABLE void startImport();
    /// Stops after the row in flight.
    Q_INVOKABLE void cancelImport();
    /// Forgets the dry run (another file may be chosen).
    Q_INVOKABLE void clearPlan();

    /// The sending as a task, for callers that wait for it.
    QCoro::Task<> importTask();

Q_SIGNALS:
    void changed();
    /// Rows were made: the book must be fetched again.
    void imported();

private:
    /// The dialog has closed: the state deletes itself, after a sending in
    /// progress has stopped.
    void closeDown();
    void setOutcome(const QString &message, const QString &error);

    QPointer<CashApi> m_api;
    EntryList m_entries;
    SheetPeriod m_period;
    bool m_admin = false;
    QDate m_today;
    QDate m_closedThrough;
    HeadList m_heads;
    std::function<BudgetList(QDate)> m_budgets;
    QString m_message;
    QString m_error;
    std::optional<ImportPlan> m_plan;
    QPointer<ImportSender> m_sender;
    bool m_sending = false;
};

// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "shell/ModalState.h"
#include "cash_api/EntryList.h"
#include "cash_api/Json.h"
#include "sheet/SheetPeriod.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QDialog;
class QPrinter;
class QSaveFile;

/// The cash sheet dialog: which days the sheet covers (the ledger's period,
/// the fiscal year of the selected day or a range of two days), the page's
/// orientation, and saving it as a PDF file or printing it. The sheet is
/// written on a worker thread, so the window stays responsive; the dialog
/// shows its progress and can cancel it. A PDF goes to a temporary file next
/// to the chosen one, which replaces it only once the whole sheet is written.
/// Made by the home controller with the list it holds when the dialog opens.
class SheetDialogState : public ModalState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the home controller's openSheet")

    Q_PROPERTY(Choice choice READ choice WRITE setChoice NOTIFY changed)
    /// The ledger's period in words, for its choice.
    Q_PROPERTY(QString ledgerText READ ledgerText CONSTANT)
    /// "অর্থবছর ২০২৩-২৪": the fiscal year of the selected day, for its choice.
    Q_PROPERTY(QString fiscalYearText READ fiscalYearText CONSTANT)
    Q_PROPERTY(QDate rangeFirst READ rangeFirst WRITE setRangeFirst NOTIFY changed)
    Q_PROPERTY(QDate rangeLast READ rangeLast WRITE setRangeLast NOTIFY changed)
    Q_PROPERTY(QString rangeFirstText READ rangeFirstText NOTIFY changed)
    Q_PROPERTY(QString rangeLastText READ rangeLastText NOTIFY changed)
    /// The chosen period in words and how many entries it holds.
    Q_PROPERTY(QString periodText READ periodText NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(bool landscape READ landscape WRITE setLandscape NOTIFY changed)
    /// A sheet is being written; the progress runs from 0 to 1.
    Q_PROPERTY(bool writing READ writing NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    /// "পৃষ্ঠা তৈরি হচ্ছে… ৪৫%"
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressChanged)
    /// What the last save or print came to; empty before the first.
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    /// Where the file dialog starts: the documents folder (the home folder where
    /// there is none) and a file named after the period.
    Q_PROPERTY(QUrl suggestedFile READ suggestedFile NOTIFY changed)
    Q_PROPERTY(QUrl suggestedFolder READ suggestedFolder CONSTANT)

public:
    enum class Choice { Ledger, FiscalYear, Range };
    Q_ENUM(Choice)

    /// `ledger` is the ledger's period; `entries` the list the client holds.
    SheetDialogState(EntryList entries, SheetPeriod ledger, QString userName, QObject *parent);
    ~SheetDialogState() override;

    /// What asks for the PDF's path instead of the file dialog (tests); an
    /// empty path cancels. Unset: savePdf() asks the file dialog through pathWanted().
    using PathChooser = std::function<QString(const QString &suggestedName)>;
    static void setPathChooser(PathChooser chooser);
    /// Every close and re-open of the book, newest first: a sheet of closed
    /// days says who closed them, with the seal.
    void setCloses(RecordList closes) { m_closes = std::move(closes); }
    /// The book's heads of account and the budgets known here: with heads, a
    /// head-wise summary page follows the totals.
    /// `budgets` gives those of the fiscal year that holds a day, as known
    /// when the sheet is written.
    void setHeads(HeadList heads, std::function<BudgetList(QDate)> budgets)
    {
        m_heads = std::move(heads);
        m_budgets = std::move(budgets);
    }
    /// The organisation at the head of every page; none with an empty name.
    void setOrganisation(QString name, QString address)
    {
        m_organisationName = std::move(name);
        m_organisationAddress = std::move(address);
    }

    [[nodiscard]] Choice choice() const { return m_choice; }
    void setChoice(Choice choice);
    [[nodiscard]] QString ledgerText() const { return m_ledger.words(); }
    [[nodiscard]] QString fiscalYearText() const;
    [[nodiscard]] QDate rangeFirst() const { return m_rangeFirst; }
    void setRangeFirst(QDate day);
    [[nodiscard]] QDate rangeLast() const { return m_rangeLast; }
    void setRangeLast(QDate day);
    [[nodiscard]] QString rangeFirstText() const;
    [[nodiscard]] QString rangeLastText() const;
    [[nodiscard]] SheetPeriod period() const;
    [[nodiscard]] QString periodText() const { return period().words(); }
    [[nodiscard]] QString countText() const { return m_countText; }
    [[nodiscard]] bool landscape() const { return m_landscape; }
    void setLandscape(bool landscape);
    [[nodiscard]] bool writing() const { return m_job != nullptr; }
    [[nodiscard]] double progress() const { return m_progress; }
    [[nodiscard]] QString progressText() const;
    [[nodiscard]] QString statusText() const { return m_statusText; }
    [[nodiscard]] QString errorText() const { return m_errorText; }
    [[nodiscard]] QString suggestedName() const;
    [[nodiscard]] QUrl suggestedFile() const;
    [[nodiscard]] QUrl suggestedFolder() const;

    /// Asks where to save the PDF (the file dialog, or the injected chooser),
    /// then writes it there. Does nothing while a sheet is being written.
    Q_INVOKABLE void savePdf();
    /// Writes the PDF to `file` (a local file URL or a path).
    Q_INVOKABLE void saveTo(const QUrl &file);
    /// Opens the system's print dialog on an A4 page in the chosen
    /// orientation, and prints the sheet where and as that dialog says once
    /// it is accepted.
    Q_INVOKABLE void print();
    /// Stops the sheet being written: no file is left and nothing is printed.
    Q_INVOKABLE void cancel();

    /// The same period is to be exported to a spreadsheet (or a file
    /// imported) in the export and import dialog, for which this one closes.
    Q_INVOKABLE void exchange() { Q_EMIT exchangeWanted(); }

Q_SIGNALS:
    void changed();
    void progressChanged();
    /// See exchange.
    void exchangeWanted();
    /// The file dialog is to ask where to save the PDF.
    void pathWanted();
    /// A save or print came to an end (written, cancelled or failed).
    void jobFinished();

private:
    struct Job;
    void start(std::unique_ptr<QSaveFile> file, std::shared_ptr<QPrinter> printer);
    void finishJob();
    void updateCount();

    EntryList m_entries;
    SheetPeriod m_ledger;
    QString m_userName;
    RecordList m_closes;
    HeadList m_heads;
    std::function<BudgetList(QDate)> m_budgets;
    QString m_organisationName, m_organisationAddress;
    Choice m_choice = Choice::Ledger;
    QDate m_rangeFirst;
    QDate m_rangeLast;
    QString m_countText;
    bool m_landscape = false;
    QPointer<QDialog> m_printDialog;
    std::shared_ptr<Job> m_job;
    QThread *m_thread = nullptr;
    std::unique_ptr<QSaveFile> m_file;
    double m_progress = 0;
    QString m_statusText;
    QString m_errorText;
};

// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "SheetDialogState.h"

#include "ControllerText.h"
#include "components/ControllerText.h"
#include "platform/ControllerText.h"
#include "platform/FileFailure.h"
#include "platform/SaveLocation.h"
#include "cash_api/Failure.h"
#include "format/BengaliFormat.h"
#include "ledger/CashTotals.h"
#include "pdf/TextPdfWriter.h"
#include "sheet/SheetWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>

#include <atomic>
#include <exception>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// One chooser shared by all dialogs. It starts as an empty std::function, which savePdf() tests to
// decide between the chooser and the pathWanted() signal.
SheetDialogState::PathChooser &pathChooser()
{
    static SheetDialogState::PathChooser chooser;
    return chooser;
}

} // namespace

/// One save or print on the worker thread. The worker writes `done`, `total`
/// and the outcome; the dialog reads the outcome once the thread has finished.
struct SheetDialogState::Job
{
    // The dialog sets this flag and the worker polls it through the progress callback. It is
    // atomic, like the two counters, because both threads use it while the sheet is written; the
    // plain fields below rely on the thread having finished.
    std::atomic<bool> cancelled { false };
    std::atomic<qint64> done { 0 };
    std::atomic<qint64> total { 1 };
    bool printing = false;
    QString target; ///< the file's path, or the printer's name
    SheetWriter::Result result = SheetWriter::Result::Cancelled;
    QString failure; ///< the text of what went wrong; empty when nothing did
};

// The range starts as the ledger's own two days, so switching to it first shows the same days. The
// count comes last because it reads the entries and the chosen period.
SheetDialogState::SheetDialogState(EntryList entries, SheetPeriod ledger, QString userName, QObject *parent)
    : ModalState(QStringLiteral("SheetDialog.qml"), parent)
    , m_entries(std::move(entries))
    , m_ledger(ledger)
    , m_userName(std::move(userName))
    , m_rangeFirst(ledger.first)
    , m_rangeLast(ledger.last)
{
    updateCount();
}

SheetDialogState::~SheetDialogState()
{
    // Goes first, so the dialog can no longer be accepted and start a job during destruction. The
    // guarded pointer is null if the dialog has already deleted itself.
    delete m_printDialog;
    if (m_thread) {
        m_job->cancelled = true;
        // The worker uses the save file's raw pointer and posts calls to this object, so it must
        // end before the members are destroyed. The wait lasts until the worker next polls the
        // flag and stops.
        m_thread->wait();
        delete m_thread;
    }
    // An uncommitted save file removes its temporary file.
}

void SheetDialogState::setPathChooser(PathChooser chooser)
{
    pathChooser() = std::move(chooser);
}

void SheetDialogState::setChoice(Choice choice)
{
    // Refused while a sheet is written, so the period on screen stays the one the job was started
    // with. The other setters keep the same rule.
    if (choice == m_choice || writing()) {
        return;
    }
    m_choice = choice;
    updateCount();
    Q_EMIT changed();
}

// Takes the year from the ledger's first day, as period() does, so the label and the sheet agree
// even for a ledger that reaches into the next fiscal year.
QString SheetDialogState::fiscalYearText() const
{
    return ControllerText::fiscalYear.arg(SheetPeriod::fiscalYear(m_ledger.first).fiscalYearName());
}

// An invalid date is ignored and the earlier day stays. The two ends are not compared here;
// period() hands both to SheetPeriod::range as they are.
void SheetDialogState::setRangeFirst(QDate day)
{
    if (!day.isValid() || day == m_rangeFirst || writing()) {
        return;
    }
    m_rangeFirst = day;
    updateCount();
    Q_EMIT changed();
}

void SheetDialogState::setRangeLast(QDate day)
{
    if (!day.isValid() || day == m_rangeLast || writing()) {
        return;
    }
    m_rangeLast = day;
    updateCount();
    Q_EMIT changed();
}

QString SheetDialogState::rangeFirstText() const
{
    return BengaliFormat::date(m_rangeFirst, u"yMMMMd"_s);
}

QString SheetDialogState::rangeLastText() const
{
    return BengaliFormat::date(m_rangeLast, u"yMMMMd"_s);
}

SheetPeriod SheetDialogState::period() const
{
    switch (m_choice) {
    case Choice::Ledger:
        // Leaves the switch for the shared return below, which also serves a value outside the
        // enumeration.
        break;
    case Choice::FiscalYear:
        return SheetPeriod::fiscalYear(m_ledger.first);
    case Choice::Range:
        return SheetPeriod::range(m_rangeFirst, m_rangeLast);
    }
    return m_ledger;
}

void SheetDialogState::setLandscape(bool landscape)
{
    if (landscape == m_landscape || writing()) {
        return;
    }
    m_landscape = landscape;
    Q_EMIT changed();
}

QString SheetDialogState::progressText() const
{
    // The conversion cuts the fraction off: a progress of 0.459 is shown as 45.
    return ControllerText::makingPages.arg(BengaliFormat::count(qint64(m_progress * 100)));
}

QString SheetDialogState::suggestedName() const
{
    return SaveLocation::fileName(period(), u"pdf");
}

QUrl SheetDialogState::suggestedFolder() const
{
    return SaveLocation::folderUrl();
}

QUrl SheetDialogState::suggestedFile() const
{
    return SaveLocation::fileUrl(period(), u"pdf");
}

// Counts with the same period() the sheet will use. When the totals throw, the count is emptied
// and the error text takes its place; a later success clears that error. Emitting changed() is
// left to the setters that call this.
void SheetDialogState::updateCount()
{
    const SheetPeriod chosen = period();
    try {
        const CashTotals totals = CashTotals::calculateDays(m_entries, chosen.first, chosen.last);
        m_countText = ControllerText::entryCount.arg(BengaliFormat::count(qint64(totals.periodEntries.size())));
        m_errorText.clear();
    } catch (...) {
        m_countText.clear();
        m_errorText = Failure::textOf(std::current_exception());
    }
}

void SheetDialogState::savePdf()
{
    if (writing()) {
        return;
    }
    // The chooser answers at once, and an empty path ends the save without a message. Otherwise
    // only a signal is sent, and nothing is written until saveTo() is called.
    if (pathChooser()) {
        const QString path = pathChooser()(suggestedName());
        if (!path.isEmpty()) {
            saveTo(QUrl::fromLocalFile(path));
        }
        return;
    }
    Q_EMIT pathWanted();
}

void SheetDialogState::saveTo(const QUrl &file)
{
    if (writing()) {
        return;
    }
    const QString path = SaveLocation::chosenPath(file);
    SaveLocation::remember(path);
    auto saveFile = std::make_unique<QSaveFile>(path);
    // Only ever the temporary file next to the target, renamed over it at the end.
    saveFile->setDirectWriteFallback(false);
    // The file is opened before any thread exists, so a place that cannot be written to is
    // reported at once and no job begins. An empty path fails without trying to open.
    if (path.isEmpty() || !saveFile->open(QIODevice::WriteOnly)) {
        m_statusText.clear();
        m_errorText = ControllerText::fileNotWritten.arg(FileFailure::reason(path, saveFile->errorString(), true));
        Q_EMIT changed();
        return;
    }
    start(std::move(saveFile), nullptr);
}

void SheetDialogState::print()
{
    // The print dialog does not block, so a second call can arrive while it is open. The guarded
    // pointer turns null when the dialog deletes itself on closing, which allows the next print.
    if (writing() || m_printDialog) {
        return;
    }
    // The system's print dialog is a widget: it needs the application to be
    // a QApplication, as the client's host makes it.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        m_statusText.clear();
        m_errorText = ControllerText::printDialogFailed;
        Q_EMIT changed();
        return;
    }
    // QPrintDialog keeps only a raw pointer. The shared pointer held by the accepted handler keeps
    // the printer alive as long as the dialog, and start() passes a share on to the worker.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(ControllerText::book);
    printer->setCreator(u"Velmora"_s);
    printer->setPageLayout(SheetWriter::pageLayout(m_landscape ? QPageLayout::Landscape : QPageLayout::Portrait));
    auto *dialog = new QPrintDialog(printer.get());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(u"sheetPrintDialog"_s);
    // Every page of the sheet is printed: its balances chain from page to page.
    dialog->setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize
        | QAbstractPrintDialog::PrintCollateCopies);
    connect(dialog, &QDialog::accepted, this, [this, printer] {
        // A save may have begun while the print dialog was open; the acceptance is then dropped,
        // since there is room for one job only.
        if (!writing()) {
            // The user may have turned the page in the print dialog, and start() builds its
            // options from m_landscape, so the printer's orientation is copied back first.
            m_landscape = printer->pageLayout().orientation() == QPageLayout::Landscape;
            start(nullptr, printer);
        }
    });
    m_printDialog = dialog;
    dialog->open();
}

// Only raises the flag and returns. The worker stops at its next progress call, and finishJob()
// then discards the file and sets the text.
void SheetDialogState::cancel()
{
    if (m_job) {
        m_job->cancelled = true;
    }
}

// Exactly one argument is set: a file for a PDF, a printer for a print. Callers check writing()
// first, because m_job, m_thread and m_file are overwritten here.
void SheetDialogState::start(std::unique_ptr<QSaveFile> file, std::shared_ptr<QPrinter> printer)
{
    auto job = std::make_shared<Job>();
    job->printing = file == nullptr;
    // Read before the file is moved away below. A print to a file names that file; any other print
    // names the printer.
    job->target = file ? file->fileName()
        : printer->outputFileName().isEmpty() ? printer->printerName()
                                              : QDir::toNativeSeparators(printer->outputFileName());
    m_file = std::move(file);
    // From here writing() is true, which locks the setters and further jobs.
    m_job = job;
    m_progress = 0;
    m_statusText.clear();
    m_errorText.clear();

    // A snapshot taken on the dialog's thread, including the call for the budgets, so the worker
    // never reads the dialog's members for its content.
    SheetOptions options { period(), m_userName, QDateTime::currentDateTimeUtc(),
        m_landscape ? QPageLayout::Landscape : QPageLayout::Portrait };
    options.closes = m_closes;
    options.heads = m_heads;
    if (m_budgets) {
        options.budgets = m_budgets(options.period.first);
    }
    options.organisationName = m_organisationName;
    options.organisationAddress = m_organisationAddress;
    // Borrowed: m_file remains the owner until finishJob(), after the thread has ended. Null for a
    // print, which is how the worker picks its branch.
    QIODevice *device = m_file.get();
    // The worker tells the dialog each whole percent done, through its event loop.
    auto progress = [this, job, lastPercent = -1](qint64 done, qint64 total) mutable {
        job->done = done;
        job->total = total;
        const int percent = total > 0 ? int(done * 100 / total) : 0;
        if (percent != lastPercent) {
            lastPercent = percent;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // A queued call can arrive after finishJob() has released the job; it then
                    // changes nothing.
                    if (m_job) {
                        m_progress = double(m_job->done) / double(std::max<qint64>(1, m_job->total));
                        Q_EMIT progressChanged();
                    }
                },
                Qt::QueuedConnection);
        }
        // False tells the writer to stop.
        return !job->cancelled;
    };
    // The printer moves to the worker with the job: nothing here touches it
    // again while the sheet is painted on it.
    m_thread = QThread::create([job, entries = m_entries, options, device, printer, progress]() mutable {
        try {
            SheetWriter writer(entries, options);
            if (device) {
                TextPdfWriter pdf(device);
                pdf.setResolution(300);
                pdf.setTitle(ControllerText::book);
                pdf.setCreator(u"Velmora"_s);
                job->result = writer.paint(pdf, progress);
                // Stopping early because of a cancel is not a failure; any other result short of
                // Written is.
                if (job->result != SheetWriter::Result::Written && !job->cancelled) {
                    job->failure = ControllerText::notWritten;
                }
            } else if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
                // "Print to file" in the print dialog makes a PDF too: the
                // sheet's own writer makes it, so that its text reads back.
                QString error;
                if (!writer.writePdf(printer->outputFileName(), job->result, error, progress)) {
                    job->failure = ControllerText::notSentToPrinter;
                }
            } else {
                // A cancelled print is aborted before the painter ends, so
                // that the printer receives nothing.
                job->result = writer.paint(*printer, [&](qint64 done, qint64 total) {
                    if (!progress(done, total)) {
                        printer->abort();
                        return false;
                    }
                    return true;
                });
                // The printer's own state is checked as well, since painting can run to its end on
                // a printer that reports an error.
                if (!job->cancelled
                    && (job->result != SheetWriter::Result::Written || printer->printerState() == QPrinter::Error)) {
                    job->failure = ControllerText::notSentToPrinter;
                }
            }
        } catch (...) {
            // An exception leaving the thread's function would end the process, so it is kept as
            // text for finishJob().
            job->failure = Failure::textOf(std::current_exception());
        }
    });
    // The dialog belongs to another thread than the one emitting, so finishJob() is queued and
    // runs on the dialog's thread. Connecting before the start makes sure the signal is not
    // missed.
    connect(m_thread, &QThread::finished, this, &SheetDialogState::finishJob);
    m_thread->start();
    Q_EMIT changed();
    Q_EMIT progressChanged();
}

void SheetDialogState::finishJob()
{
    if (!m_thread || m_thread->isRunning()) {
        return;
    }
    // The signal is emitted just before the thread really ends; deleting a QThread that is still
    // running would crash.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    // Released before the signals below, so their handlers find writing() false and can start the
    // next job.
    const std::shared_ptr<Job> job = std::exchange(m_job, nullptr);
    std::unique_ptr<QSaveFile> file = std::move(m_file);

    // Tested first, so a failure text the worker left while being stopped is not shown as an
    // error.
    if (job->cancelled) {
        if (file) {
            file->cancelWriting();
        }
        m_statusText = job->printing ? ControllerText::printCancelled : ControllerText::saveCancelled;
    } else if (!job->failure.isEmpty()) {
        if (file) {
            file->cancelWriting();
        }
        m_errorText = job->failure;
    } else if (file && !file->commit()) {
        m_errorText
            = ControllerText::fileNotWritten.arg(FileFailure::reason(file->fileName(), file->errorString(), true));
    } else if (file) {
        m_progress = 1;
        m_statusText = ControllerText::pdfSaved.arg(QDir::toNativeSeparators(job->target));
    } else {
        m_progress = 1;
        m_statusText = ControllerText::sentToPrinter.arg(job->target);
    }
    Q_EMIT changed();
    Q_EMIT progressChanged();
    Q_EMIT jobFinished();
}

// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "ExchangeDialogState.h"

#include "ControllerText.h"
#include "components/ControllerText.h"
#include "platform/FileFailure.h"
#include "platform/SaveLocation.h"
#include "cash_api/CashApi.h"
#include "cash_api/Records.h"
#include "exchange/CsvFile.h"
#include "exchange/ImportSender.h"
#include "exchange/XlsxFile.h"
#include "ledger/CashTotals.h"
#include "sheet/SheetText.h"

#include <QDir>
#include <QFile>
#include <QVariantMap>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

// A file to import is read whole; a book of many years is far smaller.
constexpr qint64 largestImport = 64LL * 1024 * 1024;

QString number(qsizetype n)
{
    // Counts reach the screen in Bengali digits: 12 becomes ১২.
    return SheetText::digits(QString::number(n));
}

} // namespace

ExchangeDialogState::ExchangeDialogState(
    CashApi *api, EntryList entries, SheetPeriod period, bool admin, QDate today, QObject *parent)
    : ModalState(QStringLiteral("ExchangeDialog.qml"), parent)
    , m_api(api)
    , m_entries(std::move(entries))
    , m_period(period)
    , m_admin(admin)
    , m_today(today)
{
    connect(this, &ModalState::finished, this, &ExchangeDialogState::closeDown);
}

ExchangeDialogState::~ExchangeDialogState()
{
    // The QPointer is null when no import was started. A sender still at work is told to stop
    // before QObject deletes it as a child.
    if (m_sender) {
        m_sender->cancel();
    }
}

int ExchangeDialogState::entryCount() const
{
    // A property getter read from QML has no one to catch an exception, so a book with an
    // unreadable record counts as 0 entries here. The exports run the same calculation and show
    // the record's failure text instead.
    try {
        return int(CashTotals::calculateDays(m_entries, m_period.first, m_period.last).periodEntries.size());
    } catch (const RecordError &) {
        return 0;
    }
}

QString ExchangeDialogState::headline() const
{
    // Both values go into one arg() call, which fills the places in a single pass, so a percent
    // sign in one value is never taken for a place of the other.
    return ControllerText::periodEntries.arg(periodText(), number(entryCount()));
}

QString ExchangeDialogState::title() const
{
    return canImport() ? ControllerText::exchangeTitle : ControllerText::exportTitle;
}

void ExchangeDialogState::setOutcome(const QString &message, const QString &error)
{
    // Message and error are replaced together, so an old success never stands beside a new
    // failure. Two empty texts clear both.
    m_message = message;
    m_error = error;
    Q_EMIT changed();
}

bool ExchangeDialogState::exportCsv(const QUrl &url)
{
    try {
        // The totals and bytes are made before the file is opened, because Truncate empties it. A
        // RecordError thrown here leaves an existing file as it was.
        const CashTotals totals = CashTotals::calculateDays(m_entries, m_period.first, m_period.last);
        const QByteArray bytes = CsvFile::exportBytes(totals.source, totals.periodEntries, m_heads);
        QFile file(SaveLocation::chosenPath(url));
        SaveLocation::remember(file.fileName());
        // A short write counts as a failure, and flush() brings out errors still hidden in QFile's
        // buffer, such as a full disk.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()
            || !file.flush()) {
            setOutcome(
                {}, ControllerText::fileNotWritten.arg(FileFailure::reason(file.fileName(), file.errorString(), true)));
            return false;
        }
        setOutcome(ControllerText::csvWritten.arg(
                       number(totals.periodEntries.size()), QDir::toNativeSeparators(file.fileName())),
            {});
        return true;
    } catch (const RecordError &failure) {
        setOutcome({}, failure.text());
        return false;
    }
}

bool ExchangeDialogState::exportXlsx(const QUrl &url)
{
    try {
        const CashTotals totals = CashTotals::calculateDays(m_entries, m_period.first, m_period.last);
        const QString path = SaveLocation::chosenPath(url);
        SaveLocation::remember(path);
        // Calling an unset std::function throws, so without setHeads() the workbook gets an empty
        // budget list. Budgets are asked for by the period's first day.
        const QString failure = XlsxFile::write(path, totals, m_period, m_heads, m_budgets ? m_budgets(m_period.first) : BudgetList {});
        if (!failure.isEmpty()) {
            // The writer names the failure in its own English words; the
            // system's error code is still the one its file met.
            const QString systemText = qt_error_string(errno);
            setOutcome({}, ControllerText::fileNotWritten.arg(FileFailure::reason(path, systemText, true)));
            return false;
        }
        setOutcome(
            ControllerText::xlsxWritten.arg(number(totals.periodEntries.size()), QDir::toNativeSeparators(path)), {});
        return true;
    } catch (const RecordError &failure) {
        setOutcome({}, failure.text());
        return false;
    }
}

bool ExchangeDialogState::planImport(const QUrl &url)
{
    // QML can call this at any time, so the right to import is checked here too. While sending,
    // the plan must stay, since planText() and plannedCount() still read it.
    if (!m_admin || m_sending) {
        return false;
    }
    // The old plan goes first: if the new file fails at any step below, the rows of the earlier
    // file can't be sent by mistake.
    m_plan.reset();
    QFile file(SaveLocation::chosenPath(url));
    SaveLocation::remember(file.fileName());
    if (!file.open(QIODevice::ReadOnly)) {
        setOutcome(
            {}, ControllerText::fileNotOpened.arg(FileFailure::reason(file.fileName(), file.errorString(), false)));
        return false;
    }
    // The size is checked before readAll() takes the whole file into memory. A file of exactly 64
    // MiB (67,108,864 bytes) still passes.
    if (file.size() > largestImport) {
        setOutcome({}, ControllerText::fileTooLarge);
        return false;
    }
    ImportPlan plan = ImportPlan::dryRun(file.readAll(), m_today, std::nullopt, m_heads, m_closedThrough);
    // An error in the plan rejects the file as a whole and no plan is kept. Single refused rows
    // don't end up here: they stay in the plan and are listed by refusedRows().
    if (!plan.error.isEmpty()) {
        setOutcome({}, plan.error);
        return false;
    }
    m_plan = std::move(plan);
    // Clears the last outcome, and its changed() also makes QML read the new plan, so it has to
    // follow the assignment.
    setOutcome({}, {});
    return true;
}

QString ExchangeDialogState::planText() const
{
    if (!m_plan) {
        return {};
    }
    QString text = ControllerText::rowsToImport.arg(number(m_plan->rows.size()));
    // With 12 good rows and 2 refused, the text names ১২ and then ২; with none refused, the middle
    // part is left out.
    if (!m_plan->refused.isEmpty()) {
        text += ControllerText::rowsLeftOut.arg(number(m_plan->refused.size()));
    }
    return text + ControllerText::expensesWillWait;
}

QVariantList ExchangeDialogState::refusedRows() const
{
    QVariantList rows;
    if (m_plan) {
        for (const RefusedRow &row : m_plan->refused) {
            rows.append(QVariantMap { { u"line"_s, number(row.line) }, { u"reason"_s, row.reason } });
        }
    }
    return rows;
}

double ExchangeDialogState::progress() const
{
    // Without a sender, or with one that has no rows, this gives 0 and avoids dividing by zero.
    // Otherwise 3 rows made of 12 give 0.25.
    if (!m_sender || m_sender->total() == 0) {
        return 0.0;
    }
    return double(m_sender->madeLines().size()) / double(m_sender->total());
}

QUrl ExchangeDialogState::suggestedFolder() const
{
    return SaveLocation::folderUrl();
}

QUrl ExchangeDialogState::suggestedFile(const QString &suffix) const
{
    return SaveLocation::fileUrl(m_period, suffix);
}

QString ExchangeDialogState::progressText() const
{
    if (!m_sender) {
        return {};
    }
    // The total comes first, as the Bengali sentence is built "of %1, %2 sent".
    return ControllerText::rowsSent.arg(number(m_sender->total()), number(m_sender->madeLines().size()));
}

void ExchangeDialogState::startImport()
{
    importTask();
}

QCoro::Task<> ExchangeDialogState::importTask()
{
    // The sending needs a plan with at least one good row, and only one may run at a time.
    if (!m_plan || m_sending || !m_admin || m_plan->rows.isEmpty()) {
        co_return;
    }
    // The state can be destroyed while the coroutine is suspended; this pointer then turns null.
    QPointer<ExchangeDialogState> self = this;
    // A finished sender is kept until the next import, so that its progress can still be read. No
    // sending is running here, so it can go.
    if (m_sender) {
        m_sender->deleteLater();
    }
    auto *sender = new ImportSender(m_api, m_plan->rows, this);
    m_sender = sender;
    connect(sender, &ImportSender::progress, this, &ExchangeDialogState::changed);
    // Set before the first suspension, so a second startImport() stops at the check above and
    // closeDown() knows it must wait.
    m_sending = true;
    setOutcome({}, {});
    co_await sender->run();
    // Nothing of the state, nor the sender it owns, may be touched once it is gone.
    if (!self) {
        co_return;
    }
    m_sending = false;
    const bool made = !sender->madeLines().isEmpty();
    // A failed line of 0 means that no row failed. The same summary is shown either way, as an
    // error or as a message.
    if (sender->failedLine() != 0) {
        setOutcome({}, sender->summary());
    } else {
        setOutcome(sender->summary(), {});
    }
    // setOutcome() has already sent changed() while the plan was still there, so a second one
    // follows to show that it is gone.
    m_plan.reset();
    Q_EMIT changed();
    // This holds after a failure or a cancel too: rows made before the stop are in the book.
    if (made) {
        Q_EMIT imported();
    }
    // The dialog closed during the sending, and closeDown() left the deletion to this point.
    if (!isOpen()) {
        deleteAfterDialog();
    }
}

void ExchangeDialogState::closeDown()
{
    // A sending in progress stops after its row in flight; the state goes once it has.
    if (m_sending) {
        cancelImport();
    } else {
        deleteAfterDialog();
    }
}

void ExchangeDialogState::cancelImport()
{
    if (m_sender) {
        m_sender->cancel();
    }
}

void ExchangeDialogState::clearPlan()
{
    // During a sending the plan stays; importTask() drops it at the end.
    if (!m_sending) {
        m_plan.reset();
        setOutcome({}, {});
    }
}

// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "ImportSender.h"

#include "ExchangeText.h"

#include "cash_api/CashApi.h"
#include "cash_api/Failure.h"
#include "cash_api/Records.h"
#include "protocol/Wire.h"

using namespace Qt::StringLiterals;

namespace {

// Sends checked rows to the service one request at a time and words the outcome. run() starts at
// the first row not made yet and goes on until the rows end, one fails, the api is gone or
// cancel() has set its flag. Lines are added to m_made in order, so its size is also the index to
// resume from. summary() reads the same lines, the failure and the flag.
QString bengaliNumber(qsizetype n)
{
    QString text = QString::number(n);
    for (QChar &c : text) {
        c = QChar(0x09E6 + (c.unicode() - u'0'));
    }
    return text;
}

} // namespace

ImportSender::ImportSender(CashApi *api, QList<ImportRow> rows, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_rows(std::move(rows))
{
}

void ImportSender::cancel()
{
    m_cancelled = true;
}

QCoro::Task<> ImportSender::run()
{
    // A second call while the first waits for an answer returns at once, so no row is sent by two
    // loops.
    if (m_running) {
        co_return;
    }
    m_running = true;
    QPointer<ImportSender> self = this;
    for (qsizetype i = m_made.size(); i < m_rows.size(); ++i) {
        if (m_cancelled || m_failedLine != 0) {
            break;
        }
        const ImportRow &row = m_rows.at(i);
        if (!m_api) {
            m_failedLine = row.line;
            m_failure = CashApi::connectionFailureText();
            break;
        }
        QString failure;
        try {
            co_await m_api->request(QString::fromLatin1(Protocol::Endpoint::entries), row.body());
        } catch (...) {
            failure = Failure::requestTextOf(std::current_exception());
        }
        // The sender may have been destroyed during the wait; from then on no member may be
        // touched, not even to emit finished().
        if (!self) {
            co_return;
        }
        if (!failure.isEmpty()) {
            m_failedLine = m_rows.at(i).line;
            m_failure = failure;
            break;
        }
        m_made.append(m_rows.at(i).line);
        Q_EMIT progress(int(m_made.size()), int(m_rows.size()));
    }
    m_running = false;
    Q_EMIT finished();
}

QString ImportSender::summary() const
{
    QString text
        = ExchangeText::rowsMade.arg(bengaliNumber(m_rows.size()), bengaliNumber(m_made.size()));
    // Both can hold, when the row in flight fails after cancel(); the failure is then the one
    // told.
    if (m_failedLine != 0) {
        text += ExchangeText::stoppedAt.arg(bengaliNumber(m_failedLine), m_failure);
    } else if (m_cancelled && m_made.size() < m_rows.size()) {
        text += ExchangeText::restCancelled;
    }
    if (!m_made.isEmpty() && m_made.size() < m_rows.size()) {
        text += ExchangeText::madeLines.arg(
            bengaliNumber(m_made.first()), bengaliNumber(m_made.last()));
    }
    return text;
}

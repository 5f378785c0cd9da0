// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "BudgetDialogState.h"

#include "ControllerText.h"

#include "cash_api/CashApi.h"
#include "cash_api/Failure.h"
#include "protocol/Amount.h"
#include "protocol/Wire.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

BudgetDialogState::BudgetDialogState(
    CashApi *api, Head head, int fiscalYear, std::optional<qint64> current, QObject *parent)
    : ModalState(QStringLiteral("BudgetDialog.qml"), parent)
    , m_api(api)
    , m_head(std::move(head))
    , m_fiscalYear(fiscalYear)
{
    // Without a current budget the field starts empty, not with a zero.
    if (current) {
        m_amountInput = Protocol::amountEditText(*current);
    }
}

QString BudgetDialogState::validateAmount(const QString &text)
{
    // Zero, however written, takes the budget away; anything else is an
    // amount as the entry dialog reads one.
    static const QRegularExpression zero(u"^[0০]{1,10}(\\.[0০]{1,2})?$"_s);
    const QString trimmed = text.trimmed();
    // The zero pattern takes Latin and Bengali digits, even mixed: 0, ০০ and 0.০0 all match.
    // Spaces around the text are ignored here and in body().
    if (zero.match(trimmed).hasMatch() || Protocol::parseAmount(trimmed)) {
        return {};
    }
    return ControllerText::badBudget;
}

QString BudgetDialogState::dialogTitle() const
{
    return ControllerText::budgetTitle.arg(m_head.name);
}

QString BudgetDialogState::message() const
{
    return ControllerText::budgetLine.arg(HeadsState::fiscalYearName(m_fiscalYear));
}

void BudgetDialogState::setAmountInput(const QString &text)
{
    // A field writing back the text it has just read raises no signal, so a two-way binding
    // settles.
    if (text != m_amountInput) {
        m_amountInput = text;
        Q_EMIT amountInputChanged();
    }
}

Json BudgetDialogState::body() const
{
    namespace Key = Protocol::Key;
    Json body = Json::object();
    body[Key::head] = m_head.id;
    body[Key::fiscalYear] = m_fiscalYear;
    // The amount travels as the typed text without outer spaces; it isn't turned into paisa here.
    body[Key::amount] = m_amountInput.trimmed().toStdString();
    return body;
}

void BudgetDialogState::save()
{
    saveTask();
}

QCoro::Task<> BudgetDialogState::saveTask()
{
    if (!isOpen()) {
        co_return;
    }
    // Checked anew at each save, so a corrected amount also clears the old error.
    m_amountError = validateAmount(m_amountInput);
    Q_EMIT changed();
    // The error line is refreshed even while a request runs, but no second request starts. The
    // pointer is null once the API object is gone.
    if (!m_amountError.isEmpty() || m_busy || !m_api) {
        co_return;
    }
    m_busy = true;
    m_error.clear();
    Q_EMIT changed();

    QPointer<BudgetDialogState> self = this;
    std::optional<QString> failure;
    try {
        co_await m_api->request(QString::fromLatin1(Protocol::Endpoint::budget), body());
    } catch (...) {
        // The exception is only turned into text here; m_error is set further down, after the
        // check that the state still exists.
        failure = Failure::requestTextOf(std::current_exception());
    }
    // If the dialog was closed meanwhile, the request has still been sent, but its outcome is
    // dropped.
    if (!self || !isOpen()) {
        co_return;
    }
    m_busy = false;
    if (!failure) {
        Q_EMIT changed();
        requestClose(true);
        co_return;
    }
    // After a failure the dialog stays open with the input kept and busy off, so the user can save
    // again.
    m_error = *failure;
    Q_EMIT changed();
}

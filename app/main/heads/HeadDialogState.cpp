// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "HeadDialogState.h"

#include "ControllerText.h"

#include "cash_api/CashApi.h"
#include "cash_api/Failure.h"
#include "protocol/Limits.h"
#include "protocol/Values.h"
#include "protocol/Wire.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

// The kinds as the wire names them, in the drop-down's order.
const QStringList kinds { Protocol::wireString(Protocol::HeadKind::Expense),
    Protocol::wireString(Protocol::HeadKind::Income), Protocol::wireString(Protocol::HeadKind::Both) };

QString wireKind(Head::Kind kind)
{
    // The positions used here and in kindOf() follow the order of the list above; reordering the
    // drop-down means changing all three.
    switch (kind) {
    case Head::Kind::Income:
        return kinds.at(1);
    case Head::Kind::Expense:
        return kinds.at(0);
    case Head::Kind::Both:
        break;
    }
    return kinds.at(2);
}

Head::Kind kindOf(const QString &wire)
{
    // Any text other than the first two kinds gives Both, so callers must pass a value from the
    // list.
    return wire == kinds.at(0) ? Head::Kind::Expense : wire == kinds.at(1) ? Head::Kind::Income : Head::Kind::Both;
}

// An order as typed: Latin or Bengali digits, an optional minus sign.
std::optional<qint64> orderOf(const QString &text)
{
    QString latin = text.trimmed();
    for (QChar &c : latin) {
        // U+09E6 to U+09EF are the Bengali digits ০ to ৯. For ২ (U+09E8) the difference is 2,
        // which gives the Latin 2, so "-১২" becomes "-12".
        if (c.unicode() >= 0x09E6 && c.unicode() <= 0x09EF) {
            c = QChar(u'0' + (c.unicode() - 0x09E6));
        }
    }
    bool ok = false;
    const qint64 value = latin.toLongLong(&ok);
    // Empty text, letters and numbers too large for 64 bits all leave ok false. Both ends of the
    // allowed range are themselves valid.
    if (!ok || value < -Protocol::maxHeadOrder || value > Protocol::maxHeadOrder) {
        return std::nullopt;
    }
    return value;
}

} // namespace

HeadDialogState::HeadDialogState(CashApi *api, std::optional<Head> head, int order, QObject *parent)
    : ModalState(QStringLiteral("HeadDialog.qml"), parent)
    , m_api(api)
    , m_head(std::move(head))
{
    // An existing head fills the fields from its own values and ignores the order argument, which
    // only serves as the proposal for a new head. A new head starts as the first kind, expense.
    if (m_head) {
        m_nameInput = m_head->name;
        m_kind = wireKind(m_head->kind);
        m_orderInput = QString::number(m_head->order);
    } else {
        m_kind = kinds.first();
        m_orderInput = QString::number(order);
    }
}

QVariantList HeadDialogState::kindOptions()
{
    QVariantList options;
    for (const QString &kind : kinds) {
        // The user sees the text, while the value is the wire name that setKind() accepts.
        options.append(QVariantMap { { u"text"_s, HeadsState::kindText(kindOf(kind)) }, { u"value"_s, kind } });
    }
    return options;
}

QString HeadDialogState::validateName(const QString &text)
{
    // A name of spaces alone counts as empty. The length is also taken without outer spaces,
    // matching what body() sends.
    const QString name = text.trimmed();
    if (name.isEmpty()) {
        return ControllerText::noHeadName;
    }
    if (Protocol::characterCount(name) > Protocol::maxHeadNameLength) {
        return ControllerText::headNameTooLong;
    }
    return {};
}

QString HeadDialogState::validateOrder(const QString &text)
{
    return orderOf(text) ? QString() : ControllerText::badOrder;
}

int HeadDialogState::nameLimit() const
{
    return int(Protocol::maxHeadNameLength);
}

QString HeadDialogState::dialogTitle() const
{
    return editing() ? ControllerText::editHead : ControllerText::newHead;
}

void HeadDialogState::setNameInput(const QString &text)
{
    if (text != m_nameInput) {
        m_nameInput = text;
        Q_EMIT nameInputChanged();
    }
}

void HeadDialogState::setOrderInput(const QString &text)
{
    if (text != m_orderInput) {
        m_orderInput = text;
        Q_EMIT orderInputChanged();
    }
}

void HeadDialogState::setKind(const QString &kind)
{
    // The kind can't change while a save runs, and a value outside the list is ignored, so m_kind
    // is always one of the wire names.
    if (m_busy || !kinds.contains(kind) || kind == m_kind) {
        return;
    }
    m_kind = kind;
    Q_EMIT changed();
}

Json HeadDialogState::body() const
{
    namespace Key = Protocol::Key;
    Json body = Json::object();
    // The id is sent only for an existing head; a new one has none yet.
    if (m_head) {
        body[Key::id] = m_head->id;
    }
    body[Key::name] = m_nameInput.trimmed().toStdString();
    body[Key::kind] = m_kind.toStdString();
    // saveTask() has already refused an unreadable order, so the 0 only matters when body() is
    // called without that check.
    body[Key::order] = orderOf(m_orderInput).value_or(0);
    return body;
}

void HeadDialogState::save()
{
    saveTask();
}

QCoro::Task<> HeadDialogState::saveTask()
{
    if (!isOpen()) {
        co_return;
    }
    // Both fields are checked before either result is acted on, so two mistakes show at once.
    m_nameError = validateName(m_nameInput);
    m_orderError = validateOrder(m_orderInput);
    Q_EMIT changed();
    if (!m_nameError.isEmpty() || !m_orderError.isEmpty() || m_busy || !m_api) {
        co_return;
    }
    // Set before the request suspends this task, so a second save() meanwhile ends at the check
    // above.
    m_busy = true;
    m_error.clear();
    Q_EMIT changed();

    // Closed meanwhile (Escape, a click outside): the change still happens,
    // but its outcome is no longer shown.
    QPointer<HeadDialogState> self = this;
    const char *endpoint = editing() ? Protocol::Endpoint::headEdit : Protocol::Endpoint::heads;
    std::optional<QString> failure;
    try {
        co_await m_api->request(QString::fromLatin1(endpoint), body());
    } catch (...) {
        failure = Failure::requestTextOf(std::current_exception());
    }
    // The pointer is tested first, because isOpen() may not be called on a destroyed state.
    if (!self || !isOpen()) {
        co_return;
    }
    m_busy = false;
    if (!failure) {
        // QML sees busy switched off before the dialog closes with true, its sign that the head
        // was saved.
        Q_EMIT changed();
        requestClose(true);
        co_return;
    }
    m_error = *failure;
    Q_EMIT changed();
}

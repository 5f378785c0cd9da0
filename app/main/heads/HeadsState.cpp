// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "HeadsState.h"

#include "ControllerText.h"

#include "shell/CashHomeState.h"
#include "cash_api/CashApi.h"
#include "cash_api/Records.h"
#include "protocol/Wire.h"
#include "sheet/SheetPeriod.h"

using namespace Qt::StringLiterals;

namespace Key = Protocol::Key;

namespace {

const QString incomeKind = u"income"_s;
const QString expenseKind = u"expense"_s;
const QString bothKind = u"both"_s;

std::optional<qint64> integerOf(const Record &record, const char *key)
{
    const auto found = record.find(key);
    if (found == record.end() || !found->is_number_integer()) {
        return std::nullopt;
    }
    return found->get<qint64>();
}

// A record without an integer id or a text name is left out: nothing could
// be sent back for it.
std::optional<HeadItem> headFrom(const Record &record)
{
    const std::optional<qint64> id = integerOf(record, Key::id);
    const auto name = record.find(Key::name);
    if (!id || name == record.end() || !name->is_string()) {
        return std::nullopt;
    }
    HeadItem head;
    head.id = *id;
    head.name = QString::fromStdString(name->get_ref<const std::string &>());
    head.kind = Records::text(record, Key::kind);
    const auto active = record.find(Key::active);
    // Only a head the service says is off is off: true or 1 alike.
    head.active = active == record.end() || !(*active == false || *active == 0);
    head.order = integerOf(record, Key::order).value_or(0);
    return head;
}

} // namespace

bool HeadItem::fits(const QString &entryKind) const
{
    return kind == bothKind || kind == entryKind;
}

HeadsState::HeadsState(CashHomeState &home)
    : QObject(&home)
    , m_home(home)
{
}

std::optional<HeadItem> HeadsState::head(qint64 id) const
{
    const auto found = m_index.constFind(id);
    if (found == m_index.constEnd()) {
        return std::nullopt;
    }
    return m_heads.at(*found);
}

std::optional<qint64> HeadsState::headOf(const Record &entry)
{
    return integerOf(entry, Key::head);
}

QString HeadsState::nameOf(const Record &entry) const
{
    const std::optional<qint64> id = headOf(entry);
    if (!id) {
        return {};
    }
    const std::optional<HeadItem> found = head(*id);
    return found ? found->name : QString();
}

QCoro::Task<> HeadsState::fetch()
{
    QPointer<HeadsState> self = this;
    std::optional<RecordList> records = co_await m_home.api()->heads();
    if (!self || m_home.disposed()) {
        co_return;
    }
    m_known = true;
    m_available = records.has_value();
    m_heads.clear();
    m_index.clear();
    if (records) {
        for (const Record &record : *records) {
            if (std::optional<HeadItem> head = headFrom(record)) {
                m_index.insert(head->id, int(m_heads.size()));
                m_heads.append(std::move(*head));
            }
        }
    } else {
        m_budgets.clear();
    }
    Q_EMIT changed();
}

QCoro::Task<> HeadsState::fetchQuietly()
{
    try {
        co_await fetch();
    } catch (...) {
        // Unknown still: asked again at the next refresh.
    }
}

bool HeadsState::namesMissing(const EntryList &entries) const
{
    if (!m_available) {
        return false;
    }
    for (const Entry &entry : entries) {
        const std::optional<qint64> id = headOf(entries.record(entry));
        if (id && !m_index.contains(*id)) {
            return true;
        }
    }
    return false;
}

std::optional<QHash<qint64, qint64>> HeadsState::budgets(int fiscalYear) const
{
    const auto found = m_budgets.constFind(fiscalYear);
    if (found == m_budgets.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

QCoro::Task<> HeadsState::fetchBudgets(int fiscalYear)
{
    QPointer<HeadsState> self = this;
    const RecordList records = co_await m_home.api()->budgets(fiscalYear);
    if (!self || m_home.disposed()) {
        co_return;
    }
    QHash<qint64, qint64> budgets;
    for (const Record &record : records) {
        const std::optional<qint64> head = integerOf(record, Key::head);
        const std::optional<qint64> amount = integerOf(record, Key::amount);
        if (head && amount && *amount > 0) {
            budgets.insert(*head, *amount);
        }
    }
    m_budgets.insert(fiscalYear, std::move(budgets));
    Q_EMIT changed();
}

void HeadsState::forget()
{
    m_known = false;
    m_available = false;
    m_heads.clear();
    m_index.clear();
    m_budgets.clear();
    Q_EMIT changed();
}

int HeadsState::fiscalYearOf(QDate day)
{
    return day.month() >= 7 ? day.year() : day.year() - 1;
}

QString HeadsState::fiscalYearName(int fiscalYear)
{
    return SheetPeriod::fiscalYear(QDate(fiscalYear, 7, 1)).fiscalYearName();
}

QString HeadsState::kindText(const QString &kind)
{
    if (kind == incomeKind) {
        return ControllerText::incomeHead;
    }
    if (kind == expenseKind) {
        return ControllerText::expenseHead;
    }
    return ControllerText::bothHead;
}

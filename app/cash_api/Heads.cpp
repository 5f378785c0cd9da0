// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "Heads.h"

#include "Records.h"

#include "protocol/Wire.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

namespace Key = Protocol::Key;

// A head's kind "both": entries of either kind may stand under it.
constexpr std::string_view bothKinds = "both";

[[noreturn]] void malformed()
{
    throw RecordError(Failure::Reason::MalformedRecord);
}

// The "items" of a list reply; each must be an object.
const Json::array_t &listItems(const Json &reply)
{
    if (!reply.is_object()) {
        throw RecordError(Failure::Reason::WrongShape);
    }
    const auto found = reply.find(Key::items);
    if (found == reply.end() || !found->is_array()) {
        throw RecordError(Failure::Reason::WrongShape);
    }
    // All items are checked before the caller reads a member, so one that is not an object gives
    // WrongShape even when an earlier item has a malformed member.
    for (const Json &item : *found) {
        if (!item.is_object()) {
            throw RecordError(Failure::Reason::WrongShape);
        }
    }
    // A reference into `reply`, which must outlive its use.
    return found->get_ref<const Json::array_t &>();
}

const Json *member(const Json &record, const char *key)
{
    // A member that is present but null gives a pointer to a null value, not nullptr. A missing
    // "order" therefore becomes 0 in HeadList::fromReply(), while "order": null is malformed.
    const auto found = record.find(key);
    return found == record.end() ? nullptr : &*found;
}

// A member that must be an integer within [least, most].
qint64 integer(const Json &record, const char *key, qint64 least, qint64 most = std::numeric_limits<qint64>::max())
{
    const Json *value = member(record, key);
    if (!value) {
        malformed();
    }
    qint64 n = 0;
    // nlohmann's is_number_integer() is also true for unsigned values, so those are excluded here
    // and get their own range check below.
    if (value->is_number_integer() && !value->is_number_unsigned()) {
        n = value->get<qint64>();
    } else if (value->is_number_unsigned()) {
        if (value->get<quint64>() > quint64(std::numeric_limits<qint64>::max())) {
            malformed();
        }
        n = qint64(value->get<quint64>());
    } else if (value->is_number_float()) {
        // Numbers compare by value: 7.0 is 7.
        const double d = value->get<double>();
        // The upper bound is exclusive because 2^63 is a double but does not fit qint64. The
        // negated form also refuses NaN, and 7.5 fails the comparison with its whole part.
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0) || d != std::trunc(d)) {
            malformed();
        }
        n = qint64(d);
    } else {
        malformed();
    }
    if (n < least || n > most) {
        malformed();
    }
    return n;
}

QString bengaliDigits(qint64 n)
{
    QString text = QString::number(n);
    for (QChar &c : text) {
        if (c >= u'0' && c <= u'9') {
            // U+09E6 is the Bengali zero and the ten digits follow it in order, so 12 becomes ১২.
            // A minus sign is left as it is.
            c = QChar(char16_t(0x09E6 + (c.unicode() - u'0')));
        }
    }
    return text;
}

} // namespace

HeadList::HeadList(QList<Head> heads)
    : m_heads(std::move(heads))
{
    // Sorting comes before the indexes are filled, because they hold positions in m_heads;
    // reordering the list later would make them point at other heads.
    std::stable_sort(m_heads.begin(), m_heads.end(),
        [](const Head &a, const Head &b) { return a.order != b.order ? a.order < b.order : a.id < b.id; });
    for (qsizetype i = 0; i < m_heads.size(); ++i) {
        // QHash::insert() replaces an existing value, so among heads with the same id or name key
        // the last in sorted order is the one found.
        m_byId.insert(m_heads[i].id, i);
        m_byName.insert(nameKey(m_heads[i].name), i);
    }
}

HeadList HeadList::fromReply(const Json &reply)
{
    QList<Head> heads;
    for (const Json &item : listItems(reply)) {
        Head head;
        // Ids start at 1, which leaves 0 free to mean "no head" in nameOf().
        head.id = integer(item, Key::id, 1);
        const Json *name = member(item, Key::name);
        if (!name || !name->is_string()) {
            malformed();
        }
        head.name = QString::fromStdString(name->get_ref<const std::string &>());
        const Json *kind = member(item, Key::kind);
        if (!kind || !kind->is_string()) {
            malformed();
        }
        const std::string &kindText = kind->get_ref<const std::string &>();
        if (kindText == Protocol::wireText(Protocol::Kind::Income)) {
            head.kind = Head::Kind::Income;
        } else if (kindText == Protocol::wireText(Protocol::Kind::Expense)) {
            head.kind = Head::Kind::Expense;
        } else if (kindText == bothKinds) {
            head.kind = Head::Kind::Both;
        } else {
            malformed();
        }
        head.order = member(item, Key::order)
            ? int(integer(item, Key::order, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
            : 0;
        // Switched on: true, or the number 1 as the accounts' flag is sent.
        const Json *active = member(item, Key::active);
        // A missing flag or any other value, such as 2 or the text "1", means switched off and is
        // not an error.
        head.active
            = active && ((active->is_boolean() && active->get<bool>()) || (active->is_number() && *active == 1));
        heads.append(std::move(head));
    }
    return HeadList(std::move(heads));
}

const Head *HeadList::byId(qint64 id) const
{
    const auto found = m_byId.constFind(id);
    // Points into m_heads, so it must not be kept beyond this list's life or across an assignment
    // to it.
    return found == m_byId.cend() ? nullptr : &m_heads[*found];
}

const Head *HeadList::byName(const QString &name) const
{
    const auto found = m_byName.constFind(nameKey(name));
    return found == m_byName.cend() ? nullptr : &m_heads[*found];
}

QList<Head> HeadList::offered(Protocol::Kind entryKind) const
{
    QList<Head> heads;
    for (const Head &head : m_heads) {
        if (head.active && head.fits(entryKind)) {
            heads.append(head);
        }
    }
    return heads;
}

QString HeadList::nameOf(qint64 id) const
{
    if (id == 0) {
        return HeadText::none;
    }
    const Head *head = byId(id);
    // Switched-off heads are still named here, since `active` is not looked at. An id of 12 that
    // is not in the list gives "অজানা খাত ১২".
    return head ? head->name : HeadText::unknown.arg(bengaliDigits(id));
}

QString HeadList::nameKey(const QString &name)
{
    // Only the outer space is dropped: " Rent " and "rent" share a key, while space inside a name
    // still counts.
    return name.trimmed().toCaseFolded();
}

BudgetList::BudgetList(QList<Budget> budgets)
    : m_budgets(std::move(budgets))
{
}

BudgetList BudgetList::fromReply(const Json &reply)
{
    QList<Budget> budgets;
    for (const Json &item : listItems(reply)) {
        Budget budget;
        budget.head = integer(item, Key::head, 1);
        // The range 1 to 9999 makes the cast to int lossless.
        budget.fiscalYear = int(integer(item, Key::fiscalYear, 1, 9999));
        budget.amount = integer(item, Key::amount, 0);
        budgets.append(budget);
    }
    return BudgetList(std::move(budgets));
}

std::optional<qint64> BudgetList::amountFor(qint64 head, int fiscalYear) const
{
    // A linear search in the reply's order: the first match wins if a head and year are listed
    // twice.
    for (const Budget &budget : m_budgets) {
        if (budget.head == head && budget.fiscalYear == fiscalYear) {
            return budget.amount;
        }
    }
    // No budget set is distinct from a budget of 0, which fromReply() accepts.
    return std::nullopt;
}

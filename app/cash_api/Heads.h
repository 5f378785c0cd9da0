// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Json.h"
#include "protocol/Values.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

/// The texts of heads of account that every layer shows.
namespace HeadText {
using namespace Qt::StringLiterals;
/// What an entry under no head shows in place of a head's name.
inline const QString none = u"খাত নেই"_s;
/// An entry's head that the list of heads does not hold (%1: its id in Bengali digits).
inline const QString unknown = u"অজানা খাত %1"_s;
} // namespace HeadText

/// One head of account (খাত) as the "heads" reply lists it.
struct Head
{
    /// Which entries a head is for.
    enum class Kind { Income, Expense, Both };

    qint64 id = 0;
    QString name;
    Kind kind = Kind::Both;
    int order = 0;
    bool active = false; ///< offered for new entries; a switched-off head stays on its old ones

    /// Whether an entry of `entryKind` may stand under this head.
    [[nodiscard]] bool fits(Protocol::Kind entryKind) const
    {
        return kind == Kind::Both || (kind == Kind::Income) == (entryKind == Protocol::Kind::Income);
    }

    friend bool operator==(const Head &, const Head &) = default;
};

/// The book's heads of account in their order (smallest "order" first, then
/// id), with lookups by id and by name. Empty for a service without heads.
class HeadList
{
public:
    HeadList() = default;
    explicit HeadList(QList<Head> heads);

    /// The reply of "heads" (GET): {"items":[{id, name, kind, order, active}]}.
    /// Throws RecordError for a reply or an item of another shape (an id that
    /// is not a positive integer, a name that is not a text, an unknown kind).
    [[nodiscard]] static HeadList fromReply(const Json &reply);

    [[nodiscard]] const QList<Head> &heads() const { return m_heads; }
    [[nodiscard]] bool isEmpty() const { return m_heads.isEmpty(); }
    [[nodiscard]] qsizetype size() const { return m_heads.size(); }

    /// The head with `id`, or nullptr.
    [[nodiscard]] const Head *byId(qint64 id) const;
    /// The head whose name is `name` ignoring letter case and surrounding
    /// space, as the service tells names apart; or nullptr.
    [[nodiscard]] const Head *byName(const QString &name) const;
    /// The switched-on heads an entry of `entryKind` may take, in order: what a
    /// new entry is offered.
    [[nodiscard]] QList<Head> offered(Protocol::Kind entryKind) const;
    /// What an entry with head `id` shows: the head's name, HeadText::none for
    /// 0, HeadText::unknown for an id the list does not hold.
    [[nodiscard]] QString nameOf(qint64 id) const;

    /// The form names are compared in: trimmed and case-folded.
    [[nodiscard]] static QString nameKey(const QString &name);

private:
    QList<Head> m_heads;
    QHash<qint64, qsizetype> m_byId;
    QHash<QString, qsizetype> m_byName;
};

/// One head's budget for one fiscal year, in paisa.
struct Budget
{
    qint64 head = 0;
    int fiscalYear = 0; ///< the calendar year the fiscal year's July is in
    qint64 amount = 0;

    friend bool operator==(const Budget &, const Budget &) = default;
};

/// The budgets the "budgets" reply lists.
class BudgetList
{
public:
    BudgetList() = default;
    explicit BudgetList(QList<Budget> budgets);

    /// The reply of "budgets" (GET): {"items":[{head, fiscal_year, amount}]}.
    /// Throws RecordError for a reply or an item of another shape.
    [[nodiscard]] static BudgetList fromReply(const Json &reply);

    [[nodiscard]] const QList<Budget> &items() const { return m_budgets; }
    [[nodiscard]] bool isEmpty() const { return m_budgets.isEmpty(); }
    /// The budget of `head` for `fiscalYear`, if one is set.
    [[nodiscard]] std::optional<qint64> amountFor(qint64 head, int fiscalYear) const;

private:
    QList<Budget> m_budgets;
};

/// The fiscal year (1 July to 30 June) that holds `day`, named by the calendar
/// year its July is in: 2025-06-30 is in 2024, 2025-07-01 in 2025.
[[nodiscard]] inline int fiscalYearOf(QDate day)
{
    return day.month() >= 7 ? day.year() : day.year() - 1;
}

// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "RecordJson.h"

#include "protocol/Wire.h"

#include <QDateTime>
#include <QTimeZone>

namespace velmora::record {

namespace {

// Turns table rows into the JSON the service sends, in two ways. entry() writes its text by hand
// through appendJsonString() and returns it as a shared immutable string, while the other
// functions build ordered Json values, using utf8(), instant() and orNull() for the members that
// need converting. Members come out in the order they are written in the code, so moving a line
// changes the output. No function here touches the store or keeps state.
void appendJsonString(std::string &out, const QString &text)
{
    // Works on bytes: those of a multi-byte character are all 0x80 or above, so they never look
    // like a quote, a backslash or a control character and are copied unchanged.
    const QByteArray utf8 = text.toUtf8();
    out += '"';
    for (char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            // Where plain char is signed, bytes from 0x80 up are negative; without the cast they
            // would pass as control characters and be escaped one by one.
            if (static_cast<unsigned char>(c) < 0x20) {
                static constexpr char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[(c >> 4) & 0xf];
                out += hex[c & 0xf];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

} // namespace

std::shared_ptr<const std::string> entry(const EntryRow &row)
{
    namespace Key = Protocol::Key;
    auto out = std::make_shared<std::string>();
    std::string &text = *out;
    // `"name":`, with the comma that separates it from the member before.
    const auto member = [&text](const char *name) {
        // Empty text marks the first member, which opens the object, so nothing may be appended
        // before the first call. Names are written unescaped and must need no escaping.
        text += text.empty() ? "{\"" : ",\"";
        text += name;
        text += "\":";
    };
    member(Key::id);
    text += std::to_string(row.id);
    member(Key::version);
    text += std::to_string(row.version);
    member(Key::day);
    appendJsonString(text, row.day);
    member(Key::kind);
    appendJsonString(text, row.kind);
    member(Key::title);
    appendJsonString(text, row.title);
    member(Key::notes);
    appendJsonString(text, row.notes);
    member(Key::amount);
    text += std::to_string(row.amount);
    member(Key::status);
    appendJsonString(text, row.status);
    member(Key::author);
    appendJsonString(text, row.author);
    member(Key::reviewer);
    // An absent reviewer is still written, as null, whereas an absent head leaves its member out
    // altogether.
    if (row.reviewer) {
        appendJsonString(text, *row.reviewer);
    } else {
        text += "null";
    }
    member(Key::rejectionReason);
    appendJsonString(text, row.rejectionReason);
    // Only when there is one: an entry under no head reads as it always has.
    if (row.head) {
        member(Key::head);
        text += std::to_string(*row.head);
    }
    text += '}';
    return out;
}

Json account(const AccountRow &row)
{
    // The row also holds the password hash, so members are listed one by one; a field added to
    // AccountRow stays out of the reply until it is named here.
    return Json { { Protocol::Key::id, row.id }, { Protocol::Key::username, row.userName.toStdString() },
        { Protocol::Key::role, row.role.toStdString() }, { Protocol::Key::active, row.active ? 1 : 0 } };
}

namespace {

// A UTC instant as "YYYY-MM-DDThh:mm:ssZ".
std::string instant(std::int64_t seconds)
{
    // The T and Z are quoted in the format so that they are copied as letters. 0 gives
    // 1970-01-01T00:00:00Z.
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc())
        .toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"))
        .toStdString();
}

template<typename T, typename F> Json orNull(const std::optional<T> &value, F &&convert)
{
    // `convert` runs only when there is a value, so converters need not handle absence.
    return value ? Json(convert(*value)) : Json(nullptr);
}

std::string utf8(const QString &text)
{
    return text.toStdString();
}

} // namespace

Json historyState(const HistoryRow &row)
{
    namespace Key = Protocol::Key;
    Json state { { Key::version, row.version }, { Key::action, utf8(row.action) }, { Key::by, utf8(row.by) },
        { Key::at, instant(row.at) }, { Key::day, utf8(row.day) }, { Key::kind, utf8(row.kind) },
        { Key::title, utf8(row.title) }, { Key::notes, utf8(row.notes) }, { Key::amount, row.amount },
        { Key::status, utf8(row.status) }, { Key::reviewer, orNull(row.reviewer, utf8) },
        { Key::rejectionReason, utf8(row.rejectionReason) } };
    if (row.head) {
        // A key new to an ordered object is appended, so the head comes after the members above.
        state[Key::head] = *row.head;
    }
    return state;
}

Json activityItem(const TrailRow &row)
{
    namespace Key = Protocol::Key;
    // orNull() needs a converter even for numbers that go out unchanged.
    const auto same = [](std::int64_t n) { return n; };
    // A head's event names the head, not an account: its subject is the head's name.
    const std::optional<QString> account = row.head ? std::nullopt : row.subject;
    Json item { { Key::action, utf8(row.action) }, { Key::by, utf8(row.actor) }, { Key::at, instant(row.at) },
        { Key::id, orNull(row.entryId, same) }, { Key::version, orNull(row.entryVersion, same) },
        { Key::day, orNull(row.day, utf8) }, { Key::title, orNull(row.title, utf8) },
        { Key::username, orNull(account, utf8) }, { Key::peer, orNull(row.peer, utf8) },
        { Key::amount, orNull(row.amount, same) } };
    if (row.head) {
        item[Key::head] = *row.head;
        // The subject moves here from the username member, which is null for these events; a
        // missing subject becomes an empty string, not null.
        item[Key::name] = utf8(row.subject.value_or(QString()));
        // The fiscal year is looked at only for events of a head, and left out when there is none.
        if (row.fiscalYear) {
            item[Key::fiscalYear] = *row.fiscalYear;
        }
    }
    return item;
}

Json head(const HeadRow &row)
{
    namespace Key = Protocol::Key;
    // `active` goes out as a number, so a client has to compare it with 1 and not with true.
    return Json { { Key::id, row.id }, { Key::name, utf8(row.name) }, { Key::kind, utf8(row.kind) },
        { Key::order, row.order }, { Key::active, row.active ? 1 : 0 } };
}

Json budget(const BudgetRow &row)
{
    namespace Key = Protocol::Key;
    return Json { { Key::head, row.head }, { Key::fiscalYear, row.fiscalYear }, { Key::amount, row.amount } };
}

} // namespace velmora::record

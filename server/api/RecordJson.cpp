// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "RecordJson.h"

#include "protocol/Wire.h"

#include <QDateTime>
#include <QTimeZone>

namespace velmora::record {

namespace {

void appendJsonString(std::string &out, const QString &text)
{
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

std::shared_ptr<const std::string> entry(const EntryRow &e)
{
    namespace Key = Protocol::Key;
    auto out = std::make_shared<std::string>();
    std::string &s = *out;
    // `"name":`, with the comma that separates it from the member before.
    const auto member = [&s](const char *name) {
        s += s.empty() ? "{\"" : ",\"";
        s += name;
        s += "\":";
    };
    member(Key::id);
    s += std::to_string(e.id);
    member(Key::version);
    s += std::to_string(e.version);
    member(Key::day);
    appendJsonString(s, e.day);
    member(Key::kind);
    appendJsonString(s, e.kind);
    member(Key::title);
    appendJsonString(s, e.title);
    member(Key::notes);
    appendJsonString(s, e.notes);
    member(Key::amount);
    s += std::to_string(e.amount);
    member(Key::status);
    appendJsonString(s, e.status);
    member(Key::author);
    appendJsonString(s, e.author);
    member(Key::reviewer);
    if (e.reviewer) {
        appendJsonString(s, *e.reviewer);
    } else {
        s += "null";
    }
    member(Key::rejectionReason);
    appendJsonString(s, e.rejectionReason);
    s += '}';
    return out;
}

Json account(const AccountRow &a)
{
    return Json { { Protocol::Key::id, a.id }, { Protocol::Key::username, a.userName.toStdString() },
        { Protocol::Key::role, a.role.toStdString() }, { Protocol::Key::active, a.active ? 1 : 0 } };
}

namespace {

// A UTC instant as "YYYY-MM-DDThh:mm:ssZ".
std::string instant(std::int64_t seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc())
        .toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"))
        .toStdString();
}

template<typename T, typename F> Json orNull(const std::optional<T> &value, F &&convert)
{
    return value ? Json(convert(*value)) : Json(nullptr);
}

std::string utf8(const QString &text)
{
    return text.toStdString();
}

} // namespace

Json historyState(const HistoryRow &h)
{
    namespace Key = Protocol::Key;
    return Json { { Key::version, h.version }, { Key::action, utf8(h.action) }, { Key::by, utf8(h.by) },
        { Key::at, instant(h.at) }, { Key::day, utf8(h.day) }, { Key::kind, utf8(h.kind) },
        { Key::title, utf8(h.title) }, { Key::notes, utf8(h.notes) }, { Key::amount, h.amount },
        { Key::status, utf8(h.status) }, { Key::reviewer, orNull(h.reviewer, utf8) },
        { Key::rejectionReason, utf8(h.rejectionReason) } };
}

Json activityItem(const TrailRow &t)
{
    namespace Key = Protocol::Key;
    const auto same = [](std::int64_t n) { return n; };
    return Json { { Key::action, utf8(t.action) }, { Key::by, utf8(t.actor) }, { Key::at, instant(t.at) },
        { Key::id, orNull(t.entryId, same) }, { Key::version, orNull(t.entryVersion, same) },
        { Key::day, orNull(t.day, utf8) }, { Key::title, orNull(t.title, utf8) },
        { Key::username, orNull(t.subject, utf8) }, { Key::peer, orNull(t.peer, utf8) } };
}

} // namespace velmora::record

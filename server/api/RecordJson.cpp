// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "RecordJson.h"

#include "protocol/Wire.h"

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

} // namespace velmora::record

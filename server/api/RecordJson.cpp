#include "RecordJson.h"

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
    auto out = std::make_shared<std::string>();
    std::string &s = *out;
    s += "{\"id\":";
    s += std::to_string(e.id);
    s += ",\"version\":";
    s += std::to_string(e.version);
    s += ",\"day\":";
    appendJsonString(s, e.day);
    s += ",\"kind\":";
    appendJsonString(s, e.kind);
    s += ",\"title\":";
    appendJsonString(s, e.title);
    s += ",\"notes\":";
    appendJsonString(s, e.notes);
    s += ",\"amount\":";
    s += std::to_string(e.amount);
    s += ",\"status\":";
    appendJsonString(s, e.status);
    s += ",\"author\":";
    appendJsonString(s, e.author);
    s += ",\"reviewer\":";
    if (e.reviewer) {
        appendJsonString(s, *e.reviewer);
    } else {
        s += "null";
    }
    s += ",\"rejection_reason\":";
    appendJsonString(s, e.rejectionReason);
    s += '}';
    return out;
}

Json account(const AccountRow &a)
{
    return Json { { "id", a.id }, { "username", a.userName.toStdString() }, { "role", a.role.toStdString() },
        { "active", a.active ? 1 : 0 } };
}

} // namespace velmora::record

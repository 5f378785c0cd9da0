// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "LedgerSearch.h"

#include "cash_api/Records.h"
#include "ledger/RecordPrefetch.h"
#include "platform/Portable.h"
#include "protocol/Wire.h"

#include <QChar>

#include <cstring>

namespace {

namespace Key = Protocol::Key;

void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xc0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3f)));
    } else if (c < 0x10000) {
        out.push_back(char(0xe0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(char(0x80 | (c & 0x3f)));
    } else {
        out.push_back(char(0xf0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3f)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3f)));
        out.push_back(char(0x80 | (c & 0x3f)));
    }
}

// Appends `text` (valid UTF-8, as every decoded JSON text is) lower-cased as
// QString::toLower() would. ASCII and the Bengali block, which has no letter
// case, are copied byte by byte; other characters go through Qt's case tables.
void appendLower(std::string &out, std::string_view text)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = p + text.size();
    while (p < end) {
        // Runs that lower-casing leaves alone (ASCII without capitals, the
        // Bengali block) are copied in one piece.
        const auto *run = p;
        for (;;) {
            if (p == end) {
                break;
            }
            const unsigned char b = *p;
            if (b < 0x80) {
                if (b >= 'A' && b <= 'Z') {
                    break;
                }
                ++p;
            } else if (b == 0xe0 && end - p >= 3 && (p[1] == 0xa6 || p[1] == 0xa7)) { // U+0980..U+09FF
                p += 3;
            } else {
                break;
            }
        }
        if (p != run) {
            out.append(reinterpret_cast<const char *>(run), std::size_t(p - run));
        }
        if (p == end) {
            break;
        }
        const unsigned char b = *p;
        if (b < 0x80) {
            out.push_back(char(b + ('a' - 'A')));
            ++p;
            continue;
        }
        char32_t c;
        int length;
        if (b >= 0xf0 && end - p >= 4) {
            c = char32_t(b & 0x07) << 18 | char32_t(p[1] & 0x3f) << 12 | char32_t(p[2] & 0x3f) << 6 | (p[3] & 0x3f);
            length = 4;
        } else if (b >= 0xe0 && end - p >= 3) {
            c = char32_t(b & 0x0f) << 12 | char32_t(p[1] & 0x3f) << 6 | (p[2] & 0x3f);
            length = 3;
        } else if (b >= 0xc0 && end - p >= 2) {
            c = char32_t(b & 0x1f) << 6 | (p[1] & 0x3f);
            length = 2;
        } else { // not reached with valid UTF-8; keep the byte
            out.push_back(char(b));
            ++p;
            continue;
        }
        p += length;
        if (c == 0x130) {
            // The one character whose lower case is two: i and a combining dot above.
            out.append("i\xcc\x87");
        } else {
            appendUtf8(out, QChar::toLower(c));
        }
    }
}

// The text form of a member, lower-cased, appended to `out`.
void appendMember(std::string &out, const Record &entry, std::string_view key, const Json &value)
{
    if (value.is_string()) {
        appendLower(out, value.get_ref<const std::string &>());
    } else if (!value.is_null()) {
        appendLower(out, Records::text(entry, key).toStdString());
    }
}

} // namespace

LedgerSearch::LedgerSearch(const QString &query)
    : m_query(query.trimmed().toLower().toStdString())
{
}

bool LedgerSearch::matches(const Record &entry) const
{
    if (m_query.empty()) {
        return true;
    }
    const Json *title = nullptr;
    const Json *notes = nullptr;
    const Json *author = nullptr;
    if (entry.is_object()) {
        int found = 0;
        for (const auto &[name, value] : entry.get_ref<const Json::object_t &>()) {
            const std::string_view key = name;
            if (key == Key::title) {
                title = &value;
            } else if (key == Key::notes) {
                notes = &value;
            } else if (key == Key::author) {
                author = &value;
            } else {
                continue;
            }
            if (++found == 3) {
                break;
            }
        }
    }
    m_text.clear();
    if (title) {
        appendMember(m_text, entry, Key::title, *title);
    }
    m_text.push_back(' ');
    if (notes) {
        appendMember(m_text, entry, Key::notes, *notes);
    }
    m_text.push_back(' ');
    if (author) {
        appendMember(m_text, entry, Key::author, *author);
    }
    return Portable::containsBytes(m_text, m_query);
}

QList<const Record *> LedgerSearch::filter(const QList<const Record *> &entries) const
{
    if (m_query.empty()) {
        return entries;
    }
    QList<const Record *> shown;
    const qsizetype count = entries.size();
    for (qsizetype i = 0; i < count; ++i) {
        RecordPrefetch::ahead(i, count, [&](qsizetype at) -> const Record & { return *entries.at(at); });
        const Record *entry = entries.at(i);
        if (matches(*entry)) {
            shown.append(entry);
        }
    }
    return shown;
}

// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "QueryText.h"

#include "ServiceErrors.h"
#include "protocol/HexDigit.h"

#include <QStringDecoder>

#include <charconv>
#include <string_view>

namespace velmora::query {

namespace {

// Looks up one parameter in a raw query string without building a table of them all. text() cuts
// the query at each "&" and a pair at its first "=", and decodes a value only when the decoded
// name is the wanted one. positiveInteger() reads that text as a number. An absent parameter comes
// back as nothing, while a malformed one is refused.
[[noreturn]] void refuse()
{
    throw DomainError(Failure::Invalid, texts::missingMember);
}

std::string decoded(std::string_view raw)
{
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both hex digits must be there: "%41" gives 4 * 16 + 1 = 65, an "A", while "%4" at
            // the end is refused.
            if (i + 2 >= raw.size()) {
                refuse();
            }
            const int high = Protocol::hexDigit(raw[i + 1]);
            const int low = Protocol::hexDigit(raw[i + 2]);
            if (high < 0 || low < 0) {
                refuse();
            }
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

std::optional<QString> text(const std::string &query, const char *name)
{
    const std::string_view wanted(name);
    std::optional<std::string> found;
    std::string_view rest(query);
    while (!rest.empty()) {
        const std::size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        const std::size_t equals = pair.find('=');
        // Decoding after the split keeps an escaped "%26" or "%3D" as text instead of a separator.
        if (decoded(pair.substr(0, equals)) != wanted) {
            continue;
        }
        if (found) {
            refuse();
        }
        // A bare name without "=" counts as present with an empty value.
        found = equals == std::string_view::npos ? std::string() : decoded(pair.substr(equals + 1));
    }
    if (!found) {
        return std::nullopt;
    }
    // Runs over the whole value, since one character may span several escapes, as in "%C3%A9".
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString value = utf8(QByteArrayView(found->data(), qsizetype(found->size())));
    if (utf8.hasError()) {
        refuse();
    }
    for (QChar c : value) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            refuse();
        }
    }
    return value;
}

std::optional<std::int64_t> positiveInteger(const std::string &query, const char *name)
{
    const std::optional<QString> value = text(query, name);
    if (!value) {
        return std::nullopt;
    }
    const std::string digits = value->toStdString();
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // A number too large for the type sets the error; trailing text, as in "12x", leaves end
    // short.
    if (digits.empty() || digits[0] == '-' || digits[0] == '+' || error != std::errc()
        || end != digits.data() + digits.size() || number < 1) {
        refuse();
    }
    return number;
}

} // namespace velmora::query

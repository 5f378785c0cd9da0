// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "PdfDocument.h"

#include <QIODevice>

#include <cmath>
#include <cstring>

// Writes numbered objects to the device one after another and remembers where each began, so that
// the closing table can point back at them. Call begin() first, then reserve() a number for each
// object before writing it, and finish() last. The byte count in m_position supplies the offsets,
// so all output has to pass through write(). The first failed write sets m_failed, after which
// nothing more is written; callers learn of it from failed().
PdfDocument::PdfDocument(QIODevice *out)
    : m_out(out)
{
}

void PdfDocument::begin()
{
    // The second line's bytes above 127 tell transfer programs the file is binary.
    write(QByteArrayLiteral("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n"));
}

int PdfDocument::reserve()
{
    // The -1 marks a number with no object yet; finish() looks for it.
    m_offsets.push_back(-1);
    return int(m_offsets.size()) - 1;
}

void PdfDocument::write(const QByteArray &bytes)
{
    if (m_failed) {
        return;
    }
    // A short write counts as a failure too, since every later offset would be wrong.
    if (!m_out || m_out->write(bytes) != bytes.size()) {
        m_failed = true;
        return;
    }
    m_position += bytes.size();
}

void PdfDocument::writeObject(int number, const QByteArray &body)
{
    // Taken before anything is written, because the table must point at the object's number. The
    // index is unchecked, so the number must come from reserve().
    m_offsets[std::size_t(number)] = m_position;
    QByteArray head = QByteArray::number(number);
    head += " 0 obj\n";
    write(head);
    write(body);
    write(QByteArrayLiteral("\nendobj\n"));
}

void PdfDocument::writeStream(int number, const QByteArray &dictionary, const QByteArray &data, bool compress)
{
    const QByteArray packed = compress ? deflate(data) : QByteArray();
    const QByteArray &bytes = compress ? packed : data;
    m_offsets[std::size_t(number)] = m_position;
    QByteArray head = QByteArray::number(number);
    head += " 0 obj\n<<";
    head += dictionary;
    if (compress) {
        head += " /Filter /FlateDecode";
    }
    // The length is that of the bytes as stored, after any compression.
    head += " /Length ";
    head += QByteArray::number(bytes.size());
    head += ">>\nstream\n";
    write(head);
    write(bytes);
    write(QByteArrayLiteral("\nendstream\nendobj\n"));
}

void PdfDocument::finish(int catalog, int info)
{
    // Noted before the table is written, as startxref must give the table's own start.
    const qint64 xref = m_position;
    QByteArray table = "xref\n0 " + QByteArray::number(qsizetype(m_offsets.size())) + "\n";
    table += "0000000000 65535 f \n";
    for (std::size_t i = 1; i < m_offsets.size(); ++i) {
        // An object reserved and never written is listed as free.
        const qint64 offset = m_offsets[i];
        // Each entry is exactly 20 bytes, which lets readers seek by object number. An object
        // right after the 15-byte header gives "0000000015 00000 n " and a newline.
        table += QByteArray::number(offset < 0 ? 0 : offset).rightJustified(10, '0');
        table += offset < 0 ? " 00000 f \n" : " 00000 n \n";
    }
    table += "trailer\n<< /Size " + QByteArray::number(qsizetype(m_offsets.size())) + " /Root "
        + QByteArray::number(catalog) + " 0 R /Info " + QByteArray::number(info) + " 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    write(table);
}

QByteArray PdfDocument::deflate(const QByteArray &data)
{
    // qCompress puts the uncompressed length in four bytes before the zlib data.
    return qCompress(data, 6).mid(4);
}

namespace PdfSyntax {

void appendInt(QByteArray &out, qint64 value)
{
    char digits[24];
    int n = 0;
    const bool negative = value < 0;
    // Negating as unsigned also works for the lowest qint64, whose positive value does not fit the
    // signed type.
    quint64 v = negative ? quint64(0) - quint64(value) : quint64(value);
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (negative) {
        out += '-';
    }
    while (n > 0) {
        out += digits[--n];
    }
}

void appendReal(QByteArray &out, double value)
{
    // The limit keeps the multiplication by 1000 well inside qint64; values beyond it, infinities
    // and NaN are written as 0.
    if (!std::isfinite(value) || std::fabs(value) > 1e12) {
        value = 0;
    }
    qint64 thousandths = std::llround(value * 1000);
    // The sign is decided after rounding, so -0.0004 gives "0" and not "-0". For -1.25 the
    // thousandths are -1250, written as "-", "1", "." and "25".
    if (thousandths < 0) {
        out += '-';
        thousandths = -thousandths;
    }
    appendInt(out, thousandths / 1000);
    int fraction = int(thousandths % 1000);
    if (fraction != 0) {
        out += '.';
        char digits[3] = { char('0' + fraction / 100), char('0' + fraction / 10 % 10), char('0' + fraction % 10) };
        int n = 3;
        while (digits[n - 1] == '0') {
            // The loop stops by itself because a nonzero fraction has a nonzero digit.
            --n;
        }
        out.append(digits, n);
    }
}

void appendHex16(QByteArray &out, quint32 value)
{
    static const char hex[] = "0123456789ABCDEF";
    out += hex[(value >> 12) & 0xf];
    out += hex[(value >> 8) & 0xf];
    out += hex[(value >> 4) & 0xf];
    out += hex[value & 0xf];
}

void appendText(QByteArray &out, const QString &text)
{
    out += "<FEFF";
    // Characters outside the basic plane go out as their two surrogates, as UTF-16 requires. "A"
    // becomes <FEFF0041>.
    for (const QChar c : text) {
        appendHex16(out, c.unicode());
    }
    out += '>';
}

void appendName(QByteArray &out, const QByteArray &name)
{
    static const char hex[] = "0123456789ABCDEF";
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        // The # is escaped as well because it starts an escape; a space becomes #20.
        if (u < 0x21 || u > 0x7e || std::strchr("()<>[]{}/%#", c) != nullptr) {
            out += '#';
            out += hex[u >> 4];
            out += hex[u & 0xf];
        } else {
            out += c;
        }
    }
}

} // namespace PdfSyntax

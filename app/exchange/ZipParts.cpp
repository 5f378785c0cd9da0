// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "ZipParts.h"

#include <zlib.h>

#include <algorithm>

namespace {

// Reads a ZIP archive held in memory. The constructor finds the directory at the archive's end and
// builds a table from part name to method, packed size and header offset; part() later looks a
// name up there and unpacks that part's data. Successful calls lower the shared m_budget, so
// whether a part fits can depend on what was asked for before, and asking twice for the same part
// spends its size twice.
constexpr quint32 directoryEndSignature = 0x06054b50;
constexpr quint32 directoryEntrySignature = 0x02014b50;
constexpr quint32 localHeaderSignature = 0x04034b50;
constexpr quint16 stored = 0;
constexpr quint16 deflated = 8;
constexpr qsizetype directoryEndSize = 22;
constexpr qsizetype directoryEntrySize = 46;
constexpr qsizetype localHeaderSize = 30;

// Little-endian fields; 0 past the end, which every caller checks against.
quint32 field(const QByteArray &bytes, qsizetype at, int size)
{
    // The range test covers the whole field, so a field that is cut off by the end also reads as
    // 0, which matches none of the signatures.
    if (at < 0 || at + size > bytes.size()) {
        return 0;
    }
    quint32 value = 0;
    // Starts at the last, most significant byte: 34 12 gives 0x12, then 0x1234. The quint8 cast
    // keeps bytes from 0x80 up from being sign-extended.
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | quint8(bytes.at(at + i));
    }
    return value;
}

} // namespace

ZipParts::ZipParts(QByteArray archive, qint64 budget)
    : m_archive(std::move(archive))
    , m_budget(budget)
{
    m_readable = readDirectory();
}

bool ZipParts::readDirectory()
{
    // The directory's end record sits in the last 22 bytes plus a comment of
    // at most 64 KiB.
    const qsizetype earliest = std::max<qsizetype>(0, m_archive.size() - directoryEndSize - 0xFFFF);
    // Negative for an archive shorter than 22 bytes; the loop then does not run and the archive is
    // unreadable.
    qsizetype end = m_archive.size() - directoryEndSize;
    while (end >= earliest && field(m_archive, end, 4) != directoryEndSignature) {
        --end;
    }
    if (end < earliest) {
        return false;
    }
    const quint32 count = field(m_archive, end + 10, 2);
    qsizetype at = field(m_archive, end + 16, 4);
    for (quint32 i = 0; i < count; ++i) {
        if (field(m_archive, at, 4) != directoryEntrySignature || at + directoryEntrySize > m_archive.size()) {
            return false;
        }
        Entry entry;
        entry.method = quint16(field(m_archive, at + 10, 2));
        entry.compressedSize = field(m_archive, at + 20, 4);
        entry.headerOffset = field(m_archive, at + 42, 4);
        const qsizetype nameLength = field(m_archive, at + 28, 2);
        const qsizetype extraLength = field(m_archive, at + 30, 2);
        const qsizetype commentLength = field(m_archive, at + 32, 2);
        if (at + directoryEntrySize + nameLength > m_archive.size()) {
            return false;
        }
        // When two entries have the same name, the later one replaces the earlier.
        m_entries.insert(QString::fromUtf8(m_archive.mid(at + directoryEntrySize, nameLength)), entry);
        // Entries vary in length: the next one starts after this one's name, extra field and
        // comment.
        at += directoryEntrySize + nameLength + extraLength + commentLength;
    }
    return true;
}

ZipParts::Part ZipParts::part(const QString &name)
{
    const auto found = m_entries.constFind(name);
    if (found == m_entries.constEnd()) {
        return {};
    }
    const Entry entry = *found;
    const qsizetype header = entry.headerOffset;
    if (field(m_archive, header, 4) != localHeaderSignature) {
        return { Status::Unreadable, {} };
    }
    // The local header has its own name and extra lengths, which may differ from the directory's,
    // so the data's start is worked out from these.
    const qsizetype data = header + localHeaderSize + field(m_archive, header + 26, 2) + field(m_archive, header + 28, 2);
    // Must come before the view below, which does no bounds check of its own.
    if (data + qsizetype(entry.compressedSize) > m_archive.size()) {
        return { Status::Unreadable, {} };
    }
    const QByteArrayView packed(m_archive.constData() + data, entry.compressedSize);
    if (entry.method == stored) {
        if (packed.size() > m_budget) {
            return { Status::TooLarge, {} };
        }
        m_budget -= packed.size();
        return { Status::Ok, packed.toByteArray() };
    }
    if (entry.method != deflated) {
        return { Status::Unreadable, {} };
    }

    z_stream stream {};
    // Negative window bits select raw deflate: ZIP data has no zlib header or checksum around it.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        return { Status::Unreadable, {} };
    }
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.data()));
    stream.avail_in = uInt(packed.size());
    QByteArray out;
    int result = Z_OK;
    // Grows by doubling from a small start, whatever size the archive claims.
    while (result == Z_OK) {
        // Reached with the buffer at the budget and the stream not yet ended. With a budget of
        // 100000 the buffer grows to 65536, then to 100000, and the next round ends here.
        if (out.size() >= m_budget) {
            inflateEnd(&stream);
            return { Status::TooLarge, {} };
        }
        const qsizetype used = qsizetype(stream.total_out);
        const qsizetype grown = std::min<qint64>(std::max<qsizetype>(64 * 1024, out.size() * 2), m_budget);
        out.resize(grown);
        // Set anew in each round, since resize() may have moved the buffer.
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + used);
        stream.avail_out = uInt(std::min<qsizetype>(grown - used, 1 << 30));
        result = inflate(&stream, Z_NO_FLUSH);
        if (result == Z_BUF_ERROR && stream.avail_out > 0) {
            break; // no more input, yet the data has not ended
        }
        // The output was merely full, so the loop goes on with a larger buffer.
        if (result == Z_BUF_ERROR) {
            result = Z_OK;
        }
    }
    const qsizetype total = qsizetype(stream.total_out);
    inflateEnd(&stream);
    // Corrupt or cut-off data ends here, with the budget left as it was.
    if (result != Z_STREAM_END) {
        return { Status::Unreadable, {} };
    }
    out.resize(total);
    m_budget -= total;
    return { Status::Ok, std::move(out) };
}

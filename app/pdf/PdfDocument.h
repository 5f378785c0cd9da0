// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

class QIODevice;

/// The object layer of a PDF file written front to back onto a device:
/// numbered objects, streams (compressed with zlib), the cross-reference
/// table and the trailer. Objects are written as soon as they are made, so a
/// long document never has to be held in memory.
class PdfDocument
{
public:
    explicit PdfDocument(QIODevice *out);

    /// Writes the file header.
    void begin();
    /// A new object number, to refer to before the object is written.
    int reserve();
    /// Writes object `number` with `body` (a dictionary, array or value).
    void writeObject(int number, const QByteArray &body);
    /// Writes object `number` as a stream: `dictionary` holds the entries
    /// besides /Length and /Filter, without the brackets.
    void writeStream(int number, const QByteArray &dictionary, const QByteArray &data, bool compress = true);
    /// Writes the cross-reference table and the trailer.
    void finish(int catalog, int info);

    [[nodiscard]] bool failed() const { return m_failed; }
    [[nodiscard]] qint64 size() const { return m_position; }

    /// zlib data as /FlateDecode reads it.
    [[nodiscard]] static QByteArray deflate(const QByteArray &data);

private:
    void write(const QByteArray &bytes);

    QIODevice *m_out;
    qint64 m_position = 0;
    std::vector<qint64> m_offsets { 0 }; ///< by object number; 0 is the free head
    bool m_failed = false;
};

/// Appending the PDF's number and string forms to a content stream.
namespace PdfSyntax {

/// A real with at most three decimals, no exponent, no trailing zeros.
void appendReal(QByteArray &out, double value);
void appendInt(QByteArray &out, qint64 value);
/// Four hex digits: a glyph index in a string of Identity-H codes, a UTF-16 code unit.
void appendHex16(QByteArray &out, quint32 value);
/// A text string: UTF-16BE with its byte order mark, as a hex string.
void appendText(QByteArray &out, const QString &text);
/// A name without its slash, with the characters a name may not hold escaped.
void appendName(QByteArray &out, const QByteArray &name);

} // namespace PdfSyntax

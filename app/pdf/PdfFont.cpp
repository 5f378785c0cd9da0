// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "PdfFont.h"

#include "PdfDocument.h"

#include <QCryptographicHash>

#include <algorithm>

namespace {

// Font tables are big-endian. A read outside the data gives 0, so the parsing below can follow
// offsets from the font without checking each one, but it cannot tell a missing value from a real
// zero.
quint16 u16(const QByteArray &data, qsizetype at)
{
    if (at < 0 || at + 2 > data.size()) {
        return 0;
    }
    return quint16((quint8(data[at]) << 8) | quint8(data[at + 1]));
}

qint16 s16(const QByteArray &data, qsizetype at)
{
    return qint16(u16(data, at));
}

quint32 u32(const QByteArray &data, qsizetype at)
{
    return (quint32(u16(data, at)) << 16) | u16(data, at + 2);
}

void put16(QByteArray &out, quint16 v)
{
    out += char(v >> 8);
    out += char(v & 0xff);
}

void put32(QByteArray &out, quint32 v)
{
    put16(out, quint16(v >> 16));
    put16(out, quint16(v & 0xffff));
}

// Unlike the readers this does not check its range: the four bytes at `at` must already exist.
void set32(QByteArray &data, qsizetype at, quint32 v)
{
    data[at] = char(v >> 24);
    data[at + 1] = char((v >> 16) & 0xff);
    data[at + 2] = char((v >> 8) & 0xff);
    data[at + 3] = char(v & 0xff);
}

// Adds the table up as big-endian 32-bit words, wrapping on overflow, with a short last word
// filled with zeros. The bytes 00 00 00 01 02 give 1 + 0x02000000 = 0x02000001.
quint32 checksum(const QByteArray &table)
{
    quint32 sum = 0;
    for (qsizetype i = 0; i < table.size(); i += 4) {
        quint32 word = 0;
        for (int k = 0; k < 4; ++k) {
            word = (word << 8) | (i + k < table.size() ? quint8(table[i + k]) : 0u);
        }
        sum += word;
    }
    return sum;
}

// The tables a TrueType font embedded for a PDF needs; cmap, name, OS/2 and
// post are left out, the PDF gives what they would.
constexpr const char *embeddedTables[] = { "cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "prep" };

} // namespace

// Copies the needed tables out of the font and reads the glyph count and advances. m_valid is set
// only at the very end, so a font that fails a check returns before reaching it. use() and map()
// then collect what the document shows, and write() embeds it.
PdfFont::PdfFont(const QRawFont &font)
    : m_family(font.familyName())
{
    for (const char *tag : embeddedTables) {
        const QByteArray table = font.fontTable(tag);
        if (!table.isEmpty()) {
            m_tables.insert(QByteArray(tag), table);
        }
    }
    // Kept for postScriptName() alone; subset() takes it out again.
    m_tables.insert(QByteArrayLiteral("name"), font.fontTable("name"));
    const QByteArray head = m_tables.value("head");
    const QByteArray hhea = m_tables.value("hhea");
    const QByteArray maxp = m_tables.value("maxp");
    const QByteArray hmtx = m_tables.value("hmtx");
    // The minimum sizes cover the fixed offsets read here and those subset() patches in head
    // without a check of its own.
    if (head.size() < 54 || hhea.size() < 36 || maxp.size() < 6 || !m_tables.contains("glyf")
        || !m_tables.contains("loca")) {
        return;
    }
    // The lower bound also keeps the divisions by m_unitsPerEm away from zero.
    m_unitsPerEm = std::max<int>(16, u16(head, 18));
    m_glyphCount = u16(maxp, 4);
    const int metrics = u16(hhea, 34);
    if (metrics == 0 || hmtx.size() < metrics * 4) {
        return;
    }
    m_advances.resize(std::size_t(m_glyphCount));
    for (int g = 0; g < m_glyphCount; ++g) {
        // Glyphs past the last full metric share its advance.
        m_advances[std::size_t(g)] = u16(hmtx, 4 * std::min(g, metrics - 1));
    }
    m_used.assign(std::size_t(m_glyphCount), false);
    m_used[0] = true; // .notdef is always kept
    m_valid = true;
}

int PdfFont::width(quint32 glyph) const
{
    if (glyph >= m_advances.size()) {
        return 0;
    }
    // Converts to thousandths of the em, the unit of PDF widths, adding half the divisor to round.
    // An advance of 1229 at 2048 units per em gives 1230024 / 2048 = 600.
    return int((qint64(m_advances[glyph]) * 1000 + m_unitsPerEm / 2) / m_unitsPerEm);
}

void PdfFont::use(quint32 glyph)
{
    // A glyph the font does not have is ignored, in step with width() giving 0 for it.
    if (glyph < m_used.size()) {
        m_used[glyph] = true;
    }
}

bool PdfFont::map(quint32 glyph, const QString &text)
{
    // The first text given for a glyph stays. False means the glyph already stands for another
    // text, so toUnicode() will not yield the one passed in; the caller has to deal with that.
    const auto known = m_unicode.constFind(glyph);
    if (known != m_unicode.cend()) {
        return *known == text;
    }
    m_unicode.insert(glyph, text);
    return true;
}

QByteArray PdfFont::postScriptName() const
{
    // nameID 6 of the name table, Windows (UTF-16BE) or Macintosh (Roman) record.
    const QByteArray name = m_tables.value("name");
    const int count = u16(name, 2);
    const int strings = u16(name, 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 6 + 12 * i;
        const quint16 platform = u16(name, record);
        const quint16 id = u16(name, record + 6);
        const quint16 length = u16(name, record + 8);
        const quint16 offset = u16(name, record + 10);
        // A record of another kind, or one whose string runs past the table, is skipped and the
        // search goes on.
        if (id != 6 || strings + offset + length > name.size()) {
            continue;
        }
        const QByteArray raw = name.mid(strings + offset, length);
        QByteArray out;
        if (platform == 3 || platform == 0) {
            // Keeps the low byte of each UTF-16BE unit, which is enough for ASCII names: 00 41 00
            // 62 becomes "Ab".
            for (qsizetype k = 0; k + 1 < raw.size(); k += 2) {
                out += raw[k + 1];
            }
        } else {
            out = raw;
        }
        if (!out.isEmpty()) {
            return out;
        }
    }
    QByteArray fallback = m_family.toLatin1();
    fallback.replace(' ', QByteArray());
    return fallback.isEmpty() ? QByteArrayLiteral("Font") : fallback;
}

// Builds a complete TrueType file in which only the used glyphs keep their outlines. Glyph numbers
// do not change, because the page content and the /W array refer to glyphs by them; a dropped
// glyph merely becomes empty.
QByteArray PdfFont::subset() const
{
    const QByteArray head = m_tables.value("head");
    const QByteArray loca = m_tables.value("loca");
    const QByteArray glyf = m_tables.value("glyf");
    const bool longOffsets = s16(head, 50) != 0;
    const auto offsetOf = [&](int g) -> qsizetype {
        // The short form of loca stores half the offset, so a stored 100 means byte 200.
        return longOffsets ? qsizetype(u32(loca, 4 * g)) : qsizetype(u16(loca, 2 * g)) * 2;
    };
    const auto glyphData = [&](int g) -> QByteArray {
        // Glyph g ends where g + 1 begins, so loca has one entry more than there are glyphs.
        if (g + 1 > m_glyphCount) {
            return {};
        }
        const qsizetype from = offsetOf(g);
        const qsizetype to = offsetOf(g + 1);
        // Equal offsets are normal for a glyph without an outline, such as a space. Ranges that
        // run backwards or past glyf are treated as empty too.
        if (from < 0 || to <= from || to > glyf.size()) {
            return {};
        }
        return glyf.mid(from, to - from);
    };

    // Composite glyphs draw other glyphs: keep those too.
    std::vector<bool> keep = m_used;
    std::vector<int> work;
    for (int g = 0; g < m_glyphCount; ++g) {
        if (keep[std::size_t(g)]) {
            work.push_back(g);
        }
    }
    while (!work.empty()) {
        const QByteArray data = glyphData(work.back());
        work.pop_back();
        // A glyph starts with a 10-byte header whose first value is the contour count; a negative
        // count marks a composite.
        if (data.size() < 10 || s16(data, 0) >= 0) {
            continue;
        }
        qsizetype at = 10;
        for (;;) {
            const quint16 flags = u16(data, at);
            const quint16 component = u16(data, at + 2);
            // The reads above give 0 past the end, so a cut-off record must be stopped here before
            // it passes for component 0.
            if (at + 4 > data.size()) {
                break;
            }
            // Queuing a glyph only when it is first kept lets nested composites be followed and
            // ends the loop even if glyphs refer to each other in a circle.
            if (component < m_glyphCount && !keep[component]) {
                keep[component] = true;
                work.push_back(component);
            }
            // The flags tell how long this record is: 4 bytes of flags and index, 4 or 2 of
            // arguments, then 2, 4 or 8 of scaling. Flags 0x0029 give 4 + 4 + 2 = 10 bytes, with
            // another component following.
            at += 4 + ((flags & 0x0001) ? 4 : 2);
            if (flags & 0x0008) {
                at += 2;
            } else if (flags & 0x0040) {
                at += 4;
            } else if (flags & 0x0080) {
                at += 8;
            }
            if (!(flags & 0x0020)) {
                break;
            }
        }
    }

    QByteArray newGlyf;
    QByteArray newLoca;
    for (int g = 0; g < m_glyphCount; ++g) {
        // Dropped glyphs get an entry as well, equal to the next one, which makes them empty. With
        // glyph 0 padded from 10 to 12 bytes, 1 dropped and 2 kept, the offsets start 0, 12, 12.
        put32(newLoca, quint32(newGlyf.size()));
        if (keep[std::size_t(g)]) {
            newGlyf += glyphData(g);
            while (newGlyf.size() % 4 != 0) {
                newGlyf += '\0';
            }
        }
    }
    // The extra last entry closes the range of the last glyph.
    put32(newLoca, quint32(newGlyf.size()));

    // The metrics of glyphs left out are zeros, which compress to nearly nothing
    // (readers take the advances from /W).
    QByteArray newHmtx = m_tables.value("hmtx");
    const int metrics = u16(m_tables.value("hhea"), 34);
    for (int g = 1; g < m_glyphCount; ++g) {
        if (keep[std::size_t(g)]) {
            continue;
        }
        // hmtx holds 4-byte records for the first glyphs, then 2-byte side bearings for the rest.
        // With 3 records, glyph 5 is at 4 * 3 + 2 * 2 = 16. The table keeps its size, so the
        // record count in hhea stays right.
        const qsizetype at = g < metrics ? 4 * qsizetype(g) : 4 * qsizetype(metrics) + 2 * qsizetype(g - metrics);
        const qsizetype length = g < metrics ? 4 : 2;
        if (at + length <= newHmtx.size()) {
            std::fill_n(newHmtx.begin() + at, length, '\0');
        }
    }

    QHash<QByteArray, QByteArray> tables = m_tables;
    tables.remove("name");
    tables.insert("hmtx", newHmtx);
    tables.insert("glyf", newGlyf);
    tables.insert("loca", newLoca);
    QByteArray newHead = head;
    newHead[50] = 0;
    newHead[51] = 1; // long loca offsets
    // The whole-file checksum field has to be zero while the checksums below are computed; its
    // real value is filled in last.
    set32(newHead, 8, 0);
    tables.insert("head", newHead);

    QList<QByteArray> tags = tables.keys();
    // The table directory must be in ascending tag order, and the hash gives its keys in none.
    std::sort(tags.begin(), tags.end());
    const int n = int(tags.size());
    int power = 1;
    int log2 = 0;
    // Finds the largest power of two not above n for the directory's search fields. Nine tables
    // give 8 and 3, so the fields are 128, 3 and 144 - 128 = 16.
    while (power * 2 <= n) {
        power *= 2;
        ++log2;
    }
    QByteArray font;
    put32(font, 0x00010000);
    put16(font, quint16(n));
    put16(font, quint16(power * 16));
    put16(font, quint16(log2));
    put16(font, quint16(n * 16 - power * 16));
    qsizetype offset = 12 + 16 * n;
    QByteArray body;
    for (const QByteArray &tag : tags) {
        const QByteArray &table = tables[tag];
        font += tag;
        put32(font, checksum(table));
        // Offsets count from the start of the file, past the 12-byte header and 16 bytes for each
        // table. The length after it leaves out the padding.
        put32(font, quint32(offset + body.size()));
        put32(font, quint32(table.size()));
        body += table;
        while (body.size() % 4 != 0) {
            body += '\0';
        }
    }
    font += body;
    const qsizetype headAt = 12 + 16 * n + [&] {
        qsizetype at = 0;
        for (const QByteArray &tag : tags) {
            if (tag == "head") {
                break;
            }
            // Must round up as the padding of the body does, or the adjustment lands in the wrong
            // place: a table of 54 bytes takes 56.
            at += (tables[tag].size() + 3) / 4 * 4;
        }
        return at;
    }();
    // Set after everything else, since it makes the sum of the finished file come out at the fixed
    // value; any later change to a byte would spoil it.
    set32(font, headAt + 8, 0xB1B0AFBA - checksum(font));
    return font;
}

QByteArray PdfFont::toUnicode() const
{
    QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    QList<quint32> glyphs = m_unicode.keys();
    // Sorted because a hash has no order of its own, so that the same mappings give the same
    // bytes.
    std::sort(glyphs.begin(), glyphs.end());
    // A bfchar block may hold at most 100 entries: 250 glyphs make blocks of 100, 100 and 50.
    for (qsizetype from = 0; from < glyphs.size(); from += 100) {
        const qsizetype to = std::min(glyphs.size(), from + 100);
        cmap += QByteArray::number(to - from) + " beginbfchar\n";
        for (qsizetype i = from; i < to; ++i) {
            cmap += '<';
            PdfSyntax::appendHex16(cmap, glyphs[i]);
            cmap += "> <";
            // One glyph can stand for several characters, as a ligature does: glyph 0x24 for "fi"
            // gives <0024> <00660069>.
            for (const QChar c : m_unicode.value(glyphs[i])) {
                PdfSyntax::appendHex16(cmap, c.unicode());
            }
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return cmap;
}

// Writes the font as five linked objects under `number`, which the caller has reserved. Call it
// after the last use() and map(), as glyphs added later would be missing from the file, and only
// for a font that passed the constructor's checks.
void PdfFont::write(PdfDocument &document, int number) const
{
    // All four numbers are taken first because the objects name each other before they are
    // written.
    const int cidFont = document.reserve();
    const int descriptor = document.reserve();
    const int file = document.reserve();
    const int unicode = document.reserve();

    // A subset is named with six capitals of its own before the face's name.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int g = 0; g < m_glyphCount; ++g) {
        if (m_used[std::size_t(g)]) {
            const quint16 v = quint16(g);
            hash.addData(QByteArrayView(reinterpret_cast<const char *>(&v), 2));
        }
    }
    const QByteArray digest = hash.result();
    QByteArray baseName;
    for (int i = 0; i < 6; ++i) {
        // The letters come from a hash of the used glyph numbers, so another selection of the same
        // face normally gets another name. A digest byte of 27 gives 27 % 26 = 1, the letter B.
        baseName += char('A' + quint8(digest[i]) % 26);
    }
    baseName += '+';
    PdfSyntax::appendName(baseName, postScriptName());

    QByteArray type0 = "<< /Type /Font /Subtype /Type0 /BaseFont /" + baseName
        + " /Encoding /Identity-H /DescendantFonts [" + QByteArray::number(cidFont) + " 0 R] /ToUnicode "
        + QByteArray::number(unicode) + " 0 R >>";
    document.writeObject(number, type0);

    QByteArray widths = "[";
    // Each run of neighbouring used glyphs becomes its first number and a list of widths. Glyphs
    // 0, 3 and 4 with widths 500, 600 and 650 give [0 [500 ] 3 [600 650 ] ]. Components kept only
    // for composites are not listed.
    for (int g = 0; g < m_glyphCount;) {
        if (!m_used[std::size_t(g)]) {
            ++g;
            continue;
        }
        PdfSyntax::appendInt(widths, g);
        widths += " [";
        while (g < m_glyphCount && m_used[std::size_t(g)]) {
            PdfSyntax::appendInt(widths, width(quint32(g)));
            widths += ' ';
            ++g;
        }
        widths += "] ";
    }
    widths += ']';
    document.writeObject(cidFont,
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + baseName
            + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor "
            + QByteArray::number(descriptor) + " 0 R /DW 0 /W " + widths + " /CIDToGIDMap /Identity >>");

    const QByteArray head = m_tables.value("head");
    const QByteArray hhea = m_tables.value("hhea");
    // Font units become thousandths of the em, cut towards zero: -410 at 2048 units per em gives
    // -200.
    const auto scaled = [&](int v) { return QByteArray::number(qint64(v) * 1000 / m_unitsPerEm); };
    const QByteArray ascent = scaled(s16(hhea, 4));
    document.writeObject(descriptor,
        "<< /Type /FontDescriptor /FontName /" + baseName + " /Flags 4 /FontBBox [" + scaled(s16(head, 36)) + ' '
            + scaled(s16(head, 38)) + ' ' + scaled(s16(head, 40)) + ' ' + scaled(s16(head, 42))
            + "] /ItalicAngle 0 /Ascent " + ascent + " /Descent " + scaled(s16(hhea, 6)) + " /CapHeight " + ascent
            + " /StemV 80 /FontFile2 " + QByteArray::number(file) + " 0 R >>");
    const QByteArray fontFile = subset();
    // /Length1 is the size of the font before compression; writeStream() adds the stored size
    // itself.
    document.writeStream(file, " /Length1 " + QByteArray::number(fontFile.size()), fontFile);
    document.writeStream(unicode, QByteArray(), toUnicode());
}

// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QHash>
#include <QRawFont>
#include <QString>

#include <vector>

class PdfDocument;

/// One TrueType face embedded in the PDF as a composite font (Type 0 over a
/// CIDFontType2, Identity-H, glyph index = CID): it gathers the glyphs drawn
/// and the text of those that stand for one character, and at the end writes
/// the font with only those glyphs' outlines, their widths and the ToUnicode
/// map of the simple ones.
class PdfFont
{
public:
    /// Reads the face's tables; `isValid()` is false for a face that has no
    /// TrueType outlines (glyf), which the engine then draws as outlines.
    explicit PdfFont(const QRawFont &font);

    [[nodiscard]] bool isValid() const { return m_valid; }
    /// The glyph's advance in thousandths of the font size, as /W says it.
    [[nodiscard]] int width(quint32 glyph) const;
    /// Records that `glyph` is drawn.
    void use(quint32 glyph);
    /// Records that `glyph` stands for `text`; false when it already stands
    /// for another text (then the caller gives the text with /ActualText).
    bool map(quint32 glyph, const QString &text);
    /// The text `glyph` stands for, or an empty text.
    [[nodiscard]] QString textOf(quint32 glyph) const { return m_unicode.value(glyph); }

    /// Writes the font objects; `number` is the Type 0 font's object number.
    void write(PdfDocument &document, int number) const;

private:
    [[nodiscard]] QByteArray subset() const;
    [[nodiscard]] QByteArray toUnicode() const;
    [[nodiscard]] QByteArray postScriptName() const;

    bool m_valid = false;
    int m_unitsPerEm = 1000;
    int m_glyphCount = 0;
    QString m_family;
    QHash<QByteArray, QByteArray> m_tables;
    std::vector<quint16> m_advances; ///< font units, by glyph
    std::vector<bool> m_used;
    QHash<quint32, QString> m_unicode;
};

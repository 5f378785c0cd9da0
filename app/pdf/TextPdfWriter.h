// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QPagedPaintDevice>
#include <QString>

#include <memory>

class QIODevice;
class PdfPaintEngine;

/// A PDF file as a paint device: what a QPainter draws on it is written to
/// `device` as PDF whose text copies and searches out as it was given, in
/// Bengali too. Each text is shaped as Qt shapes it on screen; every cluster of
/// glyphs carries its own text (/ActualText), so conjuncts and vowel signs
/// drawn before their consonant read back in the order written. The fonts are
/// embedded (subsets of their TrueType outlines).
///
/// It draws what documents need: text, lines, rectangles and paths stroked
/// and filled in solid colours with opacity, clipping, and images. Pages are
/// written as they are finished; the file is complete when the painter ends.
class TextPdfWriter : public QPagedPaintDevice
{
public:
    /// Writes onto `device`, which must be open for writing and outlive the painting.
    explicit TextPdfWriter(QIODevice *device);
    ~TextPdfWriter() override;

    /// Device pixels per inch, the unit QPainter draws in (default 300).
    void setResolution(int dpi);
    [[nodiscard]] int resolution() const { return m_resolution; }

    /// The document's title and creator, in its information dictionary.
    void setTitle(const QString &title);
    [[nodiscard]] QString title() const { return m_title; }
    void setCreator(const QString &creator);
    [[nodiscard]] QString creator() const { return m_creator; }

    /// Ends the page and starts the next, in the page layout set now.
    bool newPage() override;

    /// Decodes a JPEG file's bytes for drawing (QPainter::drawImage) on this
    /// writer, which then embeds the file itself rather than its pixels
    /// again: smaller, and exactly the picture given. A null image when the
    /// bytes are no JPEG.
    [[nodiscard]] QImage jpegImage(const QByteArray &jpeg);

    /// True when writing onto the device failed.
    [[nodiscard]] bool failed() const;

    QPaintEngine *paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    friend class PdfPaintEngine;

    QIODevice *m_device;
    int m_resolution = 300;
    QString m_title;
    QString m_creator;
    std::unique_ptr<PdfPaintEngine> m_engine;
    QHash<qint64, QByteArray> m_jpegs; ///< by the decoded image's cache key
};

// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "TextPdfWriter.h"

#include "PdfPaintEngine.h"

#include <QtGui/private/qpagedpaintdevice_p.h>

#include <climits>

namespace {

// The page layout a QPagedPaintDevice keeps; the writer reads it at each page's start.
class PageLayoutStore : public QPagedPaintDevicePrivate
{
public:
    // An invalid layout is refused and the stored one stays, so the next page still has a usable
    // size.
    bool setPageLayout(const QPageLayout &layout) override
    {
        if (!layout.isValid()) {
            return false;
        }
        m_layout = layout;
        return true;
    }
    bool setPageSize(const QPageSize &size) override
    {
        if (!size.isValid()) {
            return false;
        }
        m_layout.setPageSize(size);
        return true;
    }
    bool setPageOrientation(QPageLayout::Orientation orientation) override
    {
        m_layout.setOrientation(orientation);
        return true;
    }
    // The units are set first because QPageLayout reads margins in its current units. Without
    // that, a margin of 10 meant as millimetres would be taken as 10 points, the unit the stored
    // layout starts with.
    bool setPageMargins(const QMarginsF &margins, QPageLayout::Unit units) override
    {
        m_layout.setUnits(units);
        return m_layout.setMargins(margins);
    }
    QPageLayout pageLayout() const override { return m_layout; }

private:
    QPageLayout m_layout { QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF() };
};

} // namespace

// The base class takes ownership of the layout store. The engine receives `this` while the writer
// is still being built and before m_jpegs exists, so its constructor must not use the writer yet.
TextPdfWriter::TextPdfWriter(QIODevice *device)
    : QPagedPaintDevice(new PageLayoutStore)
    , m_device(device)
    , m_engine(std::make_unique<PdfPaintEngine>(this))
{
}

// Defined here because deleting m_engine needs the complete PdfPaintEngine, which the header only
// declares.
TextPdfWriter::~TextPdfWriter() = default;

void TextPdfWriter::setResolution(int dpi)
{
    // Zero or a negative value leaves the resolution as it was, since metric() reports it as the
    // dots per inch that page sizes are computed from.
    if (dpi > 0) {
        m_resolution = dpi;
    }
}

void TextPdfWriter::setTitle(const QString &title)
{
    m_title = title;
}

void TextPdfWriter::setCreator(const QString &creator)
{
    m_creator = creator;
}

bool TextPdfWriter::newPage()
{
    return m_engine->newPage();
}

QImage TextPdfWriter::jpegImage(const QByteArray &jpeg)
{
    QImage image = QImage::fromData(jpeg, "JPEG");
    if (!image.isNull()) {
        // Copies of the image share its cache key, so the JPEG bytes can still be found for them;
        // changing the pixels gives a new key and ends the match.
        m_jpegs.insert(image.cacheKey(), jpeg);
    }
    return image;
}

bool TextPdfWriter::failed() const
{
    return m_engine->failed();
}

QPaintEngine *TextPdfWriter::paintEngine() const
{
    return m_engine.get();
}

int TextPdfWriter::metric(PaintDeviceMetric metric) const
{
    const QPageLayout layout = pageLayout();
    // QPainter's origin is the top left of the page's margins, as QPdfWriter has it.
    const QRect paint = layout.paintRectPixels(m_resolution);
    switch (metric) {
    case PdmWidth:
        return paint.width();
    case PdmHeight:
        return paint.height();
    case PdmWidthMM:
        // Metrics are whole numbers, so millimetres are rounded: A4 without margins gives 210 by
        // 297.
        return qRound(layout.paintRect(QPageLayout::Millimeter).width());
    case PdmHeightMM:
        return qRound(layout.paintRect(QPageLayout::Millimeter).height());
    case PdmNumColors:
        // The 2^32 values of a 32-bit depth do not fit in an int, so the largest int is reported.
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return m_resolution;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        // The ratio of 1 in Qt's fixed-point form, which is 1 times this scale.
        return int(QPaintDevice::devicePixelRatioFScale());
    }
    return 0;
}

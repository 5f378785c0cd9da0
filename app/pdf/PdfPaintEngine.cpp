// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "PdfPaintEngine.h"

#include "TextPdfWriter.h"

#include <QDateTime>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QPixmap>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

using PdfSyntax::appendInt;
using PdfSyntax::appendReal;

namespace {

// QPainter emulates what is not listed here, gradient brushes and perspective transforms among
// them. The drawing code relies on that: it reads a brush as one colour and a transform as affine,
// so a feature added to this list needs its drawing code first.
constexpr QPaintEngine::PaintEngineFeatures features = QPaintEngine::PrimitiveTransform | QPaintEngine::PixmapTransform
    | QPaintEngine::PainterPaths | QPaintEngine::AlphaBlend | QPaintEngine::ConstantOpacity;

// The trailing space lets the caller append the next number or the operator straight after the
// point.
void appendPoint(QByteArray &out, const QPointF &p)
{
    appendReal(out, p.x());
    out += ' ';
    appendReal(out, p.y());
    out += ' ';
}

// `op` picks the target: RG sets the stroking colour, rg the filling one. Alpha is not written
// here, since PDF takes it from an ExtGState (see setAlpha()).
void appendColor(QByteArray &out, const QColor &color, const char *op)
{
    appendReal(out, color.redF());
    out += ' ';
    appendReal(out, color.greenF());
    out += ' ';
    appendReal(out, color.blueF());
    out += ' ';
    out += op;
    out += '\n';
}

// The text matrix that puts a glyph's origin at `at` (device pixels): text
// space has x along the baseline and y up, the page's matrix has y down.
void appendTextMatrix(QByteArray &out, const QTransform &m, const QPointF &at)
{
    // The second row is negated to undo the page matrix's flip of y, so with an identity `m` the
    // matrix is 1 0 0 -1 x y and the glyphs stand upright. `m`'s translation is not used, because
    // `at` has already been mapped through it.
    appendReal(out, m.m11());
    out += ' ';
    appendReal(out, m.m12());
    out += ' ';
    appendReal(out, -m.m21());
    out += ' ';
    appendReal(out, -m.m22());
    out += ' ';
    appendPoint(out, at);
    out += "Tm\n";
}

// rgb() leaves the alpha out, so a pen or brush that changes only in opacity leads to a new gs
// operator but no new colour operator.
bool sameColor(const QColor &a, const QColor &b)
{
    return a.rgb() == b.rgb();
}

// The square root of the determinant is the mean scale of the two axes: 2 for a scaling by 2 and
// 2, and also 2 for one by 4 and 1. Rotation does not change it, and the absolute value keeps a
// mirrored transform from giving the root of a negative number.
double scaleOf(const QTransform &m)
{
    return std::sqrt(std::fabs(m.m11() * m.m22() - m.m12() * m.m21()));
}

// The colour components of a baseline or progressive JPEG (its SOF segment), 0 when it is none.
int jpegComponents(const QByteArray &jpeg)
{
    if (jpeg.size() < 4 || quint8(jpeg[0]) != 0xFF || quint8(jpeg[1]) != 0xD8) {
        return 0;
    }
    // Walks the segments after the two-byte start marker. A segment is 0xFF, a marker byte and a
    // big-endian length that counts its own two bytes but not the marker, hence the step of 2 +
    // length: FF E0 00 10 at offset 2 has length 16, and the next segment is at 20.
    qsizetype at = 2;
    while (at + 4 <= jpeg.size()) {
        if (quint8(jpeg[at]) != 0xFF) {
            return 0;
        }
        const quint8 marker = quint8(jpeg[at + 1]);
        const int length = (quint8(jpeg[at + 2]) << 8) | quint8(jpeg[at + 3]);
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            // In a frame header the component count follows the marker (2 bytes), the length (2),
            // the precision (1), the height (2) and the width (2), so it is at offset 9.
            return at + 9 < jpeg.size() ? quint8(jpeg[at + 9]) : 0;
        }
        // After the end of the image or the start of a scan no further segment can be stepped to
        // by its length, and a length below 2 could not even cover its own bytes.
        if (marker == 0xD9 || marker == 0xDA || length < 2) {
            return 0;
        }
        at += 2 + length;
    }
    return 0;
}

} // namespace

// Only keeps the writer, whose device, layout, resolution and title are read later on; the
// document itself is made in begin(). The writer must stay alive as long as the engine draws.
PdfPaintEngine::PdfPaintEngine(TextPdfWriter *writer)
    : QPaintEngine(features)
    , m_writer(writer)
{
}

PdfPaintEngine::~PdfPaintEngine() = default;

// Resets all that belongs to one document, since object numbers, font indexes and the texts shaped
// with them mean nothing in the next one. The pen, brush, transform and clip go back to defaults
// too, until updateState() brings the painter's.
bool PdfPaintEngine::begin(QPaintDevice *)
{
    m_document = std::make_unique<PdfDocument>(m_writer->m_device);
    m_document->begin();
    m_pages.clear();
    m_fonts.clear();
    m_fontObjects.clear();
    m_fontsByFace.clear();
    m_images.clear();
    m_imagesByKey.clear();
    m_alphas.clear();
    m_lastRaw = QRawFont();
    // -2 says that no face has been looked up yet; -1 is a real answer of fontFor(), for a face
    // that cannot be embedded.
    m_lastFontIndex = -2;
    m_shaped.clear();
    // Both numbers are taken before the first page, because every page dictionary refers to them,
    // while their bodies are known only in end().
    m_pagesObject = m_document->reserve();
    m_resourcesObject = m_document->reserve();
    m_matrix = QTransform();
    m_pen = QPen();
    m_brush = QBrush();
    m_opacity = 1;
    m_clipEnabled = false;
    m_clip.reset();
    startPage();
    return !m_document->failed();
}

// The page layout is copied here and finishPage() takes the MediaBox from that copy, so a layout
// changed in the middle of a page shows from the next page on.
void PdfPaintEngine::startPage()
{
    m_pageLayout = m_writer->pageLayout();
    m_content.clear();
    m_content.reserve(1 << 16);
    // A new content stream starts in PDF's initial graphics state. Values remembered from the last
    // page would make the setters skip operators that this page needs.
    m_graphics = Graphics();
    m_clipGroupOpen = false;
    // Device pixels, y downwards, from the top left of the margins, as QPainter draws.
    const double scale = 72.0 / m_writer->resolution();
    const QRectF full = m_pageLayout.fullRect(QPageLayout::Point);
    // The margins in whole device pixels, as the device's metrics give the page.
    const QPointF paint = QPointF(m_pageLayout.paintRectPixels(m_writer->resolution()).topLeft()) * scale;
    // The matrix scales device pixels to points, turns y over and moves the origin to the top left
    // of the margins. At 1200 dpi the scale is 72 / 1200 = 0.06; with 36 pt margins on a page 842
    // pt high it reads 0.06 0 0 -0.06 36 806. The q is closed in finishPage().
    m_content += "q ";
    appendReal(m_content, scale);
    m_content += " 0 0 ";
    appendReal(m_content, -scale);
    m_content += ' ';
    appendReal(m_content, paint.x());
    m_content += ' ';
    appendReal(m_content, full.height() - paint.y());
    m_content += " cm\n";
}

// Closes the groups still open, the clip's before the page's, so that each q has its Q, then
// writes the content stream and the page dictionary that names it. The page's number joins
// m_pages, whose order is the page order in the finished file.
void PdfPaintEngine::finishPage()
{
    if (m_clipGroupOpen) {
        m_content += "Q\n";
        m_clipGroupOpen = false;
    }
    m_content += "Q\n";
    const int contents = m_document->reserve();
    m_document->writeStream(contents, QByteArray(), m_content);
    m_content.clear();
    const int page = m_document->reserve();
    const QRectF full = m_pageLayout.fullRect(QPageLayout::Point);
    QByteArray body = "<< /Type /Page /Parent " + QByteArray::number(m_pagesObject) + " 0 R /MediaBox [0 0 ";
    appendReal(body, full.width());
    body += ' ';
    appendReal(body, full.height());
    body += "] /Resources " + QByteArray::number(m_resourcesObject) + " 0 R /Contents " + QByteArray::number(contents)
        + " 0 R >>";
    m_document->writeObject(page, body);
    m_pages.push_back(page);
}

// The transform, pen, brush and clip carry over, as they are the painter's state and not the
// page's. startPage() forgets only what had been written, so the first drawing on the new page
// writes the clip and colours again.
bool PdfPaintEngine::newPage()
{
    if (!isActive() || !m_document) {
        return false;
    }
    finishPage();
    startPage();
    return !m_document->failed();
}

bool PdfPaintEngine::failed() const
{
    return m_document && m_document->failed();
}

// Writes what could not be known earlier: the fonts, whose subsets depend on the glyphs used on
// all pages, then the shared resources, the page tree, the catalog and the document information.
// The last page has to be finished first, since it still has to join m_pages.
bool PdfPaintEngine::end()
{
    finishPage();
    PdfDocument &doc = *m_document;
    for (std::size_t i = 0; i < m_fonts.size(); ++i) {
        m_fonts[i]->write(doc, m_fontObjects[i]);
    }
    QByteArray resources = "<< /ProcSet [/PDF /Text /ImageB /ImageC]";
    if (!m_fonts.empty()) {
        resources += " /Font <<";
        // The resource names are the indexes the content streams already use: /F followed by the
        // index in m_fonts, /Im by the image's name, /GS by the index in m_alphas. Reordering one
        // of these lists would make finished pages refer to the wrong object.
        for (std::size_t i = 0; i < m_fonts.size(); ++i) {
            resources += " /F" + QByteArray::number(qsizetype(i)) + ' ' + QByteArray::number(m_fontObjects[i]) + " 0 R";
        }
        resources += " >>";
    }
    if (!m_images.empty()) {
        resources += " /XObject <<";
        for (const auto &[name, object] : m_images) {
            resources += " /Im" + QByteArray::number(name) + ' ' + QByteArray::number(object) + " 0 R";
        }
        resources += " >>";
    }
    if (!m_alphas.empty()) {
        resources += " /ExtGState <<";
        for (std::size_t i = 0; i < m_alphas.size(); ++i) {
            // The pair holds the stroke alpha and then the fill alpha in steps of 1/255: { 255, 51
            // } becomes /CA 1 /ca 0.2.
            QByteArray state = "<< /CA ";
            appendReal(state, m_alphas[i].first / 255.0);
            state += " /ca ";
            appendReal(state, m_alphas[i].second / 255.0);
            state += " >>";
            resources += " /GS" + QByteArray::number(qsizetype(i)) + ' ' + state;
        }
        resources += " >>";
    }
    resources += " >>";
    doc.writeObject(m_resourcesObject, resources);

    QByteArray kids;
    for (const int page : m_pages) {
        kids += QByteArray::number(page) + " 0 R ";
    }
    doc.writeObject(m_pagesObject,
        "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(qsizetype(m_pages.size())) + " >>");
    const int catalog = doc.reserve();
    doc.writeObject(catalog, "<< /Type /Catalog /Pages " + QByteArray::number(m_pagesObject) + " 0 R >>");
    const int info = doc.reserve();
    QByteArray infoBody = "<< /Title ";
    PdfSyntax::appendText(infoBody, m_writer->title());
    if (!m_writer->creator().isEmpty()) {
        infoBody += " /Creator ";
        PdfSyntax::appendText(infoBody, m_writer->creator());
    }
    infoBody += " /Producer (Velmora) /CreationDate (D:"
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z) >>";
    doc.writeObject(info, infoBody);
    doc.finish(catalog, info);
    // The shaped texts hold indexes into m_fonts, so they go together with the fonts. m_document
    // stays, which lets failed() still answer after the end.
    m_fonts.clear();
    m_fontsByFace.clear();
    m_lastRaw = QRawFont();
    m_lastFontIndex = -2;
    m_shaped.clear();
    return !doc.failed();
}

// Only stores the state and writes nothing; the drawing methods emit what differs from the page's
// current state when they need it. The transform is taken first, because a clip that arrives in
// the same update is mapped through it.
void PdfPaintEngine::updateState(const QPaintEngineState &state)
{
    const DirtyFlags flags = state.state();
    if (flags & DirtyTransform) {
        m_matrix = state.transform();
    }
    if (flags & DirtyPen) {
        m_pen = state.pen();
    }
    if (flags & DirtyBrush) {
        m_brush = state.brush();
    }
    if (flags & DirtyOpacity) {
        m_opacity = state.opacity();
    }
    // The clip path is kept while clipping is off, so switching it on again brings the same clip
    // back. The new version number tells ensureClip() that an open group is out of date.
    if (flags & DirtyClipEnabled) {
        m_clipEnabled = state.isClipEnabled();
        ++m_clipVersion;
    }
    if (flags & (DirtyClipPath | DirtyClipRegion)) {
        QPainterPath path;
        if (flags & DirtyClipPath) {
            path = state.clipPath();
        } else {
            path.addRegion(state.clipRegion());
        }
        // The clip is given in the coordinates of the transform set with it.
        path = m_matrix.map(path);
        switch (state.clipOperation()) {
        case Qt::NoClip:
            m_clip.reset();
            m_clipEnabled = false;
            break;
        case Qt::ReplaceClip:
            m_clip = path;
            m_clipEnabled = true;
            break;
        case Qt::IntersectClip:
            // m_clip is already in device pixels, as is the new path, so the two can be
            // intersected even if the transform changed between them. With no earlier clip the new
            // path is the whole clip.
            m_clip = m_clip ? m_clip->intersected(path) : path;
            m_clipEnabled = true;
            break;
        }
        ++m_clipVersion;
    }
}

// Makes the content stream's clip match the painter's. It must run before the alpha, colour and
// pen setters, because closing or opening a group changes which graphics state is in force.
void PdfPaintEngine::ensureClip()
{
    const bool wanted = m_clipEnabled && m_clip.has_value();
    if (m_clipGroupOpen && (!wanted || m_emittedClipVersion != m_clipVersion)) {
        m_content += "Q\n";
        m_clipGroupOpen = false;
        // Q also undoes the colours, widths and alpha set inside the group, so the remembered
        // values go back to those from before its q. Otherwise a setter could skip a colour that
        // the reader no longer has.
        m_graphics = m_outsideClip;
    }
    if (wanted && !m_clipGroupOpen) {
        // A clip can only narrow within q … Q: each new clip closes the last one's group.
        m_outsideClip = m_graphics;
        m_content += "q\n";
        appendPath(*m_clip);
        // W and W* only mark the path as the clip, by the nonzero or the even-odd rule; n then
        // ends the path without painting it.
        m_content += m_clip->fillRule() == Qt::WindingFill ? "W n\n" : "W* n\n";
        m_clipGroupOpen = true;
        m_emittedClipVersion = m_clipVersion;
    }
}

// Selects an ExtGState for the two alphas, adding it to m_alphas if the pair is new. The list
// serves the whole document, so a pair used on many pages is written once. Rounding to 8 bits
// keeps the list short: 0.5 becomes 128, and so does 0.501.
void PdfPaintEngine::setAlpha(double stroke, double fill)
{
    const int s = std::clamp(int(std::lround(stroke * 255)), 0, 255);
    const int f = std::clamp(int(std::lround(fill * 255)), 0, 255);
    // Full opacity is PDF's initial state, so nothing is needed as long as no state has been
    // selected in this group or page. Once one has, opaque drawing needs an entry of its own to
    // get back.
    if (s == 255 && f == 255 && m_graphics.alpha < 0) {
        return;
    }
    int index = -1;
    for (std::size_t i = 0; i < m_alphas.size(); ++i) {
        if (m_alphas[i] == std::pair { s, f }) {
            index = int(i);
            break;
        }
    }
    if (index < 0) {
        m_alphas.emplace_back(s, f);
        index = int(m_alphas.size()) - 1;
    }
    if (index != m_graphics.alpha) {
        m_content += "/GS" + QByteArray::number(index) + " gs\n";
        m_graphics.alpha = index;
    }
}

// Writes only the pen properties that differ from those in force. Widths are in device pixels,
// since the paths are mapped before they are written and the page matrix only converts pixels to
// points.
void PdfPaintEngine::setStroke(const QPen &pen)
{
    if (!sameColor(m_graphics.stroke, pen.color())) {
        appendColor(m_content, pen.color(), "RG");
        m_graphics.stroke = pen.color();
    }
    // A cosmetic pen keeps its width under any transform. Other widths grow with the mean scale: a
    // pen of 1.5 under a scaling by 2 is written as 3.
    const double width = pen.isCosmetic() ? pen.widthF() : pen.widthF() * scaleOf(m_matrix);
    if (std::fabs(width - m_graphics.lineWidth) > 1e-4) {
        appendReal(m_content, width);
        m_content += " w\n";
        m_graphics.lineWidth = width;
    }
    const int cap = pen.capStyle() == Qt::FlatCap ? 0 : pen.capStyle() == Qt::RoundCap ? 1 : 2;
    if (cap != m_graphics.cap) {
        appendInt(m_content, cap);
        m_content += " J\n";
        m_graphics.cap = cap;
    }
    const int join = pen.joinStyle() == Qt::RoundJoin ? 1 : pen.joinStyle() == Qt::BevelJoin ? 2 : 0;
    if (join != m_graphics.join) {
        appendInt(m_content, join);
        m_content += " j\n";
        m_graphics.join = join;
    }
    // Qt gives dashes in multiples of the pen width, PDF in user units: a pattern of 4 2 with
    // width 2 becomes [8 4 ] 0. A width of 0 counts as 1 here, or all dashes would have no length.
    // A solid line gets an empty array, which ends an earlier dash.
    QByteArray dash = "[";
    if (pen.style() != Qt::SolidLine) {
        const double unit = width > 0 ? width : 1;
        for (const qreal d : pen.dashPattern()) {
            appendReal(dash, d * unit);
            dash += ' ';
        }
    }
    dash += "] ";
    appendReal(dash, pen.style() != Qt::SolidLine ? pen.dashOffset() * (width > 0 ? width : 1) : 0);
    if (dash != m_graphics.dash) {
        m_content += dash + " d\n";
        m_graphics.dash = dash;
    }
}

void PdfPaintEngine::setFill(const QColor &color)
{
    if (!sameColor(m_graphics.fill, color)) {
        appendColor(m_content, color, "rg");
        m_graphics.fill = color;
    }
}

// Writes the points as they are, so callers map the path to device pixels first. It leaves the
// path open for a painting or clipping operator, which must be the next thing in the stream.
void PdfPaintEngine::appendPath(const QPainterPath &path)
{
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            appendPoint(m_content, e);
            m_content += "m\n";
            break;
        case QPainterPath::LineToElement:
            appendPoint(m_content, e);
            m_content += "l\n";
            break;
        case QPainterPath::CurveToElement:
            // Qt stores a cubic curve as three elements: the first control point as
            // CurveToElement, then the second one and the end point as data elements. All three go
            // into one c operator, and the index skips the two already read.
            if (i + 2 < count) {
                appendPoint(m_content, e);
                appendPoint(m_content, path.elementAt(i + 1));
                appendPoint(m_content, path.elementAt(i + 2));
                m_content += "c\n";
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
}

// The common end of the rectangle, path and polygon calls. A missing brush or pen drops its half
// of the work, and if both are missing nothing is written, not even a clip.
void PdfPaintEngine::paintPath(const QPainterPath &path, bool fill, bool stroke)
{
    fill = fill && m_brush.style() != Qt::NoBrush;
    stroke = stroke && m_pen.style() != Qt::NoPen;
    if (!fill && !stroke) {
        return;
    }
    // The clip, alpha, colours and pen have to be set before the path: PDF allows no such
    // operators between building a path and painting it. An alpha of 1 stands in for a half that
    // is not painted.
    ensureClip();
    setAlpha(stroke ? m_opacity * m_pen.color().alphaF() : 1, fill ? m_opacity * m_brush.color().alphaF() : 1);
    if (stroke) {
        setStroke(m_pen);
    }
    if (fill) {
        setFill(m_brush.color());
    }
    appendPath(m_matrix.map(path));
    const bool winding = path.fillRule() == Qt::WindingFill;
    if (fill && stroke) {
        m_content += winding ? "B\n" : "B*\n";
    } else if (fill) {
        m_content += winding ? "f\n" : "f*\n";
    } else {
        m_content += "S\n";
    }
}

// All lines go into one path with one S, as they share the pen. The fill alpha is given as 1
// because nothing is filled.
void PdfPaintEngine::drawLines(const QLineF *lines, int lineCount)
{
    if (m_pen.style() == Qt::NoPen || lineCount <= 0) {
        return;
    }
    ensureClip();
    setAlpha(m_opacity * m_pen.color().alphaF(), 1);
    setStroke(m_pen);
    for (int i = 0; i < lineCount; ++i) {
        appendPoint(m_content, m_matrix.map(lines[i].p1()));
        m_content += "m ";
        appendPoint(m_content, m_matrix.map(lines[i].p2()));
        m_content += "l\n";
    }
    m_content += "S\n";
}

// Each rectangle is painted on its own, so translucent ones darken where they overlap instead of
// merging into one shape.
void PdfPaintEngine::drawRects(const QRectF *rects, int rectCount)
{
    for (int i = 0; i < rectCount; ++i) {
        QPainterPath path;
        path.addRect(rects[i]);
        paintPath(path, true, true);
    }
}

void PdfPaintEngine::drawPath(const QPainterPath &path)
{
    paintPath(path, true, true);
}

// A polyline is neither closed nor filled. The other modes are closed, and only OddEvenMode uses
// the even-odd rule. Fewer than two points draw nothing.
void PdfPaintEngine::drawPolygon(const QPointF *points, int pointCount, PolygonDrawMode mode)
{
    if (pointCount < 2) {
        return;
    }
    QPainterPath path(points[0]);
    for (int i = 1; i < pointCount; ++i) {
        path.lineTo(points[i]);
    }
    if (mode != PolylineMode) {
        path.closeSubpath();
    }
    path.setFillRule(mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
    paintPath(path, mode != PolylineMode, true);
}

void PdfPaintEngine::drawPixmap(const QRectF &rect, const QPixmap &pixmap, const QRectF &source)
{
    drawImage(rect, pixmap.toImage(), source);
}

// Writes the image as an XObject the first time it is seen, then places it with a matrix. The
// object can be written in the middle of a page, because the page's own content waits in m_content
// until finishPage().
void PdfPaintEngine::drawImage(const QRectF &rect, const QImage &image, const QRectF &source, Qt::ImageConversionFlags)
{
    if (image.isNull() || rect.isEmpty()) {
        return;
    }
    // The source is widened to whole pixels and cut to the image: an x range from 0.5 to 2.5 takes
    // the pixels 0, 1 and 2.
    const QRect part = source.toAlignedRect().intersected(image.rect());
    if (part.isEmpty()) {
        return;
    }
    // One object for an image drawn again (a logo on every page).
    const quint64 key = image.cacheKey() ^ (quint64(qHash(part)) << 1);
    auto known = m_imagesByKey.constFind(key);
    if (known == m_imagesByKey.cend()) {
        // JPEG data registered with the writer under the image's cache key is embedded as it is,
        // which avoids a second encoding. That works only for the whole image, as a part cannot be
        // cut from the data, and only with one or three components; anything else goes through the
        // pixels below.
        const QByteArray jpeg = part == image.rect() ? m_writer->m_jpegs.value(image.cacheKey()) : QByteArray();
        const int components = jpegComponents(jpeg);
        if (components == 1 || components == 3) {
            const int object = m_document->reserve();
            m_document->writeStream(object,
                " /Type /XObject /Subtype /Image /Width " + QByteArray::number(image.width()) + " /Height "
                    + QByteArray::number(image.height())
                    + (components == 1 ? " /ColorSpace /DeviceGray" : " /ColorSpace /DeviceRGB")
                    + " /BitsPerComponent 8 /Filter /DCTDecode",
                jpeg, false);
            const int name = int(m_images.size());
            m_images.emplace_back(name, object);
            known = m_imagesByKey.insert(key, name);
        }
    }
    if (known == m_imagesByKey.cend()) {
        const QImage cut = part == image.rect() ? image : image.copy(part);
        const bool alpha = cut.hasAlphaChannel();
        const QImage rgb = cut.convertToFormat(QImage::Format_RGB888);
        QByteArray pixels;
        pixels.reserve(qsizetype(rgb.width()) * rgb.height() * 3);
        for (int y = 0; y < rgb.height(); ++y) {
            // Scan lines are padded to a multiple of four bytes, and PDF expects rows without that
            // padding. A row 5 pixels wide takes 16 bytes in the image, of which 15 are copied.
            pixels.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), qsizetype(rgb.width()) * 3);
        }
        const QByteArray size
            = " /Width " + QByteArray::number(rgb.width()) + " /Height " + QByteArray::number(rgb.height());
        QByteArray dictionary
            = " /Type /XObject /Subtype /Image" + size + " /ColorSpace /DeviceRGB /BitsPerComponent 8";
        if (alpha) {
            const QImage mask = cut.convertToFormat(QImage::Format_Alpha8);
            QByteArray levels;
            for (int y = 0; y < mask.height(); ++y) {
                levels.append(reinterpret_cast<const char *>(mask.constScanLine(y)), mask.width());
            }
            // RGB data has no room for transparency, so the alpha channel goes into a gray image
            // of the same size. It is written first because the image's dictionary needs its
            // number.
            const int smask = m_document->reserve();
            m_document->writeStream(smask,
                " /Type /XObject /Subtype /Image" + size + " /ColorSpace /DeviceGray /BitsPerComponent 8", levels);
            dictionary += " /SMask " + QByteArray::number(smask) + " 0 R";
        }
        const int object = m_document->reserve();
        m_document->writeStream(object, dictionary, pixels);
        const int name = int(m_images.size());
        m_images.emplace_back(name, object);
        known = m_imagesByKey.insert(key, name);
    }
    ensureClip();
    setAlpha(1, m_opacity);
    // The image's unit square, first row at the top, onto the rectangle.
    const QPointF origin = m_matrix.map(rect.bottomLeft());
    const QPointF across = m_matrix.map(rect.bottomRight()) - origin;
    const QPointF up = m_matrix.map(rect.topLeft()) - origin;
    m_content += "q ";
    // The two vectors and the origin are the six numbers of the matrix. For a 100 by 50 rectangle
    // at 10, 20 with an identity transform they are 100 0 0 -50 10 70. As the vectors are mapped,
    // rotation and shear work too. The q and Q keep the matrix from reaching later drawing.
    appendPoint(m_content, across);
    appendPoint(m_content, up);
    appendPoint(m_content, origin);
    m_content += "cm /Im" + QByteArray::number(*known) + " Do Q\n";
}

// Gives the index of the face in m_fonts, or -1 if it cannot be embedded; both answers are
// remembered, so the face's tables are read once. Comparing with the last font first saves
// building the key for run after run in the same font.
int PdfPaintEngine::fontFor(const QRawFont &raw)
{
    if (m_lastFontIndex >= -1 && raw == m_lastRaw) {
        return m_lastFontIndex;
    }
    m_lastRaw = raw;
    // The pixel size is not part of the key: one embedded face serves all sizes, since the size is
    // given with Tf when text is drawn.
    const QString face = raw.familyName() + u'|' + raw.styleName() + u'|' + QString::number(raw.weight()) + u'|'
        + QString::number(int(raw.style()));
    const auto known = m_fontsByFace.constFind(face);
    if (known != m_fontsByFace.cend()) {
        m_lastFontIndex = *known;
        return *known;
    }
    auto font = std::make_unique<PdfFont>(raw);
    int index = -1;
    if (font->isValid()) {
        index = int(m_fonts.size());
        m_fonts.push_back(std::move(font));
        m_fontObjects.push_back(m_document->reserve());
    }
    m_fontsByFace.insert(face, index);
    m_lastFontIndex = index;
    return index;
}

// Splits the text into clusters that can be drawn and read back on their own. A simple text
// becomes one cluster, any other text one per grapheme or group of graphemes that share glyphs.
// Positions are relative to the start of the baseline, which lets drawTextItem() reuse the result
// anywhere on a page.
std::vector<PdfPaintEngine::Cluster> PdfPaintEngine::shape(const QString &text, const QFont &font, bool rightToLeft)
{
    std::vector<Cluster> clusters;
    // Shaped again as QPainter shaped it (same text, font and device), but
    // here with the glyphs of each run of characters at hand.
    QTextLayout layout(text, font, m_writer);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return clusters;
    }
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    const double baseline = line.ascent();

    // The layout measures y from the top of the line; taking the ascent off moves it to the
    // baseline. The raw font is kept only for glyphs without an embedded face, whose outlines
    // emitOutlines() needs.
    const auto glyphsOf = [&](const QList<QGlyphRun> &runs) {
        std::vector<Glyph> glyphs;
        for (const QGlyphRun &run : runs) {
            const QRawFont raw = run.rawFont();
            const int font = fontFor(raw);
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < indexes.size(); ++i) {
                glyphs.push_back({ font, indexes[i], positions[i] - QPointF(0, baseline), raw.pixelSize(),
                    font < 0 ? raw : QRawFont() });
            }
        }
        return glyphs;
    };

    const QList<QGlyphRun> whole = layout.glyphRuns();
    // Most texts (amounts, digits, plain words) are one glyph per character
    // in the font's own character map: those need only the ToUnicode map.
    bool simple = whole.size() == 1 && !(rightToLeft);
    if (simple) {
        const QRawFont raw = whole.first().rawFont();
        const int font = fontFor(raw);
        const QList<quint32> indexes = whole.first().glyphIndexes();
        // The comparison fails as soon as shaping replaced or reordered a glyph, for example with
        // a ligature; such a text takes the cluster path.
        simple = font >= 0 && raw.glyphIndexesForString(text) == indexes;
        if (simple) {
            qsizetype g = 0;
            // `g` counts glyphs and `i` UTF-16 units, and a surrogate pair advances them by 1 and
            // 2. If a glyph already stands for another text, map() refuses and the whole text goes
            // through the clusters below.
            for (qsizetype i = 0; i < text.size() && simple; ++g) {
                const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
                simple = m_fonts[std::size_t(font)]->map(indexes[g], text.mid(i, n));
                i += n;
            }
        }
        if (simple) {
            clusters.push_back({ 0, text.size(), glyphsOf(whole) });
        }
    }
    if (!simple) {
        // Each grapheme's glyphs; graphemes that share a glyph (a conjunct's
        // ligature, a vowel sign drawn before its consonant) make one cluster.
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        qsizetype from = 0;
        while (from < text.size()) {
            qsizetype to = finder.toNextBoundary();
            // toNextBoundary() gives -1 when there is no further boundary. Taking the rest of the
            // text then keeps the loop moving to its end.
            if (to <= from) {
                to = text.size();
            }
            std::vector<Glyph> glyphs = glyphsOf(layout.glyphRuns(int(from), int(to - from)));
            bool shared = false;
            if (!clusters.empty()) {
                for (const Glyph &g : glyphs) {
                    for (const Glyph &h : clusters.back().glyphs) {
                        // The same glyph at the same place means the layout returned one drawn
                        // glyph for both graphemes. The position has to match too, or the two l of
                        // "all" would count as shared.
                        if (g.font == h.font && g.index == h.index && std::fabs(g.position.x() - h.position.x()) < 1e-3
                            && std::fabs(g.position.y() - h.position.y()) < 1e-3) {
                            shared = true;
                            break;
                        }
                    }
                    if (shared) {
                        break;
                    }
                }
            }
            if (shared) {
                Cluster &last = clusters.back();
                // The last cluster grows to the end of this grapheme: one from 3 with length 1
                // that shares a glyph with the grapheme from 4 to 6 gets length 3. Only glyphs it
                // does not have yet are added, so none is drawn twice.
                last.length = to - last.from;
                for (Glyph &g : glyphs) {
                    bool known = false;
                    for (const Glyph &h : last.glyphs) {
                        known = known
                            || (g.font == h.font && g.index == h.index
                                && std::fabs(g.position.x() - h.position.x()) < 1e-3
                                && std::fabs(g.position.y() - h.position.y()) < 1e-3);
                    }
                    if (!known) {
                        last.glyphs.push_back(std::move(g));
                    }
                }
            } else {
                clusters.push_back({ from, to - from, std::move(glyphs) });
            }
            from = to;
        }
    }

    // What each cluster needs when it is drawn.
    for (std::size_t k = 0; k < clusters.size(); ++k) {
        Cluster &cluster = clusters[k];
        if (cluster.glyphs.empty()) {
            continue;
        }
        for (const Glyph &g : cluster.glyphs) {
            // One glyph without an embedded face is enough to draw the whole cluster as outlines.
            cluster.outlines = cluster.outlines || g.font < 0;
        }
        const QString part
            = cluster.from == 0 && cluster.length == text.size() ? text : text.mid(cluster.from, cluster.length);
        // A lone glyph that the font's character map gives for its character
        // reads back through the ToUnicode map; anything else carries its text.
        bool plain = simple && !cluster.outlines;
        if (!plain && !cluster.outlines && cluster.glyphs.size() == 1) {
            const Glyph &g = cluster.glyphs.front();
            QRawFont raw;
            // Looks for the raw font behind the glyph's index, because only outline glyphs carry
            // their own.
            for (const QGlyphRun &run : whole) {
                if (fontFor(run.rawFont()) == g.font) {
                    raw = run.rawFont();
                    break;
                }
            }
            const QList<quint32> mapped = raw.isValid() ? raw.glyphIndexesForString(part) : QList<quint32>();
            // map() comes last, so the glyph is recorded only after the character map has
            // confirmed it. If it refuses, the cluster gets its own text below.
            plain = mapped.size() == 1 && mapped.first() == g.index && m_fonts[std::size_t(g.font)]->map(g.index, part);
        }
        if (!plain) {
            // A non-null text is the sign for drawTextItem() to wrap the cluster in /ActualText;
            // plain clusters leave it null.
            cluster.text = part;
            // A reader that ignores /ActualText still gets a conjunct of one glyph from the ToUnicode map.
            if (!cluster.outlines && cluster.glyphs.size() == 1) {
                m_fonts[std::size_t(cluster.glyphs.front().font)]->map(cluster.glyphs.front().index, part);
            }
        }
        // Where the cluster ends: where the next one starts, or past its farthest glyph.
        cluster.end = -std::numeric_limits<double>::infinity();
        if (k + 1 < clusters.size() && !clusters[k + 1].glyphs.empty()) {
            cluster.end = std::numeric_limits<double>::infinity();
            // The smallest x is taken because the next cluster's first glyph need not be its
            // leftmost, as with a vowel sign that is drawn before its consonant.
            for (const Glyph &g : clusters[k + 1].glyphs) {
                cluster.end = std::min(cluster.end, g.position.x());
            }
        } else {
            for (const Glyph &g : cluster.glyphs) {
                // PdfFont::width() is in thousandths of the size: a width of 500 at size 12 gives
                // 6 pixels. Faces that are not embedded are asked directly.
                const double advance = g.font >= 0
                    ? m_fonts[std::size_t(g.font)]->width(g.index) * g.size / 1000
                    : g.raw.advancesForGlyphIndexes(QList<quint32> { g.index }).value(0).x();
                cluster.end = std::max(cluster.end, g.position.x() + advance);
            }
        }
    }
    return clusters;
}

// Gets the clusters from the cache or from shape(), then writes them with the current clip, colour
// and transform. Clusters in embedded fonts share one BT … ET as long as no outlined cluster comes
// between them, since paths may not be drawn inside a text object.
void PdfPaintEngine::drawTextItem(const QPointF &origin, const QTextItem &item)
{
    const QString text = item.text();
    if (text.isEmpty()) {
        return;
    }
    // A sheet draws the same days, titles and labels again and again: each
    // text is shaped once per font.
    const QFont font = item.font();
    const bool rightToLeft = item.renderFlags() & QTextItem::RightToLeft;
    ShapedTexts *texts = nullptr;
    for (auto &[known, shaped] : m_shaped) {
        if (known == font) {
            texts = &shaped;
            break;
        }
    }
    if (!texts) {
        m_shaped.emplace_back(font, ShapedTexts());
        texts = &m_shaped.back().second;
    }
    // The direction changes the shaping, so right-to-left texts get a key of their own, marked by
    // a control character at the end.
    const QString key = rightToLeft ? text + QChar(u'\x1') : text;
    auto found = texts->constFind(key);
    if (found == texts->cend()) {
        // Bounds the memory of a long document: past 20000 texts in one font that font's cache
        // starts again from empty.
        if (texts->size() > 20000) {
            texts->clear();
        }
        found = texts->insert(key, shape(text, font, rightToLeft));
    }
    // The reference points into the cache and stays valid through the loop, because nothing called
    // there adds or removes shaped texts.
    const std::vector<Cluster> &clusters = *found;

    ensureClip();
    setAlpha(1, m_opacity * m_pen.color().alphaF());
    // Glyphs are painted by filling them, so the pen's colour and alpha are set as the fill's.
    setFill(m_pen.color());
    m_textFont = -1;
    bool inText = false;
    for (const Cluster &cluster : clusters) {
        if (cluster.glyphs.empty()) {
            continue;
        }
        if (cluster.outlines) {
            if (inText) {
                closeArray();
                m_content += "ET\n";
                inText = false;
            }
            emitOutlines(cluster, origin, font);
            continue;
        }
        if (!inText) {
            m_content += "BT\n";
            inText = true;
            // BT resets the text matrix, so whatever position was reached before is gone.
            // Forgetting the font makes emitGlyphs() write both Tf and Tm for the first glyph.
            m_textFont = -1;
        }
        emitGlyphs(cluster.glyphs, origin, cluster.glyphs.front().size, cluster.text.isNull() ? nullptr : &cluster.text,
            cluster.end);
    }
    if (inText) {
        closeArray();
        m_content += "ET\n";
    }
}

// Ends the hex string and then the TJ array, if open. It has to come before any other operator, as
// an array can hold only strings and numbers. A second call does nothing.
void PdfPaintEngine::closeArray()
{
    if (m_inHex) {
        m_content += '>';
        m_inHex = false;
    }
    if (m_inArray) {
        m_content += "] TJ\n";
        m_inArray = false;
    }
}

// m_penX and m_penY follow where the reader's text position is, in the same coordinates as the
// glyph positions. `text` is null for plain clusters, whose array may stay open for the next
// cluster; with a text the array is closed at both ends, so that the marked span holds just its
// own glyphs.
void PdfPaintEngine::emitGlyphs(
    const std::vector<Glyph> &clusterGlyphs, const QPointF &origin, double size, const QString *text, double end)
{
    // A reader places a span's text from its first glyph's origin to where its
    // last glyph leaves the text position. So the leftmost glyph goes first,
    // and the last one's character spacing (Tc, which moves only the text
    // position) makes it end where the cluster ends: no gap for a reader to
    // take for a space, no overlap with the next cluster.
    std::vector<Glyph> glyphs = clusterGlyphs;
    if (text && glyphs.size() > 1) {
        const auto leftmost = std::min_element(glyphs.begin(), glyphs.end(),
            [](const Glyph &a, const Glyph &b) { return a.position.x() < b.position.x(); });
        // Moves the leftmost glyph to the front and shifts those before it back by one, so the
        // others keep their order.
        std::rotate(glyphs.begin(), leftmost, leftmost + 1);
    }
    if (text) {
        closeArray();
        m_content += "/Span <</ActualText ";
        PdfSyntax::appendText(m_content, *text);
        m_content += ">> BDC\n";
    }
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph &g = glyphs[i];
        PdfFont &font = *m_fonts[std::size_t(g.font)];
        // Records the glyph for the subset that end() writes.
        font.use(g.index);
        bool place = false;
        if (g.font != m_textFont || size != m_textSize) {
            closeArray();
            m_content += "/F" + QByteArray::number(g.font) + ' ';
            appendReal(m_content, size);
            m_content += " Tf\n";
            m_textFont = g.font;
            m_textSize = size;
            place = true;
        }
        // A new matrix is needed for a new font or size, after an outlined cluster and when the
        // baseline shifts, because a TJ adjustment moves along the baseline only.
        if (place || m_textNeedsPlace || std::fabs(g.position.y() - m_penY) > 1e-3) {
            closeArray();
            appendTextMatrix(m_content, m_matrix, m_matrix.map(origin + g.position));
            m_penX = g.position.x();
            m_penY = g.position.y();
            m_textNeedsPlace = false;
        }
        double spacing = 0;
        if (text && i + 1 == glyphs.size() && std::isfinite(end)) {
            // The spacing is the distance from the last glyph's own end to the cluster's end. With
            // size 10 and width 500 a glyph at 0 ends at 5; if the cluster ends at 7 the spacing
            // is 2. The end is never taken left of the first glyph, so the span cannot get a
            // negative width.
            spacing = std::max(end, glyphs.front().position.x()) - (g.position.x() + font.width(g.index) * size / 1000);
            if (std::fabs(spacing) < 1e-3) {
                spacing = 0;
            }
        }
        if (spacing != m_charSpacing) {
            closeArray();
            appendReal(m_content, spacing);
            m_content += " Tc\n";
            m_charSpacing = spacing;
        }
        // Qt places glyphs in 64ths of a pixel: an adjustment below half a
        // thousandth of the size is left out, and the error never adds up,
        // since the next glyph is measured from where this one really is.
        const double adjust = size > 0 ? (m_penX - g.position.x()) * 1000 / size : 0;
        if (!m_inArray) {
            m_content += '[';
            m_inArray = true;
        }
        double x = m_penX;
        if (std::fabs(adjust) >= 0.5) {
            if (m_inHex) {
                m_content += '>';
                m_inHex = false;
            }
            appendReal(m_content, adjust);
            x = g.position.x();
        }
        if (!m_inHex) {
            m_content += '<';
            m_inHex = true;
        }
        PdfSyntax::appendHex16(m_content, g.index);
        // The reader's position moves on by the width written in the font plus the character
        // spacing. Without an adjustment `x` is the old pen position and not the wanted one, so
        // the small difference is seen by the next glyph.
        m_penX = x + font.width(g.index) * size / 1000 + m_charSpacing;
    }
    // The spacing was meant for the last glyph only and would otherwise spread the glyphs of the
    // next cluster.
    if (m_charSpacing != 0) {
        closeArray();
        m_content += "0 Tc\n";
        m_charSpacing = 0;
    }
    if (text) {
        closeArray();
        m_content += "EMC\n";
    }
}

// Returns 0 if /F0 can be used, or -1 if no face can be embedded. Any font already there will do;
// otherwise the first face that fontFor() accepts gets index 0, because the list is still empty.
// The search through all families stops at that face.
int PdfPaintEngine::invisibleFont(const QFont &font)
{
    if (!m_fonts.empty()) {
        return 0;
    }
    // Any face that can be embedded will do: the item's, the system's, the first of the database's.
    if (fontFor(QRawFont::fromFont(font)) >= 0
        || fontFor(QRawFont::fromFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont))) >= 0) {
        return 0;
    }
    for (const QString &family : QFontDatabase::families()) {
        if (fontFor(QRawFont::fromFont(QFont(family))) >= 0) {
            return 0;
        }
    }
    return -1;
}

// Draws the glyphs as filled paths within a marked span that carries their text. It writes its own
// BT … ET, so the caller must have closed its text object before.
void PdfPaintEngine::emitOutlines(const Cluster &cluster, const QPointF &origin, const QFont &font)
{
    m_content += "/Span <</ActualText ";
    PdfSyntax::appendText(m_content, cluster.text);
    m_content += ">> BDC\n";
    QPainterPath path;
    double start = std::numeric_limits<double>::infinity();
    for (const Glyph &g : cluster.glyphs) {
        path.addPath(g.raw.pathForGlyph(g.index).translated(origin + g.position));
        start = std::min(start, g.position.x());
    }
    appendPath(m_matrix.map(path));
    m_content += "f\n";
    // A reader takes a span's text only where glyphs are shown: an invisible
    // .notdef of an embedded face (render mode 3) as wide as the cluster.
    if (std::isfinite(cluster.end) && invisibleFont(font) == 0) {
        const Glyph &first = cluster.glyphs.front();
        const double size = first.size;
        QByteArray text = "BT\n3 Tr\n/F0 ";
        appendReal(text, size);
        text += " Tf\n";
        appendTextMatrix(text, m_matrix, m_matrix.map(origin + QPointF(start, first.position.y())));
        // The spacing stretches the one invisible glyph to the cluster's width: if .notdef is 600
        // wide, at size 10 it covers 6, and a cluster 8 wide needs a spacing of 2. A narrower
        // cluster gives a negative spacing. Tc and Tr are then set back to 0, as both outlast the
        // text object.
        appendReal(text, std::max(0.0, cluster.end - start) - m_fonts.front()->width(0) * size / 1000);
        text += " Tc\n[<0000>] TJ\n0 Tc\n0 Tr\nET\n";
        m_content += text;
    }
    m_content += "EMC\n";
    // The text position is now that of the invisible glyph or lost with its text object, so the
    // next glyph shown must bring its own matrix.
    m_textNeedsPlace = true;
}

// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "PdfDocument.h"
#include "PdfFont.h"

#include <QBrush>
#include <QFont>
#include <QHash>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QRawFont>
#include <QTransform>

#include <memory>
#include <optional>
#include <vector>

class TextPdfWriter;

/// The paint engine behind TextPdfWriter: QPainter's calls as PDF content,
/// a content stream per page in device pixels (scaled to points by the page's
/// first operator), the shared resources (fonts, images, opacities) written
/// at the end.
class PdfPaintEngine : public QPaintEngine
{
public:
    explicit PdfPaintEngine(TextPdfWriter *writer);
    ~PdfPaintEngine() override;

    bool begin(QPaintDevice *device) override;
    bool end() override;
    void updateState(const QPaintEngineState &state) override;

    void drawLines(const QLineF *lines, int lineCount) override;
    void drawRects(const QRectF *rects, int rectCount) override;
    void drawPath(const QPainterPath &path) override;
    void drawPolygon(const QPointF *points, int pointCount, PolygonDrawMode mode) override;
    void drawPixmap(const QRectF &rect, const QPixmap &pixmap, const QRectF &source) override;
    void drawImage(const QRectF &rect, const QImage &image, const QRectF &source,
        Qt::ImageConversionFlags flags = Qt::AutoColor) override;
    void drawTextItem(const QPointF &origin, const QTextItem &item) override;
    Type type() const override { return QPaintEngine::User; }

    bool newPage();
    [[nodiscard]] bool failed() const;

private:
    struct Glyph
    {
        int font; ///< index into m_fonts, or -1 for a face drawn as outlines
        quint32 index;
        QPointF position; ///< on the baseline, from the item's origin
        double size; ///< the face's pixel size
        QRawFont raw; ///< the face, for one drawn as outlines
    };
    /// Glyphs that stand together for a run of characters.
    struct Cluster
    {
        qsizetype from = 0;
        qsizetype length = 0;
        std::vector<Glyph> glyphs;
        QString text; ///< the characters, for /ActualText; null when ToUnicode gives them
        double end = 0; ///< where the next cluster starts
        bool outlines = false; ///< a face that cannot be embedded: drawn as outlines
    };
    using ShapedTexts = QHash<QString, std::vector<Cluster>>;
    struct Graphics
    {
        QColor stroke = Qt::black;
        QColor fill = Qt::black;
        double lineWidth = 1;
        int cap = 0;
        int join = 0;
        QByteArray dash = "[] 0";
        int alpha = -1; ///< the /GS of the opacities set, -1 for none
    };

    void startPage();
    void finishPage();
    void ensureClip();
    void setStroke(const QPen &pen);
    void setFill(const QColor &color);
    void setAlpha(double stroke, double fill);
    void appendPath(const QPainterPath &path);
    void paintPath(const QPainterPath &path, bool fill, bool stroke);
    int fontFor(const QRawFont &raw);
    void emitGlyphs(
        const std::vector<Glyph> &glyphs, const QPointF &origin, double size, const QString *text, double end);
    void closeArray();
    void emitOutlines(const Cluster &cluster, const QPointF &origin, const QFont &font);
    /// The embedded face whose invisible glyphs carry the text of outlines: 0, or -1 when none can be.
    int invisibleFont(const QFont &font);
    std::vector<Cluster> shape(const QString &text, const QFont &font, bool rightToLeft);

    TextPdfWriter *m_writer;
    std::unique_ptr<PdfDocument> m_document;
    QByteArray m_content;
    std::vector<int> m_pages;
    int m_pagesObject = 0;
    int m_resourcesObject = 0;
    QPageLayout m_pageLayout;

    // What QPainter set.
    QTransform m_matrix;
    QPen m_pen;
    QBrush m_brush;
    double m_opacity = 1;
    bool m_clipEnabled = false;
    std::optional<QPainterPath> m_clip; ///< device pixels
    quint64 m_clipVersion = 0;

    // What the content stream has.
    quint64 m_emittedClipVersion = 0;
    bool m_clipGroupOpen = false;
    Graphics m_graphics;
    Graphics m_outsideClip;

    // Text state within one text object.
    int m_textFont = -1;
    double m_textSize = 0;
    double m_penX = 0; ///< where the last glyph shown leaves the text position
    double m_penY = 0;
    bool m_textNeedsPlace = true;
    double m_charSpacing = 0; ///< Tc in the text object
    bool m_inArray = false; ///< a TJ array is open
    bool m_inHex = false; ///< a glyph string in it is open

    std::vector<std::unique_ptr<PdfFont>> m_fonts;
    std::vector<int> m_fontObjects;
    QHash<QString, int> m_fontsByFace;
    QRawFont m_lastRaw; ///< the face looked up last, most often the next one too
    int m_lastFontIndex = -2;
    std::vector<std::pair<QFont, ShapedTexts>> m_shaped; ///< by font, few of them
    std::vector<std::pair<int, int>> m_images; ///< (resource number, object)
    QHash<quint64, int> m_imagesByKey;
    std::vector<std::pair<int, int>> m_alphas; ///< (stroke, fill) in 1/255
};

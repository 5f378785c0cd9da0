// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// TextPdfWriter as a document of its own draws it: pages of their own sizes,
// the document's title, what QPainter draws where it draws it, and text that
// reads back as written.
#include "Poppler.h"
#include "pdf/TextPdfWriter.h"

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Poppler::run;

// Paints small documents with QPainter through TextPdfWriter, then judges the finished files from
// outside with the Poppler command line tools: page sizes and title, rendered pixels, embedded
// images, extracted text and fonts. Each test writes its own file in a shared temporary directory,
// and must end the painter and close the file before a tool reads it. Drawing is checked against
// the same scene painted on a raster image. Bengali text uses a family registered from a font
// file, or a fixed family name if that file yields none.
QString bengaliFamily()
{
    const int id = QFontDatabase::addApplicationFont(u"/usr/share/fonts/truetype/noto/NotoSansBengali-Regular.ttf"_s);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? u"Noto Sans Bengali"_s : families.first();
}

} // namespace

class TextPdfWriterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Setting the variable, even to nothing, keeps the directory after the run so that the
        // PDFs can be opened by hand.
        m_dir.setAutoRemove(!qEnvironmentVariableIsSet("VELMORA_KEEP_PDFS"));
    }

    // Each page in the layout set before it began; the title in the document's information.
    void pagesKeepTheirLayout()
    {
        const QString path = m_dir.filePath(u"pages.pdf"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        TextPdfWriter writer(&file);
        // The resolution decides how many device pixels a page has, so it is set before the widths
        // are checked.
        writer.setResolution(150);
        writer.setTitle(u"ডেবিট ভাউচার"_s);
        writer.setPageLayout(QPageLayout(
            QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        QCOMPARE(writer.logicalDpiY(), 150);
        // The painter's page is the part inside the margins, in device pixels (Qt rounds the margins to points).
        QVERIFY(std::abs(writer.width() - qRound((210.0 - 20) / 25.4 * 150)) <= 3);
        QPainter painter(&writer);
        painter.drawLine(0, 0, 100, 100);
        // Changing the layout while page 1 is open must leave that page alone; the new size takes
        // effect with newPage().
        writer.setPageLayout(QPageLayout(
            QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter));
        QVERIFY(writer.newPage());
        // A5 in landscape is 210 mm wide, less 5 mm at each side: 200 / 25.4 × 150 gives 1181
        // pixels. One point is about 2 pixels at 150 dpi, so a tolerance of 3 covers margins
        // rounded to points.
        QVERIFY(std::abs(writer.width() - qRound((210.0 - 10) / 25.4 * 150)) <= 3);
        painter.drawLine(0, 0, 100, 100);
        // The third page stays empty and keeps the A5 layout; it still has to be counted.
        QVERIFY(writer.newPage());
        // Ending the painter completes the document, so it comes before closing the file, and
        // failed() is asked after both.
        painter.end();
        file.close();
        QVERIFY(!writer.failed());

        // With a page range pdfinfo prints a size for each page instead of a single one for the
        // document.
        const QString info = run(u"pdfinfo"_s, { u"-f"_s, u"1"_s, u"-l"_s, u"3"_s, path });
        QVERIFY2(info.contains(QRegularExpression(u"Pages:\\s+3\\n"_s)), qPrintable(info));
        // A4 is about 595 × 842 points and A5 in landscape about 595 × 420. The patterns allow the
        // neighbouring whole number and any decimals, so rounding does not matter.
        QVERIFY2(info.contains(QRegularExpression(u"Page\\s+1 size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts"_s)),
            qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(u"Page\\s+2 size:\\s+595(\\.\\d+)? x 4(19|20)(\\.\\d+)? pts"_s)),
            qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(u"Title:\\s+ডেবিট ভাউচার\\n"_s)), qPrintable(info));
    }

    // Fills, strokes, clips under a transform, opacity and images land where
    // QPainter puts them on a raster image of the same size.
    void drawsWhereQPainterDraws()
    {
        // One scene for both devices: it is painted once into the PDF and once into the raster
        // image, so a difference between them comes from the device.
        const auto scene = [](QPainter &painter) {
            painter.fillRect(QRectF(10, 10, 80, 40), QColor(0, 0, 255));
            painter.setPen(QPen(QColor(0, 128, 0), 6));
            painter.drawLine(QPointF(10, 80), QPointF(190, 80));
            painter.save();
            painter.translate(100, 100);
            // The clip is set in translated coordinates and covers 100 to 150 on the page in both
            // directions. The fill after it is far larger, so any red outside that square means
            // the clip was lost or misplaced.
            painter.setClipRect(QRectF(0, 0, 50, 50));
            painter.fillRect(QRectF(-100, -100, 400, 400), QColor(255, 0, 0));
            painter.restore();
            painter.setOpacity(0.5);
            painter.fillRect(QRectF(10, 160, 60, 30), Qt::black);
            painter.setOpacity(1);
            QImage image(20, 10, QImage::Format_ARGB32);
            image.fill(QColor(255, 200, 0));
            // The right half of the image is transparent. Scaled by four, columns 0 to 9 cover 100
            // to 140 on the page and the clear half 140 to 180, where the paper must show through.
            for (int x = 10; x < 20; ++x) {
                for (int y = 0; y < 10; ++y) {
                    image.setPixelColor(x, y, Qt::transparent);
                }
            }
            painter.drawImage(QRectF(100, 160, 80, 40), image);
        };

        // 200 × 210 device pixels at 72 dpi: one device pixel is one point.
        const QString path = m_dir.filePath(u"drawing.pdf"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        TextPdfWriter writer(&file);
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(200, 210), QPageSize::Point), QPageLayout::Portrait,
            QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        QCOMPARE(writer.width(), 200);
        {
            // The inner scope destroys the painter, which finishes the document, before the file
            // is closed.
            QPainter painter(&writer);
            scene(painter);
        }
        file.close();
        // pdftoppm appends the page number to the prefix, which gives drawing-1.png. At 72 dpi one
        // point becomes one pixel, so the result can be compared with the raster point by point.
        run(u"pdftoppm"_s, { u"-r"_s, u"72"_s, u"-png"_s, path, m_dir.filePath(u"drawing"_s) });
        const QImage pdf = QImage(m_dir.filePath(u"drawing-1.png"_s)).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(pdf.size(), QSize(200, 210));

        QImage raster(200, 210, QImage::Format_RGB32);
        // The raster needs a white ground to match the blank paper that pdftoppm renders.
        raster.fill(Qt::white);
        {
            QPainter painter(&raster);
            scene(painter);
        }
        const QList<QPoint> spots { { 50, 30 }, { 5, 5 }, { 100, 80 }, { 100, 90 }, { 125, 125 }, { 95, 125 },
            { 125, 155 }, { 160, 125 }, { 40, 175 }, { 110, 180 }, { 170, 180 }, { 50, 140 } };
        for (const QPoint &spot : spots) {
            const QColor want = raster.pixelColor(spot);
            const QColor got = pdf.pixelColor(spot);
            const int difference = std::abs(want.red() - got.red()) + std::abs(want.green() - got.green())
                + std::abs(want.blue() - got.blue());
            // The three channel differences are added up. Half-black as 127 in one and 128 in the
            // other gives 3 and passes; blue missing on white gives 510.
            QVERIFY2(difference < 30,
                qPrintable(
                    u"(%1, %2): %3 drawn, %4 wanted"_s.arg(spot.x()).arg(spot.y()).arg(got.name(), want.name())));
        }
    }

    // A JPEG (the logo) is embedded as the file itself, once however often it is drawn.
    void jpegIsEmbeddedAsItIs()
    {
        QFile logo(QStringLiteral(VELMORA_LOGO));
        QVERIFY(logo.open(QIODevice::ReadOnly));
        const QByteArray jpeg = logo.readAll();
        const QString path = m_dir.filePath(u"logo.pdf"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        TextPdfWriter writer(&file);
        const QImage image = writer.jpegImage(jpeg);
        QVERIFY(!image.isNull());
        // Data that is not a JPEG gives a null image instead of something drawable.
        QVERIFY(writer.jpegImage(QByteArrayLiteral("<html>")).isNull());
        {
            QPainter painter(&writer);
            painter.drawImage(QRectF(0, 0, 300, 300), image);
            writer.newPage();
            painter.drawImage(QRectF(100, 100, 150, 150), image);
        }
        file.close();
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray pdf = written.readAll();
        QVERIFY(pdf.contains(jpeg));
        // Drawn on two pages, yet the bytes of the file occur once: both pages must share one
        // embedded image.
        QCOMPARE(pdf.count(jpeg), 1);
        // pdfimages prints two heading lines, which are dropped, and then a row for each use on a
        // page. That is why two rows agree with a single embedded copy.
        const QStringList images = run(u"pdfimages"_s, { u"-list"_s, path }).split(u'\n', Qt::SkipEmptyParts).mid(2);
        QCOMPARE(images.size(), 2);
        for (const QString &row : images) {
            QVERIFY2(row.contains(u" jpeg "_s), qPrintable(row));
        }
    }

    // Text under a transform and in two faces (Bengali and the Latin face Qt
    // falls back to) reads back exactly, with its fonts embedded.
    void textReadsBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("angle");
        QTest::addColumn<QString>("face"); ///< a font file, or the Bengali face
        QTest::newRow("conjuncts") << u"ক্ষমা স্বাক্ষর ক্যাশবই মন্ত্রণালয় অর্কিড"_s << 0.0 << QString();
        QTest::newRow("vowel signs before their consonant") << u"কিছু দৈনিক পৌঁছানো কৌশল"_s << 0.0 << QString();
        QTest::newRow("Latin and digits among Bengali") << u"Invoice A-17: ১২,৩৪৫.৬৭৳ (VAT 15%)"_s << 0.0 << QString();
        QTest::newRow("turned") << u"প্রারম্ভিক জের"_s << 90.0 << QString();
        // A face of CFF outlines is drawn as outlines; its text still reads back.
        QTest::newRow("CFF face") << u"Nimbus 2024 ক্যাশ"_s << 0.0
                                  << u"/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"_s;
    }

    void textReadsBack()
    {
        QFETCH(QString, text);
        QFETCH(qreal, angle);
        QFETCH(QString, face);
        QString family = bengaliFamily();
        if (!face.isEmpty()) {
            QVERIFY2(QFile::exists(face), "fonts-urw-base35, installed by scripts/setup");
            // If the font cannot be loaded the list of families is empty and value(0) gives an
            // empty string, which the next check catches.
            family = QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(face)).value(0);
            QVERIFY(!family.isEmpty());
        }
        // The row's name becomes the file name, so rows do not overwrite each other: "CFF face" is
        // written to CFF-face.pdf.
        const QString path
            = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-') + u".pdf"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        TextPdfWriter writer(&file);
        {
            QPainter painter(&writer);
            QFont font(family);
            font.setPointSizeF(12);
            painter.setFont(font);
            // Moving the origin into the page first leaves room for the turned row, whose text
            // runs downwards from there.
            painter.translate(400, 400);
            painter.rotate(angle);
            painter.drawText(QPointF(0, 0), text);
        }
        file.close();
        // The dash sends the text to standard output. Trimming removes the line and page breaks
        // that pdftotext adds at the end.
        const QString read = run(u"pdftotext"_s, { path, u"-"_s }).trimmed();
        QCOMPARE(read, text);
        const QString fonts = run(u"pdffonts"_s, { path });
        // The row with a font file of its own is excused from this check, which asks for the
        // Bengali face as an embedded TrueType font.
        QVERIFY2(!face.isEmpty()
                || fonts.contains(
                    QRegularExpression(u"NotoSansBengali-Regular\\s+CID TrueType\\s+Identity-H\\s+yes"_s)),
            qPrintable(fonts));
        // In pdffonts the column for embedding is followed by two more flags and the object's two
        // numbers. The pattern finds "no" in exactly that column, so one font that is not embedded
        // fails the row.
        QVERIFY2(
            !fonts.contains(QRegularExpression(u"\\s+no\\s+\\S+\\s+\\S+\\s+\\d+\\s+\\d+\\n"_s)), qPrintable(fonts));
    }

private:
    // Lives as long as the test object, so the files of all tests stay available until the run
    // ends.
    QTemporaryDir m_dir;
};

QTEST_MAIN(TextPdfWriterTest)
#include "tst_textpdfwriter.moc"

// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// Draws resources/velmora.ico, the program icon: the logo's mark (an open
// ledger whose pages form a "V", white on a rounded tile of the brand green)
// at 16, 24, 32, 48, 64, 128 and 256 pixels, 32-bit with alpha. The small
// sizes leave out the ledger rules, which would only blur. Not part of the
// build; run it once after a change to the mark:
//   g++ -std=c++20 -fPIC make_icon.cpp $(pkg-config --cflags --libs Qt6Gui) -o make_icon
//   QT_QPA_PLATFORM=offscreen ./make_icon velmora.ico

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

#include <vector>

namespace {

// The mark on a 512-unit square, as in app/assets/logo.jpg but with the tile
// filling the icon.
QImage drawMark(int size)
{
    const QColor green(0x17, 0x63, 0x42);
    const QColor paper(0xFB, 0xFD, 0xF8);
    const QColor lightGreen(0xD0, 0xE9, 0xD7);

    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 512.0, size / 512.0);

    p.setPen(Qt::NoPen);
    p.setBrush(green);
    p.drawRoundedRect(QRectF(8, 8, 496, 496), 104, 104);

    const QPointF spine(256, 408);
    QPainterPath left;
    left.moveTo(spine);
    left.lineTo(80, 180);
    left.quadTo(134, 128, 222, 148);
    left.lineTo(246, 158);
    left.closeSubpath();
    QPainterPath right;
    right.moveTo(spine);
    right.lineTo(432, 180);
    right.quadTo(378, 128, 290, 148);
    right.lineTo(266, 158);
    right.closeSubpath();
    p.setBrush(paper);
    p.drawPath(left);
    p.drawPath(right);

    if (size >= 48) {
        p.setPen(QPen(lightGreen, 12, Qt::SolidLine, Qt::RoundCap));
        for (const double y : { 214.0, 256.0, 298.0 }) {
            const double outer = 80 + (y - 180) * (256 - 80) / (408 - 180.0) + 34;
            const double inner = 246 + (y - 158) * (256 - 246) / (408 - 158.0) - 22;
            if (inner - outer < 18) {
                continue;
            }
            p.drawLine(QPointF(outer, y), QPointF(inner, y));
            p.drawLine(QPointF(512 - inner, y), QPointF(512 - outer, y));
        }
    }
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

void putLe16(QByteArray &out, quint16 value)
{
    const quint16 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&le), 2);
}

void putLe32(QByteArray &out, quint32 value)
{
    const quint32 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&le), 4);
}

// A 32-bit DIB as an icon image: the header with the doubled height, the
// bottom-up BGRA rows, then the 1-bit mask (all opaque: alpha decides).
QByteArray dibImage(const QImage &image)
{
    const int size = image.width();
    QByteArray out;
    putLe32(out, 40);
    putLe32(out, quint32(size));
    putLe32(out, quint32(size * 2));
    putLe16(out, 1);
    putLe16(out, 32);
    putLe32(out, 0); // BI_RGB
    const int maskStride = ((size + 31) / 32) * 4;
    putLe32(out, quint32(size * size * 4 + maskStride * size));
    putLe32(out, 0);
    putLe32(out, 0);
    putLe32(out, 0);
    putLe32(out, 0);
    for (int y = size - 1; y >= 0; --y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < size; ++x) {
            out.append(char(qBlue(row[x])));
            out.append(char(qGreen(row[x])));
            out.append(char(qRed(row[x])));
            out.append(char(qAlpha(row[x])));
        }
    }
    out.append(QByteArray(maskStride * size, '\0'));
    return out;
}

QByteArray pngImage(const QImage &image)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString target = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("velmora.ico");

    const std::vector<int> sizes { 16, 24, 32, 48, 64, 128, 256 };
    std::vector<QByteArray> images;
    for (const int size : sizes) {
        const QImage mark = drawMark(size);
        // The 256-pixel image is stored as PNG, as Windows expects; the rest as DIBs.
        images.push_back(size == 256 ? pngImage(mark) : dibImage(mark));
    }

    QByteArray ico;
    putLe16(ico, 0);
    putLe16(ico, 1); // icon
    putLe16(ico, quint16(sizes.size()));
    quint32 offset = quint32(6 + 16 * sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        ico.append(char(sizes[i] == 256 ? 0 : sizes[i]));
        ico.append(char(sizes[i] == 256 ? 0 : sizes[i]));
        ico.append(char(0)); // no palette
        ico.append(char(0));
        putLe16(ico, 1); // planes
        putLe16(ico, 32); // bits per pixel
        putLe32(ico, quint32(images[i].size()));
        putLe32(ico, offset);
        offset += quint32(images[i].size());
    }
    for (const QByteArray &image : images) {
        ico.append(image);
    }

    QFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(ico) != ico.size()) {
        return 1;
    }
    // A preview of every size side by side, for looking at the result.
    if (argc > 2) {
        QImage preview(16 + 24 + 32 + 48 + 64 + 128 + 256 + 8 * 8, 272, QImage::Format_ARGB32);
        preview.fill(QColor(0xE0, 0xE0, 0xE0));
        QPainter p(&preview);
        int x = 8;
        for (const int size : sizes) {
            p.drawImage(x, 8, drawMark(size));
            x += size + 8;
        }
        p.end();
        preview.save(QString::fromLocal8Bit(argv[2]));
    }
    return 0;
}

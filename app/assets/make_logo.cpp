// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// Draws app/assets/logo.jpg: an open ledger whose pages form a "V", white on a
// rounded tile of the brand green. Not part of the build; run it once after a
// change to the mark:
//   g++ -std=c++20 -fPIC make_logo.cpp $(pkg-config --cflags --libs Qt6Gui) -o make_logo
//   QT_QPA_PLATFORM=offscreen ./make_logo logo.jpg

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString target = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("logo.jpg");

    const QColor green(0x17, 0x63, 0x42);
    const QColor paper(0xFB, 0xFD, 0xF8);
    const QColor lightGreen(0xD0, 0xE9, 0xD7);
    constexpr int size = 512;

    QImage image(size, size, QImage::Format_RGB32);
    image.fill(paper);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // The tile.
    p.setPen(Qt::NoPen);
    p.setBrush(green);
    p.drawRoundedRect(QRectF(32, 32, size - 64, size - 64), 96, 96);

    // Two pages rising from the spine at the bottom centre, so that the open
    // book reads as a "V".
    const QPointF spine(256, 392);
    QPainterPath left;
    left.moveTo(spine);
    left.lineTo(104, 196);
    left.quadTo(150, 150, 226, 168);
    left.lineTo(246, 176);
    left.closeSubpath();
    QPainterPath right;
    right.moveTo(spine);
    right.lineTo(408, 196);
    right.quadTo(362, 150, 286, 168);
    right.lineTo(266, 176);
    right.closeSubpath();
    p.setBrush(paper);
    p.drawPath(left);
    p.drawPath(right);

    // Ledger rules across each page, shortening towards the spine.
    p.setPen(QPen(lightGreen, 10, Qt::SolidLine, Qt::RoundCap));
    for (const double y : { 222.0, 258.0, 294.0 }) {
        const double outer = 104 + (y - 196) * (256 - 104) / (392 - 196.0) + 30;
        const double inner = 246 + (y - 176) * (256 - 246) / (392 - 176.0) - 20;
        if (inner - outer < 16) {
            continue;
        }
        p.drawLine(QPointF(outer, y), QPointF(inner, y));
        p.drawLine(QPointF(size - inner, y), QPointF(size - outer, y));
    }
    p.end();

    return image.save(target, "JPG", 92) ? 0 : 1;
}

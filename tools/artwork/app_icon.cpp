/*
 * Paints the program's icon on a transparent square by scaling one fixed 256-unit drawing to the
 * requested size. A gradient tile, a white sheet, a green tick and a red cross are painted in that
 * order, each covering the one before. The sheet's ruled lines are left out below 32 pixels.
 */
#include "app_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace quorvex::artwork {

namespace {

// Everything is drawn on a 256-unit grid and scaled; small sizes drop the sheet's ruled lines, which
// would only blur.
constexpr qreal kGrid = 256.0;

void drawTile(QPainter& painter) {
    QLinearGradient fill(0, 0, 0, kGrid);
    fill.setColorAt(0.0, QColor(0x2b, 0x7f, 0xc4));
    fill.setColorAt(1.0, QColor(0x14, 0x4f, 0x86));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // Inset 8 units on each side, so 8 + 240 + 8 fills the 256 grid with the rounded corners
    // inside it.
    painter.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);
}

void drawSheet(QPainter& painter, bool ruled) {
    painter.setBrush(QColor(0xfb, 0xfc, 0xfe));
    painter.drawRoundedRect(QRectF(52, 36, 152, 184), 14, 14);
    if (!ruled) {
        return;
    }
    painter.setBrush(QColor(0xc6, 0xd3, 0xe1));
    for (int line = 0; line < 4; ++line) {
        // Four bars 26 units apart from y 66, alternating 104 and 80 units wide.
        painter.drawRoundedRect(QRectF(76, 66 + line * 26, line % 2 == 0 ? 104 : 80, 10), 5, 5);
    }
}

void drawTick(QPainter& painter) {
    QPen pen(QColor(0x2e, 0xa0, 0x4a), 20, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPainterPath tick;
    tick.moveTo(74, 172);
    tick.lineTo(100, 198);
    tick.lineTo(146, 146);
    painter.drawPath(tick);
    // The pen is cleared again so the cross that follows is filled without an outline.
    painter.setPen(Qt::NoPen);
}

void drawCross(QPainter& painter) {
    painter.setBrush(QColor(0xff, 0xff, 0xff));
    // A white disc of radius 46 under a red one of 38 leaves an 8-unit white ring around the red.
    painter.drawEllipse(QPointF(190, 188), 46, 46);
    painter.setBrush(QColor(0xd9, 0x3a, 0x3a));
    painter.drawEllipse(QPointF(190, 188), 38, 38);
    painter.setBrush(QColor(0xff, 0xff, 0xff));
    painter.drawRect(QRectF(181, 162, 18, 52));
    painter.drawRect(QRectF(164, 179, 52, 18));
}

}  // namespace

QImage renderAppIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A size of 64 scales by 0.25, so the tile's inset of 8 units becomes 2 pixels.
    painter.scale(size / kGrid, size / kGrid);
    drawTile(painter);
    drawSheet(painter, size >= 32);
    drawTick(painter);
    drawCross(painter);
    painter.end();
    return image;
}

}  // namespace quorvex::artwork

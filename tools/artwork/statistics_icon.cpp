// The study statistics icon: three rising bars on a base line with a trend line over them.

#include <QPainter>
#include <QPainterPath>

#include "artwork_icons.h"

namespace quorvex::artwork::icons {

void barChart(QPainter& painter) {
    painter.drawLine(QPointF(2.5, 21), QPointF(21.5, 21));
    const QRectF bars[] = {QRectF(4.5, 14, 3.6, 7), QRectF(10.2, 10, 3.6, 11), QRectF(15.9, 6.5, 3.6, 14.5)};
    for (const QRectF& bar : bars) {
        painter.drawRect(bar);
    }
    // The trend rises over the bars and ends in a dot.
    painter.save();
    QPen pen = painter.pen();
    pen.setWidthF(pen.widthF() * 0.8);
    painter.setPen(pen);
    QPainterPath trend;
    trend.moveTo(4, 10.5);
    trend.lineTo(10, 6.5);
    trend.lineTo(13.5, 8);
    trend.lineTo(19.5, 2.8);
    painter.drawPath(trend);
    painter.restore();
    QPainterPath dot;
    dot.addEllipse(QPointF(19.5, 2.8), 1.4, 1.4);
    painter.fillPath(dot, painter.pen().color());
}

}  // namespace quorvex::artwork::icons

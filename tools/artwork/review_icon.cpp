// The daily review icon: a calendar page with two rings on top and a tick on it.

#include <QPainter>
#include <QPainterPath>

#include "artwork_icons.h"

namespace quorvex::artwork::icons {

void calendarCheck(QPainter& painter) {
    painter.drawRoundedRect(QRectF(3, 5, 18, 16), 2, 2);
    painter.drawLine(QPointF(3, 9.5), QPointF(21, 9.5));
    painter.drawLine(QPointF(8, 3), QPointF(8, 7));
    painter.drawLine(QPointF(16, 3), QPointF(16, 7));
    QPainterPath tick;
    tick.moveTo(8, 15);
    tick.lineTo(11, 18);
    tick.lineTo(16.5, 12.5);
    painter.drawPath(tick);
}

}  // namespace quorvex::artwork::icons

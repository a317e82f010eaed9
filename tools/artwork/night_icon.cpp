// The night mode icon: a crescent moon with a small star beside it.

#include <QPainter>
#include <QPainterPath>

#include "artwork_icons.h"

namespace quorvex::artwork::icons {

void moon(QPainter& painter) {
    // The lit part of a disc: the disc less the disc that shades it, up and to the right.
    QPainterPath disc;
    disc.addEllipse(QPointF(11, 13), 8.5, 8.5);
    QPainterPath shade;
    shade.addEllipse(QPointF(16.5, 8.5), 7, 7);
    painter.drawPath(disc.subtracted(shade));
    // A four-pointed star in the shaded corner.
    QPainterPath star;
    const QPointF centre(19.5, 15.5);
    star.moveTo(centre + QPointF(0, -3));
    star.quadTo(centre, centre + QPointF(3, 0));
    star.quadTo(centre, centre + QPointF(0, 3));
    star.quadTo(centre, centre + QPointF(-3, 0));
    star.quadTo(centre, centre + QPointF(0, -3));
    painter.fillPath(star, painter.pen().color());
}

}  // namespace quorvex::artwork::icons

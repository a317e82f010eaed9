/*
 * Paints line icons with the caller's painter, in its pen colour and width, on a small fixed grid
 * of coordinates. Where one shape overlaps another, a band of the layer around the upper shape is
 * cleared to transparency first, so the two stand apart. Arrow heads are built from a direction
 * vector, and arcs derive that vector from where they end. Some icons share private builders: the
 * two disk icons share the floppy with its arrow, and the two text-size icons share the letter A.
 */
#include "artwork_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QtMath>

namespace quorvex::artwork::icons {

namespace {

// Clears the icon layer under `path` (filled), so that a shape drawn next stands apart from the
// one behind it.
void clearArea(QPainter& painter, const QPainterPath& path) {
    // save and restore confine the Clear composition mode to this one fill; the fill colour does
    // not matter, since Clear makes every covered pixel transparent.
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillPath(path, Qt::black);
    painter.restore();
}

// Clears a band of `width` units along `path`.
void clearBand(QPainter& painter, const QPainterPath& path, qreal width) {
    // The band is centred on the path: with a pen 1.5 wide and a width of 4.5 it clears 2.25 on
    // each side, the stroke drawn next covers 0.75 of that, and a 1.5 gap remains.
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    clearArea(painter, stroker.createStroke(path));
}

void dot(QPainter& painter, QPointF centre, qreal radius) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    // Filled in the pen's colour with no outline, so the dot's size is exactly the radius given.
    painter.fillPath(path, painter.pen().color());
}

QPointF onCircle(QPointF centre, qreal radius, qreal degrees) {
    const qreal a = qDegreesToRadians(degrees);
    // y is subtracted because screen y grows downward: centre (12, 12.8), radius 10 at 90 degrees
    // gives (12, 2.8), the star's top point.
    return {centre.x() + radius * qCos(a), centre.y() - radius * qSin(a)};
}

// Two strokes meeting at `tip`, opening back against `direction` (a unit vector).
void arrowHead(QPainter& painter, QPointF tip, QPointF direction, qreal size) {
    // The back vector is rotated by plus and minus 40 degrees, so the two strokes are 80 degrees
    // apart. For direction (0, 1), size 3.6 and tip (12, 17.5) they end near (14.3, 14.7) and
    // (9.7, 14.7).
    const qreal c = qCos(qDegreesToRadians(40.0));
    const qreal s = qSin(qDegreesToRadians(40.0));
    const QPointF back(-direction.x(), -direction.y());
    const QPointF left(back.x() * c - back.y() * s, back.x() * s + back.y() * c);
    const QPointF right(back.x() * c + back.y() * s, -back.x() * s + back.y() * c);
    QPainterPath path;
    path.moveTo(tip + left * size);
    path.lineTo(tip);
    path.lineTo(tip + right * size);
    painter.drawPath(path);
}

// An arc of a circle (degrees counter-clockwise from three o'clock, Qt's convention) ending in an
// arrow head that points the way the arc runs.
void arcWithArrow(QPainter& painter, QPointF centre, qreal radius, qreal start, qreal sweep, qreal head) {
    QPainterPath path;
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // arcMoveTo sets the current point to the arc's start, so no line runs to it from the path's
    // origin.
    path.arcMoveTo(box, start);
    path.arcTo(box, start, sweep);
    painter.drawPath(path);
    const qreal end = qDegreesToRadians(start + sweep);
    const qreal sign = sweep > 0 ? 1.0 : -1.0;
    // On the circle traced by onCircle, the tangent for a growing angle a is (-sin a, -cos a); a
    // negative sweep runs the other way, so the sign flips it.
    const QPointF direction(-qSin(end) * sign, -qCos(end) * sign);
    arrowHead(painter, onCircle(centre, radius, start + sweep), direction, head);
}

QPainterPath roundedRect(const QRectF& rect, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// The letter A of the text-size buttons.
void letterA(QPainter& painter) {
    QPainterPath path;
    path.moveTo(2.5, 20);
    path.lineTo(8.5, 4.5);
    path.lineTo(14.5, 20);
    painter.drawPath(path);
    // The crossbar spans the two legs at y 14.5.
    painter.drawLine(QPointF(4.8, 14.5), QPointF(12.2, 14.5));
}

QPainterPath floppy() {
    QPainterPath path;
    path.moveTo(5.5, 3);
    path.lineTo(16.5, 3);
    path.lineTo(21, 7.5);
    path.lineTo(21, 18.5);
    // Three corners are rounded with curves of 2.5 units; the top right corner is cut straight
    // from (16.5, 3) to (21, 7.5).
    path.quadTo(21, 21, 18.5, 21);
    path.lineTo(5.5, 21);
    path.quadTo(3, 21, 3, 18.5);
    path.lineTo(3, 5.5);
    path.quadTo(3, 3, 5.5, 3);
    path.closeSubpath();
    return path;
}

void floppyWithArrow(QPainter& painter, bool down) {
    painter.drawPath(floppy());
    QPainterPath shutter;
    // The shutter's top is open and lies along the outline's top edge.
    shutter.moveTo(7.5, 3);
    shutter.lineTo(7.5, 7.5);
    shutter.lineTo(15, 7.5);
    shutter.lineTo(15, 3);
    painter.drawPath(shutter);
    const qreal top = 11.0;
    const qreal bottom = 17.5;
    painter.drawLine(QPointF(12, top), QPointF(12, bottom));
    if (down) {
        // The same shaft serves both icons; only the end that takes the head differs.
        arrowHead(painter, QPointF(12, bottom), QPointF(0, 1), 3.6);
    } else {
        arrowHead(painter, QPointF(12, top), QPointF(0, -1), 3.6);
    }
}

QPainterPath eyeOutline() {
    QPainterPath path;
    path.moveTo(2, 12);
    path.cubicTo(4.5, 7, 8, 5, 12, 5);
    path.cubicTo(16, 5, 19.5, 7, 22, 12);
    path.cubicTo(19.5, 17, 16, 19, 12, 19);
    path.cubicTo(8, 19, 4.5, 17, 2, 12);
    path.closeSubpath();
    return path;
}

}  // namespace

void book(QPainter& painter) {
    QPainterPath pages;
    pages.moveTo(12, 6.5);
    pages.cubicTo(9.6, 4.9, 6.4, 4.4, 2.5, 4.9);
    pages.lineTo(2.5, 18.6);
    pages.cubicTo(6.4, 18.1, 9.6, 18.6, 12, 20.2);
    pages.cubicTo(14.4, 18.6, 17.6, 18.1, 21.5, 18.6);
    pages.lineTo(21.5, 4.9);
    pages.cubicTo(17.6, 4.4, 14.4, 4.9, 12, 6.5);
    pages.closeSubpath();
    painter.drawPath(pages);
    painter.drawLine(QPointF(12, 6.5), QPointF(12, 20.2));
    // Two lines of text on each page, kept light.
    painter.save();
    QPen pen = painter.pen();
    // save and restore keep the thinner pen, three quarters of the outline's width, to the four
    // text lines.
    pen.setWidthF(pen.widthF() * 0.75);
    painter.setPen(pen);
    painter.drawLine(QPointF(5.5, 9.2), QPointF(9.2, 9.6));
    painter.drawLine(QPointF(5.5, 12.6), QPointF(9.2, 13.0));
    painter.drawLine(QPointF(14.8, 9.6), QPointF(18.5, 9.2));
    painter.drawLine(QPointF(14.8, 13.0), QPointF(18.5, 12.6));
    painter.restore();
}

void star(QPainter& painter) {
    QPainterPath path;
    const QPointF centre(12, 12.8);
    // Ten points 36 degrees apart from the top, even ones on the outer radius 10 and odd ones on
    // the inner 4.3, give a five-pointed star.
    for (int i = 0; i < 10; ++i) {
        const qreal radius = (i % 2 == 0) ? 10.0 : 4.3;
        const QPointF p = onCircle(centre, radius, 90.0 + i * 36.0);
        if (i == 0) {
            path.moveTo(p);
        } else {
            path.lineTo(p);
        }
    }
    path.closeSubpath();
    painter.drawPath(path);
}

void dialogScreen(QPainter& painter) {
    // Screen with its stand.
    painter.drawPath(roundedRect(QRectF(2.5, 6.5, 14, 10.5), 1.6));
    painter.drawLine(QPointF(9.5, 17), QPointF(9.5, 20.5));
    painter.drawLine(QPointF(6, 20.8), QPointF(13, 20.8));
    // Speech bubble over the screen's corner.
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(12.5, 2.5, 9.5, 7.5), 2.2, 2.2);
    QPainterPath tail;
    tail.moveTo(14.6, 9.6);
    tail.lineTo(14.0, 12.6);
    tail.lineTo(17.4, 9.8);
    const QPainterPath whole = bubble.united(tail);
    // The band is cleared before the bubble's inside and the bubble drawn last, so it hides the
    // screen's corner behind it and keeps a gap around its edge.
    clearBand(painter, whole, painter.pen().widthF() * 3.0);
    clearArea(painter, whole);
    painter.drawPath(whole);
    // Three dots 1.95 units apart on the bubble's middle line, 6.25 being 2.5 plus half its 7.5
    // height.
    dot(painter, QPointF(15.3, 6.25), 0.8);
    dot(painter, QPointF(17.25, 6.25), 0.8);
    dot(painter, QPointF(19.2, 6.25), 0.8);
}

void paperWithClock(QPainter& painter) {
    QPainterPath paper;
    paper.moveTo(4, 4.5);
    paper.quadTo(4, 2.5, 6, 2.5);
    paper.lineTo(13, 2.5);
    paper.lineTo(17, 6.5);
    paper.lineTo(17, 19);
    paper.quadTo(17, 21, 15, 21);
    paper.lineTo(6, 21);
    paper.quadTo(4, 21, 4, 19);
    paper.closeSubpath();
    painter.drawPath(paper);
    painter.drawLine(QPointF(7, 8), QPointF(11.5, 8));
    painter.drawLine(QPointF(7, 11.5), QPointF(14, 11.5));
    painter.drawLine(QPointF(7, 15), QPointF(10.5, 15));
    // The clock sits over the paper's lower right corner.
    const QPointF centre(17, 17);
    QPainterPath face;
    face.addEllipse(centre, 5.2, 5.2);
    // Same order as the speech bubble: the clock covers the paper's corner and stands apart from
    // its edges.
    clearBand(painter, face, painter.pen().widthF() * 3.0);
    clearArea(painter, face);
    painter.drawPath(face);
    QPainterPath hands;
    hands.moveTo(17, 14.2);
    hands.lineTo(17, 17);
    hands.lineTo(19, 18.2);
    painter.drawPath(hands);
}

void crossedNotebook(QPainter& painter) {
    painter.drawPath(roundedRect(QRectF(5.5, 2.5, 14.5, 19), 1.8));
    // Rings of the binding.
    for (qreal y : {7.0, 12.0, 17.0}) {
        painter.drawLine(QPointF(3.5, y), QPointF(7.5, y));
    }
    painter.drawLine(QPointF(10.5, 8.5), QPointF(15.5, 13.5));
    painter.drawLine(QPointF(15.5, 8.5), QPointF(10.5, 13.5));
    painter.drawLine(QPointF(10.5, 17.5), QPointF(15.5, 17.5));
}

void diskDownload(QPainter& painter) {
    floppyWithArrow(painter, true);
}

void diskUpload(QPainter& painter) {
    floppyWithArrow(painter, false);
}

void bookImport(QPainter& painter) {
    // A closed book: the spine on the left, the page block along its foot.
    painter.drawPath(roundedRect(QRectF(3.5, 3.5, 12.5, 17.5), 1.6));
    painter.drawLine(QPointF(6.8, 3.5), QPointF(6.8, 21));
    painter.drawLine(QPointF(6.8, 17.6), QPointF(16, 17.6));
    // An arrow from the upper right into the cover, standing apart from the edge it crosses.
    QPainterPath shaft;
    shaft.moveTo(21.5, 3.5);
    shaft.lineTo(11.8, 13.2);
    // Only the shaft gets a cleared band, before it is drawn, so the cover's edges break around
    // the arrow; the head is drawn without one.
    clearBand(painter, shaft, painter.pen().widthF() * 3.0);
    painter.drawPath(shaft);
    // The direction (-1/√2, 1/√2) is the shaft's own, from (21.5, 3.5) to (11.8, 13.2), both legs
    // 9.7 units.
    arrowHead(painter, QPointF(11.8, 13.2), QPointF(-M_SQRT1_2, M_SQRT1_2), 4.2);
}

void circularArrows(QPainter& painter) {
    const QPointF centre(12, 12);
    // Two 130-degree arcs start half a turn apart, at 40 and 220 degrees, leaving two 50-degree
    // gaps after the heads.
    arcWithArrow(painter, centre, 8, 40, 130, 3.2);
    arcWithArrow(painter, centre, 8, 220, 130, 3.2);
}

void headset(QPainter& painter) {
    QPainterPath band;
    const QRectF box(4, 3.5, 16, 17);
    band.arcMoveTo(box, 180);
    // A sweep of -180 from the left runs clockwise over the top to the right, ending at y 12, just
    // above the ear cups.
    band.arcTo(box, 180, -180);
    painter.drawPath(band);
    painter.drawPath(roundedRect(QRectF(2.5, 11.5, 4.5, 7), 1.8));
    painter.drawPath(roundedRect(QRectF(17, 11.5, 4.5, 7), 1.8));
    QPainterPath boom;
    // The boom starts at the right cup's bottom centre (17 + 4.5 / 2, 18.5) and curves to the
    // microphone dot at x 13.
    boom.moveTo(19.25, 18.5);
    boom.cubicTo(19.25, 20.8, 17.5, 21.5, 14.5, 21.5);
    painter.drawPath(boom);
    dot(painter, QPointF(13, 21.5), 1.4);
}

void cart(QPainter& painter) {
    QPainterPath path;
    path.moveTo(2, 3.5);
    path.lineTo(4.8, 3.5);
    path.lineTo(7.4, 15);
    path.lineTo(18.5, 15);
    path.lineTo(21, 7);
    path.lineTo(5.9, 7);
    painter.drawPath(path);
    painter.drawLine(QPointF(9.7, 11), QPointF(18.8, 11));
    QPainterPath wheels;
    wheels.addEllipse(QPointF(9, 19.5), 1.6, 1.6);
    wheels.addEllipse(QPointF(17, 19.5), 1.6, 1.6);
    painter.drawPath(wheels);
}

void questionMark(QPainter& painter) {
    QPainterPath ring;
    ring.addEllipse(QPointF(12, 12), 9.5, 9.5);
    painter.drawPath(ring);
    QPainterPath hook;
    hook.moveTo(9.1, 9.3);
    hook.cubicTo(9.1, 7.5, 10.4, 6.3, 12.1, 6.3);
    hook.cubicTo(13.9, 6.3, 15.1, 7.5, 15.1, 9.0);
    hook.cubicTo(15.1, 10.6, 13.9, 11.2, 13.0, 11.8);
    hook.cubicTo(12.3, 12.3, 12.0, 12.9, 12.0, 14.0);
    painter.drawPath(hook);
    // The dot's radius follows the pen width, so it keeps its weight next to the hook's stroke.
    dot(painter, QPointF(12, 17.4), painter.pen().widthF() * 0.75);
}

void eye(QPainter& painter) {
    painter.drawPath(eyeOutline());
    QPainterPath pupil;
    pupil.addEllipse(QPointF(12, 12), 3.3, 3.3);
    painter.drawPath(pupil);
}

void eyeOff(QPainter& painter) {
    eye(painter);
    QPainterPath slash;
    slash.moveTo(3.5, 3.5);
    slash.lineTo(20.5, 20.5);
    // The band is cleared through the eye already drawn, so the slash stands apart from the
    // outline and pupil it crosses.
    clearBand(painter, slash, painter.pen().widthF() * 3.0);
    painter.drawPath(slash);
}

void redo(QPainter& painter) {
    // A sweep of -290 runs clockwise from 65 degrees round to 135, leaving a 70-degree gap near
    // the top.
    arcWithArrow(painter, QPointF(12, 12.5), 8, 65, -290, 3.6);
}

void send(QPainter& painter) {
    QPainterPath plane;
    plane.moveTo(21.5, 2.5);
    plane.lineTo(2.5, 10.5);
    plane.lineTo(10, 14);
    plane.lineTo(13.5, 21.5);
    plane.closeSubpath();
    painter.drawPath(plane);
    // The inner line ends at the fold point (10, 14) of the outline.
    painter.drawLine(QPointF(21.5, 2.5), QPointF(10, 14));
}

void textLarger(QPainter& painter) {
    letterA(painter);
    painter.drawLine(QPointF(15.5, 7.5), QPointF(22, 7.5));
    // Same bar as textSmaller's minus, with a vertical bar through its middle at x 18.75 making
    // the plus.
    painter.drawLine(QPointF(18.75, 4.25), QPointF(18.75, 10.75));
}

void textSmaller(QPainter& painter) {
    letterA(painter);
    painter.drawLine(QPointF(15.5, 7.5), QPointF(22, 7.5));
}

void expand(QPainter& painter) {
    QPainterPath path;
    path.moveTo(14.5, 3);
    path.lineTo(21, 3);
    path.lineTo(21, 9.5);
    // moveTo starts a separate subpath, so each bracket and its diagonal are stroked without
    // joining the other pair.
    path.moveTo(21, 3);
    path.lineTo(13.5, 10.5);
    path.moveTo(9.5, 21);
    path.lineTo(3, 21);
    path.lineTo(3, 14.5);
    path.moveTo(3, 21);
    path.lineTo(10.5, 13.5);
    painter.drawPath(path);
}

void compress(QPainter& painter) {
    QPainterPath path;
    path.moveTo(13.5, 4);
    path.lineTo(13.5, 10.5);
    path.lineTo(20, 10.5);
    // The diagonals start at the brackets' corners and run outward, the reverse of expand.
    path.moveTo(13.5, 10.5);
    path.lineTo(21, 3);
    path.moveTo(10.5, 20);
    path.lineTo(10.5, 13.5);
    path.lineTo(4, 13.5);
    path.moveTo(10.5, 13.5);
    path.lineTo(3, 21);
    painter.drawPath(path);
}

void minimize(QPainter& painter) {
    painter.drawLine(QPointF(3, 13), QPointF(21, 13));
}

void maximize(QPainter& painter) {
    painter.drawRect(QRectF(3, 3, 18, 18));
}

void restore(QPainter& painter) {
    QPainterPath back;
    // The back square starts and ends on the front square's edges, so only the part the front does
    // not cover is drawn.
    back.moveTo(7, 7);
    back.lineTo(7, 3);
    back.lineTo(21, 3);
    back.lineTo(21, 17);
    back.lineTo(17, 17);
    painter.drawPath(back);
    painter.drawRect(QRectF(3, 7, 14, 14));
}

void close(QPainter& painter) {
    painter.drawLine(QPointF(4, 4), QPointF(20, 20));
    painter.drawLine(QPointF(20, 4), QPointF(4, 20));
}

void emblem(QPainter& painter) {
    // Cross above the spine.
    QPainterPath cross;
    const qreal arm = 1.7;  // half the bar width
    // A plus 3.4 units wide, from y 2 to 9.5 and x 7.8 to 16.2, crossing at (12, 5.3), filled in
    // the pen colour with no outline.
    cross.moveTo(12 - arm, 2);
    cross.lineTo(12 + arm, 2);
    cross.lineTo(12 + arm, 5.3 - arm);
    cross.lineTo(16.2, 5.3 - arm);
    cross.lineTo(16.2, 5.3 + arm);
    cross.lineTo(12 + arm, 5.3 + arm);
    cross.lineTo(12 + arm, 9.5);
    cross.lineTo(12 - arm, 9.5);
    cross.lineTo(12 - arm, 5.3 + arm);
    cross.lineTo(7.8, 5.3 + arm);
    cross.lineTo(7.8, 5.3 - arm);
    cross.lineTo(12 - arm, 5.3 - arm);
    cross.closeSubpath();
    painter.fillPath(cross, painter.pen().color());
    // Open book below it.
    QPainterPath pages;
    // The pages are book()'s with the top edges 8 units lower and the foot 2 lower, so they fit
    // under the cross.
    pages.moveTo(12, 14.5);
    pages.cubicTo(9.6, 12.9, 6.4, 12.4, 2.5, 12.9);
    pages.lineTo(2.5, 20.6);
    pages.cubicTo(6.4, 20.1, 9.6, 20.6, 12, 22.2);
    pages.cubicTo(14.4, 20.6, 17.6, 20.1, 21.5, 20.6);
    pages.lineTo(21.5, 12.9);
    pages.cubicTo(17.6, 12.4, 14.4, 12.9, 12, 14.5);
    pages.closeSubpath();
    painter.drawPath(pages);
    painter.drawLine(QPointF(12, 14.5), QPointF(12, 22.2));
}

}  // namespace quorvex::artwork::icons

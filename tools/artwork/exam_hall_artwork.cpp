/*
 * Paints the pictures of the exam hall's candidate screen with QPainter: an opaque gradient
 * background, translucent cards and panels, a framed photo, an identity card and three coloured
 * buttons in three states each. buildList pairs each file name and size with a drawing function, a
 * state number and a label in DrawnPicture records. examHallPictures builds that list once and
 * hands out a reference. Each drawing function paints a fresh image of picture.size and returns
 * it, sharing small helpers for fonts, rounded paths, soft shadows and transparent canvases.
 */
#include "exam_hall_artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "artwork_renderer.h"

namespace quorvex::artwork {

namespace {

// The exam hall: a deep blue room, light cards on it.
const QColor kHallTop(0x0a, 0x33, 0x5a);
const QColor kHallMiddle(0x17, 0x5f, 0x96);
const QColor kHallBottom(0x0c, 0x3d, 0x69);
const QColor kCardInk(0x1c, 0x3a, 0x55);
const QColor kCardAccent(0x1f, 0x6f, 0xae);
const QColor kCheckGreen(0x2e, 0x9e, 0x5b);

// Sizes the font in pixels rather than points, so a label keeps the same size in the image
// whatever the screen's DPI.
QFont hallFont(int pixelSize, QFont::Weight weight = QFont::Normal) {
    QFont font(kLabelFontFamily);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QPainterPath roundedPath(const QRectF& rect, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// Every pixel starts fully transparent, so the corners outside a rounded card and the margin kept
// for its shadow stay see-through in the saved PNG.
QImage transparentImage(const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A soft shadow under a card: a few widening, fading outlines.
void paintShadow(QPainter& painter, const QRectF& card, qreal radius) {
    // Four outlines, from i = 4 down to 1, each i px wider on every side, moved 2 px down and with
    // radius grown by i, each at alpha 14. The overlaps darken near the card and thin outward. For
    // a card inset 6/4/6/8, i = 4 reaches 2 px from the left, top and right edges and h - 2 at the
    // bottom, so the shadow stays inside the image.
    for (int i = 4; i >= 1; --i) {
        painter.fillPath(roundedPath(card.adjusted(-i, -i + 2, i, i + 2), radius + i), QColor(0, 20, 40, 14));
    }
}

QImage drawBackground(const DrawnPicture& picture) {
    // Opaque RGB32 rather than the transparent canvas, since the gradient covers every pixel.
    QImage image(picture.size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF rect(QPointF(0, 0), picture.size);
    // Vertical gradient: dark at the top, lightest 55% of the way down, dark again at the bottom.
    QLinearGradient base(0, 0, 0, rect.height());
    base.setColorAt(0.0, kHallTop);
    base.setColorAt(0.55, kHallMiddle);
    base.setColorAt(1.0, kHallBottom);
    painter.fillRect(rect, base);

    // Light from above the middle, where the title stands.
    QRadialGradient light(QPointF(rect.width() * 0.5, rect.height() * 0.12), rect.width() * 0.55);
    // Centred at half the width and 12% of the height, with a radius of 55% of the width. For 1600
    // × 1000 that is a centre at (800, 120) and a radius of 880, fading from alpha 60 to nothing
    // at the rim.
    light.setColorAt(0.0, QColor(255, 255, 255, 60));
    light.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.fillRect(rect, light);

    // Two wide, faint bands sweeping across the lower part.
    for (int band = 0; band < 2; ++band) {
        QPainterPath wave;
        // Band 0 starts at 72% of the height and band 1 at 80% (720 and 800 for 1000 px). The
        // curve ends 30 px above its start at the right edge, and the shape is closed down to both
        // bottom corners.
        const qreal top = rect.height() * (0.72 + 0.08 * band);
        wave.moveTo(0, top);
        wave.cubicTo(rect.width() * 0.3, top - 90 + 40 * band, rect.width() * 0.65, top + 80, rect.width(),
                     top - 30);
        wave.lineTo(rect.width(), rect.height());
        wave.lineTo(0, rect.height());
        wave.closeSubpath();
        painter.fillPath(wave, QColor(255, 255, 255, band == 0 ? 14 : 10));
    }

    // A fine dot grid, like the panels of a hall ceiling.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 16));
    // Dots cover only the top 60% of the height, every 28 px. On odd rows (y / 28 odd) x starts 14
    // px further right, giving a staggered grid: y = 20 starts at x = 20, and y = 48 starts at x =
    // 34.
    for (int y = 20; y < picture.size.height() * 0.6; y += 28) {
        for (int x = 20 + (y / 28 % 2) * 14; x < picture.size.width(); x += 28) {
            painter.drawEllipse(QPointF(x, y), 1.2, 1.2);
        }
    }
    return image;
}

// The light-blue rounded panel that carries the admission number and the two buttons.
QImage drawSignInPanel(const DrawnPicture& picture) {
    QImage image = transparentImage(picture.size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The insets of 6, 4 and 8 leave room for paintShadow's reach, which extends further at the
    // bottom because of its 2 px downward offset.
    const QRectF card = QRectF(QPointF(0, 0), picture.size).adjusted(6, 4, -6, -8);
    paintShadow(painter, card, 16);
    QLinearGradient fill(0, card.top(), 0, card.bottom());
    fill.setColorAt(0.0, QColor(0xea, 0xf5, 0xfe));
    fill.setColorAt(1.0, QColor(0xcc, 0xe4, 0xf7));
    painter.fillPath(roundedPath(card, 16), fill);
    painter.setPen(QPen(QColor(0x8d, 0xbd, 0xe3), 1.2));
    painter.drawPath(roundedPath(card, 16));
    // A thin white highlight 1.5 px below the top edge, stopped 16 px short of each end so it
    // stays clear of the radius-16 corners.
    painter.setPen(QPen(QColor(255, 255, 255, 200), 1));
    painter.drawLine(QPointF(card.left() + 16, card.top() + 1.5),
                     QPointF(card.right() - 16, card.top() + 1.5));
    return image;
}

// A white card with a blue strip along its top.
void paintTileCard(QPainter& painter, const QSize& size, QRectF* body) {
    // Same insets as the panel so the shadow fits. The caller must pass a valid body pointer; it
    // receives the card below its 24 px strip, and the tile drawers lay out their contents in it.
    const QRectF card = QRectF(QPointF(0, 0), size).adjusted(6, 4, -6, -8);
    paintShadow(painter, card, 12);
    painter.fillPath(roundedPath(card, 12), QColor(0xfb, 0xfd, 0xff));
    painter.save();
    // Clipping to the rounded card lets a plain rectangle fill take on the card's rounded top
    // corners. The restore drops the clip before the border is drawn.
    painter.setClipPath(roundedPath(card, 12));
    painter.fillRect(QRectF(card.left(), card.top(), card.width(), 24), kCardAccent);
    painter.restore();
    painter.setPen(QPen(QColor(0xb8, 0xd3, 0xe8), 1));
    painter.drawPath(roundedPath(card, 12));
    *body = card.adjusted(0, 24, 0, 0);
}

QImage drawSeatTile(const DrawnPicture& picture) {
    QImage image = transparentImage(picture.size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF body;
    paintTileCard(painter, picture.size, &body);
    painter.setFont(hallFont(20, QFont::Bold));
    painter.setPen(kCardInk);
    // The caption sits in a 30 px band 6 px below the strip. The large number fills the remaining
    // height, less 36 px.
    painter.drawText(QRectF(body.left(), body.top() + 6, body.width(), 30), Qt::AlignCenter,
                     QStringLiteral("座位号"));
    painter.setFont(hallFont(60, QFont::Bold));
    painter.setPen(kCardAccent);
    painter.drawText(QRectF(body.left(), body.top() + 32, body.width(), body.height() - 36), Qt::AlignCenter,
                     QStringLiteral("1"));
    return image;
}

QImage drawStatusTile(const DrawnPicture& picture) {
    QImage image = transparentImage(picture.size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF body;
    paintTileCard(painter, picture.size, &body);
    // The green disc is centred 44 px below the strip with radius 28, spanning body.top() + 16 to
    // + 72. The caption starts 34 px below the centre, just under the disc.
    const QPointF centre(body.center().x(), body.top() + 44);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kCheckGreen);
    painter.drawEllipse(centre, 28, 28);
    QPainterPath check;
    // Check-mark points are offsets from the disc centre, so the mark moves with it.
    check.moveTo(centre + QPointF(-13, 1));
    check.lineTo(centre + QPointF(-3, 11));
    check.lineTo(centre + QPointF(14, -9));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 5.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(check);
    painter.setFont(hallFont(20, QFont::Bold));
    painter.setPen(kCardInk);
    painter.drawText(QRectF(body.left(), centre.y() + 34, body.width(), 30), Qt::AlignCenter,
                     QStringLiteral("数据完整"));
    return image;
}

// The candidate's photo: a framed head-and-shoulders outline.
QImage drawPhoto(const DrawnPicture& picture) {
    QImage image = transparentImage(picture.size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // With shadow radius 6 and i = 4, these insets put the shadow's left edge at x = 0 and its
    // bottom at h - 1.
    const QRectF frame = QRectF(QPointF(0, 0), picture.size).adjusted(4, 3, -4, -7);
    paintShadow(painter, frame, 6);
    painter.fillPath(roundedPath(frame, 6), Qt::white);
    const QRectF inside = frame.adjusted(8, 8, -8, -8);
    QLinearGradient backdrop(0, inside.top(), 0, inside.bottom());
    backdrop.setColorAt(0.0, QColor(0x9c, 0xc8, 0xeb));
    backdrop.setColorAt(1.0, QColor(0x5d, 0x9c, 0xd2));
    painter.fillRect(inside, backdrop);
    painter.save();
    // The shoulders path runs 2 px past the inner bottom edge. The clip cuts it there, keeping an
    // even 8 px white mat around the backdrop.
    painter.setClipRect(inside);
    const QColor figure(0xf2, 0xf6, 0xfa);
    painter.setPen(Qt::NoPen);
    painter.setBrush(figure);
    const qreal cx = inside.center().x();
    // The head is an ellipse centred 38% of the way down, with radii of 20% and 23% of the inner
    // width.
    painter.drawEllipse(QPointF(cx, inside.top() + inside.height() * 0.38), inside.width() * 0.2,
                        inside.width() * 0.23);
    QPainterPath shoulders;
    const qreal neck = inside.top() + inside.height() * 0.62;
    // Two cubic curves rise from the bottom corners, 42% of the width either side of centre, to a
    // point 6 px above the neck line at 62% of the height.
    shoulders.moveTo(cx - inside.width() * 0.42, inside.bottom() + 2);
    shoulders.cubicTo(cx - inside.width() * 0.42, neck, cx - inside.width() * 0.12, neck - 6, cx, neck - 6);
    shoulders.cubicTo(cx + inside.width() * 0.12, neck - 6, cx + inside.width() * 0.42, neck,
                      cx + inside.width() * 0.42, inside.bottom() + 2);
    shoulders.closeSubpath();
    painter.drawPath(shoulders);
    painter.restore();
    return image;
}

// An identity card: photo box and lines of text shown as bars, no words.
QImage drawCardPicture(const DrawnPicture& picture) {
    QImage image = transparentImage(picture.size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(QPointF(0, 0), picture.size).adjusted(4, 3, -4, -7);
    paintShadow(painter, card, 10);
    QLinearGradient fill(card.topLeft(), card.bottomRight());
    fill.setColorAt(0.0, QColor(0xf4, 0xf9, 0xfd));
    fill.setColorAt(1.0, QColor(0xd9, 0xea, 0xf7));
    painter.fillPath(roundedPath(card, 10), fill);
    painter.setPen(QPen(QColor(0xa7, 0xc8, 0xe2), 1));
    painter.drawPath(roundedPath(card, 10));
    // A 46 × 58 photo box placed 62 px in from the card's right edge, leaving a 16 px margin on
    // that side.
    const QRectF photo(card.right() - 62, card.top() + 18, 46, 58);
    painter.fillRect(photo, QColor(0x9c, 0xc8, 0xeb));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xf2, 0xf6, 0xfa));
    painter.drawEllipse(QPointF(photo.center().x(), photo.top() + 22), 10, 11);
    painter.drawRoundedRect(QRectF(photo.left() + 6, photo.top() + 36, photo.width() - 12, 24), 10, 10);
    painter.setBrush(QColor(0x7d, 0xa6, 0xc8));
    // Four text bars spaced 16 px apart from 20 px below the top, so the last (i = 3) sits at top
    // + 68, clear of the photo's bottom at top + 76.
    const qreal widths[] = {80, 60, 96, 70};
    for (int i = 0; i < 4; ++i) {
        painter.drawRoundedRect(QRectF(card.left() + 16, card.top() + 20 + i * 16, widths[i], 6), 3, 3);
    }
    painter.setBrush(kCardAccent);
    // An accent bar 30 px above the bottom, spanning the width less 16 px margins on each side.
    painter.drawRoundedRect(QRectF(card.left() + 16, card.bottom() - 30, card.width() - 32, 10), 5, 5);
    return image;
}

// The white panel behind the candidate's details.
QImage drawDetailsPanel(const DrawnPicture& picture) {
    QImage image = transparentImage(picture.size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(QPointF(0, 0), picture.size).adjusted(6, 4, -6, -8);
    paintShadow(painter, card, 14);
    painter.fillPath(roundedPath(card, 14), QColor(0xfb, 0xfd, 0xff, 245));
    painter.setPen(QPen(QColor(0xb8, 0xd3, 0xe8), 1));
    painter.drawPath(roundedPath(card, 14));
    // An accent bar beside the first lines.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kCardAccent);
    // A 4 px wide bar, inset 22 px from both the top and the bottom.
    painter.drawRoundedRect(QRectF(card.left() + 8, card.top() + 22, 4, card.height() - 44), 2, 2);
    return image;
}

// Picture buttons of the candidate screen: a rounded face in the button's colour, words in white.
QImage drawButton(const DrawnPicture& picture, const QColor& colour) {
    QImage image = transparentImage(picture.size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Faces leave 2 px at the sides and top and 4 px at the bottom, room for the drop shadow
    // offset 2 px down.
    QRectF face = QRectF(QPointF(0, 0), picture.size).adjusted(2, 2, -2, -4);
    QColor top = colour.lighter(118);
    QColor bottom = colour;
    int shift = 0;
    // State 1 (the -2 file) is lighter. State 2 (the -3 file) is darker, moved down 1 px and drawn
    // without the drop shadow, so the button looks pushed in.
    if (picture.state == 1) {
        top = colour.lighter(135);
        bottom = colour.lighter(112);
    } else if (picture.state == 2) {
        top = colour.darker(118);
        bottom = colour.darker(105);
        shift = 1;
    }
    if (picture.state != 2) {
        // The shadow is the face shape offset 2 px down at alpha 60. It is painted before the face
        // so the face covers all but its lower rim.
        painter.fillPath(roundedPath(face.translated(0, 2), 8), QColor(0, 20, 40, 60));
    }
    face.translate(0, shift);
    QLinearGradient fill(0, face.top(), 0, face.bottom());
    fill.setColorAt(0.0, top);
    fill.setColorAt(1.0, bottom);
    painter.fillPath(roundedPath(face, 8), fill);
    painter.setPen(QPen(colour.darker(130), 1));
    painter.drawPath(roundedPath(face, 8));
    painter.setFont(hallFont(16, QFont::Bold));
    painter.setPen(Qt::white);
    // The label is read as UTF-8. Only button entries carry a label; the other entries hold
    // nullptr and never reach this function.
    painter.drawText(face, Qt::AlignCenter, QString::fromUtf8(picture.label));
    return image;
}

QImage drawStartButton(const DrawnPicture& picture) {
    return drawButton(picture, QColor(0xe0, 0x7b, 0x12));
}
QImage drawSignInAgainButton(const DrawnPicture& picture) {
    return drawButton(picture, QColor(0x25, 0x73, 0xb6));
}
QImage drawDemoButton(const DrawnPicture& picture) {
    return drawButton(picture, QColor(0x1f, 0x8f, 0x8a));
}

std::vector<DrawnPicture> buildList() {
    // Non-button pictures carry state 0 and a null label, and their drawers read neither.
    std::vector<DrawnPicture> list{
        {QStringLiteral("kc-bj.jpg"), QSize(1600, 1000), drawBackground, 0, nullptr},
        {QStringLiteral("kc-dlk.png"), QSize(606, 150), drawSignInPanel, 0, nullptr},
        {QStringLiteral("kc-zwh.png"), QSize(293, 150), drawSeatTile, 0, nullptr},
        {QStringLiteral("kc-sjwz.png"), QSize(293, 150), drawStatusTile, 0, nullptr},
        {QStringLiteral("kc-zp.png"), QSize(200, 240), drawPhoto, 0, nullptr},
        {QStringLiteral("kc-zj.png"), QSize(200, 140), drawCardPicture, 0, nullptr},
        {QStringLiteral("kc-xxk.png"), QSize(436, 430), drawDetailsPanel, 0, nullptr},
    };
    // The stem names the files, label gives the button's words and draw picks its colour.
    struct Button {
        const char* stem;
        const char* label;
        QImage (*draw)(const DrawnPicture&);
    };
    const Button buttons[] = {
        {"cxdl", "重新登录", drawSignInAgainButton},
        {"ksks", "开始考试", drawStartButton},
        {"gksp", "观看演示", drawDemoButton},
    };
    for (const Button& button : buttons) {
        // Each button yields three 110 × 40 files, with state 0 to 2 written as suffix -1 to -3.
        // State 1 of the start button, for example, becomes "ksks-2.png".
        for (int state = 0; state < 3; ++state) {
            list.push_back({QString::fromLatin1(button.stem) + QStringLiteral("-%1.png").arg(state + 1),
                            QSize(110, 40), button.draw, state, button.label});
        }
    }
    return list;
}

}  // namespace

const std::vector<DrawnPicture>& examHallPictures() {
    // The list is built on the first call only; C++ makes that first initialisation thread-safe.
    // The returned reference stays valid for the rest of the program.
    static const std::vector<DrawnPicture> pictures = buildList();
    return pictures;
}

}  // namespace quorvex::artwork

/*
 * Keeps one process-wide cache of decoded pictures, keyed by path, and builds buttons that fetch
 * their idle, hover and pressed pictures from it once, in the constructor. When painting, state()
 * gives Idle, Hover or Pressed, and picture() turns that into an image, falling back to idle.
 * paintEvent draws that image, or hands over to paintLabelFace when there is no idle picture.
 * setNightTone swaps in dark-toned copies that are made on first use. Hover is tracked through the
 * widget's enter, leave and hide events; pressing comes from QAbstractButton's down state.
 */
#include "common/picture_button.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include "common/picture_tone.h"

namespace quorvex {

PictureCache& PictureCache::instance() {
    // A function-local static, built on the first call and then shared by every caller.
    static PictureCache cache;
    return cache;
}

QImage PictureCache::picture(const QString& path) {
    // The key is the cleaned absolute path, so "tp/./a.png" and "tp/a.png" find the same entry.
    const QString key = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const auto found = pictures_.constFind(key);
    if (found != pictures_.constEnd()) {
        return *found;
    }
    // Counted on each miss, including a file that then fails to load, since its null image is
    // cached too.
    ++diskReads_;
    // QImageReader reports a missing or broken file only through its return value: no message.
    QImageReader reader(key);
    const QImage image = reader.read();
    pictures_.insert(key, image);
    return image;
}

void PictureCache::clear() {
    pictures_.clear();
    diskReads_ = 0;
}

PictureButton::PictureButton(const QString& pictureFolder, const QString& idleFile, const QString& hoverFile,
                             const QString& pressedFile, const QString& label, QWidget* parent)
    : QAbstractButton(parent) {
    const QDir folder(pictureFolder);
    PictureCache& cache = PictureCache::instance();
    const auto load = [&](const QString& fileName) {
        // An empty file name gives a null image without touching the cache, so it neither reads
        // the disk nor counts as a read.
        return fileName.isEmpty() ? QImage() : cache.picture(folder.filePath(fileName));
    };
    idle_ = load(idleFile);
    hover_ = load(hoverFile);
    pressed_ = load(pressedFile);

    setText(label);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

PictureButton::State PictureButton::state() const {
    // Checked first, so a held button shows its pressed picture even while the pointer is over it.
    if (isDown()) {
        return State::Pressed;
    }
    // A button reached with Tab (where its window lets it take the focus) looks as under the pointer.
    return hovered_ || hasFocus() ? State::Hover : State::Idle;
}

QImage PictureButton::picture(State state) const {
    // With night tone on, the toned copies stand in for all three, so each fallback below goes to
    // the toned idle picture.
    const QImage& idle = nightTone_ ? nightIdle_ : idle_;
    const QImage& hover = nightTone_ ? nightHover_ : hover_;
    const QImage& pressed = nightTone_ ? nightPressed_ : pressed_;
    switch (state) {
        case State::Hover:
            return hover.isNull() ? idle : hover;
        case State::Pressed:
            return pressed.isNull() ? idle : pressed;
        case State::Idle:
            break;
    }
    return idle;
}

void PictureButton::setNightTone(bool on) {
    if (on == nightTone_) {
        return;
    }
    nightTone_ = on;
    // Toned only on the first switch to night. A button without an idle picture gets no toned
    // copies, and it draws its label face instead.
    if (on && nightIdle_.isNull() && !idle_.isNull()) {
        nightIdle_ = nightToned(idle_);
        nightHover_ = nightToned(hover_);
        nightPressed_ = nightToned(pressed_);
    }
    update();
}

QSize PictureButton::sizeHint() const {
    if (hasPicture()) {
        return idle_.size();
    }
    const QFontMetrics metrics = fontMetrics();
    // Label width plus 24 and font height plus 12; e.g. a 40-pixel label at 16-pixel height gives
    // 64 by 28.
    return {metrics.horizontalAdvance(text()) + 24, metrics.height() + 12};
}

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const State current = state();
    if (!hasPicture()) {
        paintLabelFace(painter, current);
        return;
    }
    if (!isEnabled()) {
        painter.setOpacity(0.45);
    }
    const QImage image = picture(current);
    // At its own size the picture is drawn unscaled; at any other size it is stretched to the
    // widget with smoothing.
    if (image.size() == size()) {
        painter.drawImage(0, 0, image);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), image);
    }
}

// The face drawn when the idle picture is missing: the label on a flat rounded face in the
// palette's colours, tinted on hover and darker while pressed.
void PictureButton::paintLabelFace(QPainter& painter, State current) const {
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by 1.5 so the 1-pixel pen, centred on the path, stays inside the widget.
    const QRectF face = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    QPainterPath path;
    path.addRoundedRect(face, 4, 4);
    QColor tint = palette().color(QPalette::Highlight);
    QColor edge = palette().color(QPalette::Mid);
    int shift = 0;
    switch (current) {
        case State::Idle:
            tint.setAlpha(0);
            edge.setAlpha(90);
            break;
        case State::Hover:
            tint.setAlpha(45);
            edge = palette().color(QPalette::Highlight);
            break;
        case State::Pressed:
            tint.setAlpha(90);
            edge = palette().color(QPalette::Highlight).darker(120);
            shift = 1;
            break;
    }
    painter.fillPath(path, tint);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(path);

    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    painter.setPen(palette().color(group, QPalette::ButtonText));
    // Pressed moves the label 1 pixel right and down; text wider than the box is elided at the
    // right.
    const QRect textBox = rect().adjusted(4, 0, -4, 0).translated(shift, shift);
    painter.drawText(textBox, Qt::AlignCenter,
                     fontMetrics().elidedText(text(), Qt::ElideRight, textBox.width()));
}

void PictureButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    // Repaints so the hover picture, which state() picks through hovered_, shows at once.
    update();
    QAbstractButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// A button hidden under the pointer (show answers swapped for hide answers) gets no leave event;
// it must not come back in its hover picture.
void PictureButton::hideEvent(QHideEvent* event) {
    hovered_ = false;
    QAbstractButton::hideEvent(event);
}

}  // namespace quorvex

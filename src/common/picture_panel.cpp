/*
 * Paints a background picture, read through the shared picture cache when the panel is built,
 * stretched over the whole panel. The first switch to night tone makes a dark-toned copy. With a
 * null picture the panel paints as a plain widget.
 */
#include "common/picture_panel.h"

#include <QPainter>

#include "common/picture_button.h"
#include "common/picture_tone.h"

namespace quorvex {

PicturePanel::PicturePanel(const QString& picturePath, QWidget* parent)
    : QWidget(parent), picture_(PictureCache::instance().picture(picturePath)) {}

void PicturePanel::paintEvent(QPaintEvent* event) {
    if (picture_.isNull()) {
        QWidget::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.drawImage(rect(), nightTone_ ? nightPicture_ : picture_);
}

void PicturePanel::setNightTone(bool on) {
    if (on == nightTone_) {
        return;
    }
    nightTone_ = on;
    if (on && nightPicture_.isNull()) {
        nightPicture_ = nightToned(picture_);
    }
    update();
}

}  // namespace quorvex

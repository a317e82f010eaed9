#include "common/picture_panel.h"

#include <QPainter>

#include "common/picture_button.h"

namespace quorvex {

PicturePanel::PicturePanel(const QString& picturePath, QWidget* parent)
    : QWidget(parent), picture_(PictureCache::instance().picture(picturePath)) {}

void PicturePanel::paintEvent(QPaintEvent* event) {
    if (picture_.isNull()) {
        QWidget::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.drawImage(rect(), picture_);
}

}  // namespace quorvex

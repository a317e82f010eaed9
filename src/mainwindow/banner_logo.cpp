/*
 * Draws the banner picture at the widget's left, centred vertically, and crops it to its first
 * kEmblemWidth columns whenever the widget is narrower than the picture. The preferred size is the
 * whole picture; the minimum is the emblem width at the picture's height.
 */
#include "mainwindow/banner_logo.h"

#include <QPainter>
#include <algorithm>

namespace quorvex::mainwindow {

namespace {

const QString kLogoText = QStringLiteral("Quorvex 卫生专业技术资格考试 · 中级");

}  // namespace

BannerLogo::BannerLogo(const QImage& picture, QWidget* parent) : QWidget(parent), picture_(picture) {
    setObjectName(QStringLiteral("bannerLogo"));
    setToolTip(kLogoText);
    setAccessibleName(kLogoText);
    // The fixed vertical policy holds the height at the size hint, the picture's height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

bool BannerLogo::showsWholeLogo() const {
    return width() >= picture_.width();
}

QSize BannerLogo::sizeHint() const {
    return picture_.size();
}

QSize BannerLogo::minimumSizeHint() const {
    // A picture narrower than 60 is not given more width than it has.
    return {std::min(kEmblemWidth, picture_.width()), picture_.height()};
}

void BannerLogo::paintEvent(QPaintEvent* /*event*/) {
    if (picture_.isNull()) {
        return;
    }
    QPainter painter(this);
    // This is negative when the widget is shorter than the picture. For example, a height of 50
    // and a picture 60 high give -5, clipping 5 rows at the top and 5 at the bottom.
    const int top = (height() - picture_.height()) / 2;
    const QRect shown = showsWholeLogo() ? picture_.rect() : QRect(0, 0, kEmblemWidth, picture_.height());
    painter.drawImage(QPoint(0, top), picture_, shown);
}

}  // namespace quorvex::mainwindow

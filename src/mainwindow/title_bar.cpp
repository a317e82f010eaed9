/*
 * Draws the frameless window's title bar and turns left-button gestures on it into window actions.
 * The background is the cached title picture, or a teal vertical gradient when the cache returns a
 * null image. A left press records its position in `pressPosition_` and sets `pressed_`. A later
 * move with the button held past the drag distance emits systemMoveRequested and hands the move to
 * the window system, and a release clears the pending drag. A left double click emits
 * doubleClicked, and the minimize, maximize, restore and close picture buttons sit at the right
 * end.
 */
#include "title_bar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "common/picture_button.h"

namespace quorvex::mainwindow {

namespace {

// Builds the three picture names from one stem with the suffixes -1, -2 and -3. For example,
// "MinBtn" gives MinBtn-1.bmp, MinBtn-2.bmp and MinBtn-3.bmp. The tooltip is passed to the button
// and also set on the widget.
PictureButton* windowButton(const QString& pictureFolder, const QString& stem, const QString& objectName,
                            const QString& toolTip, QWidget* parent) {
    auto* button =
        new PictureButton(pictureFolder, stem + QStringLiteral("-1.bmp"), stem + QStringLiteral("-2.bmp"),
                          stem + QStringLiteral("-3.bmp"), toolTip, parent);
    button->setObjectName(objectName);
    button->setToolTip(toolTip);
    return button;
}

// False when the top-level window has no native handle yet or the window system declines the move;
// the caller then passes the event on to QWidget.
bool startMove(QWidget* widget) {
    QWindow* handle = widget->window()->windowHandle();
    return handle != nullptr && handle->startSystemMove();
}

}  // namespace

TitleBar::TitleBar(const QString& pictureFolder, QWidget* parent)
    : QWidget(parent),
      background_(PictureCache::instance().picture(pictureFolder + QStringLiteral("title-bar.png"))) {
    setObjectName(QStringLiteral("titleBar"));
    // The background picture is stretched to the widget's rect, so its height follows this fixed
    // value.
    setFixedHeight(25);

    titleLabel_ = new QLabel(this);
    titleLabel_->setObjectName(QStringLiteral("titleLabel"));
    titleLabel_->setTextFormat(Qt::PlainText);  // the title names the bank's subject
    minimizeButton_ = windowButton(pictureFolder, QStringLiteral("MinBtn"), QStringLiteral("minimizeButton"),
                                   QStringLiteral("最小化"), this);
    maximizeButton_ = windowButton(pictureFolder, QStringLiteral("MaxBtn"), QStringLiteral("maximizeButton"),
                                   QStringLiteral("最大化"), this);
    restoreButton_ = windowButton(pictureFolder, QStringLiteral("resBtn"),
                                  QStringLiteral("windowRestoreButton"), QStringLiteral("还原"), this);
    closeButton_ = windowButton(pictureFolder, QStringLiteral("CloseBtn"), QStringLiteral("closeButton"),
                                QStringLiteral("关闭"), this);
    // Only maximize shows at first; restore occupies the slot beside it in the layout when shown.
    restoreButton_->hide();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 3, 0);
    layout->setSpacing(1);
    layout->addWidget(titleLabel_);
    // The stretch pushes all four buttons to the right edge.
    layout->addStretch(1);
    layout->addWidget(minimizeButton_);
    layout->addWidget(maximizeButton_);
    layout->addWidget(restoreButton_);
    layout->addWidget(closeButton_);
}

void TitleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!background_.isNull()) {
        painter.drawImage(rect(), background_);
        return;
    }
    // Top to bottom over the bar's current height, so the gradient rescales on resize.
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0.0, QColor(0x13, 0x9a, 0xa3));
    gradient.setColorAt(1.0, QColor(0x00, 0x74, 0x7c));
    painter.fillRect(rect(), gradient);
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Accepting the press keeps it from reaching the parent window; the move is only started
        // later, in mouseMoveEvent.
        pressed_ = true;
        pressPosition_ = event->position().toPoint();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TitleBar::mouseMoveEvent(QMouseEvent* event) {
    // A drag that began on the title label (which passes the press on) moves the window too.
    if (pressed_ && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - pressPosition_).manhattanLength() >=
            QApplication::startDragDistance()) {
        // Cleared before emitting, so further moves of the same drag never ask again. With a drag
        // distance of 10, a pointer going from (5,5) to (12,9) travels 7+4 = 11 and starts the
        // move.
        pressed_ = false;
        emit systemMoveRequested();
        if (startMove(this)) {
            event->accept();
            return;
        }
    }
    QWidget::mouseMoveEvent(event);
}

void TitleBar::mouseReleaseEvent(QMouseEvent* event) {
    // A move with the button held after this release cannot start a window move without a new
    // press.
    pressed_ = false;
    QWidget::mouseReleaseEvent(event);
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
    // Only the left button emits; the base handler still runs for every button.
    if (event->button() == Qt::LeftButton) {
        emit doubleClicked();
    }
    QWidget::mouseDoubleClickEvent(event);
}

}  // namespace quorvex::mainwindow

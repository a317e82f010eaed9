#include "palette_square.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace quorvex::examroom {

PaletteSquare::PaletteSquare(const QString& name, const QString& caption, QWidget* parent)
    : QLabel(caption, parent) {
    setObjectName(name);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(kFrameWidth);
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    setColour(ButtonColour::Face);
}

int PaletteSquare::widthFor(const QString& caption, const QFont& font) {
    return QFontMetrics(font).horizontalAdvance(caption) + 2 * (kFrameWidth + kSidePadding);
}

QColor PaletteSquare::colourOf(ButtonColour colour) {
    switch (colour) {
        case ButtonColour::Face:
            return QApplication::palette().color(QPalette::Button);
        case ButtonColour::Red:
            return QColor(Qt::red);
        case ButtonColour::Blue:
            return QColor(Qt::blue);
        case ButtonColour::ActiveBorder:
            break;
    }
    return QColor(0xb4, 0xb4, 0xb4);  // the classic active window border
}

void PaletteSquare::setColour(ButtonColour colour) {
    colour_ = colour;
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colourOf(colour));
    const bool dark = colour == ButtonColour::Red || colour == ButtonColour::Blue;
    // The face colour is the windows' button colour, dark under night mode: its text is theirs too.
    const QColor text = colour == ButtonColour::Face ? QApplication::palette().color(QPalette::ButtonText)
                                                     : QColor(Qt::black);
    colours.setColor(QPalette::WindowText, dark ? QColor(Qt::white) : text);
    setPalette(colours);
}

void PaletteSquare::setMarked(bool marked) {
    if (marked_ != marked) {
        marked_ = marked;
        update();
    }
}

void PaletteSquare::setLocked(bool locked) {
    if (locked_ != locked) {
        locked_ = locked;
        // The caption right of the lock: against the right edge, where the room kept for the lock leaves it
        // clear.
        setAlignment(locked ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
        setIndent(locked ? kSidePadding : -1);
        setToolTip(locked ? QStringLiteral("已锁定：案例分析题的提问离开后不能返回") : QString());
        update();
    }
}

void PaletteSquare::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (locked_) {
        // A small padlock edged in white, in the room kept left of the caption: a shackle over a dark body.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, false);
        const QColor dark(0x30, 0x30, 0x30);
        const int left = kFrameWidth + 1;
        const int middle = height() / 2;
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(dark);
        painter.drawRect(left, middle - 1, 6, 5);
        painter.setPen(QPen(dark, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(left + 1, middle - 4, 4, 3);
    }
    if (!marked_) {
        return;
    }
    // A yellow triangle edged in black, inside the frame: seen on the face colour, red and blue alike.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int right = width() - kFrameWidth - 1;
    const int top = kFrameWidth;
    const QPolygon corner(
        {QPoint(right - kMarkSize, top), QPoint(right, top), QPoint(right, top + kMarkSize)});
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(Qt::yellow));
    painter.drawPolygon(corner);
}

QColor PaletteSquare::background() const {
    return palette().color(QPalette::Window);
}

void PaletteSquare::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT clicked(text());
    }
    QLabel::mouseReleaseEvent(event);
}

}  // namespace quorvex::examroom

#include "palette_square.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>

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
    colours.setColor(QPalette::WindowText, dark ? QColor(Qt::white) : QColor(Qt::black));
    setPalette(colours);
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

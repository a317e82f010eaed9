/*
 * Builds a fixed-size, frameless, always-on-top tool window. It has a cyan filled background and
 * one bold, centred label. placeOver positions it relative to another window's frame.
 */
#include "drawing_notice.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvex::examroom {

DrawingNotice::DrawingNotice(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("drawingNotice"));
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(Qt::cyan));  // aqua
    setPalette(colours);
    auto* text = new QLabel(QStringLiteral("您好！ 本系统正在进行智能抽题，请稍候......"), this);
    text->setObjectName(QStringLiteral("drawingNoticeText"));
    QFont font = text->font();
    font.setBold(true);
    font.setPixelSize(20);
    text->setFont(font);
    text->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
}

void DrawingNotice::placeOver(const QWidget& anchor) {
    // frameGeometry includes the anchor's title bar and border, so the offset counts from the
    // outer corner.
    move(anchor.frameGeometry().topLeft() + QPoint(165, 350));
}

}  // namespace quorvex::examroom

/*
 * Lists the exam room's bottom-bar pictures to be rendered: every entry of the button table gives
 * three files, one per state, sharing its label, icon painter and size, all for the button row
 * surface. The small drawing functions trace each icon with the painter's current pen and brush;
 * the caller sets them up and scales the painter. Nothing is drawn here; the returned list only
 * describes each file.
 */
#include "artwork_exam_room.h"

#include <QPainter>
#include <QPainterPath>

namespace quorvex::artwork {

namespace {

void arrowLeft(QPainter& painter) {
    painter.drawLine(QPointF(20.5, 12), QPointF(4.5, 12));
    painter.drawLine(QPointF(4.5, 12), QPointF(11, 5.5));
    painter.drawLine(QPointF(4.5, 12), QPointF(11, 18.5));
}

void arrowRight(QPainter& painter) {
    painter.drawLine(QPointF(3.5, 12), QPointF(19.5, 12));
    painter.drawLine(QPointF(19.5, 12), QPointF(13, 5.5));
    painter.drawLine(QPointF(19.5, 12), QPointF(13, 18.5));
}

void calculator(QPainter& painter) {
    painter.drawRoundedRect(QRectF(4.5, 2.5, 15, 19), 2, 2);
    painter.drawRect(QRectF(7.5, 5.5, 9, 4));
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Six keys as single points, three columns 4 units apart in two rows, under the
            // display rectangle.
            painter.drawPoint(QPointF(8 + column * 4, 13.5 + row * 4));
        }
    }
}

void paperHandIn(QPainter& painter) {
    QPainterPath sheet;
    sheet.moveTo(14.5, 2.5);
    sheet.lineTo(5.5, 2.5);
    sheet.lineTo(5.5, 21.5);
    sheet.lineTo(18.5, 21.5);
    sheet.lineTo(18.5, 6.5);
    sheet.closeSubpath();
    painter.drawPath(sheet);
    painter.drawLine(QPointF(8.5, 13), QPointF(11, 16));
    painter.drawLine(QPointF(11, 16), QPointF(16, 9.5));
}

void barChart(QPainter& painter) {
    painter.drawLine(QPointF(3.5, 20.5), QPointF(20.5, 20.5));
    painter.drawRect(QRectF(5.5, 12.5, 3, 8));
    painter.drawRect(QRectF(10.5, 6.5, 3, 14));
    painter.drawRect(QRectF(15.5, 9.5, 3, 11));
}

void flag(QPainter& painter) {
    painter.drawLine(QPointF(6.5, 2.5), QPointF(6.5, 21.5));
    QPainterPath pennant;
    pennant.moveTo(6.5, 3.5);
    pennant.lineTo(19.5, 8.5);
    pennant.lineTo(6.5, 13.5);
    pennant.closeSubpath();
    painter.drawPath(pennant);
}

void bookAdd(QPainter& painter) {
    painter.drawRect(QRectF(3.5, 3.5, 12, 17));
    painter.drawLine(QPointF(6.5, 8.5), QPointF(12.5, 8.5));
    painter.drawLine(QPointF(6.5, 12.5), QPointF(10.5, 12.5));
    painter.drawLine(QPointF(18, 12.5), QPointF(18, 20.5));
    painter.drawLine(QPointF(14, 16.5), QPointF(22, 16.5));
}

struct ExamButton {
    const char* stem;   // file names stem + "-1.bmp" (idle), "-2.bmp" (hover), "-3.bmp" (pressed)
    const char* label;  // UTF-8
    IconPainter icon;
    // 113 for most buttons; the last entry, with its seven-character label, uses the wider 170.
    int width;
};

constexpr int kWidth = 113;
constexpr int kWideWidth = 170;
constexpr int kHeight = 45;

// The order of this table is the order of the returned files.
const ExamButton kButtons[] = {
    {"syt", "上一题", arrowLeft, kWidth},
    {"xyt", "下一题", arrowRight, kWidth},
    {"bj", "标 记", flag, kWidth},
    {"jsq", "计算器", calculator, kWidth},
    {"jj", "交 卷", paperHandIn, kWidth},
    {"kstj", "学习统计", barChart, kWidth},
    {"ctrk", "错题加入错题库", bookAdd, kWideWidth},
};

}  // namespace

std::vector<ArtworkFile> examRoomArtwork() {
    std::vector<ArtworkFile> files;
    // States are listed in the order of the file suffixes, so index i pairs suffix i + 1 with
    // states[i]: i = 1 gives "xyt-2.bmp" as Hover for the second button.
    const ButtonState states[] = {ButtonState::Idle, ButtonState::Hover, ButtonState::Pressed};
    for (const ExamButton& button : kButtons) {
        for (int i = 0; i < 3; ++i) {
            files.push_back({QString::fromLatin1(button.stem) + QStringLiteral("-%1.bmp").arg(i + 1),
                             QString::fromUtf8(button.label), button.icon, QSize(button.width, kHeight),
                             states[i], Surface::ButtonRow});
        }
    }
    // Seven buttons with three states each give 21 files.
    return files;
}

}  // namespace quorvex::artwork

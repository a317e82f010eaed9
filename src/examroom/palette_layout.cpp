/*
 * Computes the palette's rectangles. For each type in kPaperTypes order that has rows, it places a
 * heading and then that type's buttons in rows, recording the lowest bottom edge as the layout
 * height. The vertical position comes from three running values shared across types: line, base
 * and extra. A type's heading follows the line that its predecessor's last wrap left.
 */
#include "palette_layout.h"

#include <algorithm>

namespace quorvex::examroom {

namespace {

constexpr int kHeadingX = 30;
constexpr int kHeadingWidth = 200;
constexpr int kHeadingHeight = 23;
constexpr int kButtonHeight = 23;
constexpr int kButtonWidth = 28;
constexpr int kCaseButtonWidth = 30;
constexpr int kButtonPitch = 35;
constexpr int kButtonsPerLine = 6;
constexpr int kButtonGap = 5;  // between two buttons of a row when they are wider than usual
constexpr int kLeftMargin = 10;

}  // namespace

PaletteLayout layoutPalette(const QVector<PaperRow>& paper, const CaptionWidth& captionWidth,
                            int canvasWidth) {
    PaletteLayout layout;
    int line = 1;   // r
    int extra = 0;  // e
    int base = 40;  // b
    for (PaperType type : kPaperTypes) {
        const QString code = paperTypeCode(type);
        const bool present =
            std::any_of(paper.begin(), paper.end(), [&](const PaperRow& row) { return row.lx == code; });
        if (!present) {
            continue;
        }
        const QRect headingRect(kHeadingX, 25 * line + base + extra, kHeadingWidth, kHeadingHeight);
        layout.headings.append({type, paletteHeading(type), headingRect});
        layout.height = std::max(layout.height, headingRect.bottom() + 1);
        // Each heading moves every later row down by 50.
        base += 50;
        int column = 0;  // p
        int width = type == PaperType::Case ? kCaseButtonWidth : kButtonWidth;
        // captionWidth can only widen the buttons, never make them narrower than the default.
        if (captionWidth) {
            for (const PaperRow& row : paper) {
                if (row.lx == code) {
                    width = std::max(width, captionWidth(row.tid));
                }
            }
        }
        // A pitch of at least 35 is kept; wider buttons keep a 5-pixel gap instead.
        const int pitch = std::max(kButtonPitch, width + kButtonGap);
        // With width 28, (230-10-28)/35+1 = 6. With width 50, the pitch is 55 and (230-10-50)/55+1
        // = 4. At least one button always fits per line.
        const int perLine = std::clamp((canvasWidth - kLeftMargin - width) / pitch + 1, 1, kButtonsPerLine);
        for (const PaperRow& row : paper) {
            if (row.lx != code) {
                continue;
            }
            const QRect rect(pitch * column + kLeftMargin, 25 * line + extra + base - 30, width,
                             kButtonHeight);
            layout.buttons.append({paletteButtonName(row.tid), row.tid, rect});
            layout.height = std::max(layout.height, rect.bottom() + 1);
            // On a full line the column resets, extra grows by 5 and line advances. A partly
            // filled last line leaves line unchanged, so an 8-row type puts the next heading at
            // 25*2 + 90 + 5 = 145.
            if (column == perLine - 1) {
                column = 0;
                extra += 5;
                ++line;
            } else {
                ++column;
            }
        }
    }
    return layout;
}

}  // namespace quorvex::examroom

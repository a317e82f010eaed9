#pragma once

#include <QRect>
#include <QString>
#include <QVector>
#include <functional>

#include "examroom/paper.h"

namespace quorvex::examroom {

struct PaletteHeading {
    PaperType type;
    QString text;
    QRect rect;
};

struct PaletteButton {
    QString name;     // "a" + paper number, point as "f"
    QString caption;  // the paper number
    QRect rect;
};

struct PaletteLayout {
    QVector<PaletteHeading> headings;
    QVector<PaletteButton> buttons;  // paper order
    int height = 0;                  // bottom edge of the lowest piece
};

// The width in pixels a button needs to show a caption whole, frame included.
using CaptionWidth = std::function<int(const QString& caption)>;

// The width of the palette's canvas, inside the column beside the page.
inline constexpr int kPaletteCanvasWidth = 230;

// The palette of a drawn paper: for every type that has rows, a heading and one button per row of the
// paper (a1, a2 and a4 rows 28 pixels wide, case questions 30), six buttons a row. Built from the rows
// themselves, so every button is a paper question and carries its number. When a caption of a type needs
// more than that width (case numbers from 100.1 on), the buttons of that type are all made as wide as
// the widest needs, with as many a row as fit in `canvasWidth` (six at most).
PaletteLayout layoutPalette(const QVector<PaperRow>& paper, const CaptionWidth& captionWidth = {},
                            int canvasWidth = kPaletteCanvasWidth);

}  // namespace quorvex::examroom

#pragma once

#include <QRect>
#include <QString>
#include <QVector>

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

// The palette of a drawn paper: for every type that has rows, a heading and one button per row of the
// paper (a1, a2 and a4 rows 28 pixels wide, case questions 30), six buttons a row. Built from the rows
// themselves, so every button is a paper question and carries its number.
PaletteLayout layoutPalette(const QVector<PaperRow>& paper);

}  // namespace quorvex::examroom

#pragma once

#include <QColor>
#include <QPalette>
#include <QVector>

namespace quorvex::nightmode {

// The colours of night mode, in one place: the page's (question pages, score sheets, the help) and the
// windows' around it.
struct NightColours {
    // The page.
    QColor paper;           // around the sheet
    QColor sheet;           // behind the text
    QColor ink;             // body text
    QColor inkSoft;         // secondary text: notes, button captions, chapter paths
    QColor stem;            // question stems
    QColor accent;          // type headings, links, the blue of the page
    QColor accentSoft;      // behind type headings and table heads
    QColor accentLine;      // frames of lists and tables
    QColor answer;          // behind the answer and explanation
    QColor answerLine;      // the answer block's left rule
    QColor answerInk;       // the answer and explanation
    QColor wrongMark;       // the red of wrong stems and verdicts
    QColor rightMark;       // the green of right verdicts and key options
    QColor control;         // behind lists and page buttons
    QColor searchHit;       // behind a search match
    QColor evenRow;         // every other row of a score sheet
    QColor totalRow;        // the score sheet's last row
    QColor pictureBacking;  // behind question pictures, which are drawn for a light page
    // The windows.
    QColor window;  // window and dialog surfaces
    QColor windowText;
    QColor base;  // behind lists, trees and fields
    QColor button;
    QColor highlight;  // a selected item
    QColor highlightedText;
    QColor disabledText;
    QColor frame;        // the main window's border and title panel
    QColor frameText;    // titles on the frame
    QColor statusText;   // the status bar
    QColor roomSurface;  // the exam room's surfaces around the question (sky blue by day)
};

const NightColours& nightColours();

// A pair of colours that are seen one on the other, and the least contrast ratio they must keep.
struct ContrastPair {
    const char* what;
    QColor foreground;
    QColor background;
    double minimum;
};

// Body text: at least 7 to 1; the red and blue marks and the large or bold captions: at least 4.5.
constexpr double kBodyTextContrast = 7.0;
constexpr double kMarkContrast = 4.5;

// Every pair of night mode's colours that carries text or a mark.
QVector<ContrastPair> contrastPairs(const NightColours& colours);

// The windows' palette in night mode.
QPalette nightPalette(const NightColours& colours);
// A palette whose windows are dark (night mode's, or a dark desktop's): windows that paint colours of
// their own choose dark ones.
bool isDarkPalette(const QPalette& palette);

}  // namespace quorvex::nightmode

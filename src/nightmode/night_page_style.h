#pragma once

#include <QString>

#include "nightmode/night_colours.h"

namespace quorvex::nightmode {

// The style sheet night mode lays over every page of the program (question pages, score sheets, the
// help), after the page's own: the page's colour names get the night colours, and what a page colours
// by hand (the red of wrong stems set on the element, white buttons and tables) is coloured again.
// Question pictures are not inverted: they keep their colours on a light backing.
QString nightPageStyleSheet(const NightColours& colours);

// The main window's chrome in night mode: its frame, the chapter tree and the status bar, after the
// window's own style sheet.
QString nightChromeStyleSheet(const NightColours& colours);

}  // namespace quorvex::nightmode

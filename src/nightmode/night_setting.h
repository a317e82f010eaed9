#pragma once

#include <QString>

namespace quorvex::nightmode {

// Night mode is kept in the window's own settings file (Data/window.ini), beside the window's size and
// the text size: it is the machine's display, not the candidate's data. Only "true" turns it on; a
// missing, unreadable or damaged item reads as off.
bool readNightMode(const QString& settingsPath);
// Writes the item and leaves the file's other items as they are; false when the file could not be
// written.
bool writeNightMode(const QString& settingsPath, bool on);

}  // namespace quorvex::nightmode

#pragma once

#include "banktext/markup_rules.h"

#include <QString>

namespace quorvex::banktext {

// Question pictures lie in the program folder under the names the bank gives them, and the page shows
// them as <img src="./NAME">. A name must be relative and clean ("tp/a.png", not "./tp/a.png",
// "tp//a.png" or "../a.png"), hold no character that an address or the page reads differently (quotes,
// <, >, &, \, ?, #, %, :, control characters), end in .png, .jpg, .jpeg, .gif or .bmp, and not lie in
// Data/ (the database) or help/.
MarkupProblem picturePathProblem(const QString& name);

// How closely a picture file is looked at.
enum class PictureCheck {
    Name,    // the name alone, not the file (a bank looked at away from its pictures)
    Header,  // its first bytes and the size its header gives (fast: every start)
    Decode,  // decoded whole (a new bank, a restore, the bank tool)
};

// Why the file cannot be shown as a question picture; empty when it can. Its bytes must be a PNG, JPEG,
// GIF or BMP picture that the image reader reads, whatever its name says: an SVG picture (which may
// carry scripts) or a page saved as .png is refused.
MarkupProblem pictureBytesProblem(const QString& filePath, PictureCheck how);

}  // namespace quorvex::banktext

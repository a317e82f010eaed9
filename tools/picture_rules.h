#pragma once

#include <QString>

namespace quorvex::tools {

// Question pictures are copied into the program folder under the names the bank gives them, and the page
// shows them as <img src="./NAME">. These rules keep a name inside its folder, clear of the program's own
// files, and one the page reads as that file.

// Why name cannot be a picture name of a bank; empty when it can. The name must be relative and clean
// ("tp/a.png", not "./tp/a.png", "tp//a.png" or "../a.png"), hold no character that an address or the page
// reads differently (quotes, <, >, &, \, ?, #, %, :, control characters), end in .png, .jpg, .jpeg, .gif or
// .bmp, and not fall on the program's own files: Data/ (the database), help/, and the button pictures of tp/.
QString pictureNameProblem(const QString& name);

// Why the picture file name under folder cannot be used; empty when it can. The name must pass
// pictureNameProblem, the file must exist as a regular file that stays inside folder once links are
// followed, and its bytes must be a PNG, JPEG, GIF or BMP picture that the image reader decodes
// (an SVG picture, which may carry scripts, or a page named .png is refused).
QString pictureFileProblem(const QString& folder, const QString& name);

}  // namespace quorvex::tools

#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <vector>

namespace quorvex::artwork {

// A picture drawn by a function of its own rather than from the button table: the sign-in and
// candidate screens of the exam hall (background, panels, tiles, picture buttons).
struct DrawnPicture {
    QString fileName;
    QSize size;
    QImage (*draw)(const DrawnPicture& picture);
    int state = 0;        // picture buttons: 0 idle, 1 hover, 2 pressed
    const char* label{};  // UTF-8, the words on a picture button
};

const std::vector<DrawnPicture>& examHallPictures();

}  // namespace quorvex::artwork

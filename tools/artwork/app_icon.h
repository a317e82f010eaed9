#pragma once

#include <QImage>
#include <QList>

namespace quorvex::artwork {

// The sizes of the program's icon in the desktop's icon theme.
inline const QList<int> kAppIconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

// The program's icon, square, `size` pixels, transparent around a rounded tile: an answer sheet with
// a tick and the health cross.
QImage renderAppIcon(int size);

}  // namespace quorvex::artwork

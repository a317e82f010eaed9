#pragma once

#include <vector>

#include "artwork_table.h"

namespace quorvex::artwork {

// The picture buttons of the exam room's bottom bar (previous, next, calculator, hand in), 113 x 45,
// idle, hover and pressed.
std::vector<ArtworkFile> examRoomArtwork();

}  // namespace quorvex::artwork

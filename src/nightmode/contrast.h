#pragma once

#include <QColor>

namespace quorvex::nightmode {

// Relative luminance of a colour (sRGB, alpha ignored): 0 for black, 1 for white.
double relativeLuminance(const QColor& colour);
// How far apart two colours are to the eye: (lighter + 0.05) / (darker + 0.05), from 1 (the same) to 21
// (black on white). Body text wants at least 7, large text and marks at least 4.5.
double contrastRatio(const QColor& first, const QColor& second);

}  // namespace quorvex::nightmode

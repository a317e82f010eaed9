/*
 * Measures how far apart two colours stand to the eye. Each sRGB channel is made linear, the three
 * channels are weighted into one luminance, and two luminances give the contrast ratio.
 */
#include "nightmode/contrast.h"

#include <algorithm>
#include <cmath>

namespace quorvex::nightmode {

namespace {

// One sRGB channel (0..1) on the linear scale light adds up on.
double linearChannel(double value) {
    // Below 0.04045 the curve is a straight line; above it the power curve applies, e.g. 0.5
    // becomes (0.555 / 1.055)^2.4 ≈ 0.214.
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

}  // namespace

double relativeLuminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * linearChannel(rgb.redF()) + 0.7152 * linearChannel(rgb.greenF()) +
           0.0722 * linearChannel(rgb.blueF());
}

double contrastRatio(const QColor& first, const QColor& second) {
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    // Luminance 1.0 for white against 0.0 for black gives 1.05 / 0.05 = 21. The +0.05 keeps pure
    // black from dividing by zero.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

}  // namespace quorvex::nightmode

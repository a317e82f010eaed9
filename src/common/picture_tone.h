#pragma once

#include <QImage>

namespace quorvex {

// The picture for a dark window: each pixel's lightness turned over (a light face becomes dark, dark ink
// light) into a band that keeps the darkest face off pure black and the brightest ink off pure white;
// hue, saturation and alpha stay, so a coloured mark keeps its colour. Button pictures drawn for a light
// bar read this way on a dark one.
QImage nightToned(const QImage& picture);

}  // namespace quorvex

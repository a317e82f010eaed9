/*
 * Converts a copy to 32-bit ARGB so each scan line can be read as QRgb values, then rewrites each
 * pixel's HSL lightness in place.
 */
#include "common/picture_tone.h"

#include <QColor>

namespace quorvex {

namespace {

// The band the turned lightness falls in (0 to 1): white becomes kDarkest, black kLightest.
constexpr float kDarkest = 0.13F;
constexpr float kLightest = 0.90F;

}  // namespace

QImage nightToned(const QImage& picture) {
    if (picture.isNull()) {
        return picture;
    }
    QImage toned = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < toned.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(toned.scanLine(y));
        for (int x = 0; x < toned.width(); ++x) {
            const QColor colour = QColor::fromRgba(line[x]);
            float hue = 0;
            float saturation = 0;
            float lightness = 0;
            float alpha = 0;
            colour.getHslF(&hue, &saturation, &lightness, &alpha);
            // Lightness is reversed into the band: 1 (white) gives 0.13, 0 (black) gives 0.90, and
            // 0.5 gives 0.13 + 0.5 × 0.77 = 0.515.
            const float turned = kDarkest + (1.0F - lightness) * (kLightest - kDarkest);
            line[x] = QColor::fromHslF(hue, saturation, turned, alpha).rgba();
        }
    }
    return toned;
}

}  // namespace quorvex

/*
 * Keeps the main window's layout in an INI file through QSettings and fits a stored window
 * rectangle to the screens available now. integerIn and rectangleOf each parse one key, so a bad
 * item leaves only its own field unset. Writing first removes the five layout keys and then sets
 * only the items present, so an unset item disappears from the file while other keys stay.
 * placeOnScreens does not touch the file: it is given the screens' available areas and uses the
 * first screen where the title strip can be grabbed.
 */
#include "windowlayout/remembered_layout.h"

#include <QSettings>
#include <QStringList>

namespace quorvex::windowlayout {

namespace {

const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kMaximizedKey = QStringLiteral("window/maximized");
const QString kPaneWidthKey = QStringLiteral("window/paneWidth");
const QString kTextStepKey = QStringLiteral("page/textSizeStep");
const QString kTextPixelsKey = QStringLiteral("page/textPixels");

// The largest window side believed: beyond it the value is damage, not a screen.
constexpr int kMaxSide = 16384;
// How much of the title strip must lie on a screen to be grabbed with the mouse.
constexpr int kGrabWidth = 120;
constexpr int kGrabHeight = 24;

// The value is read as text and trimmed, so " 300 " reads as 300. A missing key gives an empty
// string, toInt fails and the item stays unset. Both bounds are inclusive: with 180..1200, 180 is
// kept and 1201 is dropped.
std::optional<int> integerIn(const QSettings& settings, const QString& key, int lowest, int highest) {
    bool ok = false;
    const int value = settings.value(key).toString().trimmed().toInt(&ok);
    if (!ok || value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

// Expects "x,y,w,h", for example "100, 50,800,600" gives QRect(100, 50, 800, 600). One part out of
// ±16384, or a width or height of zero or less, rejects the whole rectangle.
std::optional<QRect> rectangleOf(const QSettings& settings, const QString& key) {
    const QStringList parts = settings.value(key).toString().split(u',');
    if (parts.size() != 4) {
        return std::nullopt;
    }
    int numbers[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        bool ok = false;
        numbers[k] = parts.at(k).trimmed().toInt(&ok);
        if (!ok || numbers[k] < -kMaxSide || numbers[k] > kMaxSide) {
            return std::nullopt;
        }
    }
    if (numbers[2] <= 0 || numbers[3] <= 0) {
        return std::nullopt;
    }
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

}  // namespace

RememberedLayout readRememberedLayout(const QString& path) {
    const QSettings settings(path, QSettings::IniFormat);
    RememberedLayout layout;
    if (settings.status() != QSettings::NoError) {
        return layout;
    }
    layout.normalGeometry = rectangleOf(settings, kGeometryKey);
    // Only the exact text "true" after trimming counts as maximized; a missing key or any other
    // text reads as false.
    layout.maximized = settings.value(kMaximizedKey).toString().trimmed() == QLatin1String("true");
    layout.paneWidth = integerIn(settings, kPaneWidthKey, kMinPaneWidth, kMaxPaneWidth);
    layout.textSizeStep = integerIn(settings, kTextStepKey, kMinTextStep, kMaxTextStep);
    layout.textPixels = integerIn(settings, kTextPixelsKey, kMinTextPixels, kMaxTextPixels);
    return layout;
}

bool writeRememberedLayout(const QString& path, const RememberedLayout& layout) {
    QSettings settings(path, QSettings::IniFormat);
    // Only the layout's own items are replaced: the file keeps other display settings (night mode).
    for (const QString& key : {kGeometryKey, kMaximizedKey, kPaneWidthKey, kTextStepKey, kTextPixelsKey}) {
        settings.remove(key);
    }
    if (layout.normalGeometry) {
        const QRect& r = *layout.normalGeometry;
        settings.setValue(kGeometryKey,
                          QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
    }
    // maximized is written even when false, so its key is always back in the file after a write.
    settings.setValue(kMaximizedKey, layout.maximized ? QStringLiteral("true") : QStringLiteral("false"));
    if (layout.paneWidth) {
        settings.setValue(kPaneWidthKey, *layout.paneWidth);
    }
    if (layout.textSizeStep) {
        settings.setValue(kTextStepKey, *layout.textSizeStep);
    }
    if (layout.textPixels) {
        settings.setValue(kTextPixelsKey, *layout.textPixels);
    }
    settings.sync();
    // The status is checked after sync, so a failure to flush the file is reported as false.
    return settings.status() == QSettings::NoError;
}

std::optional<QRect> placeOnScreens(const QRect& stored, const QList<QRect>& screens, const QSize& minimum) {
    if (stored.width() < minimum.width() || stored.height() < minimum.height()) {
        return std::nullopt;
    }
    // Only the top kGrabHeight pixels of the window, at its full width, are tested against each
    // screen.
    const QRect titleStrip(stored.x(), stored.y(), stored.width(), kGrabHeight);
    for (const QRect& screen : screens) {
        const QRect onScreen = titleStrip.intersected(screen);
        // Example: a strip from x=1800 that is 400 wide, on a screen spanning 0 to 1919, overlaps
        // it by 1920 - 1800 = 120 pixels, which is just enough.
        if (onScreen.width() < kGrabWidth || onScreen.height() < kGrabHeight) {
            continue;
        }
        QRect placed = stored;
        // right() is left + width - 1, hence the + 1. Example: on a screen 0 to 1919, a window 800
        // wide at left 1500 is moved to left 1120 so that its right edge ends at 1919.
        placed.setWidth(qMin(placed.width(), screen.width()));
        placed.setHeight(qMin(placed.height(), screen.height()));
        // Kept inside the screen where it was shrunk, so that no edge is out of reach.
        placed.moveLeft(qBound(screen.left(), placed.left(), screen.right() + 1 - placed.width()));
        placed.moveTop(qBound(screen.top(), placed.top(), screen.bottom() + 1 - placed.height()));
        return placed;
    }
    return std::nullopt;
}

}  // namespace quorvex::windowlayout

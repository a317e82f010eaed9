#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <optional>

namespace quorvex::windowlayout {

// What the main window keeps between runs in its own small settings file beside the bank (the window is
// the machine's, not the candidate's data: a backup does not carry it). Each item is read on its own; an
// item missing, unreadable or out of range is left unset and the window's default stands for it.
struct RememberedLayout {
    std::optional<QRect> normalGeometry;  // the window when not maximized
    bool maximized = false;
    std::optional<int> paneWidth;  // the chapter tree's pane
    // The page's text size: the size buttons' step and the body's size in pixels that step gave.
    std::optional<int> textSizeStep;
    std::optional<int> textPixels;
};

// Ranges accepted when reading (the size buttons go from step 0 to 11, 13 to 25 pixels).
constexpr int kMinTextStep = 0;
constexpr int kMaxTextStep = 11;
constexpr int kMinTextPixels = 12;
constexpr int kMaxTextPixels = 25;
constexpr int kMinPaneWidth = 180;
constexpr int kMaxPaneWidth = 1200;

// `path`: the settings file (INI). A missing or damaged file reads as all unset.
RememberedLayout readRememberedLayout(const QString& path);
// Writes every item that is set and removes the layout's items that are not, leaving the file's other
// items; returns false when the file could not be written.
bool writeRememberedLayout(const QString& path, const RememberedLayout& layout);

// The stored window rectangle where it can be shown now: kept when its top strip (where the title bar is)
// lies enough on one of `screens` (their available areas) to be grabbed, shrunk to fit that screen;
// nothing when it lies off every screen (a monitor since unplugged) or is smaller than `minimum`.
std::optional<QRect> placeOnScreens(const QRect& stored, const QList<QRect>& screens, const QSize& minimum);

}  // namespace quorvex::windowlayout

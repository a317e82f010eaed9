#pragma once

class QWidget;

namespace quorvex::shortcuts {

// Gives `window` the shortcuts of actionShortcuts(): one per key, clicking the first of the key's buttons
// (children of `window` found by object name) that is shown and enabled, and puts each key in its
// buttons' tool tips. The keys work only while `window` is the active window, so none fires while a
// dialog is open over it or another window of the program has the focus.
void installShortcutKeys(QWidget& window);

}  // namespace quorvex::shortcuts

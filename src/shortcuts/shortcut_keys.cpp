/*
 * Turns the key table into QShortcut objects on a window and keeps each key visible in its
 * buttons' tool tips. installShortcutKeys looks up each entry's buttons by object name and
 * attaches a ToolTipKey to every button it finds. It then creates one window-context shortcut per
 * key, plus a second key for two entries, whose handler clicks the first shown, enabled button of
 * that entry. Buttons that are not yet children of the window when it runs are skipped without
 * error, so it must be called after they exist.
 */
#include "shortcuts/shortcut_keys.h"

#include <QAbstractButton>
#include <QEvent>
#include <QShortcut>
#include <QWidget>

#include "shortcuts/action_shortcuts.h"

namespace quorvex::shortcuts {

namespace {

// Ctrl+Enter on the number pad and Ctrl++ (Shift on most keyboards) do what their main keys do.
QKeySequence alternativeTo(const QKeySequence& keys) {
    // The whole sequence is compared, so only these two keys get an alternative. Any other key
    // gets an empty sequence, which the caller checks with isEmpty.
    if (keys == QKeySequence(Qt::CTRL | Qt::Key_Return)) {
        // The number pad's Enter arrives as Key_Enter with KeypadModifier, a different combination
        // from Ctrl+Return, so it needs its own shortcut.
        return QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Enter));
    }
    if (keys == QKeySequence(Qt::CTRL | Qt::Key_Equal)) {
        return QKeySequence(Qt::CTRL | Qt::Key_Plus);
    }
    return {};
}

// Keeps the key at the end of a button's tool tip when the button's owner changes the tip (a count on it,
// say): every new tip gets the key again.
class ToolTipKey : public QObject {
  public:
    // The button is the parent, so the filter is deleted with it. The suffix is worked out once,
    // as in "（Ctrl+B）".
    ToolTipKey(QAbstractButton& button, const QKeySequence& keys)
        : QObject(&button), suffix_(toolTipWithShortcut(QString(), keys)) {
        button.installEventFilter(this);
        keep(button);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTipChange) {
            // The filter is installed only on the button passed to the constructor, so watched is
            // that button.
            keep(*static_cast<QAbstractButton*>(watched));
        }
        // The event is passed on, not consumed, so the tool tip change still takes effect.
        return QObject::eventFilter(watched, event);
    }

  private:
    void keep(QAbstractButton& button) {
        // setToolTip below raises another ToolTipChange, and this check ends that loop because the
        // second pass finds the suffix already there. An empty tip becomes just "（Ctrl+B）".
        if (!button.toolTip().endsWith(suffix_)) {
            button.setToolTip(button.toolTip() + suffix_);
        }
    }
    QString suffix_;
};

}  // namespace

void installShortcutKeys(QWidget& window) {
    for (const ActionShortcut& entry : actionShortcuts()) {
        QList<QAbstractButton*> buttons;
        for (const QString& name : entry.buttonNames) {
            // A name with no matching button is skipped, so a button missing from this window
            // drops out of the entry.
            if (auto* button = window.findChild<QAbstractButton*>(name)) {
                buttons.append(button);
                new ToolTipKey(*button, entry.keys);
            }
        }
        // An entry none of whose buttons exist gets no shortcut at all.
        if (buttons.isEmpty()) {
            continue;
        }
        // The list is captured by value and tried in the table's order: Ctrl+D clicks
        // showAnswersButton while it is shown and enabled, and otherwise hideAnswersButton.
        const auto press = [buttons] {
            for (QAbstractButton* button : buttons) {
                if (button->isVisible() && button->isEnabled()) {
                    button->click();
                    return;
                }
            }
        };
        // For Ctrl+Return this yields two shortcuts, Ctrl+Return and keypad Ctrl+Enter, both
        // running the same press.
        QList<QKeySequence> keys{entry.keys};
        if (const QKeySequence other = alternativeTo(entry.keys); !other.isEmpty()) {
            keys.append(other);
        }
        for (const QKeySequence& key : keys) {
            auto* shortcut = new QShortcut(key, &window);
            // WindowShortcut makes the key fire only while this window is the active one.
            shortcut->setContext(Qt::WindowShortcut);
            // The name reads like "shortcut Ctrl+B". PortableText keeps it the same in every
            // locale and on every platform.
            shortcut->setObjectName(QStringLiteral("shortcut ") + key.toString(QKeySequence::PortableText));
            // With the window as the context object, the connection ends when the window is
            // destroyed.
            QObject::connect(shortcut, &QShortcut::activated, &window, press);
        }
    }
}

}  // namespace quorvex::shortcuts

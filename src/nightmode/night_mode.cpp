/*
 * Switches the whole process between day and night colours. NightMode keeps the on/off state,
 * stores each change in the settings file, and swaps both the application palette and the style
 * every page view lays over its pages. dayPalette_ is taken in the initialiser list, before any
 * apply, so switching off and destruction can give it back. toneForNight is separate: it walks one
 * widget tree for widgets that paint pictures or style sheets of their own.
 */
#include "nightmode/night_mode.h"

#include <QAction>
#include <QApplication>
#include <QWidget>

#include "common/picture_button.h"
#include "common/picture_panel.h"

#include "nightmode/night_colours.h"
#include "nightmode/night_page_style.h"
#include "nightmode/night_setting.h"
#include "study/page_view.h"

namespace quorvex::nightmode {

NightMode::NightMode(const QString& settingsPath, QObject* parent)
    : QObject(parent), settingsPath_(settingsPath), dayPalette_(QApplication::palette()) {
    action_ = new QAction(QStringLiteral("夜间模式"), this);
    action_->setObjectName(QStringLiteral("nightModeAction"));
    action_->setCheckable(true);
    // The lambda flips on_ instead of reading the action's check state, so setOn always receives a
    // change.
    connect(action_, &QAction::triggered, this, [this] { setOn(!on_); });
    // apply is called directly, so the file is not written again and switched is not emitted;
    // nothing can be connected to this object yet.
    if (readNightMode(settingsPath_)) {
        on_ = true;
        apply();
    }
}

NightMode::~NightMode() {
    // The windows and page views of the process may outlive the window that made this: they go back to
    // the day's colours.
    if (on_) {
        QApplication::setPalette(dayPalette_);
        study::PageView::setSharedStyle(QString(), QColor());
    }
}

void NightMode::setOn(bool on) {
    // A call with the current state writes nothing and emits nothing; it only puts the check mark
    // back in line.
    if (on == on_) {
        action_->setChecked(on_);
        return;
    }
    on_ = on;
    // A folder that cannot be written costs only the choice at the next start.
    writeNightMode(settingsPath_, on_);
    apply();
    emit switched(on_);
}

void NightMode::apply() {
    action_->setChecked(on_);
    const NightColours& colours = nightColours();
    if (on_) {
        QApplication::setPalette(nightPalette(colours));
        study::PageView::setSharedStyle(nightPageStyleSheet(colours), colours.paper);
    } else {
        QApplication::setPalette(dayPalette_);
        study::PageView::setSharedStyle(QString(), QColor());
    }
}

void toneForNight(QWidget* root, bool on) {
    if (root == nullptr) {
        return;
    }
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        if (auto* button = qobject_cast<PictureButton*>(widget)) {
            button->setNightTone(on);
        } else if (auto* panel = dynamic_cast<PicturePanel*>(widget)) {
            panel->setNightTone(on);
        } else if (widget->property("night").isValid() && widget->property("night").toBool() != on) {
            widget->setProperty("night", on);
            widget->setStyleSheet(widget->styleSheet());
        }
    }
}

}  // namespace quorvex::nightmode

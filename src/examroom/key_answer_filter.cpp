#include "key_answer_filter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace quorvex::examroom {

KeyAnswerFilter::KeyAnswerFilter(QWidget* room, Handler handler, QObject* parent)
    : QObject(parent), room_(room), handler_(std::move(handler)) {}

KeyAnswerFilter::~KeyAnswerFilter() {
    remove();
}

void KeyAnswerFilter::install() {
    if (!installed_) {
        qApp->installEventFilter(this);
        installed_ = true;
    }
}

void KeyAnswerFilter::remove() {
    if (installed_) {
        qApp->removeEventFilter(this);
        installed_ = false;
    }
}

bool KeyAnswerFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyRelease || !watched->isWidgetType()) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->isAutoRepeat()) {
        return false;
    }
    // One report per key: the event reaches the focus widget first and may travel on to its parents.
    QWidget* focus = QApplication::focusWidget();
    QWidget* receiver = static_cast<QWidget*>(watched);
    if (receiver != (focus != nullptr ? focus : room_)) {
        return false;
    }
    // Keys typed into a message box or the calculator are theirs: those are windows of their own. The
    // application's modal stack is not asked: under a window manager the screens the room was opened
    // from may stand above the room in it while the room has the keyboard.
    if (receiver->window() != room_) {
        return false;
    }
    handler_(key->key());
    return false;
}

}  // namespace quorvex::examroom

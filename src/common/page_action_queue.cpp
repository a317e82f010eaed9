#include "common/page_action_queue.h"

#include <QThread>
#include <QTimer>

namespace quorvex {

PageActionQueue::PageActionQueue(QObject* parent) : QObject(parent) {}

PageActionQueue::~PageActionQueue() = default;

bool PageActionQueue::submit(Action action, Kind kind) {
    if (!isBusy() && pending_.isEmpty()) {
        runNow(action);
        return true;
    }
    if (running_ && QThread::currentThread()->loopLevel() == runningLevel_) {
        // Asked by the running action itself, not by input that arrived while it waited.
        action();
        return true;
    }
    if (kind == Kind::PageRequest && !pending_.isEmpty() && pending_.last().kind == Kind::PageRequest) {
        pending_.last().action = std::move(action);
    } else {
        pending_.append(Entry{std::move(action), kind});
    }
    return false;
}

void PageActionQueue::post(Action action) {
    pending_.append(Entry{std::move(action), Kind::Other});
    if (!isBusy()) {
        scheduleNext();
    }
}

void PageActionQueue::suspend() {
    if (running_) {
        suspended_ = true;
    }
}

void PageActionQueue::resume() {
    if (!suspended_) {
        return;
    }
    suspended_ = false;
    if (!running_) {
        scheduleNext();
    }
}

void PageActionQueue::runNow(const Action& action) {
    running_ = true;
    runningLevel_ = QThread::currentThread()->loopLevel();
    try {
        action();
    } catch (...) {
        // An action reports its own errors; an escaped one must not stop the queue.
    }
    running_ = false;
    if (!suspended_) {
        scheduleNext();
    }
}

void PageActionQueue::scheduleNext() {
    if (pending_.isEmpty()) {
        Q_EMIT idle();
        return;
    }
    if (scheduled_) {
        return;
    }
    scheduled_ = true;
    // From the event loop, so that the next action does not start deep inside the last one's stack.
    QTimer::singleShot(0, this, [this] { runNext(); });
}

void PageActionQueue::runNext() {
    scheduled_ = false;
    if (isBusy() || pending_.isEmpty()) {
        return;
    }
    const Entry next = pending_.takeFirst();
    runNow(next.action);
}

}  // namespace quorvex

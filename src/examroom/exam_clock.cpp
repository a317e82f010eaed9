/*
 * Drives the exam clock with a child QTimer whose timeout is re-emitted as ticked. start, stop and
 * isActive pass straight to that timer.
 */
#include "exam_clock.h"

#include <QTimer>

namespace quorvex::examroom {

TimerExamClock::TimerExamClock(QObject* parent) : ExamClock(parent), timer_(new QTimer(this)) {
    connect(timer_, &QTimer::timeout, this, &ExamClock::ticked);
}

void TimerExamClock::start(int periodMs) {
    timer_->start(periodMs);
}

void TimerExamClock::stop() {
    timer_->stop();
}

bool TimerExamClock::isActive() const {
    return timer_->isActive();
}

}  // namespace quorvex::examroom

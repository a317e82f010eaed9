/*
 * Runs each step on a fresh QThread and brings its progress and its bool result back to the
 * worker's thread by queued signals. generation_ numbers the steps, so progress or a thread end
 * from an earlier step is dropped. deliver() emits finished once per step, from the thread's end
 * or from waitForEnd, whichever comes first, since it clears running_. The result and the
 * StepRelay are shared with the thread's function, so a thread outliving the worker still writes
 * into live objects.
 */
#include "update_worker.h"

#include <QDeadlineTimer>
#include <QThread>

namespace quorvex::bankupdate {

UpdateWorker::UpdateWorker(QObject* parent) : QObject(parent) {}

UpdateWorker::~UpdateWorker() {
    // thread_ is a QPointer: null once the finished thread has deleted itself.
    if (running_ && thread_ != nullptr) {
        thread_->wait(QDeadlineTimer(kStopWaitMs));
    }
}

bool UpdateWorker::start(Step step) {
    if (running_) {
        return false;
    }
    const quint64 generation = ++generation_;
    // Deleted on the window's thread, whichever side lets go of it last.
    const std::shared_ptr<StepRelay> relay(new StepRelay, [](StepRelay* object) { object->deleteLater(); });
    connect(
        relay.get(), &StepRelay::progressed, this,
        [this, generation](int percent, const QString& text) {
            // Progress still queued when the step's end was dealt with is old news.
            if (running_ && generation == generation_) {
                emit progressed(percent, text);
            }
        },
        Qt::QueuedConnection);
    auto result = std::make_shared<bool>(false);
    result_ = result;
    // The step's progress is emitted on the new thread and crosses to the worker's thread through
    // the queued connection above.
    QThread* thread = QThread::create([step = std::move(step), relay, result] {
        *result = step([relay](int percent, const QString& text) { emit relay->progressed(percent, text); });
    });
    connect(thread, &QThread::finished, this, [this, generation] {
        // deliver() also checks running_, so a step already delivered by waitForEnd is not
        // reported twice.
        if (generation == generation_) {
            deliver();
        }
    });
    // The thread deletes itself; thread_ then turns null.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread_ = thread;
    running_ = true;
    thread->start();
    return true;
}

bool UpdateWorker::waitForEnd(int milliseconds) {
    if (!running_) {
        return true;
    }
    // Delivered now rather than through the queued thread end, which later finds running_ false
    // and does nothing.
    if (thread_ != nullptr && !thread_->wait(QDeadlineTimer(milliseconds))) {
        return false;
    }
    deliver();
    return true;
}

void UpdateWorker::deliver() {
    if (!running_) {
        return;
    }
    // Cleared before the signal, so a slot of finished may start the next step.
    running_ = false;
    thread_ = nullptr;
    emit finished(*result_);
}

}  // namespace quorvex::bankupdate

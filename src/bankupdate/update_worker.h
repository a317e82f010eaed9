#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "bankupdate/bank_update.h"

class QThread;

namespace quorvex::bankupdate {

// Carries a step's progress from its thread to the window's thread. Shared with the thread, so that
// a thread which outlives the worker (a bounded wait that ran out) still has somewhere to report.
class StepRelay : public QObject {
    Q_OBJECT
  Q_SIGNALS:
    void progressed(int percent, const QString& step);
};

// Runs one long step of an update (the check and comparison, or the merge and swap) on a thread of
// its own, so that the window keeps responding, and reports back on the window's thread: progress as
// it comes, then the step's result once. Whatever the step uses must be kept alive by the step itself
// (a shared pointer in the function), because the thread may end after the worker is gone.
class UpdateWorker : public QObject {
    Q_OBJECT
  public:
    using Step = std::function<bool(const UpdateProgress& progress)>;

    explicit UpdateWorker(QObject* parent = nullptr);
    // Waits for a running step, up to kStopWaitMs; a step still running after that ends on its own.
    ~UpdateWorker() override;

    // Starts `step` on a new thread; false (and nothing started) while another step runs.
    bool start(Step step);
    bool isRunning() const { return running_; }
    // Waits up to `milliseconds` for the running step. When it has ended, finished() is emitted now,
    // before this returns, and the return is true; false when it still runs.
    bool waitForEnd(int milliseconds);

    // How long closing a window waits for a cancelled step.
    static constexpr int kStopWaitMs = 30000;

  Q_SIGNALS:
    void progressed(int percent, const QString& step);
    // Once per step, on the window's thread, with what the step returned.
    void finished(bool ok);

  private:
    void deliver();

    QPointer<QThread> thread_;
    std::shared_ptr<bool> result_;
    bool running_ = false;
    // Counts the steps started: the end of an earlier step, reported late, is not the running one's.
    quint64 generation_ = 0;
};

}  // namespace quorvex::bankupdate

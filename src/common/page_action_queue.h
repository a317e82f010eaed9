#pragma once

#include <QList>
#include <QObject>
#include <functional>

namespace quorvex {

// The actions on the question page (opening a chapter, grading, a page command, a view switch ...) run one
// at a time, each to its end, in the order they were asked for. Page work waits with the event loop
// running; input arriving meanwhile is queued here and runs after, never inside the running action.
//
// An action that asks for another one from its own code (answer again opens the chapter) runs it at once,
// inside itself: that is told apart from input by the event loop level, which is deeper while the action
// waits. An action may also last beyond its return (the hand-in, until its result window has closed): it
// calls suspend() and the queue waits for resume().
class PageActionQueue : public QObject {
    Q_OBJECT
  public:
    enum class Kind {
        // Builds a page in place of the one on screen: a page request queued right behind another page
        // request replaces it, since the earlier page would never be seen.
        PageRequest,
        Other,
    };
    using Action = std::function<void()>;

    explicit PageActionQueue(QObject* parent = nullptr);
    ~PageActionQueue() override;

    // Runs the action now, or queues it when another action runs. Returns true when it ran now.
    bool submit(Action action, Kind kind = Kind::Other);
    // Queues the action behind everything asked for before it and runs it from the event loop, never
    // inside the caller (for input seen by an event filter, which must not wait for the page).
    void post(Action action);

    // True while an action runs or a suspended one has not resumed.
    bool isBusy() const { return running_ || suspended_; }
    int pendingCount() const { return int(pending_.size()); }

    // Called by the running action: the queue stays busy after it returns, until resume().
    void suspend();
    void resume();

  Q_SIGNALS:
    // Nothing runs and nothing is queued.
    void idle();

  private:
    struct Entry {
        Action action;
        Kind kind;
    };
    void runNow(const Action& action);
    void scheduleNext();
    void runNext();

    QList<Entry> pending_;
    bool running_ = false;
    bool suspended_ = false;
    bool scheduled_ = false;
    int runningLevel_ = 0;
};

}  // namespace quorvex

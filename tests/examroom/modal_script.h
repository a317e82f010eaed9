#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QTimer>
#include <functional>

namespace quorvex::testing {

// Drives a chain of real modal windows (each run by exec()): every step waits until the window of an
// object name is the active modal one, then acts on it. Each step has a deadline; when one passes,
// the script notes what it waited for and closes every modal window, so that each exec() returns and
// the test goes on to report it.
class ModalScript : public QObject {
  public:
    using Action = std::function<void(QDialog&)>;

    explicit ModalScript(int stepTimeoutMs = 10000) : stepTimeoutMs_(stepTimeoutMs) {
        poll_.setInterval(10);
        QObject::connect(&poll_, &QTimer::timeout, this, [this] { check(); });
    }

    // When the modal window named `objectName` is up: `action` (run from the event loop, so it may
    // itself open a modal window).
    ModalScript& then(const QString& objectName, Action action) {
        steps_.enqueue({objectName, std::move(action)});
        return *this;
    }

    void start() {
        deadline_ = QDeadlineTimer(stepTimeoutMs_);
        poll_.start();
    }

    bool finished() const { return steps_.isEmpty(); }
    // Empty when every step ran in time.
    const QString& failure() const { return failure_; }

  private:
    struct Step {
        QString objectName;
        Action action;
    };

    void check() {
        if (steps_.isEmpty()) {
            poll_.stop();
            return;
        }
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (modal != nullptr && modal->isVisible() && modal->objectName() == steps_.head().objectName) {
            Step step = steps_.dequeue();
            deadline_ = QDeadlineTimer(stepTimeoutMs_);
            // Not from inside this timer: a timer is not delivered again while its handler runs, and
            // the action may open the next modal window.
            QTimer::singleShot(0, modal, [modal, action = std::move(step.action)] { action(*modal); });
            return;
        }
        if (deadline_.hasExpired()) {
            const QString seen = modal != nullptr ? modal->objectName() : QStringLiteral("none");
            failure_ =
                QStringLiteral("waited for %1, the modal window was %2").arg(steps_.head().objectName, seen);
            steps_.clear();
            poll_.stop();
            giveUp();
        }
    }

    static void giveUp() {
        while (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            modal->reject();
            if (QApplication::activeModalWidget() == modal) {
                modal->hide();
            }
        }
    }

    QTimer poll_;
    QQueue<Step> steps_;
    QDeadlineTimer deadline_;
    int stepTimeoutMs_;
    QString failure_;
};

}  // namespace quorvex::testing

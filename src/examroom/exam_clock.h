#pragma once

#include <QObject>

class QTimer;

namespace quorvex::examroom {

// The exam room's minute tick. The room runs on a timer; a test drives the ticks itself.
class ExamClock : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    // Ticks every `periodMs` until stopped.
    virtual void start(int periodMs) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

  Q_SIGNALS:
    void ticked();
};

class TimerExamClock : public ExamClock {
    Q_OBJECT
  public:
    explicit TimerExamClock(QObject* parent = nullptr);
    void start(int periodMs) override;
    void stop() override;
    bool isActive() const override;

  private:
    QTimer* timer_;
};

// A clock that ticks only when told to.
class ManualExamClock : public ExamClock {
    Q_OBJECT
  public:
    using ExamClock::ExamClock;
    void start(int periodMs) override {
        period_ = periodMs;
        active_ = true;
    }
    void stop() override { active_ = false; }
    bool isActive() const override { return active_; }
    int period() const { return period_; }
    // One tick, delivered only while the clock runs (as a stopped timer delivers none).
    void tick() {
        if (active_) {
            Q_EMIT ticked();
        }
    }

  private:
    bool active_ = false;
    int period_ = 0;
};

// The minutes left: 90 at the start, one less per tick, the clock stopped at 0.
class Countdown {
  public:
    static constexpr int kExamMinutes = 90;
    static constexpr int kTickMs = 60000;

    int minutesLeft() const { return minutes_; }
    // Returns true when the clock is to stop (the minutes reached 0).
    bool tick() {
        if (minutes_ > 0) {
            --minutes_;
        }
        return minutes_ == 0;
    }

  private:
    int minutes_ = kExamMinutes;
};

}  // namespace quorvex::examroom

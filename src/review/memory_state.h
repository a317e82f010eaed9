#pragma once

#include <QDate>
#include <QDateTime>
#include <QVector>

#include "review/fsrs.h"
#include "review/review_scheduler.h"

namespace quorvex::review {

// What the answers so far say of one question: its memory, the local day of its latest answer (the day
// the interval counts from), when it is due again, how many answers it has had and how many of them,
// after the first, were wrong (lapses).
struct MemoryState {
    double stability = 0;
    double difficulty = 0;
    QDate lastReview;
    QDate due;
    int reviews = 0;
    int lapses = 0;
};

// Folds a question's answers, in the order they were given, into its memory state. Time counts in local
// calendar days: two answers on the same day are a same-day review, however far apart; an answer dated before
// the one before it (a clock set back) counts as given on the same day.
class MemoryFold {
  public:
    explicit MemoryFold(const ReviewScheduler& scheduler) : scheduler_(&scheduler) {}

    void add(const QDate& day, bool correct);
    int reviews() const { return reviews_; }
    // The state after the answers added so far; a default state when none was added.
    MemoryState state() const;

  private:
    const ReviewScheduler* scheduler_;
    Memory memory_;
    qint64 lastDay_ = 0;  // Julian day of the latest answer
    int reviews_ = 0;
    int lapses_ = 0;
};

// One answer of the log as the fold reads it.
struct LoggedAnswer {
    QDateTime answeredAt;  // local time
    bool correct = false;
};

// The state of a question from its answers in the order they were given.
MemoryState memoryStateOf(const QVector<LoggedAnswer>& answers, const ReviewScheduler& scheduler);

}  // namespace quorvex::review

/*
 * Replays a question's answers in order through the scheduler's FSRS model. Only the running
 * memory, the Julian day of the latest answer and the counts are kept. The due day is derived from
 * the stability only when state is asked for.
 */
#include "review/memory_state.h"

#include <algorithm>

namespace quorvex::review {

void MemoryFold::add(const QDate& day, bool correct) {
    const Rating rating = ratingForAnswer(correct);
    const qint64 julianDay = day.toJulianDay();
    if (reviews_ == 0) {
        memory_ = scheduler_->model().first(rating);
    } else {
        // Negative differences become 0, and the cap of 1 << 30 keeps the narrowing to int in
        // range.
        const qint64 elapsed = std::max<qint64>(0, julianDay - lastDay_);
        memory_ =
            scheduler_->model().next(memory_, static_cast<int>(std::min<qint64>(elapsed, 1 << 30)), rating);
        // Lapses are counted only after the first answer, so a wrong first answer is not a lapse.
        if (!correct) {
            ++lapses_;
        }
    }
    lastDay_ = julianDay;
    ++reviews_;
}

MemoryState MemoryFold::state() const {
    MemoryState state;
    if (reviews_ == 0) {
        return state;
    }
    state.stability = memory_.stability;
    state.difficulty = memory_.difficulty;
    state.lastReview = QDate::fromJulianDay(lastDay_);
    state.due = state.lastReview.addDays(scheduler_->intervalDays(memory_.stability));
    state.reviews = reviews_;
    state.lapses = lapses_;
    return state;
}

MemoryState memoryStateOf(const QVector<LoggedAnswer>& answers, const ReviewScheduler& scheduler) {
    MemoryFold fold(scheduler);
    for (const LoggedAnswer& answer : answers) {
        fold.add(answer.answeredAt.date(), answer.correct);
    }
    return fold.state();
}

}  // namespace quorvex::review

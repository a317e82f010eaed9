/*
 * Applies the FSRS-6 formulas to one set of weights. The constructor works out the weight-only
 * terms once. next chooses among the same-day, lapse and recall stability formulas by elapsed days
 * and rating, then updates difficulty from the previous difficulty. retrievability and intervalFor
 * read the same power curve in opposite directions.
 */
#include "review/fsrs.h"

#include <algorithm>
#include <cmath>

namespace quorvex::review {

namespace {

double grade(Rating rating) {
    // Uses the rating's enum value as a number, from Again 1 up to Easy 4.
    return static_cast<double>(static_cast<int>(rating));
}

}  // namespace

Rating ratingForAnswer(bool correct) {
    return correct ? Rating::Good : Rating::Again;
}

FsrsModel::FsrsModel(const FsrsWeights& weights)
    : w_(weights),
      decay_(-weights[20]),
      factor_(std::pow(0.9, 1.0 / -weights[20]) - 1.0),
      recallScale_(std::exp(weights[8])),
      easyInitial_(weights[4] - std::exp(weights[5] * 3.0) + 1.0),
      lapseCeilingFactor_(std::exp(weights[17] * weights[18])) {}

double FsrsModel::retrievability(double elapsedDays, double stability) const {
    const double t = std::max(0.0, elapsedDays);
    // A negative elapsed time counts as 0, giving recall 1. Stability is floored so that a zero
    // stability never divides.
    return std::pow(1.0 + factor_ * t / std::max(stability, kMinStability), decay_);
}

double FsrsModel::initialStability(Rating rating) const {
    // Weights w0..w3 are the first stabilities for Again..Easy, indexed by the enum value minus
    // one; for example, Good reads w2.
    return std::max(w_[static_cast<int>(rating) - 1], kMinStability);
}

double FsrsModel::initialDifficulty(Rating rating) const {
    const double d = w_[4] - std::exp(w_[5] * (grade(rating) - 1.0)) + 1.0;
    return std::clamp(d, kMinDifficulty, kMaxDifficulty);
}

Memory FsrsModel::first(Rating rating) const {
    return {initialStability(rating), initialDifficulty(rating)};
}

double FsrsModel::nextDifficulty(double difficulty, Rating rating) const {
    const double step = -w_[6] * (grade(rating) - 3.0);
    // Good's step is 0 and Again's is +2 * w6. The (10 - D) / 9 damping shrinks steps near the
    // top, so at D = 10 the damped value stays 10.
    const double damped = difficulty + step * (10.0 - difficulty) / 9.0;
    // Mean reversion aims at Easy's initial difficulty as the formula gives it, before any clamping
    // (with the defaults it lies below 1).
    return std::clamp(w_[7] * easyInitial_ + (1.0 - w_[7]) * damped, kMinDifficulty, kMaxDifficulty);
}

double FsrsModel::stabilityAfterRecall(double stability, double difficulty, double r, Rating rating) const {
    const double hardPenalty = rating == Rating::Hard ? w_[15] : 1.0;
    const double easyBonus = rating == Rating::Easy ? w_[16] : 1.0;
    const double growth = recallScale_ * (11.0 - difficulty) * std::pow(stability, -w_[9]) *
                          (std::exp(w_[10] * (1.0 - r)) - 1.0) * hardPenalty * easyBonus;
    return std::clamp(stability * (1.0 + growth), kMinStability, kMaxStability);
}

double FsrsModel::stabilityAfterLapse(double stability, double difficulty, double r) const {
    const double longTerm = w_[11] * std::pow(difficulty, -w_[12]) *
                            (std::pow(stability + 1.0, w_[13]) - 1.0) * std::exp(w_[14] * (1.0 - r));
    // A lapse never leaves more stability than a same-day Again would.
    const double ceiling = stability / lapseCeilingFactor_;
    return std::clamp(std::min(longTerm, ceiling), kMinStability, kMaxStability);
}

double FsrsModel::sameDayStability(double stability, Rating rating) const {
    double increase = std::exp(w_[17] * (grade(rating) - 3.0 + w_[18])) * std::pow(stability, -w_[19]);
    if (rating == Rating::Good || rating == Rating::Easy) {
        increase = std::max(increase, 1.0);
    }
    return std::clamp(stability * increase, kMinStability, kMaxStability);
}

Memory FsrsModel::next(const Memory& memory, int elapsedDays, Rating rating) const {
    Memory after;
    // Zero or negative days (the same day, or a clock set back) take the same-day formula, which
    // ignores retrievability.
    if (elapsedDays <= 0) {
        after.stability = sameDayStability(memory.stability, rating);
    } else {
        // Both stability formulas use the previous difficulty; the difficulty is updated only
        // afterwards, from that same previous value.
        const double r = retrievability(elapsedDays, memory.stability);
        after.stability = rating == Rating::Again
                              ? stabilityAfterLapse(memory.stability, memory.difficulty, r)
                              : stabilityAfterRecall(memory.stability, memory.difficulty, r, rating);
    }
    after.difficulty = nextDifficulty(memory.difficulty, rating);
    return after;
}

double FsrsModel::intervalFor(double stability, double retention) const {
    // The ratio first: at 0.9 it is exactly 1, so the interval is the stability itself.
    const double ratio = (std::pow(retention, 1.0 / decay_) - 1.0) / factor_;
    return stability * ratio;
}

}  // namespace quorvex::review

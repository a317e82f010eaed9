#pragma once

#include <array>

namespace quorvex::review {

// How well an answer was recalled, on FSRS's four-step scale. The program grades right or wrong only:
// a wrong answer is Again, a right one Good.
enum class Rating { Again = 1, Hard = 2, Good = 3, Easy = 4 };

Rating ratingForAnswer(bool correct);

// The 21 weights w0..w20 of the FSRS-6 memory model.
using FsrsWeights = std::array<double, 21>;

// FSRS-6's published defaults (the fsrs-rs and py-fsrs 6 default parameters).
inline constexpr FsrsWeights kDefaultFsrsWeights{0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194,
                                                 0.001,  1.8722, 0.1666, 0.796,  1.4835, 0.0614, 0.2629,
                                                 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};

// Stability (days until recall falls to 90%) and difficulty (1 to 10) of one question in memory.
struct Memory {
    double stability = 0;
    double difficulty = 0;
};

// The FSRS-6 formulas on a set of weights. Pure arithmetic: no clock, no store.
class FsrsModel {
  public:
    static constexpr double kMinStability = 0.001;
    static constexpr double kMaxStability = 36500;
    static constexpr double kMinDifficulty = 1;
    static constexpr double kMaxDifficulty = 10;

    explicit FsrsModel(const FsrsWeights& weights = kDefaultFsrsWeights);

    // The forgetting curve R(t, S) = (1 + factor * t / S)^decay, decay = -w20 and factor such that
    // R(S, S) = 0.9.
    double decay() const { return decay_; }
    double factor() const { return factor_; }
    double retrievability(double elapsedDays, double stability) const;

    // After the first answer ever.
    double initialStability(Rating rating) const;
    double initialDifficulty(Rating rating) const;  // within 1..10
    Memory first(Rating rating) const;

    // Difficulty after an answer: the step -w6 * (rating - 3) damped linearly towards 10, then pulled
    // towards the initial difficulty of Easy by w7; within 1..10.
    double nextDifficulty(double difficulty, Rating rating) const;
    // Stability after a recall (Hard, Good or Easy) at retrievability `r`.
    double stabilityAfterRecall(double stability, double difficulty, double r, Rating rating) const;
    // Stability after a lapse (Again) at retrievability `r`: never above S / exp(w17 * w18).
    double stabilityAfterLapse(double stability, double difficulty, double r) const;
    // Stability after another answer on the same day (w17..w19); Good and Easy never lower it.
    double sameDayStability(double stability, Rating rating) const;

    // The memory after an answer `elapsedDays` calendar days after the previous one (0: the same day;
    // less than 0 is taken as 0).
    Memory next(const Memory& memory, int elapsedDays, Rating rating) const;

    // The days, unrounded, after which recall is expected to have fallen to `retention`.
    double intervalFor(double stability, double retention) const;

  private:
    FsrsWeights w_;
    double decay_;
    double factor_;
    // Terms that depend on the weights only, worked out once: a plan folds hundreds of thousands of
    // answers.
    double recallScale_;         // exp(w8)
    double easyInitial_;         // w4 - exp(3 * w5) + 1, unclamped
    double lapseCeilingFactor_;  // exp(w17 * w18)
};

}  // namespace quorvex::review

#pragma once

#include <QVector>
#include <cstdint>
#include <random>

namespace quorvex::examroom {

// Where the drawing gets its chances from. A test passes a fixed source; the exam room one generator
// seeded once per paper.
class RandomSource {
  public:
    virtual ~RandomSource() = default;
    // A whole number from 0 to bound - 1, every value equally likely (bound >= 1).
    virtual int below(int bound) = 0;
};

// A uniform generator seeded once, from the clock unless a seed is given.
class SeededRandom : public RandomSource {
  public:
    SeededRandom();
    explicit SeededRandom(std::uint64_t seed);
    int below(int bound) override;

  private:
    std::mt19937_64 engine_;
};

// The positions (0-based, ascending) of the candidates one type takes: min(count, candidates) of them.
// The candidates, in the bank's order, are cut into that many stretches of nearly equal length, and one
// candidate is taken at random from each stretch, so the paper spreads over the whole bank and every
// candidate can be drawn.
QVector<int> walkPicks(int candidates, int count, RandomSource& random);

}  // namespace quorvex::examroom

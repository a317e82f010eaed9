/*
 * Picks questions by cutting the candidates into nearly equal stretches and drawing one at random
 * from each, using any RandomSource. SeededRandom is a 64-bit Mersenne Twister seeded once, either
 * from the clock or from a given seed.
 */
#include "paper_walk.h"

#include <chrono>

namespace quorvex::examroom {

SeededRandom::SeededRandom()
    : engine_(
          static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count())) {}

SeededRandom::SeededRandom(std::uint64_t seed) : engine_(seed) {}

int SeededRandom::below(int bound) {
    // A bound of 0 or 1 leaves only 0 to return. The guard also keeps uniform_int_distribution
    // from being built with the empty range (0, -1).
    if (bound <= 1) {
        return 0;
    }
    std::uniform_int_distribution<int> draw(0, bound - 1);
    return draw(engine_);
}

QVector<int> walkPicks(int candidates, int count, RandomSource& random) {
    QVector<int> picks;
    if (candidates <= 0 || count <= 0) {
        return picks;
    }
    // There is never more than one pick per candidate. For example, 10 candidates and 4 wanted
    // give the stretches [0,2), [2,5), [5,7) and [7,10). Since candidates >= takes, each stretch
    // is at least one long.
    const int takes = count < candidates ? count : candidates;
    picks.reserve(takes);
    for (int stretch = 0; stretch < takes; ++stretch) {
        // Stretch boundaries in 64 bits: candidates * stretch can pass the range of int on huge banks.
        const auto begin = static_cast<int>(static_cast<qint64>(candidates) * stretch / takes);
        const auto end = static_cast<int>(static_cast<qint64>(candidates) * (stretch + 1) / takes);
        // The stretches rise and never overlap, so the picks come out ascending and distinct.
        picks.append(begin + random.below(end - begin));
    }
    return picks;
}

}  // namespace quorvex::examroom

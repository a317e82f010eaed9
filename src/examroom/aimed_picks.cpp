/*
 * Chooses which candidate positions of one paper type a drawing takes. aimedPicks turns each
 * candidate into a rank for preferredPicks (WrongBank, DueReview), a per-chapter weight for
 * weightedPicks (WeakChapters), or nothing for plain walkPicks (Random). The count is clamped to
 * the number of candidates, and the picks come back in ascending order. All chance comes from the
 * RandomSource passed in.
 */
#include "examroom/aimed_picks.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "examroom/paper_walk.h"

namespace quorvex::examroom {

namespace {

// A number strictly between 0 and 1 from the source's whole numbers.
constexpr int kUnitSteps = 1 << 30;

double unitDraw(RandomSource& random) {
    // Adding 0.5 keeps the value off 0, e.g. a draw of 0 gives about 4.7e-10, so the log in
    // weightedPicks stays finite.
    return (random.below(kUnitSteps) + 0.5) / kUnitSteps;
}

int takesOf(int candidates, int count) {
    // Clamps to 0 and to the number of candidates: a count of 5 over 3 candidates takes 3, and a
    // negative count takes none.
    return std::max(0, std::min(candidates, count));
}

}  // namespace

double chapterWeight(const ChapterRates& rates, qint64 chapterId) {
    const auto found = rates.constFind(chapterId);
    // A chapter with no rate counts as rate 0; e.g. rate 0.8 gives 1 + 4 × 0.2 = 1.8, and a
    // chapter never studied gives 5.
    const double rate = found == rates.constEnd() ? 0.0 : std::clamp(*found, 0.0, 1.0);
    return kStrongestWeight + (kWeakestWeight - kStrongestWeight) * (1.0 - rate);
}

QVector<int> preferredPicks(const QVector<qint64>& ranks, int count, RandomSource& random) {
    const int candidates = static_cast<int>(ranks.size());
    const int takes = takesOf(candidates, count);
    if (takes <= 0) {
        return {};  // nothing asked: no boundary rank to find
    }
    QVector<int> preferred;
    QVector<int> others;
    for (int i = 0; i < candidates; ++i) {
        (ranks.at(i) > 0 ? preferred : others).append(i);
    }
    // Stable, so candidates of equal rank keep bank order.
    std::stable_sort(preferred.begin(), preferred.end(),
                     [&ranks](int a, int b) { return ranks.at(a) < ranks.at(b); });
    QVector<int> picks;
    picks.reserve(takes);
    if (preferred.size() <= takes) {
        picks = preferred;
        for (int pick :
             walkPicks(static_cast<int>(others.size()), takes - static_cast<int>(picks.size()), random)) {
            picks.append(others.at(pick));
        }
    } else {
        // Every rank below the last one that fits, and a spread of the ties at that rank (in bank order).
        const qint64 boundary = ranks.at(preferred.at(takes - 1));
        QVector<int> tied;
        for (int position : preferred) {
            if (ranks.at(position) < boundary) {
                picks.append(position);
            } else if (ranks.at(position) == boundary) {
                tied.append(position);
            }
        }
        std::sort(tied.begin(), tied.end());
        for (int pick :
             walkPicks(static_cast<int>(tied.size()), takes - static_cast<int>(picks.size()), random)) {
            picks.append(tied.at(pick));
        }
    }
    // Callers get positions in ascending bank order, whatever order they were chosen in.
    std::sort(picks.begin(), picks.end());
    return picks;
}

QVector<int> weightedPicks(const QVector<double>& weights, int count, RandomSource& random) {
    const int candidates = static_cast<int>(weights.size());
    const int takes = takesOf(candidates, count);
    // Each candidate gets the key log(u) / weight for a uniform u; the `takes` largest keys are a drawing
    // without replacement with chances proportional to the weights, in one pass.
    QVector<std::pair<double, int>> keys;
    keys.reserve(candidates);
    for (int i = 0; i < candidates; ++i) {
        // log(u) is negative, so a larger weight brings the key nearer 0 and more often among the
        // largest; for u = 0.5, weight 5 gives −0.14 and weight 1 gives −0.69.
        keys.append({std::log(unitDraw(random)) / weights.at(i), i});
    }
    std::partial_sort(keys.begin(), keys.begin() + takes, keys.end(),
                      [](const std::pair<double, int>& a, const std::pair<double, int>& b) {
                          // Equal keys go to the lower position, so the result is fully determined
                          // by the draws.
                          return a.first != b.first ? a.first > b.first : a.second < b.second;
                      });
    QVector<int> picks;
    picks.reserve(takes);
    for (int i = 0; i < takes; ++i) {
        picks.append(keys.at(i).second);
    }
    std::sort(picks.begin(), picks.end());
    return picks;
}

bool aimPrefers(PaperAim aim, const AimCandidate& candidate) {
    switch (aim) {
        case PaperAim::WrongBank:
            return candidate.wrong;
        case PaperAim::DueReview:
            return candidate.dueDay > 0;
        case PaperAim::Random:
        case PaperAim::WeakChapters:
            break;
    }
    return false;
}

QVector<int> aimedPicks(PaperAim aim, const QVector<AimCandidate>& candidates, const ChapterRates& rates,
                        int count, RandomSource& random) {
    const int size = static_cast<int>(candidates.size());
    switch (aim) {
        case PaperAim::Random:
            break;
        case PaperAim::WrongBank:
        case PaperAim::DueReview: {
            // WrongBank ranks every wrong candidate 1, so they all tie and walkPicks spreads them
            // when they do not all fit. DueReview ranks by Julian due day, so the earliest day,
            // the longest overdue, comes first.
            QVector<qint64> ranks;
            ranks.reserve(size);
            for (const AimCandidate& candidate : candidates) {
                // The wrong ones share one rank; due ones go by the day they fell due, the longest overdue
                // first.
                ranks.append(!aimPrefers(aim, candidate)  ? 0
                             : aim == PaperAim::WrongBank ? 1
                                                          : candidate.dueDay);
            }
            return preferredPicks(ranks, count, random);
        }
        case PaperAim::WeakChapters: {
            QVector<double> weights;
            weights.reserve(size);
            QHash<qint64, double> byChapter;
            for (const AimCandidate& candidate : candidates) {
                // Each chapter's weight is worked out once and reused for that chapter's other
                // candidates.
                auto found = byChapter.constFind(candidate.chapterId);
                if (found == byChapter.constEnd()) {
                    found = byChapter.insert(candidate.chapterId, chapterWeight(rates, candidate.chapterId));
                }
                weights.append(*found);
            }
            return weightedPicks(weights, count, random);
        }
    }
    // Reached only by Random, which breaks out of the switch.
    return walkPicks(size, count, random);
}

}  // namespace quorvex::examroom

#pragma once

#include <QHash>
#include <QVector>

#include "examroom/paper_aim.h"

namespace quorvex::examroom {

class RandomSource;

// Which candidates of one paper type a way of 组卷方式 takes. Plain arithmetic on what the drawing read
// from the bank and the history; the chances come from a RandomSource, so a test fixes them.

// What an aimed drawing knows of one candidate: a question of a1 or a2, or a whole group of a3 or a4.
struct AimCandidate {
    qint64 chapterId = 0;  // the chapter holding it (readtext.treeid)
    bool wrong = false;    // in the wrong-question bank (a group: any of its questions)
    qint64 dueDay = 0;     // Julian day it fell due, when due today or earlier (a group: its most overdue
                           // question); 0 when not due
};

// The graded history's rate per chapter studied: right answers / questions over all its pages, 0 to 1. A
// chapter without an entry was never studied.
using ChapterRates = QHash<qint64, double>;

// A chapter's weight in 薄弱章节: kWeakestWeight for a rate of 0 and for a chapter never studied, falling in
// a straight line to kStrongestWeight for a rate of 1. Never 0, so no chapter is left out.
inline constexpr double kWeakestWeight = 5.0;
inline constexpr double kStrongestWeight = 1.0;
double chapterWeight(const ChapterRates& rates, qint64 chapterId);

// Preferred candidates first: `ranks` holds one entry per candidate, 0 for one not preferred, otherwise
// its rank (the lower, the sooner). min(count, candidates) positions, ascending: every preferred one while
// they fit, lowest rank first, ties at the last place that fits spread by walkPicks; the rest taken from the
// candidates not preferred by walkPicks. Without any preferred candidate this is walkPicks itself.
QVector<int> preferredPicks(const QVector<qint64>& ranks, int count, RandomSource& random);

// min(count, candidates) positions, ascending, drawn without replacement with chances proportional to
// `weights` (each above 0): the first is candidate i with the chance weights[i] / sum, the next among those
// left, and so on.
QVector<int> weightedPicks(const QVector<double>& weights, int count, RandomSource& random);

// The positions one type takes under `aim`: walkPicks for Random, the wrong ones first for WrongBank,
// weighted by chapter for WeakChapters, the most overdue first for DueReview.
QVector<int> aimedPicks(PaperAim aim, const QVector<AimCandidate>& candidates, const ChapterRates& rates,
                        int count, RandomSource& random);

// Whether `aim` prefers the candidate at all (WrongBank: wrong; DueReview: due). False for the others.
bool aimPrefers(PaperAim aim, const AimCandidate& candidate);

}  // namespace quorvex::examroom

#pragma once

#include <QDateTime>

#include "examroom/paper_drawer.h"
#include "examroom/paper_grading.h"
#include "examroom/paper_marks.h"
#include "stats/history_recorder.h"

namespace quorvex::examroom {

// What the history keeps of a handed-in paper: the clock's start and the hand-in, the whole minutes
// used (the room's 90 less what the clock still shows), the counts the paper was drawn with and the
// graded figures per paper type.
stats::ExamPaperRecord examPaperRecord(const QDateTime& startedAt, const QDateTime& handedInAt,
                                       int minutesLeft, const PaperCounts& countsSet,
                                       const PaperTally& tally);

// What the history keeps of a paper left without hand-in: the clock's start and the leaving, the whole
// minutes used (as for a handed-in paper), the counts it was drawn with, and its rows and how many of
// them were answered. Nothing is graded.
stats::LeftPaperRecord leftPaperRecord(const QDateTime& startedAt, const QDateTime& leftAt, int minutesLeft,
                                       const PaperCounts& countsSet, const PaperProgress& progress);

}  // namespace quorvex::examroom

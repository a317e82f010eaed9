#pragma once

#include <QDateTime>

#include "examroom/paper_drawer.h"
#include "examroom/paper_grading.h"
#include "stats/history_recorder.h"

namespace quorvex::examroom {

// What the history keeps of a handed-in paper: the clock's start and the hand-in, the whole minutes
// used (the room's 90 less what the clock still shows), the counts the paper was drawn with and the
// graded figures per paper type.
stats::ExamPaperRecord examPaperRecord(const QDateTime& startedAt, const QDateTime& handedInAt,
                                       int minutesLeft, const PaperCounts& countsSet,
                                       const PaperTally& tally);

}  // namespace quorvex::examroom

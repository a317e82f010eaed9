#include "examroom/exam_history.h"

#include <algorithm>

#include "examroom/exam_clock.h"

namespace quorvex::examroom {

stats::ExamPaperRecord examPaperRecord(const QDateTime& startedAt, const QDateTime& handedInAt,
                                       int minutesLeft, const PaperCounts& countsSet,
                                       const PaperTally& tally) {
    stats::ExamPaperRecord record;
    record.startedAt = startedAt;
    record.handedInAt = handedInAt;
    record.minutesUsed = std::clamp(Countdown::kExamMinutes - minutesLeft, 0, Countdown::kExamMinutes);
    record.countsSet = countsSet;
    for (int type = 0; type < stats::kPaperTypeCount; ++type) {
        record.questions[type] = tally[type].total();
        record.correct[type] = tally[type].right;
    }
    return record;
}

}  // namespace quorvex::examroom

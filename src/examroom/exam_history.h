#pragma once

#include <QDateTime>
#include <QVector>

#include "examroom/paper.h"
#include "examroom/paper_drawer.h"
#include "examroom/paper_grading.h"
#include "examroom/paper_marks.h"
#include "stats/answer_log.h"
#include "stats/history_recorder.h"

namespace quorvex::store {
class Connection;
}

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

// The answer log's rows of a handed-in paper, in paper order, graded as the score sheet grades them: an
// a1 to a3 row is its question (tgid), right when the candidate's answer is the correct one (tjda == da,
// so an unanswered row is wrong); a matching row (a4) is every question of its group (tgid), each right
// when the letter chosen for it (question.lx) is its answer. Rows of no paper type, or whose tgid is no
// number, are left out. Reads the matching groups from the bank. Throws StoreError.
QVector<stats::AnsweredQuestion> paperAnswerLog(store::Connection& connection,
                                                const QVector<PaperRow>& paper);

}  // namespace quorvex::examroom

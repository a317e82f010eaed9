#pragma once

#include <QDateTime>

#include "study/study_view.h"

namespace quorvex::store {
class Connection;
}

namespace quorvex::practicemode {

// Everything a question judged in 即时判题 writes, in one place:
//   - answered wrongly, it goes into the wrong-question bank as a wrong answer of a graded page does
//     (question.ct "1" and ct1 "1", practice/grading_store.h);
//   - the study history gets a graded page of its chapter in `view` with the one question, right or not,
//     under its type's title, as page grading records a page (practice/grading_history.h);
//   - the answer log gets its row (question, `when`, right or wrong, the view as its source) with that page.
// Returns false, writing nothing, when the bank has no such question. Throws store::StoreError when the
// wrong-question bank cannot be written; the history, as for page grading, never costs the judgement (a
// failure there is only logged). Leaves the connection open.
bool recordJudgedAnswer(store::Connection& connection, qint64 questionId, bool correct, study::StudyView view,
                        const QDateTime& when = QDateTime::currentDateTime());
// The same with the view as the history stores it (a page of chosen questions records its own).
bool recordJudgedAnswer(store::Connection& connection, qint64 questionId, bool correct,
                        const QString& historyView, const QDateTime& when = QDateTime::currentDateTime());

}  // namespace quorvex::practicemode

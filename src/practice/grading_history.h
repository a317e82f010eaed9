#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

#include "practice/score_rows.h"
#include "stats/answer_log.h"
#include "study/study_view.h"

namespace quorvex::store {
class Connection;
}

namespace quorvex::practice {

// Adds a complete grading to the study history: the chapter (`currentTreeId`, tree.id as text), the
// view, the grading's rows and, in the answer log, each question it graded (`answers`, unanswered
// ones as wrong, as the rows count them). The history must never cost the user a grading, so a
// failure is only logged. Returns true when the page was recorded.
bool recordGradingInHistory(store::Connection& connection, const QString& currentTreeId,
                            study::StudyView view, const QVector<ScoreRow>& rows,
                            const QVector<stats::AnsweredQuestion>& answers,
                            const QDateTime& gradedAt = QDateTime::currentDateTime());

// Samples the wrong-question bank's size after the report's keep-or-clear question; failures are
// only logged.
void recordWrongBankAfterReport(store::Connection& connection,
                                const QDateTime& when = QDateTime::currentDateTime());

}  // namespace quorvex::practice

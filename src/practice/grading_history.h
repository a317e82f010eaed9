#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

#include "practice/grading.h"
#include "practice/score_rows.h"
#include "stats/answer_log.h"
#include "stats/history_recorder.h"
#include "study/study_view.h"

namespace quorvex::store {
class Connection;
}

namespace quorvex::practice {

// Adds a complete grading to the study history: the chapter (`currentTreeId`, tree.id as text), the
// view, the grading's rows and, in the answer log, each question it graded (`answers`, unanswered
// ones as wrong, as the rows count them). The history must never cost the user a grading, so a
// failure is logged and told through `failure` (the engine's message) when given. Returns true when the
// page was recorded.
bool recordGradingInHistory(store::Connection& connection, const QString& currentTreeId,
                            study::StudyView view, const QVector<ScoreRow>& rows,
                            const QVector<stats::AnsweredQuestion>& answers,
                            const QDateTime& gradedAt = QDateTime::currentDateTime(),
                            QString* failure = nullptr);

// The history pages of one graded page of chosen questions: one per chapter its graded questions come from,
// in the order the chapters first appear on the page, each with that chapter's lines per type title (in
// order of first appearance) and its answers, in view `view` (also the answer log's source). A question
// counts towards the chapter of its own group, so the per-chapter figures stay those of the chapters.
QVector<stats::StudyPageRecord> chosenPageRecords(const QVector<GradingGroup>& groups,
                                                  const QVector<stats::AnsweredQuestion>& answers,
                                                  const QString& view, const QDateTime& gradedAt);

// Adds a complete grading of a page of chosen questions to the study history (chosenPageRecords), as
// recordGradingInHistory does for a chapter page. Returns true when anything was recorded.
bool recordChosenGradingInHistory(store::Connection& connection, const QVector<GradingGroup>& groups,
                                  const QVector<stats::AnsweredQuestion>& answers, const QString& view,
                                  const QDateTime& gradedAt = QDateTime::currentDateTime(),
                                  QString* failure = nullptr);

// The line the result window shows under the score sheet when the history could not take the grading
// (`error`, the engine's message): the grading itself is saved.
QString historyNotRecordedNote(const QString& error);

// The view as the history stores it (history_page.view; the answer log's source follows from it).
QString historyViewFor(study::StudyView view);
// recordGradingInHistory with the view as the history stores it.
bool recordGradingInHistory(store::Connection& connection, const QString& currentTreeId,
                            const QString& historyView, const QVector<ScoreRow>& rows,
                            const QVector<stats::AnsweredQuestion>& answers,
                            const QDateTime& gradedAt = QDateTime::currentDateTime(),
                            QString* failure = nullptr);

// Samples the wrong-question bank's size after the report's keep-or-clear question; failures are
// only logged.
void recordWrongBankAfterReport(store::Connection& connection,
                                const QDateTime& when = QDateTime::currentDateTime());

}  // namespace quorvex::practice

#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

namespace quorvex::store {
class Connection;
}

namespace quorvex::stats {

// The answer log: one row per graded answer (answer_log), the ground a review schedule is worked out
// from. Rows are only ever added; a row of a question a bank update took away stays, so that the
// question's past comes back with it should a later bank bring it again.

// Where an answer was given, as answer_log.source stores it.
inline const QString kChapterSource = QStringLiteral("chapter");
inline const QString kFavouritesSource = QStringLiteral("favourites");
inline const QString kWrongQuestionsSource = QStringLiteral("wrong");
inline const QString kExamSource = QStringLiteral("exam");
inline const QString kReviewSource = QStringLiteral("review");

// The source of an answer graded on a study page shown in `view` (kExerciseView and the others of
// history_recorder.h): the chapter view logs as "chapter", the mark views by their own names.
QString answerSourceForView(const QString& view);

// One graded answer: the question and whether the grading counted it right. A question left blank is
// graded wrong like any other; `blank` tells it apart for the figures that count what was answered.
struct AnsweredQuestion {
    qint64 questionId = 0;
    bool correct = false;
    bool blank = false;
};

// How many of the answers were left blank.
int blankCount(const QVector<AnsweredQuestion>& answers);

// Appends one row per answer given (blank ones are left out), all at `answeredAt` from `source`, in the given
// order. Runs inside the caller's transaction (the grading's own) and expects the history tables to exist.
// Throws StoreError.
void appendAnswerLog(store::Connection& connection, const QVector<AnsweredQuestion>& answers,
                     const QDateTime& answeredAt, const QString& source);

}  // namespace quorvex::stats

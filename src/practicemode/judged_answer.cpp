#include "practicemode/judged_answer.h"

#include "practice/grading_history.h"
#include "practice/grading_store.h"
#include "practicemode/judgement.h"
#include "stats/answer_log.h"
#include "store/connection.h"
#include "store/query.h"

namespace quorvex::practicemode {

bool recordJudgedAnswer(store::Connection& connection, qint64 questionId, bool correct, study::StudyView view,
                        const QDateTime& when) {
    return recordJudgedAnswer(connection, questionId, correct, practice::historyViewFor(view), when);
}

bool recordJudgedAnswer(store::Connection& connection, qint64 questionId, bool correct,
                        const QString& historyView, const QDateTime& when) {
    // The chapter and the type title, as page grading takes them for the page (tree.id, qtype.title).
    store::Query question(connection);
    question.setSql(QStringLiteral(
        "select readtext.treeid as chapter, qtype.title as title from question"
        " join readtext on readtext.id=question.readtextid join qtype on qtype.id=readtext.qtypeid"
        " where question.id=?"));
    question.setParams({questionId});
    question.open();
    if (question.isEmpty()) {
        return false;
    }
    const QString chapter = question.text(QStringLiteral("chapter"));
    const QString title = question.text(QStringLiteral("title"));
    question.close();

    if (!correct) {
        practice::postWrongQuestions(connection, {questionId});
    }
    // Last, as for a graded page: the history samples the wrong-question bank's size as it is now, and the
    // answer log gets the question's row in the same transaction as its page.
    practice::recordGradingInHistory(connection, chapter, historyView, {judgedScoreRow(title, correct)},
                                     {stats::AnsweredQuestion{questionId, correct}}, when);
    return true;
}

}  // namespace quorvex::practicemode

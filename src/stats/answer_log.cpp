#include "stats/answer_log.h"

#include <algorithm>
#include <iterator>

#include "stats/history_recorder.h"
#include "store/connection.h"

namespace quorvex::stats {

namespace {

// The time and the source are bound once per statement (?1, ?2), each row adds its question and its
// verdict: 400 rows keep a statement well under the engine's 999 bound values, so a page of 1,000
// questions costs three statements, not a thousand.
constexpr qsizetype kRowsPerStatement = 400;

}  // namespace

int blankCount(const QVector<AnsweredQuestion>& answers) {
    return static_cast<int>(
        std::count_if(answers.cbegin(), answers.cend(), [](const AnsweredQuestion& a) { return a.blank; }));
}

QString answerSourceForView(const QString& view) {
    return view == kExerciseView ? kChapterSource : view;
}

void appendAnswerLog(store::Connection& connection, const QVector<AnsweredQuestion>& answers,
                     const QDateTime& answeredAt, const QString& source) {
    // A question left blank was not answered: it goes to the wrong-question bank with its page, but it
    // is no answer to count as done in the chapter's progress nor to schedule a review from.
    QVector<AnsweredQuestion> given;
    given.reserve(answers.size());
    std::copy_if(answers.cbegin(), answers.cend(), std::back_inserter(given),
                 [](const AnsweredQuestion& a) { return !a.blank; });
    const QString time = historyTime(answeredAt);
    for (qsizetype first = 0; first < given.size(); first += kRowsPerStatement) {
        const qsizetype count = std::min(kRowsPerStatement, given.size() - first);
        QString sql =
            QStringLiteral("insert into answer_log (question_id, answered_at, correct, source) values ");
        sql.reserve(sql.size() + count * 24);
        QVariantList params;
        params.reserve(2 + count * 2);
        params << time << source;
        for (qsizetype i = 0; i < count; ++i) {
            const AnsweredQuestion& answer = given.at(first + i);
            const qsizetype number = 3 + 2 * i;
            if (i > 0) {
                sql += u',';
            }
            sql += QStringLiteral("(?%1,?1,?%2,?2)").arg(number).arg(number + 1);
            params << answer.questionId << (answer.correct ? 1 : 0);
        }
        connection.execute(sql, params);
    }
}

}  // namespace quorvex::stats

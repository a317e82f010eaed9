/*
 * Decides when a question in the wrong-question bank has been learned, and takes it out. For each
 * given id still marked ct "1", the newest answers are read from answer_log, newest first by row
 * id, and judged by isMastered. Each mastered question has its ct cleared by its own update, one
 * question at a time. masteryNote turns the released ids into the line shown to the user.
 */
#include "review/mastery.h"

#include <QSet>
#include <QStringList>

#include "stats/answer_log.h"
#include "store/connection.h"
#include "store/query.h"

namespace quorvex::review {

namespace {

// A run longer than this is mastered long before; the newest rows are enough.
constexpr int kAnswersRead = 50;

}  // namespace

bool isMastered(const QVector<MasteryAnswer>& newestFirst) {
    QSet<qint64> reviewDays;
    for (const MasteryAnswer& answer : newestFirst) {
        if (!answer.correct) {
            // A wrong answer ends the run, so only answers after the latest mistake can count.
            break;
        }
        // Days are counted as distinct, so two right review answers on the same day make one day.
        // For example, newest first: review right on day 5, chapter right on day 5, review right
        // on day 3 gives {5, 3}, which is mastered.
        if (answer.onReview && answer.day.isValid()) {
            reviewDays.insert(answer.day.toJulianDay());
            if (reviewDays.size() >= 2) {
                return true;
            }
        }
    }
    return false;
}

QVector<qint64> releaseMasteredQuestions(store::Connection& connection, const QVector<qint64>& questionIds) {
    QVector<qint64> released;
    for (const qint64 questionId : questionIds) {
        store::Query wrong(connection);
        wrong.setSql(QStringLiteral("select ct from question where id=?"));
        wrong.setParams({questionId});
        wrong.open();
        // A question without a row, or not marked "1", is skipped.
        if (wrong.isEmpty() || wrong.text(QStringLiteral("ct")) != QLatin1String("1")) {
            continue;
        }
        store::Query log(connection);
        log.setSql(
            QStringLiteral("select answered_at, correct, source from answer_log where question_id=? "
                           "order by id desc limit ?"));
        log.setParams({questionId, kAnswersRead});
        log.open();
        QVector<MasteryAnswer> answers;
        for (; !log.eof(); log.next()) {
            // The day is taken from the first ten characters of answered_at, read as yyyy-MM-dd.
            // Text that does not parse gives an invalid date, which isMastered ignores.
            answers.append({QDate::fromString(log.text(QStringLiteral("answered_at")).left(10),
                                              QStringLiteral("yyyy-MM-dd")),
                            log.integer(QStringLiteral("correct")) != 0,
                            log.text(QStringLiteral("source")) == stats::kReviewSource});
        }
        if (isMastered(answers)) {
            connection.execute(QStringLiteral("update question set ct='' where id=?"), {questionId});
            released.append(questionId);
        }
    }
    return released;
}

QString masteryNote(const QVector<qint64>& released, const QHash<qint64, QString>& labels) {
    if (released.isEmpty()) {
        return {};
    }
    QStringList names;
    for (const qint64 questionId : released) {
        names << QStringLiteral("第%1题").arg(labels.value(questionId, QString::number(questionId)));
    }
    return QStringLiteral("已掌握并移出错题库：") + names.join(QStringLiteral("、"));
}

}  // namespace quorvex::review

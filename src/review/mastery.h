#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>

namespace quorvex::store {
class Connection;
}

namespace quorvex::review {

// One answer of a question as mastery reads it.
struct MasteryAnswer {
    QDate day;
    bool correct = false;
    bool onReview = false;  // graded on the review page (answer_log.source "review")
};

// Whether the answers, newest first, show the question mastered: its latest review answers were right on at
// least two different days, with no wrong answer (on any page) since the earlier of them. Right answers
// elsewhere neither count nor break the run.
bool isMastered(const QVector<MasteryAnswer>& newestFirst);

// Takes each question of `questionIds` that is in the wrong-question bank (ct "1") and mastered out of it
// (ct ''). Returns those taken out, in the given order. Throws StoreError.
QVector<qint64> releaseMasteredQuestions(store::Connection& connection, const QVector<qint64>& questionIds);

// "已掌握并移出错题库：第3题、第7题", each question by its label on the page (its id when it has none).
QString masteryNote(const QVector<qint64>& released, const QHash<qint64, QString>& labels);

}  // namespace quorvex::review

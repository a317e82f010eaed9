#pragma once

#include <QDateTime>
#include <QString>

#include "stats/history_recorder.h"
#include "store/connection.h"

namespace quorvex::bench {

// A page script that answers every question from its answer block: right, except every third question,
// which gets option A alone (or list letter A). It returns the number of questions answered.
inline QString answerEveryThirdWronglyScript() {
    return QStringLiteral(
        "(function(){var n=0;var blocks=document.querySelectorAll('div.Answer');"
        "for(var i=0;i<blocks.length;i++){var q=blocks[i].id.substring(7);"
        "var answer=(i%3===2)?'A':blocks[i].getAttribute('value');var "
        "list=document.getElementById('a'+q);"
        "if(list){list.value=answer;}else{var boxes=document.getElementsByName(q);"
        "for(var k=0;k<boxes.length;k++){if(answer.indexOf(boxes[k].value)>=0)boxes[k].click();}}++n;}"
        "return n;})()");
}

// `exams` handed-in papers spread evenly over the year up to `now`, with scores that vary, inside the
// caller's transaction; the history tables must exist.
inline void addExamHistory(store::Connection& connection, int exams, const QDateTime& now) {
    for (int i = 0; i < exams; ++i) {
        const QDateTime handedIn = now.addSecs(-static_cast<qint64>(exams - i) * 365 * 24 * 3600 / exams);
        connection.execute(
            QStringLiteral(
                "insert into history_exam (started_at, handed_in_at, minutes_used, set_a1, set_a2, "
                "set_a3, set_a4, a1_questions, a1_correct, a2_questions, a2_correct, a3_questions, "
                "a3_correct, a4_questions, a4_correct, total_questions, total_score) values "
                "(?, ?, 80, 50, 30, 5, 5, 50, ?, 30, ?, 15, ?, 10, ?, 105, ?)"),
            {stats::historyTime(handedIn.addSecs(-80 * 60)), stats::historyTime(handedIn), 30 + i % 20,
             15 + i % 15, 8 + i % 7, 5 + i % 5, 58 + i % 20 + i % 15 + i % 7 + i % 5});
    }
}

}  // namespace quorvex::bench

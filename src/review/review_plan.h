#pragma once

#include <QDate>
#include <QVector>
#include <optional>

#include "common/page_state.h"
#include "review/answer_history.h"

namespace quorvex::review {

// One question of the bank as the plan places it: its group and whether the group is shown whole (a case
// or a matching group, whose questions share a stem or a list of options).
struct BankQuestion {
    qint64 questionId = 0;
    qint64 groupId = 0;
    bool wholeGroup = false;
};

// Today's review: the questions due today or earlier, most overdue first, as groups of a page.
//
// A question of a plain group stands alone; a case or matching group comes whole (every question of it)
// when any of its questions is due, placed by its most overdue one. The daily limit counts the questions
// on the page: a group is added while fewer than `limit` questions are planned, and never cut, so the
// page may end past the limit only by the group that started before it. Ties keep the bank's order; questions
// of one plain group that come next to each other go under one heading.
struct ReviewPlan {
    QVector<ChosenGroup> groups;
    int dueToday = 0;  // questions of the bank due today or earlier, planned or not
    int planned = 0;   // questions on the page
    // When nothing is due: the first day a question falls due, if any has been answered.
    std::optional<QDate> nextDue;
    bool anyAnswered = false;  // a question of the bank has an answer in the log
};

// `bank` in the bank's order (group by group); states of questions not in it (a row of the log for a
// question a bank update took away) are ignored. A due date before today counts as today's: a clock set
// back never makes an interval negative.
ReviewPlan planReview(const QVector<QuestionMemory>& states, const QVector<BankQuestion>& bank,
                      const QDate& today, int limit);

// Every question of the bank with its group, group by group. Throws StoreError.
QVector<BankQuestion> readBankQuestions(store::Connection& connection);

}  // namespace quorvex::review

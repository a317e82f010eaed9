#include "review/review_plan.h"

#include <sqlcipher/sqlite3.h>

#include <QHash>
#include <algorithm>

#include "store/connection.h"
#include "store/shared_handle.h"

namespace quorvex::review {

namespace {

// One entry of the page before the limit: a question alone, or a whole group.
struct PlanEntry {
    QDate due;            // the most overdue of its due questions
    qsizetype first = 0;  // bank position of its first question: ties keep the bank's order
    ChosenGroup group;
};

}  // namespace

ReviewPlan planReview(const QVector<QuestionMemory>& states, const QVector<BankQuestion>& bank,
                      const QDate& today, int limit) {
    ReviewPlan plan;
    QHash<qint64, qsizetype> position;
    position.reserve(bank.size());
    for (qsizetype i = 0; i < bank.size(); ++i) {
        position.insert(bank.at(i).questionId, i);
    }

    // The due date of each due question by bank position.
    QVector<QDate> dueAt(bank.size());
    for (const QuestionMemory& memory : states) {
        const auto found = position.constFind(memory.questionId);
        if (found == position.constEnd() || memory.state.reviews == 0) {
            continue;
        }
        plan.anyAnswered = true;
        const QDate due = memory.state.due;
        if (due <= today) {
            dueAt[*found] = due;
            ++plan.dueToday;
        } else if (!plan.nextDue || due < *plan.nextDue) {
            plan.nextDue = due;
        }
    }
    if (plan.dueToday > 0) {
        plan.nextDue.reset();
    }

    QVector<PlanEntry> entries;
    for (qsizetype i = 0; i < bank.size();) {
        const BankQuestion& question = bank.at(i);
        if (!question.wholeGroup) {
            if (dueAt.at(i).isValid()) {
                entries.append({dueAt.at(i), i, ChosenGroup{question.groupId, {question.questionId}}});
            }
            ++i;
            continue;
        }
        // A whole group: the bank lists its questions together.
        PlanEntry entry{QDate(), i, ChosenGroup{question.groupId, {}}};
        for (; i < bank.size() && bank.at(i).groupId == question.groupId; ++i) {
            entry.group.questionIds.append(bank.at(i).questionId);
            const QDate due = dueAt.at(i);
            if (due.isValid() && (!entry.due.isValid() || due < entry.due)) {
                entry.due = due;
            }
        }
        if (entry.due.isValid()) {
            entries.append(std::move(entry));
        }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PlanEntry& a, const PlanEntry& b) { return a.due < b.due; });

    bool lastIsPlain = false;
    for (PlanEntry& entry : entries) {
        if (plan.planned >= limit) {
            break;
        }
        plan.planned += static_cast<int>(entry.group.questionIds.size());
        const bool plain = !bank.at(entry.first).wholeGroup;
        // Questions of one plain group next to each other share its heading on the page.
        if (plain && lastIsPlain && plan.groups.constLast().groupId == entry.group.groupId) {
            plan.groups.last().questionIds += entry.group.questionIds;
            continue;
        }
        plan.groups.append(std::move(entry.group));
        lastIsPlain = plain;
    }
    return plan;
}

QVector<BankQuestion> readBankQuestions(store::Connection& connection) {
    const QString context = QStringLiteral("Reading the bank's questions");
    // The type code is compared as text, as grading does: "8" a case, "9" a matching group.
    store::Statement statement = connection.sharedHandle().prepare(
        QStringLiteral("select q.id, q.readtextid, trim(t.code) in ('8', '9') from question q "
                       "join readtext r on r.id = q.readtextid join qtype t on t.id = r.qtypeid "
                       "order by q.readtextid, q.id"),
        context);
    QVector<BankQuestion> bank;
    sqlite3_stmt* row = statement.get();
    while (statement.step(context)) {
        bank.append(
            {sqlite3_column_int64(row, 0), sqlite3_column_int64(row, 1), sqlite3_column_int(row, 2) != 0});
    }
    return bank;
}

}  // namespace quorvex::review

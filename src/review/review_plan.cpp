#include "review/review_plan.h"

#include <sqlcipher/sqlite3.h>

#include <QHash>
#include <QSet>
#include <algorithm>

#include "store/connection.h"
#include "store/shared_handle.h"

namespace quorvex::review {

namespace {

// One entry of the page before the limit: a question alone, or a whole group, as the bank positions
// [first, end). Small and without its own allocation: a plan sorts tens of thousands of them.
struct PlanEntry {
    qint64 due = 0;       // Julian day of the most overdue of its due questions
    qsizetype first = 0;  // ties keep the bank's order
    qsizetype end = 0;
};

}  // namespace

ReviewPlan planReview(const QVector<QuestionMemory>& states, const QVector<BankQuestion>& bank,
                      const QDate& today, int limit) {
    ReviewPlan plan;
    // Bank positions by question id, walked side by side with the states (in question id order too).
    QVector<std::pair<qint64, qsizetype>> byId;
    byId.reserve(bank.size());
    for (qsizetype i = 0; i < bank.size(); ++i) {
        byId.append({bank.at(i).questionId, i});
    }
    std::sort(byId.begin(), byId.end());
    QVector<const QuestionMemory*> sortedStates;
    sortedStates.reserve(states.size());
    for (const QuestionMemory& memory : states) {
        sortedStates.append(&memory);
    }
    if (!std::is_sorted(
            sortedStates.cbegin(), sortedStates.cend(),
            [](const QuestionMemory* a, const QuestionMemory* b) { return a->questionId < b->questionId; })) {
        std::sort(
            sortedStates.begin(), sortedStates.end(),
            [](const QuestionMemory* a, const QuestionMemory* b) { return a->questionId < b->questionId; });
    }

    // The due day of each due question by bank position; 0 for none.
    const qint64 todayNumber = today.toJulianDay();
    QVector<qint64> dueAt(bank.size(), 0);
    qsizetype k = 0;
    for (const QuestionMemory* memory : sortedStates) {
        while (k < byId.size() && byId.at(k).first < memory->questionId) {
            ++k;
        }
        if (k == byId.size() || byId.at(k).first != memory->questionId || memory->state.reviews == 0) {
            continue;  // not in the bank (any more)
        }
        plan.anyAnswered = true;
        const QDate due = memory->state.due;
        if (due.toJulianDay() <= todayNumber) {
            dueAt[byId.at(k).second] = due.toJulianDay();
            ++plan.dueToday;
        } else if (!plan.nextDue || due < *plan.nextDue) {
            plan.nextDue = due;
        }
    }
    if (plan.dueToday > 0) {
        plan.nextDue.reset();
    }

    QVector<PlanEntry> entries;
    entries.reserve(plan.dueToday);
    for (qsizetype i = 0; i < bank.size();) {
        if (!bank.at(i).wholeGroup) {
            if (dueAt.at(i) != 0) {
                entries.append({dueAt.at(i), i, i + 1});
            }
            ++i;
            continue;
        }
        // A whole group: the bank lists its questions together.
        PlanEntry entry{0, i, i};
        const qint64 group = bank.at(i).groupId;
        for (; i < bank.size() && bank.at(i).groupId == group; ++i) {
            const qint64 due = dueAt.at(i);
            if (due != 0 && (entry.due == 0 || due < entry.due)) {
                entry.due = due;
            }
        }
        entry.end = i;
        if (entry.due != 0) {
            entries.append(entry);
        }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PlanEntry& a, const PlanEntry& b) { return a.due < b.due; });

    bool lastIsPlain = false;
    for (const PlanEntry& entry : entries) {
        if (plan.planned >= limit) {
            break;
        }
        plan.planned += static_cast<int>(entry.end - entry.first);
        const BankQuestion& first = bank.at(entry.first);
        const bool plain = !first.wholeGroup;
        // Questions of one plain group next to each other share its heading on the page.
        if (!plain || !lastIsPlain || plan.groups.constLast().groupId != first.groupId) {
            ChosenGroup group;
            group.groupId = first.groupId;
            plan.groups.append(group);
        }
        for (qsizetype i = entry.first; i < entry.end; ++i) {
            plan.groups.last().questionIds.append(bank.at(i).questionId);
        }
        lastIsPlain = plain;
    }
    return plan;
}

QVector<BankQuestion> readBankQuestions(store::Connection& connection) {
    const QString context = QStringLiteral("Reading the bank's questions");
    store::SharedHandle& handle = connection.sharedHandle();
    // The groups shown whole: a few hundred rows. The type code is compared as text, as grading does:
    // "8" a case, "9" a matching group.
    QSet<qint64> wholeGroups;
    {
        store::Statement groups = handle.prepare(
            QStringLiteral(
                "select r.id from readtext r join qtype t on t.id = r.qtypeid where trim(t.code) in "
                "('8', '9')"),
            context);
        while (groups.step(context)) {
            wholeGroups.insert(sqlite3_column_int64(groups.get(), 0));
        }
    }
    // The questions in storage order, sorted here: cheaper than the engine's sort or a walk of its index.
    QVector<BankQuestion> bank;
    store::Statement questions = handle.prepare(
        QStringLiteral(
            "select q.id, q.readtextid from question q where q.readtextid in (select id from readtext)"),
        context);
    sqlite3_stmt* row = questions.get();
    while (questions.step(context)) {
        const qint64 group = sqlite3_column_int64(row, 1);
        bank.append({sqlite3_column_int64(row, 0), group, wholeGroups.contains(group)});
    }
    std::sort(bank.begin(), bank.end(), [](const BankQuestion& a, const BankQuestion& b) {
        return a.groupId != b.groupId ? a.groupId < b.groupId : a.questionId < b.questionId;
    });
    return bank;
}

}  // namespace quorvex::review

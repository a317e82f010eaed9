#pragma once

#include <QStringList>

namespace quorvex::store {
class Connection;
}

namespace quorvex::stats {

// The candidate's study history lives in tables of its own beside the bank's tables, which it never
// changes: graded pages with their lines per question type, handed-in exam papers, samples of the
// wrong-question bank's size, exam papers left without hand-in, the answer log (answer_log.h), how
// each handed-in paper was drawn and the case points of papers sat under the real exam's case rules.
// The tables are made when missing, so a file from before them (an older backup restored) gains them
// on first use.

// The history tables, in creation order.
QStringList historyTableNames();

// Creates whatever history table or index is missing; leaves existing ones and every bank table as
// they are. Cheap when everything is there. Throws StoreError.
void ensureHistoryTables(store::Connection& connection);

// How much history a file holds. Reads only: a file without the tables holds none.
struct HistorySize {
    int pages = 0;           // graded study pages
    int exams = 0;           // handed-in exam papers
    int caseRulesExams = 0;  // of them, sat under 案例分析按真实考试规则
    int bankSamples = 0;     // wrong-question bank sizes recorded
    int leftExams = 0;       // exam papers left without hand-in
    int answers = 0;         // rows of the answer log
    QString firstRecord;     // "yyyy-MM-dd HH:mm:ss" of the earliest page or paper; empty when none
    QString lastRecord;      // of the latest
};
HistorySize readHistorySize(store::Connection& connection);

}  // namespace quorvex::stats

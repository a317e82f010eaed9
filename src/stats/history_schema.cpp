#include "stats/history_schema.h"

#include "store/connection.h"
#include "store/query.h"

namespace quorvex::stats {

namespace {

// Times are local and written as "yyyy-MM-dd HH:mm:ss", so that text order is time order and the
// first ten characters are the day.
const char* const kHistorySchema[] = {
    "CREATE TABLE IF NOT EXISTS history_page (id INTEGER PRIMARY KEY, graded_at TEXT NOT NULL, "
    "chapter_id INTEGER, chapter_name TEXT, view TEXT, questions INTEGER NOT NULL, correct INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS history_page_time ON history_page (graded_at)",
    "CREATE INDEX IF NOT EXISTS history_page_chapter ON history_page (chapter_id)",
    "CREATE TABLE IF NOT EXISTS history_page_type (page_id INTEGER NOT NULL, title TEXT NOT NULL, "
    "questions INTEGER NOT NULL, correct INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS history_page_type_page ON history_page_type (page_id)",
    "CREATE TABLE IF NOT EXISTS history_exam (id INTEGER PRIMARY KEY, started_at TEXT, "
    "handed_in_at TEXT NOT NULL, minutes_used INTEGER NOT NULL, "
    "set_a1 INTEGER, set_a2 INTEGER, set_a3 INTEGER, set_a4 INTEGER, "
    "a1_questions INTEGER NOT NULL, a1_correct INTEGER NOT NULL, "
    "a2_questions INTEGER NOT NULL, a2_correct INTEGER NOT NULL, "
    "a3_questions INTEGER NOT NULL, a3_correct INTEGER NOT NULL, "
    "a4_questions INTEGER NOT NULL, a4_correct INTEGER NOT NULL, "
    "total_questions INTEGER NOT NULL, total_score INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS history_exam_time ON history_exam (handed_in_at)",
    // The questions of a graded page ("page", history_page.id) or a handed-in paper ("exam",
    // history_exam.id) left blank: counted in its questions as wrong, and apart as 未答. A record without
    // a row had none, or was made before blanks were counted.
    "CREATE TABLE IF NOT EXISTS history_unanswered (kind TEXT NOT NULL, record_id INTEGER NOT NULL, "
    "unanswered INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS history_unanswered_record ON history_unanswered (kind, record_id)",
    // How a handed-in paper was drawn (组卷方式), by its row of history_exam; a paper without a row here
    // was drawn at random (all papers from before the choice). A table of its own, so that a file or a
    // backup from before it still has every column of history_exam.
    "CREATE TABLE IF NOT EXISTS history_exam_aim (exam_id INTEGER PRIMARY KEY, aim TEXT NOT NULL)",
    // The handed-in papers of history_exam sat under 案例分析按真实考试规则, with their case points and
    // the maximum; a paper without a row here was sat under the plain rules. A table of its own, as
    // history_exam_aim.
    "CREATE TABLE IF NOT EXISTS history_exam_case_rules (exam_id INTEGER PRIMARY KEY, "
    "case_points INTEGER NOT NULL, case_max_points INTEGER NOT NULL)",
    // How each left paper of history_exam_left was drawn, as history_exam_aim for the handed-in ones.
    "CREATE TABLE IF NOT EXISTS history_exam_left_aim (left_id INTEGER PRIMARY KEY, aim TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS history_wrong_bank (id INTEGER PRIMARY KEY, taken_at TEXT NOT NULL, "
    "size INTEGER NOT NULL)",
    // Papers left without hand-in: apart from history_exam, so that no figure of handed-in papers
    // can count them.
    "CREATE TABLE IF NOT EXISTS history_exam_left (id INTEGER PRIMARY KEY, started_at TEXT, "
    "left_at TEXT NOT NULL, minutes_used INTEGER NOT NULL, "
    "set_a1 INTEGER, set_a2 INTEGER, set_a3 INTEGER, set_a4 INTEGER, "
    "paper_questions INTEGER NOT NULL, answered INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS history_exam_left_time ON history_exam_left (left_at)",
    // One row per graded answer, only ever appended, so id order is the order the answers were given:
    // every question's rows are read in one pass over the table in that order, one question's through
    // the index (its entries end in the id, so they come in that order too). The index holds the
    // question alone: each grading writes into the index pages of all its questions, and with the
    // 19 characters of answered_at in it a page of 1,000 questions graded again and again cost three
    // times the processor time to log.
    "CREATE TABLE IF NOT EXISTS answer_log (id INTEGER PRIMARY KEY, question_id INTEGER NOT NULL, "
    "answered_at TEXT NOT NULL, correct INTEGER NOT NULL, source TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS answer_log_question ON answer_log (question_id)",
};

bool tableExists(store::Connection& connection, const QString& name) {
    store::Query query(connection);
    query.setSql(QStringLiteral("select count(*) as n from sqlite_master where type='table' and name=?"));
    query.setParams({name});
    query.open();
    return query.integer(QStringLiteral("n")) > 0;
}

int countRows(store::Connection& connection, const QString& table) {
    if (!tableExists(connection, table)) {
        return 0;
    }
    store::Query query(connection);
    query.setSql(QStringLiteral("select count(*) as n from ") + table);
    query.open();
    return static_cast<int>(query.integer(QStringLiteral("n")));
}

}  // namespace

QStringList historyTableNames() {
    return {QStringLiteral("history_page"),
            QStringLiteral("history_page_type"),
            QStringLiteral("history_exam"),
            QStringLiteral("history_wrong_bank"),
            QStringLiteral("history_exam_left"),
            QStringLiteral("answer_log"),
            QStringLiteral("history_unanswered"),
            QStringLiteral("history_exam_aim"),
            QStringLiteral("history_exam_case_rules"),
            QStringLiteral("history_exam_left_aim")};
}

void ensureHistoryTables(store::Connection& connection) {
    for (const char* statement : kHistorySchema) {
        connection.execute(QString::fromLatin1(statement));
    }
}

HistorySize readHistorySize(store::Connection& connection) {
    HistorySize size;
    size.pages = countRows(connection, QStringLiteral("history_page"));
    size.exams = countRows(connection, QStringLiteral("history_exam"));
    size.caseRulesExams = countRows(connection, QStringLiteral("history_exam_case_rules"));
    size.bankSamples = countRows(connection, QStringLiteral("history_wrong_bank"));
    size.leftExams = countRows(connection, QStringLiteral("history_exam_left"));
    size.answers = countRows(connection, QStringLiteral("answer_log"));
    QStringList parts;
    if (size.pages > 0) {
        parts << QStringLiteral("select graded_at as t from history_page");
    }
    if (size.exams > 0) {
        parts << QStringLiteral("select handed_in_at as t from history_exam");
    }
    if (size.leftExams > 0) {
        parts << QStringLiteral("select left_at as t from history_exam_left");
    }
    if (!parts.isEmpty()) {
        store::Query query(connection);
        query.setSql(QStringLiteral("select min(t) as first, max(t) as last from (") +
                     parts.join(QStringLiteral(" union all ")) + QLatin1Char(')'));
        query.open();
        size.firstRecord = query.text(QStringLiteral("first"));
        size.lastRecord = query.text(QStringLiteral("last"));
    }
    return size;
}

}  // namespace quorvex::stats

#include "schema.h"

#include "connection.h"
#include "query.h"

namespace quorvex::store {

namespace {

// Key columns are plain INTEGER (not the row id), so that rows keep the order in which they were
// inserted; the indexes keep lookups by key and by parent fast and return ties in that order.
const char* const kSchema[] = {
    "CREATE TABLE kemu (ID TEXT, mz TEXT)",
    "CREATE TABLE geshu (kemugeshu TEXT)",
    "CREATE TABLE tree (id INTEGER NOT NULL, nodename TEXT, parentid INTEGER, code INTEGER, scbt TEXT, ct "
    "TEXT)",
    "CREATE TABLE readtext (id INTEGER NOT NULL, treeid INTEGER, qtypeid INTEGER, content TEXT, opnum "
    "INTEGER, "
    "itemnum TEXT)",
    "CREATE TABLE qtype (id INTEGER NOT NULL, code INTEGER, title TEXT)",
    "CREATE TABLE question (id INTEGER NOT NULL, readtextid INTEGER, content TEXT, answer TEXT, \"explain\" "
    "TEXT, "
    "picurl TEXT, itemnum TEXT, lx TEXT, scbt TEXT, ct TEXT, ct1 TEXT)",
    "CREATE TABLE opinion (id INTEGER NOT NULL, questionid INTEGER, code TEXT, content TEXT)",
    "CREATE TABLE sj (tid TEXT, lx TEXT, alt TEXT, tg TEXT, tgid TEXT, da TEXT, tp TEXT, xx TEXT, tjda TEXT)",
    "CREATE TABLE ts (txs TEXT, fg TEXT)",
    "CREATE TABLE fenshu (tx TEXT, sts TEXT, dd TEXT)",
    "CREATE UNIQUE INDEX tree_id ON tree (id)",
    "CREATE INDEX tree_parent ON tree (parentid)",
    "CREATE INDEX tree_code ON tree (code)",
    "CREATE UNIQUE INDEX readtext_id ON readtext (id)",
    "CREATE INDEX readtext_tree ON readtext (treeid, qtypeid, id)",
    "CREATE INDEX readtext_qtype ON readtext (qtypeid)",
    "CREATE UNIQUE INDEX qtype_id ON qtype (id)",
    "CREATE UNIQUE INDEX question_id ON question (id)",
    "CREATE INDEX question_group ON question (readtextid)",
    "CREATE INDEX question_scbt ON question (scbt)",
    "CREATE INDEX question_ct ON question (ct)",
    "CREATE INDEX question_lx ON question (lx)",
    "CREATE UNIQUE INDEX opinion_id ON opinion (id)",
    "CREATE INDEX opinion_question ON opinion (questionid)",
    "CREATE INDEX sj_tid ON sj (tid)",
};

// Indexes that let reads and updates over the whole bank skip the questions' texts: the first two hold
// every column some whole-bank reads take (the question's group with its key and paper type, or its
// paper type with its key), the last finds the few questions of the latest wrong flag. On a bank of 100,000
// questions a walk of one of them reads some 3 MB instead of well over 100 MB read and decrypted (and an
// update of every row rewritten).
const char* const kLookupIndexes[] = {
    "CREATE INDEX IF NOT EXISTS question_group_key ON question (readtextid, id, lx)",
    "CREATE INDEX IF NOT EXISTS question_lx_key ON question (lx, id)",
    "CREATE INDEX IF NOT EXISTS question_ct1 ON question (ct1)",
};

UsedTable bankTable(const char* name, std::initializer_list<const char*> columns,
                    std::initializer_list<const char*> candidateColumns = {}) {
    UsedTable table;
    table.name = QString::fromLatin1(name);
    for (const char* column : columns) {
        table.columns.append(QString::fromLatin1(column));
    }
    for (const char* column : candidateColumns) {
        table.candidateColumns.append(QString::fromLatin1(column));
    }
    return table;
}

UsedTable candidateTable(const char* name, std::initializer_list<const char*> columns, bool madeOnFirstUse) {
    UsedTable table = bankTable(name, columns);
    table.madeOnFirstUse = madeOnFirstUse;
    table.keeper = Keeper::Candidate;
    return table;
}

}  // namespace

const QVector<UsedTable>& usedTables() {
    static const QVector<UsedTable> tables{
        bankTable("kemu", {"ID", "mz"}),
        bankTable("geshu", {"kemugeshu"}),
        // The chapter marks are made again from the question marks after an update.
        bankTable("tree", {"id", "nodename", "parentid", "code", "scbt", "ct"}, {"scbt", "ct"}),
        bankTable("readtext", {"id", "treeid", "qtypeid", "content", "opnum", "itemnum"}),
        bankTable("qtype", {"id", "code", "title"}),
        bankTable("question",
                  {"id", "readtextid", "content", "answer", "explain", "picurl", "itemnum", "lx", "scbt",
                   "ct", "ct1"},
                  {"scbt", "ct", "ct1", "lx"}),
        bankTable("opinion", {"id", "questionid", "code", "content"}),
        // The exam room's last paper, its settings and the last practice result.
        candidateTable("sj", {"tid", "lx", "alt", "tg", "tgid", "da", "tp", "xx", "tjda"}, false),
        candidateTable("ts", {"txs", "fg"}, false),
        candidateTable("fenshu", {"tx", "sts", "dd"}, false),
        candidateTable("history_page",
                       {"id", "graded_at", "chapter_id", "chapter_name", "view", "questions", "correct"},
                       true),
        candidateTable("history_page_type", {"page_id", "title", "questions", "correct"}, true),
        candidateTable("history_exam",
                       {"id", "started_at", "handed_in_at", "minutes_used", "set_a1", "set_a2", "set_a3",
                        "set_a4", "a1_questions", "a1_correct", "a2_questions", "a2_correct", "a3_questions",
                        "a3_correct", "a4_questions", "a4_correct", "total_questions", "total_score"},
                       true),
        candidateTable("history_wrong_bank", {"id", "taken_at", "size"}, true),
        // How many questions of a graded page or a handed-in paper were left blank.
        candidateTable("history_unanswered", {"kind", "record_id", "unanswered"}, true),
        // A paper left without hand-in, apart from the handed-in ones of history_exam.
        candidateTable("history_exam_left",
                       {"id", "started_at", "left_at", "minutes_used", "set_a1", "set_a2", "set_a3", "set_a4",
                        "paper_questions", "answered"},
                       true),
        // How each handed-in paper of history_exam was drawn (组卷方式); none for a paper drawn at random
        // before the choice.
        candidateTable("history_exam_aim", {"exam_id", "aim"}, true),
        // How each left paper of history_exam_left was drawn.
        candidateTable("history_exam_left_aim", {"left_id", "aim"}, true),
        // The handed-in papers sat under 案例分析按真实考试规则, with their case points.
        candidateTable("history_exam_case_rules", {"exam_id", "case_points", "case_max_points"}, true),
        // One row per graded answer; rows of questions a bank update took away stay.
        candidateTable("answer_log", {"id", "question_id", "answered_at", "correct", "source"}, true),
        // The paper numbers of sj the candidate marked for review; emptied with sj by a new drawing.
        candidateTable("paper_mark", {"tid"}, true),
        // The program's options by name: the exam room's 时间用完自动交卷, the practice mode of the chapter
        // page, and those to come.
        candidateTable("program_option", {"name", "value"}, true),
        // Marks on questions a bank update found no longer in the bank, and answers it saw changed.
        candidateTable("kept_aside_mark",
                       {"question_id", "favourite", "wrong", "chapter", "stem", "answer", "kept_at"}, true),
        candidateTable("changed_answer",
                       {"question_id", "old_answer", "new_answer", "favourite", "wrong", "changed_at"}, true),
        // Error reports that could not reach the feedback server yet, sent by themselves later.
        candidateTable("feedback_outbox", {"id", "kept_at", "report", "attempts", "last_reason"}, true),
        // The candidate's notes, one per question by its id, kept whatever bank the file holds; where a
        // question with a note was when a bank update took it away.
        candidateTable("question_note", {"question_id", "body", "saved_at"}, true),
        candidateTable("kept_aside_note", {"question_id", "chapter", "stem", "kept_at"}, true),
    };
    return tables;
}

QStringList candidateTableNames() {
    QStringList names;
    for (const UsedTable& table : usedTables()) {
        if (table.keeper == Keeper::Candidate) {
            names.append(table.name);
        }
    }
    return names;
}

QStringList bankTableNames() {
    QStringList names;
    for (const UsedTable& table : usedTables()) {
        if (!table.madeOnFirstUse) {
            names.append(table.name);
        }
    }
    return names;
}

void createSchema(Connection& connection) {
    for (const char* statement : kSchema) {
        connection.execute(QString::fromLatin1(statement));
    }
    ensureLookupIndexes(connection);
}

void ensureLookupIndexes(Connection& connection) {
    for (const char* statement : kLookupIndexes) {
        connection.execute(QString::fromLatin1(statement));
    }
}

void ensurePaperMarkTable(Connection& connection) {
    connection.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS paper_mark (tid TEXT NOT NULL UNIQUE)"));
}

void ensureFeedbackOutboxTable(Connection& connection) {
    connection.execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS feedback_outbox (id INTEGER PRIMARY KEY, kept_at TEXT NOT NULL, "
        "report TEXT NOT NULL, attempts INTEGER NOT NULL DEFAULT 0, last_reason TEXT)"));
}

void verifySchema(Connection& connection) {
    // Preparing a statement that names every table fails with the engine's "no such table" message.
    for (const QString& table : bankTableNames()) {
        Query probe(connection);
        probe.setSql(QStringLiteral("select * from ") + table + QStringLiteral(" where 0"));
        probe.open();
    }
}

}  // namespace quorvex::store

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

}  // namespace

const QVector<UsedTable>& usedTables() {
    static const QVector<UsedTable> tables{
        {QStringLiteral("kemu"), {"ID", "mz"}},
        {QStringLiteral("geshu"), {"kemugeshu"}},
        {QStringLiteral("tree"), {"id", "nodename", "parentid", "code", "scbt", "ct"}},
        {QStringLiteral("readtext"), {"id", "treeid", "qtypeid", "content", "opnum", "itemnum"}},
        {QStringLiteral("qtype"), {"id", "code", "title"}},
        {QStringLiteral("question"),
         {"id", "readtextid", "content", "answer", "explain", "picurl", "itemnum", "lx", "scbt", "ct",
          "ct1"}},
        {QStringLiteral("opinion"), {"id", "questionid", "code", "content"}},
        {QStringLiteral("sj"), {"tid", "lx", "alt", "tg", "tgid", "da", "tp", "xx", "tjda"}},
        {QStringLiteral("ts"), {"txs", "fg"}},
        {QStringLiteral("fenshu"), {"tx", "sts", "dd"}},
        {QStringLiteral("history_page"),
         {"id", "graded_at", "chapter_id", "chapter_name", "view", "questions", "correct"},
         true},
        {QStringLiteral("history_page_type"), {"page_id", "title", "questions", "correct"}, true},
        {QStringLiteral("history_exam"),
         {"id", "started_at", "handed_in_at", "minutes_used", "set_a1", "set_a2", "set_a3", "set_a4",
          "a1_questions", "a1_correct", "a2_questions", "a2_correct", "a3_questions", "a3_correct",
          "a4_questions", "a4_correct", "total_questions", "total_score"},
         true},
        {QStringLiteral("history_wrong_bank"), {"id", "taken_at", "size"}, true},
    };
    return tables;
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

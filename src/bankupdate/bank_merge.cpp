/*
 * Merges a candidate's data from their bank file into a work copy of a new bank.
 * mergeCandidateData attaches the candidate's file as schema "cand" and refuses any table not in
 * store::usedTables(). In one transaction it then replaces the candidate-kept tables, carries the
 * candidate's columns of bank tables by id, and brings marks and notes back or keeps them aside.
 * It also records changed answers, rebuilds chapter marks and counts the result. Every helper in
 * the unnamed namespace reads "main" (the work file) or "cand", so it only works while that attach
 * is in place. On any failure the transaction is rolled back, "cand" is detached and the error is
 * rethrown.
 */
#include "bankupdate/bank_merge.h"

#include "bankupdate/bank_changes.h"
#include "notes/question_notes.h"
#include "stats/history_schema.h"
#include "store/connection.h"
#include "store/program_options.h"
#include "store/query.h"
#include "store/schema.h"
#include "store/store_error.h"

#include <QDateTime>
#include <QSet>

namespace quorvex::bankupdate {

namespace {

using store::Connection;
using store::Query;

// Neither table has a key, so one question can have several rows. The question_id indexes serve
// the lookups by question in the merge.
const char* const kUpdateSchema[] = {
    "CREATE TABLE IF NOT EXISTS kept_aside_mark (question_id INTEGER NOT NULL, favourite TEXT, wrong TEXT, "
    "chapter TEXT, stem TEXT, answer TEXT, kept_at TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS kept_aside_mark_question ON kept_aside_mark (question_id)",
    "CREATE TABLE IF NOT EXISTS changed_answer (question_id INTEGER NOT NULL, old_answer TEXT, "
    "new_answer TEXT, favourite TEXT, wrong TEXT, changed_at TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS changed_answer_question ON changed_answer (question_id)",
};

const QString kCandidate = QStringLiteral("cand");

// Makes a SQL identifier: each double quote is doubled and the whole is wrapped, so a"b becomes
// "a""b".
QString quotedName(QString name) {
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// `schema` is pasted into the SQL unquoted; callers pass only "main" or kCandidate. The escape
// makes the underscore literal, so only names starting with "sqlite_" are skipped.
QStringList tablesOf(Connection& connection, const QString& schema) {
    Query query(connection);
    query.setSql(QStringLiteral("select name from %1.sqlite_master where type='table' and name not like "
                                "'sqlite\\_%' escape '\\' order by name")
                     .arg(schema));
    query.open();
    QStringList names;
    for (query.first(); !query.eof(); query.next()) {
        names.append(query.text(QStringLiteral("name")));
    }
    return names;
}

QStringList columnsOf(Connection& connection, const QString& schema, const QString& table) {
    Query query(connection);
    query.setSql(QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, quotedName(table)));
    query.open();
    QStringList names;
    for (query.first(); !query.eof(); query.next()) {
        names.append(query.text(QStringLiteral("name")));
    }
    return names;
}

// Local time to the second; the fixed-width format sorts as text in time order.
QString now() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A table of the candidate's the program makes on first use but this merge has no maker for (one a
// later version adds) is made from the candidate's own definition of it.
void makeLikeCandidate(Connection& work, const QString& table) {
    // The stored statement is an unqualified CREATE TABLE, which SQLite runs in main, so the table
    // is made in the work file.
    Query definition(work);
    definition.setSql(QStringLiteral("select sql from cand.sqlite_master where type='table' and name=?"));
    definition.setParams({table});
    definition.open();
    const QString sql = definition.text(QStringLiteral("sql"));
    if (!sql.startsWith(QStringLiteral("CREATE TABLE"), Qt::CaseInsensitive)) {
        throw store::StoreError(QStringLiteral("Cannot carry the table %1").arg(table),
                                QStringLiteral("its definition is not a table's"));
    }
    work.execute(sql);
}

void carryTable(Connection& work, const QString& table, const QSet<QString>& workTables,
                const QSet<QString>& candidateTables) {
    if (!candidateTables.contains(table)) {
        // The candidate has none of these rows; a new bank's own rows are not the candidate's.
        if (workTables.contains(table)) {
            work.execute(QStringLiteral("delete from main.") + quotedName(table));
        }
        return;
    }
    // workTables is the list taken before the transaction, so a table missing there is made here
    // once.
    if (!workTables.contains(table)) {
        makeLikeCandidate(work, table);
    }
    // Only columns both sides have are copied, matched without regard to case. For example,
    // candidate (id, a, b) and work (id, A, c) copy id and a; c takes its default and b is
    // dropped.
    const QStringList workColumns = columnsOf(work, QStringLiteral("main"), table);
    QStringList shared;
    for (const QString& column : columnsOf(work, kCandidate, table)) {
        if (workColumns.contains(column, Qt::CaseInsensitive)) {
            shared.append(quotedName(column));
        }
    }
    // The delete runs even when nothing is shared, so the table ends empty rather than holding the
    // new bank's rows.
    work.execute(QStringLiteral("delete from main.") + quotedName(table));
    if (shared.isEmpty()) {
        return;
    }
    const QString columns = shared.join(QLatin1Char(','));
    // The rows are copied in the candidate's rowid order.
    work.execute(QStringLiteral("insert into main.%1 (%2) select %2 from cand.%1 order by rowid")
                     .arg(quotedName(table), columns));
}

// The candidate's columns of a bank table, by id: rows of the new bank the candidate's file lacks start
// clear.
void carryColumns(Connection& work, const store::UsedTable& table) {
    // The caller passes only tables with candidate columns; both lists are built in the same
    // column order.
    QStringList names;
    QStringList clears;
    for (const QString& column : table.candidateColumns) {
        names.append(quotedName(column));
        clears.append(quotedName(column) + QStringLiteral("=''"));
    }
    const QString target = quotedName(table.name);
    const QString columns = names.join(QLatin1Char(','));
    // One lookup per row for all the columns.
    work.execute(QStringLiteral("update main.%1 set (%2)=(select %2 from cand.%1 c where c.id=%1.id) "
                                "where id in (select id from cand.%1)")
                     .arg(target, columns));
    // A new-bank row whose id the candidate lacks gets an empty string, not NULL, in each
    // candidate column.
    work.execute(QStringLiteral("update main.%1 set %2 where id not in (select id from cand.%1)")
                     .arg(target, clears.join(QLatin1Char(','))));
}

// Marks kept aside by an earlier update whose question the new bank has again.
int bringBackKeptAside(Connection& work) {
    // The count is of question rows touched, whether or not a mark changed. A kept mark only ever
    // sets '1' and never clears one. This runs after the columns are carried, so the restored mark
    // is not written over by them.
    const int back = work.execute(QStringLiteral(
        "update main.question set "
        "scbt=case when exists (select 1 from main.kept_aside_mark k where k.question_id=question.id "
        "and k.favourite='1') then '1' else scbt end, "
        "ct=case when exists (select 1 from main.kept_aside_mark k where k.question_id=question.id "
        "and k.wrong='1') then '1' else ct end "
        "where id in (select question_id from main.kept_aside_mark)"));
    // Only records whose question is now in the bank are dropped; the rest wait for a later
    // update.
    work.execute(QStringLiteral(
        "delete from main.kept_aside_mark where question_id in (select id from main.question)"));
    return back;
}

int keepAside(Connection& work) {
    Query lost(work);
    // Left joins climb readtext and three tree levels, so a question with no text or tree still
    // comes out, with empty path parts. Only favourite or wrong questions missing from the new
    // bank are picked.
    lost.setSql(QStringLiteral(
        "select q.id as id, q.scbt as scbt, q.ct as ct, q.content as content, q.answer as answer, "
        "t3.nodename as chapter, t2.nodename as section, t1.nodename as root "
        "from cand.question q left join cand.readtext r on r.id=q.readtextid "
        "left join cand.tree t3 on t3.id=r.treeid left join cand.tree t2 on t2.id=t3.parentid "
        "left join cand.tree t1 on t1.id=t2.parentid "
        "where (q.scbt='1' or q.ct='1') and q.id not in (select id from main.question) order by q.id"));
    lost.open();
    // Every row kept in one merge shares the same kept_at.
    const QString keptAt = now();
    int kept = 0;
    for (lost.first(); !lost.eof(); lost.next()) {
        const QString path =
            chapterPath({lost.text(QStringLiteral("root")), lost.text(QStringLiteral("section")),
                         lost.text(QStringLiteral("chapter"))});
        work.execute(
            QStringLiteral("insert into main.kept_aside_mark (question_id, favourite, wrong, chapter, "
                           "stem, answer, kept_at) values (?,?,?,?,?,?,?)"),
            {lost.integer(QStringLiteral("id")), lost.text(QStringLiteral("scbt")),
             lost.text(QStringLiteral("ct")), path, lost.text(QStringLiteral("content")),
             lost.text(QStringLiteral("answer")), keptAt});
        ++kept;
    }
    return kept;
}

int noteChangedAnswers(Connection& work) {
    // Answers are compared trimmed, with NULL as empty. So "A " against "A", or NULL against '',
    // is not a change. The marks stored are those on the merged row, that is the candidate's. The
    // return value is the number of rows inserted.
    return work.execute(
        QStringLiteral("insert into main.changed_answer (question_id, old_answer, new_answer, favourite, "
                       "wrong, changed_at) "
                       "select n.id, trim(c.answer), trim(n.answer), n.scbt, n.ct, ? from main.question n "
                       "join cand.question c on c.id=n.id where trim(coalesce(c.answer,'')) <> "
                       "trim(coalesce(n.answer,'')) order by n.id"),
        {now()});
}

// Clears `field` on every tree node, then sets '1' only on the node a marked question's readtext
// points to; parent nodes are not marked. `field` is pasted raw; callers pass "scbt" or "ct".
void markChapters(Connection& work, const QString& field) {
    work.execute(QStringLiteral("update main.tree set ") + field + QStringLiteral("=''"));
    work.execute(QStringLiteral("update main.tree set ") + field +
                 QStringLiteral("='1' where id in (select treeid from main.readtext where id in "
                                "(select readtextid from main.question where ") +
                 field + QStringLiteral("='1'))"));
}

// `condition` is raw SQL over main.question; count(*) always yields one row.
int countWhere(Connection& work, const QString& condition) {
    Query count(work);
    count.setSql(QStringLiteral("select count(*) as n from main.question where ") + condition);
    count.open();
    return static_cast<int>(count.integer(QStringLiteral("n")));
}

}  // namespace

// Names are compared in lower case, so "Question" and "question" count as one table.
QStringList unknownTables(Connection& candidate) {
    QSet<QString> known;
    for (const store::UsedTable& table : store::usedTables()) {
        known.insert(table.name.toLower());
    }
    QStringList unknown;
    for (const QString& name : tablesOf(candidate, QStringLiteral("main"))) {
        if (!known.contains(name.toLower())) {
            unknown.append(name);
        }
    }
    return unknown;
}

// BankUpdate::apply leaves these tables out of its row-count check after a merge.
bool isWrittenByMerge(const QString& table) {
    return table == QLatin1String("kept_aside_mark") || table == QLatin1String("changed_answer") ||
           table == QLatin1String("kept_aside_note");
}

void ensureUpdateTables(Connection& connection) {
    for (const char* statement : kUpdateSchema) {
        connection.execute(QString::fromLatin1(statement));
    }
}

void ensureFirstUseTables(Connection& connection) {
    stats::ensureHistoryTables(connection);
    ensureUpdateTables(connection);
    store::ensurePaperMarkTable(connection);
    store::ensureProgramOptionTable(connection);
    store::ensureFeedbackOutboxTable(connection);
    notes::ensureNoteTables(connection);
}

MergeCounts mergeCandidateData(Connection& work, const QString& candidatePath) {
    // The tables the merge writes exist before the candidate's file is attached.
    ensureFirstUseTables(work);
    // The candidate's file is opened with the program's shared database key.
    work.execute(QStringLiteral("ATTACH DATABASE ? AS cand KEY ?"),
                 {candidatePath, store::kDatabasePassword});
    MergeCounts counts;
    bool begun = false;
    // `begun` limits the rollback to failures after beginTransaction; earlier failures only
    // detach.
    try {
        QSet<QString> candidateTables;
        for (const QString& name : tablesOf(work, kCandidate)) {
            candidateTables.insert(name);
        }
        QSet<QString> known;
        for (const store::UsedTable& table : store::usedTables()) {
            known.insert(table.name);
        }
        // This check matches names exactly, case included.
        for (const QString& name : candidateTables) {
            if (!known.contains(name)) {
                throw store::StoreError(QStringLiteral("Cannot carry the candidate's data"),
                                        QStringLiteral("unknown table %1").arg(name));
            }
        }
        QSet<QString> workTables;
        for (const QString& name : tablesOf(work, QStringLiteral("main"))) {
            workTables.insert(name);
        }

        work.beginTransaction();
        begun = true;
        // Tables of neither kind keep the new bank's rows untouched.
        for (const store::UsedTable& table : store::usedTables()) {
            if (table.keeper == store::Keeper::Candidate) {
                carryTable(work, table.name, workTables, candidateTables);
            } else if (!table.candidateColumns.isEmpty()) {
                carryColumns(work, table);
            }
        }
        // The order matters: marks come back before new ones are kept aside, and chapter marks and
        // counts come last so they see the final question marks.
        counts.broughtBack = bringBackKeptAside(work);
        counts.keptAside = keepAside(work);
        counts.notesBroughtBack = notes::bringBackNotes(work);
        counts.notesKeptAside = notes::keepNotesAside(work);
        counts.changedAnswers = noteChangedAnswers(work);
        markChapters(work, QStringLiteral("scbt"));
        markChapters(work, QStringLiteral("ct"));
        counts.favourites = countWhere(work, QStringLiteral("scbt='1'"));
        counts.wrongQuestions = countWhere(work, QStringLiteral("ct='1'"));
        work.commit();
    } catch (...) {
        // The first failure is the one to tell; the clean-up's own failures add nothing.
        try {
            if (begun) {
                work.rollback();
            }
            work.execute(QStringLiteral("DETACH DATABASE cand"));
        } catch (const store::StoreError&) {
        }
        throw;
    }
    work.execute(QStringLiteral("DETACH DATABASE cand"));
    return counts;
}

}  // namespace quorvex::bankupdate

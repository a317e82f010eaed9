/*
 * Stores and reads the candidate's notes in the bank file's question_note table, one row per
 * question id. kept_aside_note records where questions with notes were when a bank update removed
 * them. Readers check sqlite_master first, so a file that never had a note reads as having none
 * instead of failing. saveNote and the update helpers make the tables through ensureNoteTables.
 * Bodies go in through storedBody and come back through bodyColumns and bodyFrom, which together
 * round-trip any UTF-16 string.
 */
#include "notes/question_notes.h"

#include <QDateTime>

#include "store/connection.h"
#include "store/in_transaction.h"
#include "store/program_options.h"
#include "store/query.h"

namespace quorvex::notes {

namespace {

const QString kFollowOption = QStringLiteral("notes_follow_answers");

// Local time in a fixed, lexically sortable form, used for saved_at and kept_at.
QString now() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The schema is pasted into the SQL instead of bound, since a schema name cannot be a parameter;
// callers pass main or cand, and each schema is looked up in its own sqlite_master.
bool hasTable(store::Connection& connection, const QString& schema, const QString& table) {
    store::Query query(connection);
    query.setSql(QStringLiteral("select 1 from %1.sqlite_master where type='table' and name=?").arg(schema));
    query.setParams({table});
    query.open();
    return !query.isEmpty();
}

// Text the file's encoding can hold goes in as text; text with an unpaired surrogate, which UTF-8 cannot
// hold, goes in as its UTF-16 code units (little-endian) so that nothing of it is lost.
QVariant storedBody(const QString& text) {
    if (QStringView(text).isValidUtf16()) {
        return text;
    }
    // Example: "a" followed by a lone U+D800 gives the bytes 61 00 00 D8.
    QByteArray units;
    units.reserve(text.size() * 2);
    for (const QChar c : text) {
        units.append(static_cast<char>(c.unicode() & 0xff));
        units.append(static_cast<char>(c.unicode() >> 8));
    }
    return units;
}

// The column expressions that read a body back: its kind and, for units, their hex digits.
QString bodyColumns(const QString& column) {
    // Example: a blob 61 00 reads back with body "6100" and body_kind blob; a text body comes back
    // as itself with body_kind text.
    return QStringLiteral(
               "typeof(%1) as body_kind, case when typeof(%1)='blob' then hex(%1) else %1 end "
               "as body")
        .arg(column);
}

QString bodyFrom(store::Query& query) {
    const QString body = query.text(QStringLiteral("body"));
    if (query.text(QStringLiteral("body_kind")) != QLatin1String("blob")) {
        return body;
    }
    // Hex digits are ASCII, so toLatin1 loses nothing. Byte pairs rebuild each unit low byte
    // first, matching storedBody, and the i + 1 bound ignores an odd trailing byte.
    const QByteArray units = QByteArray::fromHex(body.toLatin1());
    QString text;
    text.reserve(units.size() / 2);
    for (qsizetype i = 0; i + 1 < units.size(); i += 2) {
        text.append(QChar(static_cast<char16_t>(static_cast<uchar>(units.at(i)) |
                                                (static_cast<uchar>(units.at(i + 1)) << 8))));
    }
    return text;
}

}  // namespace

// Example: "a😀" is three UTF-16 units but counts 2. A high surrogate not followed by a low one
// counts 1 on its own, and so does a lone low surrogate.
int noteLength(const QString& text) {
    int length = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
        }
        ++length;
    }
    return length;
}

// Example with the limit of 2000: 1990 gives 还可输入 10 字, 2005 gives 已超出 5 字, and exactly 2000 gives
// 还可输入 0 字.
QString remainingText(int length) {
    if (length > kNoteLimit) {
        return QStringLiteral("已超出 %1 字").arg(length - kNoteLimit);
    }
    return QStringLiteral("还可输入 %1 字").arg(kNoteLimit - length);
}

// Example: length 2012 gives the limit 2000, the length 2012 and 12 to delete.
QString noteTooLongMessage(int length) {
    return QStringLiteral("笔记最多 %1 字，这条笔记有 %2 字，请删去 %3 字后再保存。")
        .arg(kNoteLimit)
        .arg(length)
        .arg(length - kNoteLimit);
}

// body has no declared type, so SQLite keeps a text or a blob there as given. The UNIQUE on
// question_id lets saveNote's insert or replace swap out the old row. kept_aside_note has no
// uniqueness, so a question can collect several records, and readers take the one with the highest
// rowid.
void ensureNoteTables(store::Connection& connection) {
    connection.execute(
        QStringLiteral("CREATE TABLE IF NOT EXISTS question_note (question_id INTEGER NOT NULL UNIQUE, "
                       "body NOT NULL, saved_at TEXT NOT NULL)"));
    connection.execute(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS kept_aside_note (question_id INTEGER NOT NULL, chapter TEXT, "
        "stem TEXT, kept_at TEXT NOT NULL)"));
}

// A missing table and a missing row both give nullopt.
std::optional<QString> readNote(store::Connection& connection, qint64 questionId) {
    if (!hasTable(connection, QStringLiteral("main"), QStringLiteral("question_note"))) {
        return std::nullopt;
    }
    store::Query query(connection);
    query.setSql(QStringLiteral("select ") + bodyColumns(QStringLiteral("body")) +
                 QStringLiteral(" from question_note where question_id=?"));
    query.setParams({questionId});
    query.open();
    if (query.isEmpty()) {
        return std::nullopt;
    }
    return bodyFrom(query);
}

QHash<qint64, QString> readAllNotes(store::Connection& connection) {
    QHash<qint64, QString> notes;
    if (!hasTable(connection, QStringLiteral("main"), QStringLiteral("question_note"))) {
        return notes;
    }
    store::Query query(connection);
    query.setSql(QStringLiteral("select question_id, ") + bodyColumns(QStringLiteral("body")) +
                 QStringLiteral(" from question_note"));
    query.open();
    for (query.first(); !query.eof(); query.next()) {
        notes.insert(query.integer(QStringLiteral("question_id")), bodyFrom(query));
    }
    return notes;
}

// The subquery leaves out rows for removed questions, so a zero here is what notesPage takes as
// its cue for the empty page.
int countNotes(store::Connection& connection) {
    if (!hasTable(connection, QStringLiteral("main"), QStringLiteral("question_note"))) {
        return 0;
    }
    store::Query query(connection);
    query.setSql(QStringLiteral(
        "select count(*) as n from question_note where question_id in (select id from question)"));
    query.open();
    return static_cast<int>(query.integer(QStringLiteral("n")));
}

// The checks run in order: length, then the question's existence, then blankness. So an over-long
// text for a missing question reports TooLong, and a blank text for a missing question reports
// NoQuestion. A blank text deletes the note instead of storing whitespace.
SaveOutcome saveNote(store::Connection& connection, qint64 questionId, const QString& text) {
    const int length = noteLength(text);
    if (length > kNoteLimit) {
        return SaveOutcome::TooLong;
    }
    {
        store::Query question(connection);
        question.setSql(QStringLiteral("select id from question where id=?"));
        question.setParams({questionId});
        question.open();
        if (question.isEmpty()) {
            return SaveOutcome::NoQuestion;
        }
    }
    if (text.trimmed().isEmpty()) {
        deleteNote(connection, questionId);
        return SaveOutcome::Deleted;
    }
    // The tables of a first note come with it or not at all.
    return store::inTransaction(connection, [&] {
        ensureNoteTables(connection);
        // insert or replace relies on the UNIQUE question_id and writes a whole new row, saved_at
        // included.
        connection.execute(
            QStringLiteral("insert or replace into question_note (question_id, body, saved_at) "
                           "values (?, ?, ?)"),
            {questionId, storedBody(text), now()});
        return SaveOutcome::Saved;
    });
}

// Without the table there is nothing to delete, and deleting for a question with no note changes
// nothing.
void deleteNote(store::Connection& connection, qint64 questionId) {
    if (hasTable(connection, QStringLiteral("main"), QStringLiteral("question_note"))) {
        connection.execute(QStringLiteral("delete from question_note where question_id=?"), {questionId});
    }
}

// The where template is filled three times with a column name, each a correlated subquery. Without
// kept_aside_note all three become '', so rows still come back with empty place fields.
QVector<KeptAsideNote> readKeptAsideNotes(store::Connection& connection) {
    QVector<KeptAsideNote> notes;
    if (!hasTable(connection, QStringLiteral("main"), QStringLiteral("question_note"))) {
        return notes;
    }
    const bool withRecords = hasTable(connection, QStringLiteral("main"), QStringLiteral("kept_aside_note"));
    // Where the question was, as the latest update that took it away recorded it.
    const QString where = withRecords
                              ? QStringLiteral(
                                    "(select k.%1 from kept_aside_note k where k.question_id=n.question_id "
                                    "order by k.rowid desc limit 1)")
                              : QStringLiteral("''");
    store::Query query(connection);
    query.setSql(QStringLiteral("select n.question_id as question_id, ") +
                 where.arg(QStringLiteral("chapter")) + QStringLiteral(" as chapter, ") +
                 where.arg(QStringLiteral("stem")) + QStringLiteral(" as stem, ") +
                 where.arg(QStringLiteral("kept_at")) + QStringLiteral(" as kept_at, ") +
                 bodyColumns(QStringLiteral("n.body")) +
                 QStringLiteral(" from question_note n where n.question_id not in (select id from question) "
                                "order by n.question_id"));
    query.open();
    for (query.first(); !query.eof(); query.next()) {
        notes.append({query.integer(QStringLiteral("question_id")), bodyFrom(query),
                      query.text(QStringLiteral("chapter")), query.text(QStringLiteral("stem")),
                      query.text(QStringLiteral("kept_at"))});
    }
    return notes;
}

// Makes main's tables before inserting into main.kept_aside_note. Without a cand.question table
// there is nothing to compare, and it returns 0. Place and stem come from cand because main no
// longer has the question. Trimming ' /' removes the separator when a name is missing: a chapter
// 第三章 with no section gives "第三章".
int keepNotesAside(store::Connection& work) {
    ensureNoteTables(work);
    if (!hasTable(work, QStringLiteral("cand"), QStringLiteral("question"))) {
        return 0;
    }
    // Only questions this update takes away: a note whose question was gone before keeps its record.
    return work.execute(
        QStringLiteral(
            "insert into main.kept_aside_note (question_id, chapter, stem, kept_at) "
            "select n.question_id, trim(coalesce(t2.nodename,'') || ' / ' || coalesce(t3.nodename,''), ' "
            "/'), "
            "q.content, ? from main.question_note n join cand.question q on q.id=n.question_id "
            "left join cand.readtext r on r.id=q.readtextid left join cand.tree t3 on t3.id=r.treeid "
            "left join cand.tree t2 on t2.id=t3.parentid "
            "where n.question_id not in (select id from main.question) order by n.question_id"),
        {now()});
}

// Drops the records of questions main has again; their notes stay in question_note and count as
// ordinary notes once more.
int bringBackNotes(store::Connection& work) {
    ensureNoteTables(work);
    return work.execute(QStringLiteral(
        "delete from main.kept_aside_note where question_id in (select id from main.question)"));
}

// Any value other than exactly "1" reads as false.
bool notesFollowAnswers(store::Connection& connection) {
    return store::readProgramOption(connection, kFollowOption) == QLatin1String("1");
}

void setNotesFollowAnswers(store::Connection& connection, bool follow) {
    store::writeProgramOption(connection, kFollowOption, follow ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace quorvex::notes

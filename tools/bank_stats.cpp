/*
 * Collects the counts of a bank database with one SQL query each and prints them as text.
 * collectBankStats fills a BankStats from the tree, readtext, question, opinion and qtype tables
 * and from the history and notes modules. printBankStats then writes it line by line and ends with
 * the kept-aside notes through printKeptAsideNotes. Each query may throw store::StoreError;
 * nothing here catches it.
 */
#include "bank_stats.h"

#include "store/connection.h"
#include "store/query.h"

namespace quorvex::tools {

namespace {

// Runs one aggregate query and reads its column named n, so every statement passed here must name
// its count "as n". The 64-bit value is narrowed to int.
int count(store::Connection& connection, const QString& sql) {
    store::Query query(connection);
    query.setSql(sql);
    query.open();
    return static_cast<int>(query.integer(QStringLiteral("n")));
}

// Sections are the tree rows whose parent is a root, and chapters are the rows whose parent is a
// section. These statements are built by nesting this subquery as text.
const QString kRootIds = QStringLiteral("select id from tree where code=1");
const QString kSectionIds =
    QStringLiteral("select id from tree where parentid in (") + kRootIds + QLatin1Char(')');
// The text ends at "r.qtypeid " so that a caller appends the condition, for example "between 3 and
// 5".
const QString kQuestionsOfQtypes = QStringLiteral(
    "select count(*) as n from question q join readtext r on q.readtextid=r.id where r.qtypeid ");

}  // namespace

BankStats collectBankStats(store::Connection& connection) {
    BankStats stats;
    stats.roots = count(connection, QStringLiteral("select count(*) as n from tree where code=1"));
    // The section ids are wrapped in an outer count, which yields one row aliased n.
    stats.sections =
        count(connection, QStringLiteral("select count(*) as n from (") + kSectionIds + QLatin1Char(')'));
    stats.chapters = count(connection, QStringLiteral("select count(*) as n from tree where parentid in (") +
                                           kSectionIds + QLatin1Char(')'));
    stats.groups = count(connection, QStringLiteral("select count(*) as n from readtext"));
    stats.questions = count(connection, QStringLiteral("select count(*) as n from question"));
    stats.options = count(connection, QStringLiteral("select count(*) as n from opinion"));

    store::Query qtypes(connection);
    // Correlated subqueries count each question type's groups and their questions, so a type with
    // none gets 0 and 0. Ordering by rowid keeps the stored order.
    qtypes.setSql(
        QStringLiteral("select t.id as id, t.code as code, t.title as title, "
                       "(select count(*) from readtext r where r.qtypeid=t.id) as group_count, "
                       "(select count(*) from question q join readtext r on q.readtextid=r.id where "
                       "r.qtypeid=t.id) as question_count "
                       "from qtype t order by t.rowid"));
    qtypes.open();
    for (qtypes.first(); !qtypes.eof(); qtypes.next()) {
        stats.qtypes.push_back({qtypes.integer(QStringLiteral("id")), qtypes.integer(QStringLiteral("code")),
                                qtypes.text(QStringLiteral("title")),
                                static_cast<int>(qtypes.integer(QStringLiteral("group_count"))),
                                static_cast<int>(qtypes.integer(QStringLiteral("question_count")))});
    }

    // "between" is inclusive: qtypeid 3, 4 and 5, and then 6 through 9.
    stats.a1Questions = count(connection, kQuestionsOfQtypes + QStringLiteral("between 3 and 5"));
    stats.a2Questions = count(connection, kQuestionsOfQtypes + QStringLiteral("between 6 and 9"));
    // These two count readtext rows, that is groups, not the questions inside them.
    stats.a3Cases = count(connection, QStringLiteral("select count(*) as n from readtext where qtypeid=10"));
    stats.a4Groups = count(connection, QStringLiteral("select count(*) as n from readtext where qtypeid=11"));
    stats.history = stats::readHistorySize(connection);
    stats.notes = notes::countNotes(connection);
    stats.keptAsideNotes = notes::readKeptAsideNotes(connection);
    return stats;
}

void printBankStats(const BankStats& stats, QTextStream& out) {
    out << "roots: " << stats.roots << '\n'
        << "sections: " << stats.sections << '\n'
        << "chapters: " << stats.chapters << '\n'
        << "groups: " << stats.groups << '\n'
        << "questions: " << stats.questions << '\n'
        << "options: " << stats.options << '\n';
    for (const QtypeStats& qtype : stats.qtypes) {
        out << "qtype " << qtype.id << " (code " << qtype.code << ", " << qtype.title << "): " << qtype.groups
            << " groups, " << qtype.questions << " questions\n";
    }
    out << "a1 questions (qtypeid 3-5): " << stats.a1Questions << '\n'
        << "a2 questions (qtypeid 6-9): " << stats.a2Questions << '\n'
        << "a3 cases (qtypeid 10): " << stats.a3Cases << '\n'
        << "a4 groups (qtypeid 11): " << stats.a4Groups << '\n'
        << "history: " << stats.history.pages << " graded pages, " << stats.history.exams << " exam papers, "
        << stats.history.leftExams << " papers left without hand-in, " << stats.history.bankSamples
        << " wrong-question bank samples, " << stats.history.answers << " logged answers" << '\n';
    // This line appears only when at least one such paper exists. The date range appears only when
    // a first record is known.
    if (stats.history.caseRulesExams > 0) {
        out << "exam papers sat under the real exam's case rules: " << stats.history.caseRulesExams << '\n';
    }
    if (!stats.history.firstRecord.isEmpty()) {
        out << "history from " << stats.history.firstRecord << " to " << stats.history.lastRecord << '\n';
    }
    out << "notes: " << stats.notes << " on questions, " << stats.keptAsideNotes.size()
        << " kept aside (their question is no longer in the bank)" << '\n';
    printKeptAsideNotes(stats.keptAsideNotes, out);
    out.flush();
}

namespace {

// simplified() turns line breaks and runs of blanks into single spaces. A longer line is cut to
// width characters and gets an ellipsis, so 75 characters at width 60 print as 61.
QString oneLine(const QString& text, int width) {
    QString line = text.simplified();
    if (line.size() > width) {
        line = line.left(width) + QStringLiteral("…");
    }
    return line;
}

}  // namespace

void printKeptAsideNotes(const QVector<notes::KeptAsideNote>& notes, QTextStream& out, int width) {
    for (const notes::KeptAsideNote& note : notes) {
        out << "kept-aside note on question " << note.questionId;
        // The chapter and stem parts are left out when empty; the note text is always printed.
        if (!note.chapter.isEmpty()) {
            out << " (" << oneLine(note.chapter, width) << ")";
        }
        if (!note.stem.isEmpty()) {
            out << " " << oneLine(note.stem, width);
        }
        out << ": " << oneLine(note.text, width) << '\n';
    }
}

}  // namespace quorvex::tools

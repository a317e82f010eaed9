/*
 * Writes graded study pages, handed-in and left exam papers, and samples of the wrong-question
 * bank's size into the history tables. Each public function runs in one inTransaction call and
 * first creates any missing tables with ensureHistoryTables. It inserts a parent row, reads that
 * row's id through sqlite3_last_insert_rowid, and uses the id to key the child rows: per-type
 * lines, aim, case-rules scores and the blank count. Times are stored as local-time text. Study
 * pages and recordWrongBankSize also sample the bank size, and a sample row is stored only when
 * the size has changed.
 */
#include "stats/history_recorder.h"

#include <sqlcipher/sqlite3.h>

#include <exception>

#include "stats/history_schema.h"
#include "store/connection.h"
#include "store/in_transaction.h"
#include "store/query.h"

namespace quorvex::stats {

using store::inTransaction;

namespace {

qint64 lastInsertedId(store::Connection& connection) {
    // This gives the rowid of the latest insert on this connection, so it must be read straight
    // after the insert it belongs to, before any other insert.
    return static_cast<qint64>(sqlite3_last_insert_rowid(connection.engineHandle()));
}

// The name is copied into the record at this point, and is empty when the tree has no row with
// that id.
QString chapterName(store::Connection& connection, qint64 chapterId) {
    store::Query query(connection);
    query.setSql(QStringLiteral("select nodename from tree where id=?"));
    query.setParams({chapterId});
    query.open();
    return query.isEmpty() ? QString() : query.text(QStringLiteral("nodename"));
}

// Counts the questions with ct='1' and compares that with the latest sample. For example, a last
// sample of 12 and a size of 12 stores nothing and returns false. With no sample yet, a row is
// always stored, even for a size of 0.
bool sampleWrongBank(store::Connection& connection, const QDateTime& when) {
    store::Query current(connection);
    current.setSql(
        QStringLiteral("select (select count(*) from question where ct='1') as size, "
                       "(select size from history_wrong_bank order by id desc limit 1) as last"));
    current.open();
    const qint64 size = current.integer(QStringLiteral("size"));
    // The null check keeps the very first sample from being skipped when the bank is empty and a
    // null could read as 0.
    if (!current.fieldByName(QStringLiteral("last")).isNull() &&
        current.integer(QStringLiteral("last")) == size) {
        return false;
    }
    connection.execute(QStringLiteral("insert into history_wrong_bank (taken_at, size) values (?, ?)"),
                       {historyTime(when), size});
    return true;
}

}  // namespace

QString historyTime(const QDateTime& time) {
    // The fixed-width text with seconds sorts in time order when compared as strings.
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace {

int questionsOf(const StudyPageRecord& page) {
    int questions = 0;
    for (const TypeTally& type : page.types) {
        questions += type.questions;
    }
    return questions;
}

// Keeps how many questions of a record were left blank, when any was.
void recordUnanswered(store::Connection& connection, const QString& kind, qint64 recordId, int unanswered) {
    // Nothing is stored for zero, so a record with no row here had no blank questions.
    if (unanswered <= 0) {
        return;
    }
    connection.execute(
        QStringLiteral("insert into history_unanswered (kind, record_id, unanswered) values (?, ?, ?)"),
        {kind, recordId, unanswered});
}

// Writes one page with its lines and answers; the caller holds the transaction.
qint64 insertStudyPage(store::Connection& connection, const StudyPageRecord& page) {
    int correct = 0;
    for (const TypeTally& type : page.types) {
        correct += type.correct;
    }
    connection.execute(
        QStringLiteral("insert into history_page (graded_at, chapter_id, chapter_name, view, questions, "
                       "correct) values (?, ?, ?, ?, ?, ?)"),
        {historyTime(page.gradedAt), page.chapterId, chapterName(connection, page.chapterId), page.view,
         questionsOf(page), correct});
    // chapterName is evaluated as an argument before this insert and is only a select, so the id
    // read here belongs to the history_page row.
    const qint64 pageId = lastInsertedId(connection);
    for (const TypeTally& type : page.types) {
        // Types with no questions get no line.
        if (type.questions <= 0) {
            continue;
        }
        connection.execute(QStringLiteral("insert into history_page_type (page_id, title, questions, "
                                          "correct) values (?, ?, ?, ?)"),
                           {pageId, type.title, type.questions, type.correct});
    }
    // The answers take the page's grading time and a source derived from its view. Blank answers
    // are not logged, but they are counted just below.
    appendAnswerLog(connection, page.answers, page.gradedAt, answerSourceForView(page.view));
    recordUnanswered(connection, QStringLiteral("page"), pageId, blankCount(page.answers));
    return pageId;
}

}  // namespace

qint64 recordStudyPage(store::Connection& connection, const StudyPageRecord& page) {
    // A page with no questions is not recorded: no transaction is opened and 0 is returned.
    if (questionsOf(page) <= 0) {
        return 0;
    }
    return inTransaction(connection, [&] {
        ensureHistoryTables(connection);
        const qint64 pageId = insertStudyPage(connection, page);
        // The bank size is sampled in the same transaction as the page, after it, at the page's
        // grading time.
        sampleWrongBank(connection, page.gradedAt);
        return pageId;
    });
}

// Records all pages with questions in one transaction and takes a single bank sample at the last
// recorded page's time. It returns how many pages were written, or 0 when none had questions.
int recordStudyPages(store::Connection& connection, const QVector<StudyPageRecord>& pages) {
    QVector<const StudyPageRecord*> recorded;
    for (const StudyPageRecord& page : pages) {
        if (questionsOf(page) > 0) {
            // The pointers point into `pages` and are used only during this call.
            recorded.append(&page);
        }
    }
    if (recorded.isEmpty()) {
        return 0;
    }
    return inTransaction(connection, [&] {
        ensureHistoryTables(connection);
        for (const StudyPageRecord* page : recorded) {
            insertStudyPage(connection, *page);
        }
        sampleWrongBank(connection, recorded.constLast()->gradedAt);
        return static_cast<int>(recorded.size());
    });
}

qint64 recordExamPaper(store::Connection& connection, const ExamPaperRecord& paper) {
    // A paper without a valid start time stores NULL for started_at.
    QVariantList values{paper.startedAt.isValid() ? QVariant(historyTime(paper.startedAt)) : QVariant(),
                        historyTime(paper.handedInAt), paper.minutesUsed};
    // The order of values must match the column list: 3 leading values, the countsSet entries, 8
    // per-type values for kPaperTypeCount types, then 2 totals. That fills the 17 placeholders
    // only when countsSet holds 4 entries and kPaperTypeCount is 4.
    for (int count : paper.countsSet) {
        values << count;
    }
    int totalQuestions = 0;
    int totalScore = 0;
    for (int i = 0; i < kPaperTypeCount; ++i) {
        values << paper.questions[i] << paper.correct[i];
        totalQuestions += paper.questions[i];
        totalScore += paper.correct[i];
    }
    values << totalQuestions << totalScore;
    return inTransaction(connection, [&] {
        ensureHistoryTables(connection);
        connection.execute(
            QStringLiteral(
                "insert into history_exam (started_at, handed_in_at, minutes_used, set_a1, set_a2, "
                "set_a3, set_a4, a1_questions, a1_correct, a2_questions, a2_correct, a3_questions, "
                "a3_correct, a4_questions, a4_correct, total_questions, total_score) "
                "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            values);
        const qint64 paperId = lastInsertedId(connection);
        // The aim goes in its own table, and only when it is not empty.
        if (!paper.aim.isEmpty()) {
            connection.execute(QStringLiteral("insert into history_exam_aim (exam_id, aim) values (?, ?)"),
                               {paperId, paper.aim});
        }
        // Case scores are kept only for papers sat under the real-exam case rules.
        if (paper.caseRules) {
            connection.execute(QStringLiteral("insert into history_exam_case_rules (exam_id, case_points, "
                                              "case_max_points) values (?, ?, ?)"),
                               {paperId, paper.casePoints, paper.caseMaxPoints});
        }
        // Exam answers are always logged with the exam source at hand-in time. Unlike study pages,
        // no bank sample is taken here.
        appendAnswerLog(connection, paper.answers, paper.handedInAt, kExamSource);
        recordUnanswered(connection, QStringLiteral("exam"), paperId, blankCount(paper.answers));
        return paperId;
    });
}

qint64 recordLeftPaper(store::Connection& connection, const LeftPaperRecord& paper) {
    // 3 leading values, 4 countsSet entries, then paperQuestions and answered fill the 9
    // placeholders. A left paper logs no answers and no blank count.
    QVariantList values{paper.startedAt.isValid() ? QVariant(historyTime(paper.startedAt)) : QVariant(),
                        historyTime(paper.leftAt), paper.minutesUsed};
    for (int count : paper.countsSet) {
        values << count;
    }
    values << paper.paperQuestions << paper.answered;
    return inTransaction(connection, [&] {
        ensureHistoryTables(connection);
        connection.execute(
            QStringLiteral("insert into history_exam_left (started_at, left_at, minutes_used, set_a1, "
                           "set_a2, set_a3, set_a4, paper_questions, answered) "
                           "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            values);
        const qint64 leftId = lastInsertedId(connection);
        if (!paper.aim.isEmpty()) {
            connection.execute(
                QStringLiteral("insert into history_exam_left_aim (left_id, aim) values (?, ?)"),
                {leftId, paper.aim});
        }
        return leftId;
    });
}

// Takes a standalone bank sample at `when` and returns whether a row was added.
bool recordWrongBankSize(store::Connection& connection, const QDateTime& when) {
    return inTransaction(connection, [&] {
        ensureHistoryTables(connection);
        return sampleWrongBank(connection, when);
    });
}

}  // namespace quorvex::stats

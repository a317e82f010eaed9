// The study history on a real bank file: what recording a graded page or a handed-in paper stores, an
// older file gaining the history tables (and keeping them through a backup and a restore), the
// figures of the statistics on a known history, and the bytes of the exam history's CSV.

#include <QtTest>

#include "history_fixtures.h"
#include "maintenance/database_copy.h"
#include "stats/exam_history_csv.h"
#include "stats/history_recorder.h"
#include "stats/history_schema.h"
#include "stats/study_statistics.h"
#include "store/connection.h"
#include "store/query.h"
#include "store/store_error.h"
#include "test_program_folder.h"

using namespace quorvex::stats;
using quorvex::store::Connection;
using quorvex::store::Query;
using quorvex::testing::TestProgramFolder;

using quorvex::testing::at;
using quorvex::testing::paper;

namespace {

// The same fixed now as in the window tests: 10:00 on the 15th of March, so its date is the last
// of the ninety days counted back.
const QDateTime kNow = quorvex::testing::kHistoryNow;

// Runs a query and returns one string per row, with the fields' texts joined by '|' in column
// order. A null field reads as empty, as in the left paper with no start ("%1||1|...").
QStringList column(Connection& connection, const QString& sql, const QVariantList& params = {}) {
    Query query(connection);
    query.setSql(sql);
    query.setParams(params);
    query.open();
    QStringList values;
    for (query.first(); !query.eof(); query.next()) {
        QStringList fields;
        for (const QString& name : query.fieldNames()) {
            fields << query.text(name);
        }
        values << fields.join(u'|');
    }
    return values;
}

// Returns -1 when no chapter has that name; recordingAStudyPage checks for this with chapter > 0.
qint64 chapterId(Connection& connection, const QString& name) {
    const QStringList ids =
        column(connection, QStringLiteral("select id from tree where nodename=?"), {name});
    return ids.isEmpty() ? -1 : ids.first().toLongLong();
}

const QString kChapter1 = QStringLiteral("第一章 职业性有害因素");
const QString kChapter2 = QStringLiteral("第二章 职业病诊断");
const QString kA1 = QStringLiteral("A1型题：单句型最佳选择题");
const QString kX = QStringLiteral("X型题：多项选择题");

// "title:questions/correct" entries.
QVector<TypeTally> tallies(const QStringList& entries) {
    QVector<TypeTally> types;
    for (const QString& entry : entries) {
        // Splits at the last ASCII ':' so that a title may hold colons of its own. For example,
        // "A2型题：病例:5/4" gives that title, 5 questions and 4 right.
        const int colon = entry.lastIndexOf(u':');
        const QStringList counts = entry.mid(colon + 1).split(u'/');
        types.append({entry.left(colon), counts.at(0).toInt(), counts.at(1).toInt()});
    }
    return types;
}

void setWrongBank(Connection& connection, int size) {
    // Empties the bank first, so the size set is exact, and then marks the first size questions by
    // id. With 0, the limit selects nothing and the bank stays empty.
    connection.execute(QStringLiteral("update question set ct=''"));
    connection.execute(
        QStringLiteral(
            "update question set ct='1' where id in (select id from question order by id limit ?)"),
        {size});
}

// The schema text of everything that is not history: it must never change.
QStringList bankSchema(Connection& connection) {
    // sqlite_master also lists indexes and other schema objects, so the comparison covers every
    // object outside the history, ordered by name for a stable list.
    return column(connection, QStringLiteral("select type, name, sql from sqlite_master where name not like "
                                             "'history%' and name not like 'answer_log%' order by name"));
}

// The answer log as "question_id|answered_at|correct|source" in written order.
QStringList answerLog(Connection& connection) {
    // Rows are ordered by id, which the tests use to check that answers are written in the order
    // they were given.
    return column(connection,
                  QStringLiteral("select question_id, answered_at, correct, source from answer_log "
                                 "order by id"));
}

}  // namespace

// Runs each slot as a test without a GUI. Every test makes its own bank folder and connection, so
// no records carry over from one test to the next.
class TestStudyHistory : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void olderFileGainsTheTables();
    void historyTravelsWithBackupAndRestore();
    void recordingAStudyPage_data();
    void recordingAStudyPage();
    void wrongBankSamplesOnlyOnChange();
    void recordingAnExamPaper();
    void papersKeepHowTheyWereDrawn_data();
    void papersKeepHowTheyWereDrawn();
    void answersAreRecordedWithTheirPageOrNotAtAll();
    void recordingALeftPaper();
    void leftPapersStayApartFromHandedIn();
    void olderFileWithoutTheLeftTableReadsNone();
    void overviewOfAKnownHistory();
    void blankQuestionsAreCountedApart();
    void chaptersWeakestFirst_data();
    void chaptersWeakestFirst();
    void chapterNamesFromTheBankOrAsRecorded();
    void answeredPerDay_data();
    void answeredPerDay();
    void wrongBankSizesEndWithTheBankNow_data();
    void wrongBankSizesEndWithTheBankNow();
    void examHistoryCsvBytes();
    void csvFields_data();
    void csvFields();
};

void TestStudyHistory::olderFileGainsTheTables() {
    TestProgramFolder folder(quorvex::testing::smallBankJson());
    Connection connection(quorvex::store::connectionStringFor(folder.path()));
    // The schema and the question rows are captured before anything touches the history, for
    // comparison at the end.
    const QStringList schemaBefore = bankSchema(connection);
    const QStringList questionsBefore =
        column(connection, QStringLiteral("select * from question order by id"));

    // Reading how much history a file holds does not change the file.
    const HistorySize none = readHistorySize(connection);
    QCOMPARE(none.pages, 0);
    QCOMPARE(none.exams, 0);
    QCOMPARE(none.bankSamples, 0);
    QVERIFY(none.firstRecord.isEmpty());
    QVERIFY(column(connection, QStringLiteral("select name from sqlite_master where name like 'history%'"))
                .isEmpty());

    // The statistics of a file without history: the tables are made and the figures are empty.
    const StatisticsSnapshot snapshot = readStatistics(connection, kNow);
    // Unlike readHistorySize, readStatistics creates the history tables. Its daily series still
    // has the full ninety days, all of them empty.
    QCOMPARE(snapshot.overview.questionsAnswered, 0);
    QCOMPARE(snapshot.overview.examsTaken, 0);
    QVERIFY(!snapshot.overview.lastExam.has_value());
    QVERIFY(snapshot.chapters.isEmpty());
    QVERIFY(snapshot.exams.isEmpty());
    QCOMPARE(snapshot.answeredPerDay.size(), 90);
    const QStringList tables =
        column(connection,
               QStringLiteral("select name from sqlite_master where type='table' and (name like 'history%' "
                              "or name='answer_log') order by name"));
    // The expected names are sorted to match the by-name order of the query above.
    QStringList expected = historyTableNames();
    expected.sort();
    QCOMPARE(tables, expected);

    // Made twice is made once; the bank's own tables and rows are as they were.
    ensureHistoryTables(connection);
    // The second creation leaves the bank's own schema and every question row exactly as they were
    // read at the start.
    QCOMPARE(bankSchema(connection), schemaBefore);
    QCOMPARE(column(connection, QStringLiteral("select * from question order by id")), questionsBefore);
}

void TestStudyHistory::historyTravelsWithBackupAndRestore() {
    TestProgramFolder folder(quorvex::testing::smallBankJson());
    const QString backup = folder.path() + QStringLiteral("backup.mdb");
    {
        Connection connection(quorvex::store::connectionStringFor(folder.path()));
        recordStudyPage(connection, {at("2026-03-01 09:00"),
                                     chapterId(connection, kChapter1),
                                     kExerciseView,
                                     tallies({kA1 + ":2/1"}),
                                     {{1, true}, {2, false}}});
        // The paper logs one answer, so the file now holds 3 log rows: two from the page and one
        // from the paper.
        ExamPaperRecord handedIn = paper("2026-03-02 11:00", 80, {2, 1, 3, 2}, {2, 0, 2, 1});
        handedIn.answers = {{3, false}};
        recordExamPaper(connection, handedIn);
        connection.close();
    }
    // The backup captures one page, one paper and three answers; everything recorded after it must
    // vanish on restore.
    QVERIFY(quorvex::maintenance::backupDatabase(folder.databasePath(), backup).ok);
    {
        Connection connection(quorvex::store::connectionStringFor(folder.path()));
        recordStudyPage(connection, {at("2026-03-03 09:00"),
                                     chapterId(connection, kChapter2),
                                     kExerciseView,
                                     tallies({kA1 + ":4/4"}),
                                     {{4, true}}});
        // Before the restore there are two pages and four answers, the second page having added
        // one of each.
        QCOMPARE(readHistorySize(connection).pages, 2);
        QCOMPARE(readHistorySize(connection).answers, 4);
        connection.close();
    }
    // Restoring over the live file brings back exactly the backed-up history.
    QVERIFY(quorvex::maintenance::restoreDatabase(backup, folder.databasePath()).ok);
    Connection connection(quorvex::store::connectionStringFor(folder.path()));
    const HistorySize size = readHistorySize(connection);
    QCOMPARE(size.pages, 1);
    QCOMPARE(size.exams, 1);
    // The first and last records are stored times with seconds: the first page and the handed-in
    // paper.
    QCOMPARE(size.firstRecord, QStringLiteral("2026-03-01 09:00:00"));
    QCOMPARE(size.lastRecord, QStringLiteral("2026-03-02 11:00:00"));
    QCOMPARE(size.answers, 3);
    // The log's source is chapter for the exercise view's page and exam for the paper.
    QCOMPARE(answerLog(connection),
             (QStringList{"1|2026-03-01 09:00:00|1|chapter", "2|2026-03-01 09:00:00|0|chapter",
                          "3|2026-03-02 11:00:00|0|exam"}));
}

void TestStudyHistory::recordingAStudyPage_data() {
    QTest::addColumn<QString>("view");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("expectedPage");  // "questions|correct", empty: nothing recorded
    QTest::addColumn<QStringList>("expectedLines");
    QTest::addColumn<QString>("source");  // of the page's answers in the answer log

    // The answers' source in the log follows the view: exercise gives chapter, favourites gives
    // favourites, and wrong questions gives wrong.
    QTest::newRow("two types") << kExerciseView << QStringList{kA1 + ":2/1", kX + ":1/1"}
                               << QStringLiteral("3|2") << QStringList{kA1 + "|2|1", kX + "|1|1"}
                               << QStringLiteral("chapter");
    // Only lines with questions are stored. The page total, 3 questions with 0 right, comes from
    // the one non-empty line.
    QTest::newRow("lines without questions are left out")
        << kFavouritesView << QStringList{kA1 + ":0/0", kX + ":3/0", QStringLiteral("B型题配伍选择题:0/0")}
        << QStringLiteral("3|0") << QStringList{kX + "|3|0"} << QStringLiteral("favourites");
    QTest::newRow("a title with a colon")
        << kWrongQuestionsView << QStringList{QStringLiteral("A2型题：病例:5/4")} << QStringLiteral("5|4")
        << QStringList{QStringLiteral("A2型题：病例|5|4")} << QStringLiteral("wrong");
    // A page whose lines all have zero questions is not recorded at all, whatever answers come
    // with it.
    QTest::newRow("a page without questions is not recorded")
        << kFavouritesView << QStringList{kA1 + ":0/0"} << QString() << QStringList{} << QString();
    QTest::newRow("no lines at all") << kExerciseView << QStringList{} << QString() << QStringList{}
                                     << QString();
}

void TestStudyHistory::recordingAStudyPage() {
    QFETCH(QString, view);
    QFETCH(QStringList, lines);
    QFETCH(QString, expectedPage);
    QFETCH(QStringList, expectedLines);
    QFETCH(QString, source);

    TestProgramFolder folder(quorvex::testing::smallBankJson());
    Connection connection(quorvex::store::connectionStringFor(folder.path()));
    const qint64 chapter = chapterId(connection, kChapter1);
    QVERIFY(chapter > 0);
    // The stored time keeps the 15 seconds: 21:30:15. Every row passes the same three answers, so
    // the rows with no page also show that answers are never logged without their page.
    const qint64 pageId = recordStudyPage(connection, {at("2026-03-14 21:30").addSecs(15),
                                                       chapter,
                                                       view,
                                                       tallies(lines),
                                                       {{2, false}, {1, true}, {5, false}}});

    // Called before reading, so the selects find their tables even in the rows where nothing was
    // recorded.
    ensureHistoryTables(connection);
    const QStringList pages = column(
        connection, QStringLiteral("select id, graded_at, chapter_id, chapter_name, view, questions, correct "
                                   "from history_page"));
    if (expectedPage.isEmpty()) {
        // An id of 0 means the page was not recorded.
        QCOMPARE(pageId, qint64(0));
        QVERIFY(pages.isEmpty());
        QVERIFY(answerLog(connection).isEmpty());
        return;
    }
    // In the order given, at the grading's time.
    QCOMPARE(answerLog(connection),
             (QStringList{"2|2026-03-14 21:30:15|0|" + source, "1|2026-03-14 21:30:15|1|" + source,
                          "5|2026-03-14 21:30:15|0|" + source}));
    // The page row holds its id, the grading time, the chapter id, the chapter's bank name at
    // grading, the view and questions|correct.
    QCOMPARE(pages, QStringList{QStringLiteral("%1|2026-03-14 21:30:15|%2|%3|%4|%5")
                                    .arg(pageId)
                                    .arg(chapter)
                                    .arg(kChapter1, view, expectedPage)});
    // The type lines come back in insertion order, which rowid gives.
    QCOMPARE(column(connection,
                    QStringLiteral("select title, questions, correct from history_page_type where page_id=? "
                                   "order by rowid"),
                    {pageId}),
             expectedLines);
}

void TestStudyHistory::wrongBankSamplesOnlyOnChange() {
    TestProgramFolder folder(quorvex::testing::smallBankJson());
    Connection connection(quorvex::store::connectionStringFor(folder.path()));
    const qint64 chapter = chapterId(connection, kChapter1);
    // Each step: the bank's size after a grading, and whether that grading adds a sample.
    const QVector<QPair<int, bool>> steps{{0, true}, {2, true}, {2, false}, {1, true}, {1, false}, {3, true}};
    QStringList expected;
    QDateTime when = at("2026-03-01 08:00");
    // The first grading samples even an empty bank, since there is no earlier sample to compare
    // with. Later gradings sample only when the size differs from the last sample, which gives 0,
    // 2, 1, 3.
    for (const auto& [size, sampled] : steps) {
        setWrongBank(connection, size);
        recordStudyPage(connection, {when, chapter, kExerciseView, tallies({kA1 + ":2/1"})});
        if (sampled) {
            expected << QStringLiteral("%1|%2").arg(historyTime(when)).arg(size);
        }
        // The gradings are an hour apart, so each sample has its own time.
        when = when.addSecs(3600);
    }
    QCOMPARE(column(connection, QStringLiteral("select taken_at, size from history_wrong_bank order by id")),
             expected);
    // The bank manager's changes are sampled on their own, again only when the size moved.
    QVERIFY(!recordWrongBankSize(connection, when));
    setWrongBank(connection, 0);
    QVERIFY(recordWrongBankSize(connection, when));
    QCOMPARE(readHistorySize(connection).bankSamples, expected.size() + 1);
}

void TestStudyHistory::recordingAnExamPaper() {
    TestProgramFolder folder(quorvex::testing::smallBankJson());
    Connection connection(quorvex::store::connectionStringFor(folder.path()));
    // The expected row shows that the stored start is the hand-in time less the minutes: 16:05 −
    // 85 min = 14:40.
    ExamPaperRecord record = paper("2026-03-10 16:05", 85, {50, 30, 15, 10}, {41, 20, 9, 10});
    // The counts set for the paper are stored in set_a1 to set_a4, apart from the per-type
    // questions, which stay 50, 30, 15 and 10.
    record.countsSet = {50, 30, 5, 2};
    record.answers = {{7, true}, {3, false}};
    const qint64 id = recordExamPaper(connection, record);
    QVERIFY(id > 0);
    // Totals are summed over the four types: 50+30+15+10 = 105 questions and 41+20+9+10 = 80
    // right.
    QCOMPARE(
        column(
            connection,
            QStringLiteral("select started_at, handed_in_at, minutes_used, set_a1, set_a2, set_a3, set_a4, "
                           "a1_questions, a1_correct, a2_questions, a2_correct, a3_questions, a3_correct, "
                           "a4_questions, a4_correct, total_questions, total_score from history_exam")),
        QStringList{QStringLiteral("2026-03-10 14:40:00|2026-03-10 16:05:00|85|50|30|5|2|50|41|30|20|15|9|"
                                   "10|10|105|80")});
    // A paper whose start was not known keeps an empty start.
    ExamPaperRecord noStart = paper("2026-03-11 08:00", 3, {1, 0, 0, 0}, {0, 0, 0, 0});
    // A null QDateTime is stored as SQL null, so is-null reads 1 for this paper.
    noStart.startedAt = QDateTime();
    recordExamPaper(connection, noStart);
    QCOMPARE(column(connection, QStringLiteral("select started_at is null from history_exam order by id")),
             (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
    // Each answer is logged at the paper's hand-in time with source exam, in the order given.
    QCOMPARE(answerLog(connection),
             (QStringList{"7|2026-03-10 16:05:00|1|exam", "3|2026-03-10 16:05:00|0|exam"}));
}

// The answers are written in the transaction of their page or paper: when one cannot be written, the
// page or paper is not recorded either. Here an answer log made (by hand) to refuse right answers.
void TestStudyHistory::papersKeepHowTheyWereDrawn_data() {
    QTest::addColumn<QString>("aim");       // as recorded with the paper
    QTest::addColumn<int>("rows");          // of history_exam_aim
    QTest::addColumn<QString>("readBack");  // as the history reads it
    // With no aim given, no row is written and the history reads the paper as drawn at random. An
    // explicit random aim is still written as a row.
    QTest::newRow("none given: drawn at random, nothing kept") << QString() << 0 << "随机组卷";
    QTest::newRow("错题组卷") << "错题组卷" << 1 << "错题组卷";
    QTest::newRow("薄弱章节") << "薄弱章节" << 1 << "薄弱章节";
    QTest::newRow("随机组卷 given") << "随机组卷" << 1 << "随机组卷";
}

void TestStudyHistory::papersKeepHowTheyWereDrawn() {
    QFETCH(QString, aim);
    QFETCH(int, rows);
    QFETCH(QString, readBack);
    TestProgramFolder folder(quorvex::testing::smallBankJson());
    Connection connection(quorvex::store::connectionStringFor(folder.path()));
    // A paper of before, then the one of the row: each reads as its own.
    recordExamPaper(connection, paper("2026-03-01 10:00", 30, {2, 0, 0, 0}, {1, 0, 0, 0}));
    // The earlier paper never has an aim, so reading it as random at index 0 shows that the
    // default applies paper by paper.
    ExamPaperRecord record = paper("2026-03-02 10:00", 40, {3, 0, 0, 0}, {2, 0, 0, 0});
    record.aim = aim;
    const qint64 id = recordExamPaper(connection, record);
    QCOMPARE(column(connection, QStringLiteral("select count(*) from history_exam_aim")),
             QStringList{QString::number(rows)});
    if (rows > 0) {
        QCOMPARE(column(connection, QStringLiteral("select exam_id || '|' || aim from history_exam_aim")),
                 QStringList{QStringLiteral("%1|%2").arg(id).arg(aim)});
    }
    // readExamHistory lists papers oldest first, so index 1 is the paper of this row.
    const QVector<ExamRow> exams = readExamHistory(connection);
    QCOMPARE(exams.size(), 2);
    QCOMPARE(exams.at(0).aim, QStringLiteral("随机组卷"));
    QCOMPARE(exams.at(1).aim, readBack);
}

void TestStudyHistory::answersAreRecordedWithTheirPageOrNotAtAll() {
    TestProgramFolder folder(quorvex::testing::smallBankJson());
    Connection connection(quorvex::store::connectionStringFor(folder.path()));
    // The answer log is created by hand before anything else, with a check that refuses correct =
    // 1. Any right answer then makes its insert fail.
    connection.execute(
        QStringLiteral("create table answer_log (id INTEGER PRIMARY KEY, question_id INTEGER NOT NULL, "
                       "answered_at TEXT NOT NULL, correct INTEGER NOT NULL CHECK (correct=0), "
                       "source TEXT NOT NULL)"));
    const qint64 chapter = chapterId(connection, kChapter1);
    // The page carries a right answer for question 1, so recording it throws StoreError.
    QVERIFY_THROWS_EXCEPTION(quorvex::store::StoreError,
                             recordStudyPage(connection, {at("2026-03-14 21:30"),
                                                          chapter,
                                                          kExerciseView,
                                                          tallies({kA1 + ":2/1"}),
                                                          {{2, false}, {1, true}}}));
    ExamPaperRecord record = paper("2026-03-14 22:00", 10, {1, 0, 0, 0}, {1, 0, 0, 0});
    record.answers = {{1, true}};
    QVERIFY_THROWS_EXCEPTION(quorvex::store::StoreError, recordExamPaper(connection, record));
    // Nothing of either attempt remains: no page, no paper, and none of the wrong answers passed
    // alongside the failing right one.
    const HistorySize size = readHistorySize(connection);
    QCOMPARE(size.pages, 0);
    QCOMPARE(size.exams, 0);
    QCOMPARE(size.answers, 0);
    // Wrong answers only go through, with their page.
    recordStudyPage(connection,
                    {at("2026-03-14 21:30"), chapter, kExerciseView, tallies({kA1 + ":1/0"}), {{2, false}}});
    // The same connection still records: a page with only a wrong answer passes the check.
    QCOMPARE(readHistorySize(connection).pages, 1);
    QCOMPARE(answerLog(connection), QStringList{"2|2026-03-14 21:30:00|0|chapter"});
}

namespace {

// A paper left after `minutes`, with `answered` of `questions` rows answered.
LeftPaperRecord leftPaper(const QString& leftAt, int minutes, int questions, int answered) {
    // The start is the leave time less the minutes, and the counts set is fixed at 50, 30, 5, 5
    // unless a test overrides it.
    LeftPaperRecord record;
    record.leftAt = at(leftAt);
    record.startedAt = record.leftAt.addSecs(-60 * minutes);
    record.minutesUsed = minutes;
    record.countsSet = {50, 30, 5, 5};
    record.paperQuestions = questions;
    record.answered = answered;
    return record;
}

}  // namespace

void TestStudyHistory::recordingALeftPaper() {
    TestProgramFolder folder(quorvex::testing::smallBankJson());
    Connection connection(quorvex::store::connectionStringFor(folder.path()));
    // 25 minutes before 16:05 gives the stored start of 15:40.
    LeftPaperRecord record = leftPaper("2026-03-10 16:05", 25, 105, 40);
    record.countsSet = {50, 30, 5, 2};
    record.aim = QStringLiteral("错题组卷");
    const qint64 id = recordLeftPaper(connection, record);
    QVERIFY(id > 0);
    // Zero minutes and zero answered are kept as given. The start is then cleared, so it reads
    // back as an empty field with is-null 1.
    LeftPaperRecord noStart = leftPaper("2026-03-11 08:00", 0, 90, 0);
    noStart.startedAt = QDateTime();
    const qint64 second = recordLeftPaper(connection, noStart);
    QCOMPARE(
        column(connection,
               QStringLiteral("select id, started_at, started_at is null, left_at, minutes_used, set_a1, "
                              "set_a2, set_a3, set_a4, paper_questions, answered from history_exam_left "
                              "order by id")),
        (QStringList{
            QStringLiteral("%1|2026-03-10 15:40:00|0|2026-03-10 16:05:00|25|50|30|5|2|105|40").arg(id),
            QStringLiteral("%1||1|2026-03-11 08:00:00|0|50|30|5|5|90|0").arg(second)}));
    // How the first was drawn; the second's way was not given.
    QCOMPARE(column(connection, QStringLiteral("select left_id, aim from history_exam_left_aim")),
             (QStringList{QStringLiteral("%1|错题组卷").arg(id)}));
    // Nothing of it is a handed-in paper.
    QVERIFY(column(connection, QStringLiteral("select * from history_exam")).isEmpty());
}

// A left paper is counted on its own and changes no figure of the handed-in papers, whatever it held.
void TestStudyHistory::leftPapersStayApartFromHandedIn() {
    TestProgramFolder folder(quorvex::testing::smallBankJson());
    Connection connection(quorvex::store::connectionStringFor(folder.path()));
    recordStudyPage(connection, {at("2026-03-01 09:00"), chapterId(connection, kChapter1), kExerciseView,
                                 tallies({kA1 + ":2/1"})});
    // Handed in: 6 of 8 on the 4th and 4 of 8 on the 8th.
    recordExamPaper(connection, paper("2026-03-04 18:00", 90, {4, 2, 0, 2}, {3, 1, 0, 2}));  // 6 of 8
    recordExamPaper(connection, paper("2026-03-08 18:00", 60, {4, 2, 0, 2}, {2, 1, 0, 1}));  // 4 of 8
    const StatisticsSnapshot before = readStatistics(connection, kNow);

    // The latest of all the papers, on a day of its own, most of it answered: were it taken for a
    // handed-in paper it would move the count, the last score, the days and the questions answered.
    recordLeftPaper(connection, leftPaper("2026-03-12 10:00", 30, 105, 100));
    // A second left paper a day later, with all 8 of its questions answered.
    recordLeftPaper(connection, leftPaper("2026-03-13 10:00", 5, 8, 8));
    const StatisticsSnapshot after = readStatistics(connection, kNow);

    QCOMPARE(before.overview.leftExams, 0);
    QCOMPARE(after.overview.leftExams, 2);
    // Count, questions, right answers and study days all equal the figures read before the left
    // papers were recorded.
    QCOMPARE(after.overview.examsTaken, before.overview.examsTaken);
    QCOMPARE(after.overview.examQuestions, before.overview.examQuestions);
    QCOMPARE(after.overview.questionsAnswered, before.overview.questionsAnswered);
    QCOMPARE(after.overview.questionsRight, before.overview.questionsRight);
    QCOMPARE(after.overview.daysStudied, before.overview.daysStudied);
    QVERIFY(after.overview.lastExam.has_value() && after.overview.bestExam.has_value());
    // The last exam stays the 4 of 8 from the 8th and the best stays the 6 from the 4th, though
    // both left papers are later.
    QCOMPARE(after.overview.lastExam->score, 4);
    QCOMPARE(after.overview.lastExam->questions, 8);
    QCOMPARE(after.overview.bestExam->score, 6);
    QCOMPARE(after.exams.size(), 2);
    // Each handed-in row keeps its id, score and hand-in time, and the CSV is byte-identical.
    for (int i = 0; i < after.exams.size(); ++i) {
        QCOMPARE(after.exams.at(i).id, before.exams.at(i).id);
        QCOMPARE(after.exams.at(i).totalScore, before.exams.at(i).totalScore);
        QCOMPARE(after.exams.at(i).handedInAt, before.exams.at(i).handedInAt);
    }
    QCOMPARE(examHistoryCsv(after.exams), examHistoryCsv(before.exams));

    // How much history the file holds: the left papers counted apart, and in the record times.
    const HistorySize size = readHistorySize(connection);
    QCOMPARE(size.exams, 2);
    QCOMPARE(size.leftExams, 2);
    // The record span does include left papers: the last record is the leave time on the 13th, not
    // the hand-in on the 8th.
    QCOMPARE(size.firstRecord, QStringLiteral("2026-03-01 09:00:00"));
    QCOMPARE(size.lastRecord, QStringLiteral("2026-03-13 10:00:00"));
}

// A file from before left papers were recorded: the history without their table reads none of them.
void TestStudyHistory::olderFileWithoutTheLeftTableReadsNone() {
    TestProgramFolder folder(quorvex::testing::smallBankJson());
    Connection connection(quorvex::store::connectionStringFor(folder.path()));
    recordExamPaper(connection, paper("2026-03-04 18:00", 90, {4, 2, 0, 2}, {3, 1, 0, 2}));
    // Dropping the table gives a file shaped like an older one; the exam recorded before the drop
    // is untouched.
    connection.execute(QStringLiteral("drop table history_exam_left"));

    const HistorySize size = readHistorySize(connection);
    QCOMPARE(size.exams, 1);
    QCOMPARE(size.leftExams, 0);
    // Without the left table, the last record is the paper's hand-in time.
    QCOMPARE(size.lastRecord, QStringLiteral("2026-03-04 18:00:00"));
    // readHistorySize does not create the dropped table again.
    QVERIFY(
        column(connection, QStringLiteral("select name from sqlite_master where name='history_exam_left'"))
            .isEmpty());

    const StatisticsSnapshot snapshot = readStatistics(connection, kNow);
    QCOMPARE(snapshot.overview.leftExams, 0);
    QCOMPARE(snapshot.overview.examsTaken, 1);
}

void TestStudyHistory::overviewOfAKnownHistory() {
    TestProgramFolder folder(quorvex::testing::smallBankJson());
    Connection connection(quorvex::store::connectionStringFor(folder.path()));
    const qint64 first = chapterId(connection, kChapter1);
    const qint64 second = chapterId(connection, kChapter2);
    // Three pages on two days, two papers on two days (one of them a study day as well).
    recordStudyPage(connection,
                    {at("2026-03-01 09:00"), first, kExerciseView, tallies({kA1 + ":2/1", kX + ":1/0"})});
    recordStudyPage(connection, {at("2026-03-01 20:00"), second, kExerciseView, tallies({kA1 + ":5/5"})});
    recordStudyPage(connection,
                    {at("2026-03-04 07:30"), first, kWrongQuestionsView, tallies({kA1 + ":2/2"})});
    // A paper with 6 of 8 on the 4th, which is also a page day, and 4 of 8 on the 8th. The study
    // days are the 1st, 4th and 8th: three.
    recordExamPaper(connection, paper("2026-03-04 18:00", 90, {4, 2, 0, 2}, {3, 1, 0, 2}));  // 6 of 8
    recordExamPaper(connection, paper("2026-03-08 18:00", 60, {4, 2, 0, 2}, {2, 1, 0, 1}));  // 4 of 8
    // Three favourites and a bank of two, set after all the gradings.
    connection.execute(
        QStringLiteral("update question set scbt='1' where id in (select id from question "
                       "order by id limit 3)"));
    setWrongBank(connection, 2);

    // readOverview takes no date, so its counts cover the whole history.
    const Overview overview = readOverview(connection);
    // Practice gives 2+1+5+2 = 10 questions with 1+0+5+2 = 8 right, and the exams give 8+8 = 16
    // with 6+4 = 10 right, so 18 of 26 in all.
    QCOMPARE(overview.practiceQuestions, 10);
    QCOMPARE(overview.examQuestions, 16);
    QCOMPARE(overview.questionsAnswered, 26);
    QCOMPARE(overview.questionsRight, 8 + 10);
    QCOMPARE(overview.accuracy, 18.0 / 26.0);
    QCOMPARE(overview.daysStudied, 3);
    QCOMPARE(overview.favourites, 3);
    QCOMPARE(overview.wrongBankSize, 2);
    QCOMPARE(overview.examsTaken, 2);
    QVERIFY(overview.lastExam.has_value());
    QCOMPARE(overview.lastExam->score, 4);
    QCOMPARE(overview.lastExam->questions, 8);
    QCOMPARE(overview.bestExam->score, 6);

    // The chart series of the same history.
    const StatisticsSnapshot snapshot =
        readStatistics(connection, QDateTime(QDate(2026, 3, 8), QTime(22, 0)));
    // Now is 22:00 on the 8th, so the ninety-day window ends on the 8th.
    QCOMPARE(snapshot.chapters.size(), 2);
    // Chapter 1 gathers its exercise page (3 questions, 1 right) and its wrong-questions page (2
    // of 2), giving 3 of 5 or 60%. That is weaker than chapter 2's 100%, so chapter 1 comes first.
    QCOMPARE(snapshot.chapters.at(0).name, kChapter1);  // 3 of 5
    QCOMPARE(snapshot.chapters.at(0).questions, 5);
    QCOMPARE(snapshot.chapters.at(0).correct, 3);
    QCOMPARE(snapshot.chapters.at(1).name, kChapter2);  // 5 of 5
    QCOMPARE(snapshot.exams.size(), 2);
    // Exams come oldest first, so index 0 is the paper of the 4th.
    QCOMPARE(snapshot.exams.at(0).totalScore, 6);
    QCOMPARE(snapshot.exams.at(0).handedInAt, at("2026-03-04 18:00"));
    QCOMPARE(snapshot.exams.at(1).correct, (std::array<int, 4>{2, 1, 0, 1}));
    QCOMPARE(snapshot.exams.at(1).minutesUsed, 60);
    // Index 89 is the 8th. Index 89−7 is the 1st, with 3+5 = 8 from two pages, and 89−4 is the
    // 4th, with 2, because that day's 8 exam questions are not counted.
    QCOMPARE(snapshot.answeredPerDay.constLast().day, QDate(2026, 3, 8));
    QCOMPARE(snapshot.answeredPerDay.at(89 - 7).questions, 8);  // 1 March
    QCOMPARE(snapshot.answeredPerDay.at(89 - 4).questions, 2);  // 4 March
}

// A question left blank was graded wrong, but the candidate did not answer it: 累计答题 and the rates count
// what was answered, 未答 counts the blanks, of pages and papers alike; the answer log (what chapter progress
// and the review plan count) has only the answers given.
void TestStudyHistory::blankQuestionsAreCountedApart() {
    TestProgramFolder folder(quorvex::testing::smallBankJson());
    Connection connection(quorvex::store::connectionStringFor(folder.path()));
    const qint64 first = chapterId(connection, kChapter1);
    const qint64 second = chapterId(connection, kChapter2);
    // Each answer is given as question id, whether right, and whether left blank. Page 1 has 4
    // questions: blanks 2 and 3, question 1 right and question 4 answered wrong.
    const QVector<AnsweredQuestion> pageAnswers = {
        {1, true, false}, {2, false, true}, {3, false, true}, {4, false, false}};
    recordStudyPage(connection,
                    {at("2026-03-01 09:00"), first, kExerciseView, tallies({kA1 + ":4/1"}), pageAnswers});
    recordStudyPage(connection, {at("2026-03-01 10:00"),
                                 second,
                                 kExerciseView,
                                 tallies({kA1 + ":2/1"}),
                                 {{5, true, false}, {6, false, false}}});
    // The paper has 8 questions and 6 right, with one blank, question 7.
    ExamPaperRecord exam = paper("2026-03-04 18:00", 90, {4, 2, 0, 2}, {3, 1, 0, 2});  // 6 of 8
    exam.answers = {{7, false, true}, {8, true, false}};
    recordExamPaper(connection, exam);

    const Overview overview = readOverview(connection);
    // Blanks: 2+0+1 = 3. Answered: practice 6−2 = 4 and exams 8−1 = 7, 11 in all. Right: 1+1 on
    // the pages and 6 on the paper.
    QCOMPARE(overview.unanswered, 3);
    QCOMPARE(overview.practiceQuestions, 6 - 2);
    QCOMPARE(overview.examQuestions, 8 - 1);
    QCOMPARE(overview.questionsAnswered, 11);
    QCOMPARE(overview.questionsRight, 2 + 6);
    QCOMPARE(overview.accuracy, 8.0 / 11.0);

    // Chapter 1: one right of the two answered (two left blank), as weak as chapter 2's one of two.
    QHash<qint64, ChapterAccuracy> chapters;
    for (const ChapterAccuracy& chapter : readChapterAccuracy(connection)) {
        chapters.insert(chapter.chapterId, chapter);
    }
    // Chapter 1's 4 questions less its 2 blanks leave 2, one of them right: 50%.
    QCOMPARE(chapters.value(first).questions, 2);
    QCOMPARE(chapters.value(first).correct, 1);
    QCOMPARE(chapters.value(first).accuracy, 0.5);
    QCOMPARE(chapters.value(second).questions, 2);
    QStringList logged;
    for (const QString& row : answerLog(connection)) {
        logged << row.section(u'|', 0, 0);
    }
    // Blanks 2, 3 and 7 are not logged.
    QCOMPARE(logged, (QStringList{"1", "4", "5", "6", "8"}));
    // There is one row per record that had blanks, keyed by kind and record id: the paper with 1
    // and the first page with 2. The second page, with no blanks, has no row.
    QCOMPARE(column(connection, QStringLiteral("select kind, record_id, unanswered from history_unanswered "
                                               "order by kind, record_id")),
             (QStringList{QStringLiteral("exam|1|1"), QStringLiteral("page|1|2")}));
}

void TestStudyHistory::chaptersWeakestFirst_data() {
    QTest::addColumn<QStringList>("pages");  // "chapter:questions/correct", chapters by tree id
    QTest::addColumn<QList<qint64>>("expectedOrder");

    // The accuracies are 100%, 25% and 50%, so ascending order gives chapters 4, 5, 3.
    QTest::newRow("lowest accuracy first")
        << QStringList{"3:4/4", "4:4/1", "5:4/2"} << QList<qint64>{4, 5, 3};
    QTest::newRow("pages of a chapter add up")
        << QStringList{"3:2/0", "3:8/8", "4:10/7"} << QList<qint64>{4, 3};  // 8/10 against 7/10
    // All three stand at 50%, so the chapter with the most questions, 8, counts as weakest and
    // comes first.
    QTest::newRow("equal fractions: more questions first")
        << QStringList{"3:2/1", "4:4/2", "5:8/4"} << QList<qint64>{5, 4, 3};
    // Equal accuracy and equal counts: the lower chapter id comes first, whatever the recording
    // order.
    QTest::newRow("equal in everything: by chapter") << QStringList{"5:3/1", "3:3/1"} << QList<qint64>{3, 5};
    // Both stand at 0%, so again more questions come first.
    QTest::newRow("nothing right") << QStringList{"3:1/0", "4:9/0"} << QList<qint64>{4, 3};
}

void TestStudyHistory::chaptersWeakestFirst() {
    QFETCH(QStringList, pages);
    QFETCH(QList<qint64>, expectedOrder);
    TestProgramFolder folder(quorvex::testing::smallBankJson());
    Connection connection(quorvex::store::connectionStringFor(folder.path()));
    for (const QString& page : pages) {
        const int colon = page.indexOf(u':');
        // page.mid(colon) keeps the colon, so "3:4/1" becomes the tally kA1 + ":4/1" for tree id
        // 3.
        recordStudyPage(connection, {kNow, page.left(colon).toLongLong(), kExerciseView,
                                     tallies({kA1 + page.mid(colon)})});
    }
    QList<qint64> order;
    for (const ChapterAccuracy& chapter : readChapterAccuracy(connection)) {
        order << chapter.chapterId;
        // Each chapter's accuracy must equal accuracyOf on that chapter's own counts.
        QCOMPARE(chapter.accuracy, accuracyOf(chapter.correct, chapter.questions));
    }
    QCOMPARE(order, expectedOrder);
}

void TestStudyHistory::chapterNamesFromTheBankOrAsRecorded() {
    TestProgramFolder folder(quorvex::testing::smallBankJson());
    Connection connection(quorvex::store::connectionStringFor(folder.path()));
    const qint64 first = chapterId(connection, kChapter1);
    recordStudyPage(connection, {kNow, first, kExerciseView, tallies({kA1 + ":2/1"})});
    // Chapter 777 is never in the tree.
    recordStudyPage(connection, {kNow, 777, kExerciseView, tallies({kA1 + ":2/2"})});
    // Chapter 888 exists when its page is graded.
    connection.execute(
        QStringLiteral("insert into tree (id, nodename, parentid, code) values (888, '第九章', 2, 0)"));
    recordStudyPage(connection, {kNow, 888, kExerciseView, tallies({kA1 + ":2/0"})});
    // The bank renames one chapter and loses another after the pages were graded.
    connection.execute(QStringLiteral("update tree set nodename='第一章 新名称' where id=?"), {first});
    connection.execute(QStringLiteral("delete from tree where id=888"));

    QStringList names;
    for (const ChapterAccuracy& chapter : readChapterAccuracy(connection)) {
        names << QStringLiteral("%1=%2").arg(chapter.chapterId).arg(chapter.name);
    }
    // By accuracy, 888 comes first at 0 of 2, then chapter 1 at 1 of 2, then 777 at 2 of 2. The
    // renamed chapter shows its current bank name, the deleted one the name recorded at grading,
    // and the one never in the bank a name built from its id.
    QCOMPARE(names, (QStringList{QStringLiteral("888=第九章"), QStringLiteral("%1=第一章 新名称").arg(first),
                                 QStringLiteral("777=章节 777")}));
}

void TestStudyHistory::answeredPerDay_data() {
    QTest::addColumn<QStringList>("pages");     // "yyyy-MM-dd HH:mm=questions"
    QTest::addColumn<QStringList>("expected");  // "days before today=questions", all other days 0

    // Today's first and last minute both count, 2+3 = 5 at index 89, and yesterday's 4 goes to
    // index 88.
    QTest::newRow("today up to its last second, yesterday")
        << QStringList{"2026-03-15 00:00=2", "2026-03-15 23:59=3", "2026-03-14 12:00=4"}
        << QStringList{"0=5", "1=4"};
    // The 16th of December 2025 is 89 days before the 15th of March, so it is the first of the
    // ninety days. The 15th of December and the 16th of March fall outside the window.
    QTest::newRow("the 90th day back is in, the 91st and tomorrow are not")
        << QStringList{"2025-12-16 08:00=7", "2025-12-15 23:59=9", "2026-03-16 00:00=11"}
        << QStringList{"89=7"};
    QTest::newRow("no pages") << QStringList{} << QStringList{};
}

void TestStudyHistory::answeredPerDay() {
    QFETCH(QStringList, pages);
    QFETCH(QStringList, expected);
    TestProgramFolder folder(quorvex::testing::smallBankJson());
    Connection connection(quorvex::store::connectionStringFor(folder.path()));
    for (const QString& page : pages) {
        const QStringList parts = page.split(u'=');
        // Every page goes to tree id 3 with no right answers; only the question count matters
        // here.
        recordStudyPage(connection,
                        {at(parts.at(0)), 3, kExerciseView, tallies({kA1 + ":" + parts.at(1) + "/0"})});
    }
    // Only the date of now is passed, so the whole of today is inside the window.
    const QVector<DayCount> days = readAnsweredPerDay(connection, kNow.date());
    QCOMPARE(days.size(), 90);
    QCOMPARE(days.first().day, QDate(2025, 12, 16));
    QCOMPARE(days.last().day, kNow.date());
    QVector<int> expectedCounts(90, 0);
    for (const QString& entry : expected) {
        const QStringList parts = entry.split(u'=');
        // A count n days before today goes to index 89 − n.
        expectedCounts[89 - parts.at(0).toInt()] = parts.at(1).toInt();
    }
    QVector<int> counts;
    for (const DayCount& day : days) {
        counts << day.questions;
    }
    QCOMPARE(counts, expectedCounts);
}

void TestStudyHistory::wrongBankSizesEndWithTheBankNow_data() {
    QTest::addColumn<QList<int>>("samples");
    QTest::addColumn<int>("hoursApart");  // between the samples, from 1 March 08:00
    QTest::addColumn<int>("bankNow");
    QTest::addColumn<QList<int>>("expectedSizes");
    QTest::addColumn<QString>("firstAt");  // empty: no point at all
    QTest::addColumn<bool>("endsNow");

    // An empty bank with no samples gives no point at all.
    QTest::newRow("no samples, empty bank") << QList<int>{} << 24 << 0 << QList<int>{} << QString() << false;
    // A non-empty bank that was never sampled still gets one point, at now.
    QTest::newRow("no samples, bank not empty")
        << QList<int>{} << 24 << 2 << QList<int>{2} << QStringLiteral("2026-03-15 10:00") << true;
    // When the bank still has the last sample's size, no point at now is added.
    QTest::newRow("bank as last sampled")
        << QList<int>{1, 3} << 24 << 3 << QList<int>{1, 3} << QStringLiteral("2026-03-01 08:00") << false;
    // When the bank has changed since the last sample, a final point at now carries the present
    // size.
    QTest::newRow("bank changed since")
        << QList<int>{1, 3} << 24 << 0 << QList<int>{1, 3, 0} << QStringLiteral("2026-03-01 08:00") << true;
    // Samples are 6 hours apart from 08:00: 1, 3 and 2 on the 1st (08:00, 14:00, 20:00), then 5 at
    // 02:00 on the 2nd. Only each day's last sample stays, 2 at 20:00 and 5, and the bank still
    // holds 5.
    QTest::newRow("several in a day: the day's last") << QList<int>{1, 3, 2, 5} << 6 << 5 << QList<int>{2, 5}
                                                      << QStringLiteral("2026-03-01 20:00") << false;
}

void TestStudyHistory::wrongBankSizesEndWithTheBankNow() {
    QFETCH(QList<int>, samples);
    QFETCH(int, hoursApart);
    QFETCH(int, bankNow);
    QFETCH(QList<int>, expectedSizes);
    QFETCH(QString, firstAt);
    QFETCH(bool, endsNow);
    TestProgramFolder folder(quorvex::testing::smallBankJson());
    Connection connection(quorvex::store::connectionStringFor(folder.path()));
    QDateTime when = at("2026-03-01 08:00");
    for (int size : samples) {
        setWrongBank(connection, size);
        // Every sample records, because in each row's list the size differs from the one before.
        QVERIFY(recordWrongBankSize(connection, when));
        when = when.addSecs(3600 * hoursApart);
    }
    setWrongBank(connection, bankNow);
    const QVector<BankSizePoint> points = readWrongBankSizes(connection, kNow);
    QList<int> sizes;
    for (const BankSizePoint& point : points) {
        sizes << point.size;
    }
    QCOMPARE(sizes, expectedSizes);
    QCOMPARE(points.isEmpty() ? QString() : points.first().at.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
             firstAt);
    // endsNow means the last point sits exactly at kNow.
    QCOMPARE(!points.isEmpty() && points.last().at == kNow, endsNow);
}

void TestStudyHistory::examHistoryCsvBytes() {
    TestProgramFolder folder(quorvex::testing::smallBankJson());
    Connection connection(quorvex::store::connectionStringFor(folder.path()));
    // This paper is recorded first but handed in later, and the rows come out by hand-in time.
    ExamPaperRecord aimed = paper("2026-03-08 18:00", 60, {4, 2, 0, 2}, {2, 1, 0, 1});
    aimed.aim = QStringLiteral("错题组卷");
    aimed.caseRules = true;
    aimed.casePoints = 3;
    // With case rules on, its 3 of 6 case points fill the last two fields.
    aimed.caseMaxPoints = 6;
    recordExamPaper(connection, aimed);
    recordExamPaper(connection, paper("2026-03-04 18:30", 90, {50, 30, 15, 10}, {41, 20, 9, 10}));
    const QByteArray csv = examHistoryCsv(readExamHistory(connection));
    // Each row gives the time without seconds, the minutes, the right answers per type, the total
    // score, the total questions, the aim and the case points, and ends in CR LF. A type with no
    // questions on the paper leaves its field empty, and a paper under plain rules leaves both
    // case fields empty.
    const QByteArray expected =
        "\xEF\xBB\xBF"
        "\xE4\xBA\xA4\xE5\x8D\xB7\xE6\x97\xB6\xE9\x97\xB4,"                             // 交卷时间
        "\xE7\x94\xA8\xE6\x97\xB6\xEF\xBC\x88\xE5\x88\x86\xE9\x92\x9F\xEF\xBC\x89,"     // 用时（分钟）
        "\xE5\x8D\x95\xE9\xA1\xB9\xE9\x80\x89\xE6\x8B\xA9\xE9\xA2\x98,"                 // 单项选择题
        "\xE5\xA4\x9A\xE9\xA1\xB9\xE9\x80\x89\xE6\x8B\xA9\xE9\xA2\x98,"                 // 多项选择题
        "\xE6\xA1\x88\xE4\xBE\x8B\xE5\x88\x86\xE6\x9E\x90\xE9\xA2\x98,"                 // 案例分析题
        "\xE9\x85\x8D\xE4\xBC\x8D\xE9\x80\x89\xE6\x8B\xA9\xE9\xA2\x98,"                 // 配伍选择题
        "\xE6\x80\xBB\xE5\x88\x86,"                                                     // 总分
        "\xE6\xBB\xA1\xE5\x88\x86,"                                                     // 满分
        "\xE7\xBB\x84\xE5\x8D\xB7\xE6\x96\xB9\xE5\xBC\x8F,"                             // 组卷方式
        "\xE6\xA1\x88\xE4\xBE\x8B\xE9\x80\x89\xE9\xA1\xB9\xE5\xBE\x97\xE5\x88\x86,"     // 案例选项得分
        "\xE6\xA1\x88\xE4\xBE\x8B\xE9\x80\x89\xE9\xA1\xB9\xE6\xBB\xA1\xE5\x88\x86\r\n"  // 案例选项满分
        "2026-03-04 18:30,90,41,20,9,10,80,105,"
        "\xE9\x9A\x8F\xE6\x9C\xBA\xE7\xBB\x84\xE5\x8D\xB7,,\r\n"  // 随机组卷, plain rules
        "2026-03-08 18:00,60,2,1,,1,4,8,"
        "\xE9\x94\x99\xE9\xA2\x98\xE7\xBB\x84\xE5\x8D\xB7,3,6\r\n";  // 错题组卷, 3 of 6 case points
    QCOMPARE(csv, expected);
    // With no papers, only the leading bytes and the header line remain.
    QCOMPARE(examHistoryCsv({}), expected.left(expected.indexOf("\r\n") + 2));
}

void TestStudyHistory::csvFields_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << QStringLiteral("2026-03-04 18:30") << QStringLiteral("2026-03-04 18:30");
    QTest::newRow("empty") << QString() << QString();
    // A field containing a comma, a quote or a line break is quoted, and the quotes inside it are
    // doubled.
    QTest::newRow("comma") << QStringLiteral("a,b") << QStringLiteral("\"a,b\"");
    QTest::newRow("quote") << QStringLiteral("say \"hi\"") << QStringLiteral("\"say \"\"hi\"\"\"");
    QTest::newRow("line break") << QStringLiteral("a\nb") << QStringLiteral("\"a\nb\"");
    // A full-width comma is not a field separator, so this text stays unquoted.
    QTest::newRow("full-width comma is text")
        << QStringLiteral("用时（分钟），") << QStringLiteral("用时（分钟），");
}

void TestStudyHistory::csvFields() {
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(csvField(text), field);
}

QTEST_GUILESS_MAIN(TestStudyHistory)
#include "test_study_history.moc"

// The exam room's own tools without a window: the time warnings and the pace bars against the clock,
// the summary before hand-in, and the paper's mistakes put into the wrong-question bank.

#include <QtTest>

#include "examroom/exam_time_warnings.h"
#include "examroom/hand_in_summary.h"
#include "examroom/paper.h"
#include "examroom/paper_drawer.h"
#include "examroom/paper_mistakes.h"
#include "examroom/paper_walk.h"
#include "fixed_random.h"
#include "paper_bank.h"
#include "store/connection.h"
#include "store/query.h"
#include "test_program_folder.h"

using quorvex::examroom::HandInSummary;
using quorvex::examroom::PaperRow;
using quorvex::examroom::TimeWarnings;
using quorvex::testing::FixedRandom;
using quorvex::testing::TestProgramFolder;

// Registering these types lets QTest::addColumn and QFETCH carry QVector<int> and
// QVector<PaperRow> as data-table columns; the tables below rely on it for minutesShown and paper.
Q_DECLARE_METATYPE(QVector<int>)
Q_DECLARE_METATYPE(QVector<PaperRow>)

namespace {

// Only tid, lx and tjda are set and every other field keeps its default. An empty tjda is how the
// summary rows mark a question as unanswered.
PaperRow row(const QString& tid, const QString& lx, const QString& tjda) {
    PaperRow paperRow;
    paperRow.tid = tid;
    paperRow.lx = lx;
    paperRow.tjda = tjda;
    return paperRow;
}

// Singles 1 (answered), 2 (not), 3 (answered); multiples 4 (not), 5 (answered); case 6.1 (not), 6.2
// (answered).
QVector<PaperRow> mixedPaper() {
    // The seven rows give 4 answered and 3 unanswered (tids 2, 4 and 6.1), which are the counts
    // the first summary rows expect. The lx codes a1, a2 and a3 put the rows into three types, and
    // the summary uses these to decide which type is on screen.
    return {row("1", "a1", "A"),  row("2", "a1", ""),   row("3", "a1", "C"),  row("4", "a2", ""),
            row("5", "a2", "AB"), row("6.1", "a3", ""), row("6.2", "a3", "B")};
}

// The column name is spliced into the SQL text because only the id can be bound as a parameter. A
// flag that was never set is compared with QString() by the callers.
QString flagOf(quorvex::store::Connection& connection, qint64 id, const QString& column) {
    quorvex::store::Query query(connection);
    query.setSql(QStringLiteral("select ") + column + QStringLiteral(" as v from question where id=?"));
    query.setParams({id});
    query.open();
    return query.text(QStringLiteral("v"));
}

// This is the number of rows in history_wrong_bank. The test uses it to check that addToWrongBank
// adds a sample only when the bank actually grows.
int wrongBankSamples(quorvex::store::Connection& connection) {
    quorvex::store::Query query(connection);
    query.setSql(QStringLiteral("select count(*) as n from history_wrong_bank"));
    query.open();
    return static_cast<int>(query.integer(QStringLiteral("n")));
}

}  // namespace

// Each slot ending in _data fills a table, and the slot of the same name without the suffix then
// runs once for each row of it.
class TestExamTools : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void warningsAlongTheClock_data();
    void warningsAlongTheClock();
    void warningTexts();
    void pace_data();
    void pace();
    void summary_data();
    void summary();
    void mistakesGoIntoTheWrongBank();
};

// The clock shows each value in turn; the banners due on the way, in order, each as "mark@minute shown".
void TestExamTools::warningsAlongTheClock_data() {
    QTest::addColumn<QVector<int>>("minutesShown");
    QTest::addColumn<QStringList>("banners");

    QVector<int> wholeExam;
    // The clock counts down from 89 to 0, one value per minute, so every mark is reached exactly
    // on its minute.
    for (int left = 89; left >= 0; --left) {
        wholeExam.append(left);
    }
    QTest::newRow("a whole exam: 30, 15 and 5, each once, on the minute")
        << wholeExam << QStringList{"30@30", "15@15", "5@5"};
    QTest::newRow("one minute above the first mark gives nothing") << QVector<int>{45, 31} << QStringList{};
    // The repeated 30 checks that a mark already given is not given again, so TimeWarnings must
    // remember the marks it has announced.
    QTest::newRow("the mark itself gives its banner, once")
        << QVector<int>{31, 30, 30, 29} << QStringList{"30@30"};
    // Going from 40 to 10 passes both 30 and 15, yet only 15 is announced. Going on to 3 then
    // passes 5, which gets its own banner.
    QTest::newRow("a step past several marks gives only the last")
        << QVector<int>{40, 10, 3} << QStringList{"15@10", "5@3"};
    // Jumping from nothing straight to 0 passes every mark, and as in the row above only the last
    // mark, 5, is announced.
    QTest::newRow("straight to the end") << QVector<int>{0} << QStringList{"5@0"};
}

void TestExamTools::warningsAlongTheClock() {
    QFETCH(QVector<int>, minutesShown);
    QFETCH(QStringList, banners);
    // The same TimeWarnings object has to see the whole sequence, because it holds which marks are
    // already announced. A new object for each value would repeat banners.
    TimeWarnings warnings;
    QStringList given;
    for (int left : minutesShown) {
        // dueAt gives the mark to announce at this minute, or nothing when no banner is due.
        if (const std::optional<int> due = warnings.dueAt(left)) {
            given.append(QStringLiteral("%1@%2").arg(*due).arg(left));
        }
    }
    QCOMPARE(given, banners);
}

void TestExamTools::warningTexts() {
    // The 30-minute and 5-minute texts differ: the 5-minute one carries an extra clause. The
    // red-line checks below put the switch between 6 and 5 minutes, and the line stays red down to
    // 0.
    QCOMPARE(quorvex::examroom::timeWarningText(30), QStringLiteral("距离考试结束还有30分钟"));
    QCOMPARE(quorvex::examroom::timeWarningText(5),
             QStringLiteral("距离考试结束还有5分钟，请检查答案并及时交卷"));
    QVERIFY(!quorvex::examroom::timeLineIsRed(6));
    QVERIFY(quorvex::examroom::timeLineIsRed(5));
    QVERIFY(quorvex::examroom::timeLineIsRed(0));
}

void TestExamTools::pace_data() {
    QTest::addColumn<int>("minutesUsed");
    QTest::addColumn<int>("answered");
    QTest::addColumn<int>("paperSize");
    QTest::addColumn<int>("timePercent");
    QTest::addColumn<int>("answeredPercent");
    QTest::addColumn<bool>("behind");

    // Every row uses a 90-minute exam. The percents are truncated, not rounded: 45 of 90 gives 50,
    // 30 of 90 gives 33, 60 of 90 gives 66, and 3 of 7 answered gives 42.
    QTest::newRow("start") << 0 << 0 << 100 << 0 << 0 << false;
    // The rows expect "behind" only when the answered percent falls more than ten points below the
    // time percent. Here 50 against 40 is a gap of exactly 10, so not behind, while 50 against 39
    // is 11, so behind.
    QTest::newRow("half the time, 40 of 100: exactly a tenth behind, not yet lagging")
        << 45 << 40 << 100 << 50 << 40 << false;
    QTest::newRow("half the time, 39 of 100: lagging") << 45 << 39 << 100 << 50 << 39 << true;
    QTest::newRow("ahead of the clock") << 30 << 60 << 100 << 33 << 60 << false;
    QTest::newRow("time up, 89 of 100: more than a tenth short") << 90 << 89 << 100 << 100 << 89 << true;
    QTest::newRow("time up, 90 of 100: within a tenth") << 90 << 90 << 100 << 100 << 90 << false;
    // Both time and answers are at 100, so there is no gap. The row checks that a fully answered
    // paper is never flagged even at the end.
    QTest::newRow("every question answered is never behind") << 90 << 7 << 7 << 100 << 100 << false;
    QTest::newRow("a paper of 7: 3 of 7 after 60 minutes") << 60 << 3 << 7 << 66 << 42 << true;
    // With an empty paper the answered percent is 0, not a division by zero, and the paper is not
    // flagged behind although time has run.
    QTest::newRow("no paper yet") << 10 << 0 << 0 << 11 << 0 << false;
}

void TestExamTools::pace() {
    QFETCH(int, minutesUsed);
    QFETCH(int, answered);
    QFETCH(int, paperSize);
    // 90 is the exam length in minutes for every row of pace_data.
    const quorvex::examroom::Pace pace = quorvex::examroom::paceOf(minutesUsed, 90, answered, paperSize);
    QTEST(pace.timePercent, "timePercent");
    QTEST(pace.answeredPercent, "answeredPercent");
    QTEST(pace.behind, "behind");
}

void TestExamTools::summary_data() {
    QTest::addColumn<QVector<PaperRow>>("paper");
    QTest::addColumn<QStringList>("marked");
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("answered");
    QTest::addColumn<int>("unanswered");
    QTest::addColumn<int>("markedCount");
    QTest::addColumn<QString>("firstUnanswered");
    QTest::addColumn<QString>("firstMarked");

    // The current question is single choice 1, and the marks are 5 and 3. The first marked
    // question comes from the type on screen (3) ahead of paper order, and the first unanswered
    // question is 2, the open single.
    QTest::newRow("on a single choice: its own type first")
        << mixedPaper() << QStringList{"5", "3"} << "1" << 4 << 3 << 2 << "2"
        << "3";
    // The current question is 5, in the multiples, where 4 is still open. Both buttons stay inside
    // that type: the first unanswered is 4 and the first marked is 5, not the earlier single 3.
    QTest::newRow("on an incomplete multiple choice: the room would refuse a jump back to the singles")
        << mixedPaper() << QStringList{"3", "5"} << "5" << 4 << 3 << 2 << "4"
        << "5";
    // The current type (a2) holds no mark, so firstMarked falls back to the first mark in paper
    // order, 3. firstUnanswered still prefers 4 within the current type.
    QTest::newRow("no mark in the incomplete type: the first mark in paper order")
        << mixedPaper() << QStringList{"3"} << "4" << 4 << 3 << 1 << "4"
        << "3";
    QVector<PaperRow> singlesDone = mixedPaper();
    // Index 1 is tid 2, so answering it completes the singles. In the row after it, with current
    // question 2, both buttons go by paper order.
    singlesDone[1].tjda = QStringLiteral("B");
    QTest::newRow("the type on screen complete: paper order")
        << singlesDone << QStringList{"6.2"} << "2" << 5 << 2 << 1 << "4"
        << "6.2";
    QVector<PaperRow> allDone = singlesDone;
    // Indices 3 and 5 are tids 4 and 6.1, the last unanswered rows, so allDone has all seven
    // answered.
    allDone[3].tjda = QStringLiteral("C");
    allDone[5].tjda = QStringLiteral("D");
    QTest::newRow("everything answered, nothing marked: both buttons off")
        << allDone << QStringList{} << "6.2" << 7 << 0 << 0 << ""
        << "";
    // Mark 9 is on no row, so it adds nothing to the marked count and sets no firstMarked.
    QTest::newRow("a mark of a number not on the paper counts nothing")
        << allDone << QStringList{"9"} << "1" << 7 << 0 << 0 << ""
        << "";
}

void TestExamTools::summary() {
    QFETCH(QVector<PaperRow>, paper);
    QFETCH(QStringList, marked);
    QFETCH(QString, current);
    // The summary depends on the paper rows, the list of marked tids and the tid currently on
    // screen, and the table rows above vary all three.
    const HandInSummary summary = quorvex::examroom::summarizeForHandIn(paper, marked, current);
    QTEST(summary.progress.answered, "answered");
    QTEST(summary.progress.unanswered, "unanswered");
    QTEST(summary.progress.marked, "markedCount");
    QTEST(summary.firstUnanswered, "firstUnanswered");
    QTEST(summary.firstMarked, "firstMarked");
}

// A drawn paper answered partly right, partly wrong and partly not at all: its mistakes as grading counts
// them go into the bank; what was there stays, ct1 is the study side's and stays as it was.
void TestExamTools::mistakesGoIntoTheWrongBank() {
    // Singles 1001 to 1003 (answer A), multiples 2001 and 2002 (AC), case 30101 to 30103 (B), matching
    // group 401 (40101 A, 40102 B, 40103 C).
    TestProgramFolder folder(
        quorvex::testing::paperBankJson(quorvex::testing::paperBankShape(3, 2, 1, 1, {3, 2, 1, 1})));
    // A fresh database is built from the generated bank, so the flags set below start from a clean
    // question table.
    quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder.path()));
    // Lowest mode makes the draw deterministic, so the ids in the answer hash below are the ones
    // the paper holds.
    FixedRandom random(FixedRandom::Mode::Lowest);
    quorvex::examroom::PaperDrawer drawer(connection, random);
    QVector<PaperRow> paper = drawer.draw(drawer.readCounts());
    // Nine rows: 3 singles, 2 multiples, the 3 questions of one case, and a single row for the
    // matching group.
    QCOMPARE(paper.size(), 9);

    // The answers are keyed by tgid. 2002 answered "CA" counts as a mistake, so the order of
    // letters matters. The matching row's tgid is not in the hash, so its tjda becomes empty.
    const QHash<QString, QString> given{{"1001", "A"},  {"1002", "B"},  {"1003", ""},  {"2001", "AC"},
                                        {"2002", "CA"}, {"30101", "B"}, {"30102", ""}, {"30103", "BD"}};
    for (PaperRow& paperRow : paper) {
        paperRow.tjda = given.value(paperRow.tgid);
    }
    // The matching group: 40101 right, 40102 wrong, 40103 never answered (still the type code).
    connection.execute(QStringLiteral("update question set lx='A' where id=40101"));
    connection.execute(QStringLiteral("update question set lx='C' where id=40102"));
    connection.execute(QStringLiteral("update question set lx='a4' where id=40103"));
    // 1002 is in the bank already; 1001 carries the study side's latest-grading flag.
    connection.execute(QStringLiteral("update question set ct='1' where id=1002"));
    connection.execute(QStringLiteral("update question set ct1='1' where id=1001"));

    // The seven mistakes are the wrong answers (1002, 2002, 30103, 40102) plus the unanswered
    // questions (1003, 30102, 40103), listed in ascending id order.
    const QVector<qint64> mistakes = quorvex::examroom::paperMistakes(connection, paper);
    QCOMPARE(mistakes, (QVector<qint64>{1002, 1003, 2002, 30102, 30103, 40102, 40103}));

    // 1002 already had ct set, so only 6 of the 7 ids are newly added.
    QCOMPARE(quorvex::examroom::addToWrongBank(connection, mistakes), 6);
    for (qint64 id : mistakes) {
        QCOMPARE(flagOf(connection, id, QStringLiteral("ct")), QStringLiteral("1"));
        // Adding to the bank leaves ct1 empty on the mistakes, and 1001's ct1 is checked
        // separately below.
        QCOMPARE(flagOf(connection, id, QStringLiteral("ct1")), QString());
    }
    for (qint64 id : {1001, 2001, 30101, 40101}) {
        QCOMPARE(flagOf(connection, id, QStringLiteral("ct")), QString());
    }
    QCOMPARE(flagOf(connection, 1001, QStringLiteral("ct1")), QStringLiteral("1"));
    // One call that grew the bank writes exactly one sample row.
    QCOMPARE(wrongBankSamples(connection), 1);

    // Again: nothing new, and the bank's size has not changed, so no new sample.
    QCOMPARE(quorvex::examroom::addToWrongBank(connection, mistakes), 0);
    QCOMPARE(wrongBankSamples(connection), 1);
    // The message has three cases: nothing new out of 7 mistakes, 6 new out of 7, and an exam with
    // no mistakes at all. Each gives a different sentence.
    QCOMPARE(quorvex::examroom::wrongBankAddedMessage(0, 7),
             QStringLiteral("本次考试的 7 道错题都已在错题库中。"));
    QCOMPARE(quorvex::examroom::wrongBankAddedMessage(6, 7),
             QStringLiteral("已将 6 道错题加入错题库（本次考试答错或未答共 7 道）。"));
    QCOMPARE(quorvex::examroom::wrongBankAddedMessage(0, 0),
             QStringLiteral("本次考试没有答错或未答的试题。"));
}

QTEST_MAIN(TestExamTools)
#include "test_exam_tools.moc"

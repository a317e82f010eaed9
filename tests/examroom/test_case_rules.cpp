// 案例分析按真实考试规则 without a window: the points of a case question, the locks of a case, the score
// sheet's case lines, a paper moved through under the rule on a real bank, and the history's record of it.

#include <QtTest>

#include "examroom/caserules/case_rules.h"
#include "examroom/exam_session.h"
#include "examroom/hand_in_summary.h"
#include "examroom/paper_drawer.h"
#include "examroom/paper_grading.h"
#include "fixed_random.h"
#include "paper_bank.h"
#include "stats/history_recorder.h"
#include "stats/history_schema.h"
#include "stats/study_statistics.h"
#include "store/connection.h"
#include "store/query.h"
#include "test_program_folder.h"

using quorvex::examroom::CaseLocks;
using quorvex::examroom::CasePoints;
using quorvex::examroom::ExamSession;
using quorvex::examroom::ExamStep;
using quorvex::examroom::PaperDrawer;
using quorvex::examroom::PaperRow;
using quorvex::examroom::ScreenControl;
using quorvex::examroom::ScreenSnapshot;
using quorvex::testing::FixedRandom;
using quorvex::testing::PaperBankShape;
using quorvex::testing::TestProgramFolder;

namespace {

// Positional initialisation: the first, second, sixth and ninth fields get tid, lx, da and tjda,
// and every other field is left empty.
PaperRow row(const QString& tid, const QString& lx, const QString& da = QString(),
             const QString& tjda = QString()) {
    return {tid, lx, QString(), QString(), QString(), da, QString(), QString(), tjda};
}

// A single choice 1, case 2 of three questions, case 3 of two, a matching group 4.
QVector<PaperRow> lockPaper() {
    // Seven rows in paper order; the tids with a dot, 2.1 to 3.2, are the questions of the two
    // cases, all with lx "a3".
    return {row("1", "a1"),   row("2.1", "a3"), row("2.2", "a3"), row("2.3", "a3"),
            row("3.1", "a3"), row("3.2", "a3"), row("4", "a4")};
}

// One outcome of a move: "R" refused; else the paper numbers it locked, joined by ",", after "!" when the
// lock is explained first.
QString outcome(const CaseLocks::Move& move) {
    // A refusal outranks everything else. Otherwise, locking 2.1 with the explanation reads
    // "!2.1", locking 2.1 and 2.2 without it reads "2.1,2.2", and a move that locks nothing gives
    // the empty string.
    if (move.refused) {
        return QStringLiteral("R");
    }
    return (move.explainFirst ? QStringLiteral("!") : QString()) + move.newlyLocked.join(QLatin1Char(','));
}

}  // namespace

class TestCaseRules : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void pointsOfAQuestion_data();
    void pointsOfAQuestion();
    void locksOfACase_data();
    void locksOfACase();
    void scoreSheetShowsCasePointsApart();
    void reviewLineIsEscaped();
    void sessionLocksRefusesAndLetsTheTypeGo();
    void summaryOffersNoLockedQuestion();
    void historyKeepsTheRulesApart();
};

// The expected figures follow correct letters chosen minus wrong letters chosen, floored at 0, out
// of the number of correct letters. For example ABCD against ACD gives 3 - 1 = 2 of 3, and BE
// gives 0 - 2, floored to 0. Letters are compared without case and counted once each.
void TestCaseRules::pointsOfAQuestion_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("correct");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("max");
    QTest::newRow("all correct chosen") << "ACD"
                                        << "ACD" << 3 << 3;
    QTest::newRow("all correct and one wrong") << "ABCD"
                                               << "ACD" << 2 << 3;
    QTest::newRow("one wrong among them") << "AB"
                                          << "ACD" << 0 << 3;
    QTest::newRow("two right one wrong") << "ABC"
                                         << "ACD" << 1 << 3;
    QTest::newRow("only wrong ones, floored at 0") << "BE"
                                                   << "ACD" << 0 << 3;
    QTest::newRow("nothing chosen") << ""
                                    << "ACD" << 0 << 3;
    QTest::newRow("every option chosen") << "ABCDE"
                                         << "ACD" << 1 << 3;
    QTest::newRow("one correct option, chosen") << "B"
                                                << "B" << 1 << 1;
    QTest::newRow("one correct option, and a wrong one") << "BC"
                                                         << "B" << 0 << 1;
    QTest::newRow("a letter counts once, in any case") << "aAc"
                                                       << "AC" << 2 << 2;
    QTest::newRow("no correct option: 0 of 0") << "AB"
                                               << "" << 0 << 0;
    QTest::newRow("no correct option, nothing chosen") << ""
                                                       << "" << 0 << 0;
}

// Comparing the whole pair checks the maximum as well as the points.
void TestCaseRules::pointsOfAQuestion() {
    QFETCH(QString, chosen);
    QFETCH(QString, correct);
    QFETCH(int, points);
    QFETCH(int, max);
    QCOMPARE(quorvex::examroom::scoreCaseQuestion(chosen, correct), (CasePoints{points, max}));
}

// The moves of a row run in order on one CaseLocks, so a later outcome depends on what earlier
// moves locked and on whether the explanation was already given.
void TestCaseRules::locksOfACase_data() {
    QTest::addColumn<QStringList>("moves");  // "from>to"
    QTest::addColumn<QStringList>("outcomes");
    QTest::newRow("next inside a case locks the question passed")
        << QStringList{"2.1>2.2"} << QStringList{"!2.1"};
    QTest::newRow("a jump ahead locks every question before it")
        << QStringList{"2.1>2.3"} << QStringList{"!2.1,2.2"};
    QTest::newRow("back inside the case is refused")
        << QStringList{"2.1>2.2", "2.2>2.1"} << QStringList{"!2.1", "R"};
    // 2.1>2.2 locks 2.1 with the explanation, and 2.2>2.3 locks 2.2 without it. Leaving for 4
    // locks nothing. Returning to the locked 2.2 is refused, while 2.3 was never passed and stays
    // open.
    QTest::newRow("back from a later type is refused")
        << QStringList{"2.1>2.2", "2.2>2.3", "2.3>4", "4>2.2", "4>2.3"}
        << QStringList{"!2.1", "2.2", "", "R", ""};
    QTest::newRow("the explanation comes once a paper")
        << QStringList{"2.1>2.2", "3.1>3.2"} << QStringList{"!2.1", "3.1"};
    // Moving from one case to another counts as leaving, so even the question left behind is not
    // locked.
    QTest::newRow("from one case to the next locks nothing")
        << QStringList{"2.3>3.1", "3.1>2.3"} << QStringList{"", ""};
    QTest::newRow("back to a question never passed locks nothing")
        << QStringList{"2.3>2.1"} << QStringList{""};
    QTest::newRow("other types move freely") << QStringList{"1>4", "4>1", "1>2.2"} << QStringList{"", "", ""};
    QTest::newRow("staying on the question") << QStringList{"2.2>2.2"} << QStringList{""};
}

// A single CaseLocks carries its state across all moves of a row, which is what the multi-move
// rows test.
void TestCaseRules::locksOfACase() {
    QFETCH(QStringList, moves);
    QFETCH(QStringList, outcomes);
    const QVector<PaperRow> paper = lockPaper();
    CaseLocks locks;
    QStringList got;
    for (const QString& move : moves) {
        // Each data row holds exactly one '>', so the split always gives the two ends used below.
        const QStringList ends = move.split(QLatin1Char('>'));
        got.append(outcome(locks.move(paper, ends[0], ends[1])));
    }
    QCOMPARE(got, outcomes);
}

void TestCaseRules::scoreSheetShowsCasePointsApart() {
    // Each entry reads as {right, wrong}, going by the notes below: {2, 1} is three questions with
    // two right. Value-initialisation leaves the other types at zero.
    quorvex::examroom::PaperTally tally{};
    tally[0] = {2, 1};  // single choice: 2 of 3
    tally[2] = {1, 2};  // case: 1 of 3 exactly right
    // 5 of 8 is 62.5%, which the sheet shows as 63%.
    const CasePoints points{5, 8};
    const QString sheet = quorvex::examroom::scoreSheetMarkup(tally, points);
    // The case line: questions and exact rights as without the rule, the maximum and the points as its
    // full score and score, its name saying so.
    QVERIFY2(sheet.contains(QStringLiteral("<tr align=\"center\"><td>案例分析题（按选项计分）</td> "
                                           "<td>3</td> <td>1</td><td>8</td><td>5</td><td>63%</td> </tr> ")),
             qPrintable(sheet));
    // The other lines and the total keep their counts.
    QVERIFY(
        sheet.contains(QStringLiteral("<tr align=\"center\"><td>单项选择题</td> <td>3</td> "
                                      "<td>2</td><td>3</td><td>2</td><td>67%</td> </tr> ")));
    // The total adds only the question counts, 3 + 3 questions with 2 + 1 right, for 50%; the case
    // points do not enter it.
    QVERIFY(
        sheet.contains(QStringLiteral("<tr align=\"center\"><td>合  计</td> <td>6</td> "
                                      "<td>3</td><td>6</td><td>3</td><td>50%</td> </tr> ")));
    QVERIFY(sheet.contains(
        QStringLiteral("<td>案例分析得分</td> <td colspan=\"5\">5 / 8（按真实考试规则，63%）</td>")));
    // A note under the table says what the case line's figures are.
    QVERIFY(sheet.contains(QStringLiteral("“总分”为各提问正确选项数之和")));
    // Without the rule nothing of it shows.
    const QString plain = quorvex::examroom::scoreSheetMarkup(tally);
    // Without points the case line uses 3 as its full score and 1 as its score, for 33%.
    QVERIFY(!plain.contains(QStringLiteral("按选项计分")));
    QVERIFY(!plain.contains(QStringLiteral("案例分析得分")));
    QVERIFY(plain.contains(
        QStringLiteral("<td>案例分析题</td> <td>3</td> <td>1</td><td>3</td><td>1</td><td>33%</td>")));
    // A paper without case questions: nothing of the points.
    quorvex::examroom::PaperTally noCase{};
    noCase[0] = {2, 1};
    // Points of 0 of 0 on a paper with no case questions give the same markup as passing no points
    // at all.
    QCOMPARE(quorvex::examroom::scoreSheetMarkup(noCase, CasePoints{0, 0}),
             quorvex::examroom::scoreSheetMarkup(noCase));
    // No correct option anywhere: 0 of 0 at 0%.
    QVERIFY(quorvex::examroom::scoreSheetMarkup(tally, CasePoints{0, 0})
                .contains(QStringLiteral("0 / 0（按真实考试规则，0%）")));
}

void TestCaseRules::reviewLineIsEscaped() {
    // Both the choice and the correct letters must be HTML-escaped. The expected 1 / 2 counts only
    // letters: A is right, C is missed, and the signs count neither way.
    const QString line = quorvex::examroom::caseReviewFragment(QStringLiteral("A<>"), QStringLiteral("AC&"));
    QVERIFY2(line.contains(QStringLiteral("您的选择：A&lt;&gt;；正确选项：AC&amp;；本题得分：1 / 2")),
             qPrintable(line));
    // An empty choice shows the unanswered wording and scores 0 of the one correct option.
    QVERIFY(quorvex::examroom::caseReviewFragment(QString(), QStringLiteral("B"))
                .contains(QStringLiteral("您的选择：未作答；正确选项：B；本题得分：0 / 1")));
}

// Case 3 (3.1 to 3.3, answer B each) after singles 1 and 2, then matching 4: 3.1 left unanswered by a jump
// to 3.3, 3.2 refused, the matching group reached although 3.1 and 3.2 have no answer, and the points.
void TestCaseRules::sessionLocksRefusesAndLetsTheTypeGo() {
    // Two singles, one case of three, and one matching group, drawn by settings {2, 0, 1, 1}, give
    // the paper 1, 2, 3.1, 3.2, 3.3 and 4 that the steps below walk through.
    PaperBankShape shape;
    shape.singles = 2;
    shape.multiples = 0;
    shape.cases = 1;
    shape.matchingGroups = 1;
    shape.examSettings = {2, 0, 1, 1};
    TestProgramFolder folder(quorvex::testing::paperBankJson(shape));
    quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder.path()));
    // Lowest answers 0 to every draw, so the paper comes out the same on every run.
    FixedRandom random(FixedRandom::Mode::Lowest);
    PaperDrawer drawer(connection, random);
    // The final true turns on the case rule for this session; the locks and points checked below
    // rest on it.
    ExamSession session(connection, drawer.draw(drawer.readCounts()), true);
    session.start();
    // Builds what the screen would send for the current question: every option of it, with the
    // first field true and checked when its code letter is in `letters`.
    const auto screen = [&session](const QString& letters) {
        ScreenSnapshot snapshot;
        const PaperRow current = *session.currentRow();
        for (const auto& option : session.contentFor(current).options) {
            snapshot.insert(option.id, ScreenControl{true, letters.contains(option.code), option.code});
        }
        return snapshot;
    };
    // Answers A on singles 1 and 2 to reach the first case question.
    session.next(screen(QStringLiteral("A")));
    session.next(screen(QStringLiteral("A")));
    QCOMPARE(session.currentTid(), QStringLiteral("3.1"));
    // Jumping from 3.1 to 3.3 with nothing checked locks 3.1 and 3.2, brings the explanation for
    // the first time, and names two buttons to disable.
    ExamStep step = session.paletteClick(QStringLiteral("3.3"), screen(QString()));
    QCOMPARE(session.currentTid(), QStringLiteral("3.3"));
    QCOMPARE(step.messages, QStringList{quorvex::examroom::caseLockExplanation()});
    QCOMPARE(step.lockedButtons, (QStringList{"a3f1", "a3f2"}));
    // Going back would land on the locked 3.2, so the session stays on 3.3, names 3.2 in its
    // message, and shows nothing new.
    step = session.previous(screen(QStringLiteral("BD")));
    QCOMPARE(session.currentTid(), QStringLiteral("3.3"));
    QCOMPARE(step.messages, QStringList{quorvex::examroom::caseLockedMessage(QStringLiteral("3.2"))});
    QVERIFY(!step.show);
    // 3.1 and 3.2 are unanswered but locked: the case is done with.
    step = session.next(screen(QStringLiteral("B")));
    QCOMPARE(session.currentTid(), QStringLiteral("4"));
    step = session.paletteClick(QStringLiteral("3.1"), ScreenSnapshot());
    QCOMPARE(step.messages, QStringList{quorvex::examroom::caseLockedMessage(QStringLiteral("3.1"))});
    const quorvex::examroom::HandInStep handedIn = session.handIn(ScreenSnapshot());
    // B on 3.3 as it was left; 3.1 and 3.2 without an answer.
    QCOMPARE(handedIn.casePoints, std::optional<CasePoints>(CasePoints{1, 3}));
    QVERIFY(handedIn.scoreSheet.contains(QStringLiteral("1 / 3（按真实考试规则，33%）")));
}

// Before hand-in the summary counts a locked question but never leads to one.
void TestCaseRules::summaryOffersNoLockedQuestion() {
    // tjda holds the given answer here: rows 1 and 2.2 are answered, leaving five unanswered.
    QVector<PaperRow> paper = lockPaper();
    paper[0].tjda = QStringLiteral("A");
    paper[2].tjda = QStringLiteral("B");
    const QSet<QString> locked{QStringLiteral("2.1"), QStringLiteral("2.2")};
    const QStringList marked{QStringLiteral("2.1"), QStringLiteral("3.1")};
    // The locked 2.1 and 2.2 still count in the progress figures but are skipped as targets: the
    // unanswered 2.1 gives way to 2.3, and the marked 2.1 gives way to 3.1.
    const auto summary = quorvex::examroom::summarizeForHandIn(paper, marked, QStringLiteral("2.3"), locked);
    QCOMPARE(summary.progress.answered, 2);
    QCOMPARE(summary.progress.unanswered, 5);
    QCOMPARE(summary.progress.marked, 2);
    QCOMPARE(summary.firstUnanswered, QStringLiteral("2.3"));
    QCOMPARE(summary.firstMarked, QStringLiteral("3.1"));
    // Without locks the locked ones come first.
    const auto plain = quorvex::examroom::summarizeForHandIn(paper, marked, QStringLiteral("2.3"));
    // Without the lock set, 2.1 is both the first unanswered row (row 1 is answered) and the first
    // marked one.
    QCOMPARE(plain.firstUnanswered, QStringLiteral("2.1"));
    QCOMPARE(plain.firstMarked, QStringLiteral("2.1"));
}

void TestCaseRules::historyKeepsTheRulesApart() {
    // The default bank folder supplies a store in which both history records can be written.
    TestProgramFolder folder(quorvex::testing::paperBankJson(PaperBankShape{}));
    quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder.path()));
    quorvex::stats::ExamPaperRecord plain;
    plain.handedInAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0));
    // Per-type question counts and right answers for four types; the record made under the rule
    // copies them.
    plain.questions = {2, 0, 3, 0};
    plain.correct = {1, 0, 1, 0};
    quorvex::stats::recordExamPaper(connection, plain);
    quorvex::stats::ExamPaperRecord real = plain;
    real.handedInAt = QDateTime(QDate(2026, 3, 2), QTime(10, 0));
    real.caseRules = true;
    real.casePoints = 4;
    real.caseMaxPoints = 7;
    // Only this record, with caseRules set, should get a row in the case-rules table, keyed by the
    // id that recordExamPaper returns.
    const qint64 id = quorvex::stats::recordExamPaper(connection, real);
    quorvex::store::Query query(connection);
    query.setSql(QStringLiteral("select exam_id, case_points, case_max_points from history_exam_case_rules"));
    query.open();
    QCOMPARE(query.recordCount(), 1);
    QCOMPARE(query.integer(QStringLiteral("exam_id")), id);
    query.close();
    // The rows come back in the order the two papers were recorded here, so the plain one is
    // first.
    const QVector<quorvex::stats::ExamRow> exams = quorvex::stats::readExamHistory(connection);
    QCOMPARE(exams.size(), 2);
    QVERIFY(!exams[0].caseRules);
    QVERIFY(exams[1].caseRules);
    QCOMPARE(exams[1].casePoints, 4);
    QCOMPARE(exams[1].caseMaxPoints, 7);
    // The counts of the paper stay those without the rule.
    QCOMPARE(exams[1].totalScore, 2);
    const quorvex::stats::HistorySize size = quorvex::stats::readHistorySize(connection);
    QCOMPARE(size.exams, 2);
    // Both papers count as exams, and only one of them as taken under the case rule.
    QCOMPARE(size.caseRulesExams, 1);
}

QTEST_MAIN(TestCaseRules)
#include "test_case_rules.moc"

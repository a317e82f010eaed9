// Grading a handed-in paper, the rate, the score sheet's markup and the minutes of the exam clock.

#include <QtTest>

#include "examroom/exam_clock.h"
#include "examroom/exam_history.h"
#include "examroom/paper_grading.h"
#include "examroom/question_markup.h"

using quorvex::examroom::ButtonColour;
using quorvex::examroom::ButtonPaint;
using quorvex::examroom::MatchingQuestion;
using quorvex::examroom::PaperRow;
using quorvex::examroom::PaperTally;

// Registering these vector types lets the data tables below use them as columns and lets QFETCH
// read them back; the templates in QTest need the metatype for each column type.
Q_DECLARE_METATYPE(QVector<PaperRow>)
Q_DECLARE_METATYPE(QVector<ButtonPaint>)

namespace {

// Fills only the fields grading reads (tid, lx, tgid, da and tjda) and leaves the other four
// empty, so each data row stays one short call.
PaperRow row(const QString& tid, const QString& lx, const QString& da, const QString& tjda,
             const QString& tgid = QString()) {
    return {tid, lx, QString(), QString(), tgid, da, QString(), QString(), tjda};
}

// Right and wrong of a1 to a4 as "r/w r/w r/w r/w".
QString tallyText(const PaperTally& tally) {
    QStringList parts;
    for (const auto& type : tally) {
        parts.append(QStringLiteral("%1/%2").arg(type.right).arg(type.wrong));
    }
    return parts.join(QLatin1Char(' '));
}

// The count n fills both the question and full-marks columns, and right fills both the correct and
// score columns, so each question is worth one point; line("单项选择题", 4, 3, "75") is the 3-of-4
// line.
QString line(const QString& name, int n, int right, const QString& rate) {
    return QStringLiteral(
               "<tr align=\"center\"><td>%1</td> <td>%2</td> <td>%3</td><td>%2</td><td>%3</td><td>%4%</td> "
               "</tr> ")
        .arg(name)
        .arg(n)
        .arg(right)
        .arg(rate);
}

// The markup is compared as an exact string, so every space and tag in this head must match what
// scoreSheetMarkup writes.
const QString kSheetHead = QStringLiteral(
    "<br><br>  <table border=\"0\" align=\"center\"><tr> <th>批 阅 试 卷 结 果</th> </tr> </table>"
    "<br><br>  <table border=\"1\" align=\"center\"><tr> <th>题  型</th> <th>试 题 数</th>  <th> 答  对 "
    "</th>  "
    "<th> 总  分 </th>  <th> 得  分 </th>  <th>正 确 率</th> </tr> ");

}  // namespace

class TestExamGrading : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void gradesEveryRow_data();
    void gradesEveryRow();
    void rate_data();
    void rate();
    void scoreSheet_data();
    void scoreSheet();
    void clockCountsDownAndStopsAtZero();
    void historyRecord_data();
    void historyRecord();
    void leftPaperRecord_data();
    void leftPaperRecord();
};

// Paints list the squares in the order grading colours them: "a" plus the tid, with a case's dot
// turned into "f" (5.1 becomes a5f1), and a matching row named once per paint.
void TestExamGrading::gradesEveryRow_data() {
    QTest::addColumn<QVector<PaperRow>>("paper");
    QTest::addColumn<QString>("tally");
    QTest::addColumn<QVector<ButtonPaint>>("paints");

    // Only question 3 gives C against D, so a1 counts 3 right and 1 wrong, and only a3 is painted
    // red.
    QTest::newRow("four single choice, three right")
        << QVector<PaperRow>{row("1", "a1", "A", "A"), row("2", "a1", "B", "B"), row("3", "a1", "C", "D"),
                             row("4", "a1", "D", "D")}
        << "3/1 0/0 0/0 0/0"
        << QVector<ButtonPaint>{{"a1", ButtonColour::Blue},
                                {"a2", ButtonColour::Blue},
                                {"a3", ButtonColour::Red},
                                {"a4", ButtonColour::Blue}};
    // An empty answer, "CA" and "ac" each count wrong against "AC"; only the exact "AC" of
    // question 4 counts right, giving 1/3.
    QTest::newRow("unanswered is wrong; letters must match in order and case")
        << QVector<PaperRow>{row("1", "a2", "AC", ""), row("2", "a2", "AC", "CA"), row("3", "a2", "AC", "ac"),
                             row("4", "a2", "AC", "AC")}
        << "0/0 1/3 0/0 0/0"
        << QVector<ButtonPaint>{{"a1", ButtonColour::Red},
                                {"a2", ButtonColour::Red},
                                {"a3", ButtonColour::Red},
                                {"a4", ButtonColour::Blue}};
    QTest::newRow("case questions one by one")
        << QVector<PaperRow>{row("5.1", "a3", "B", "B"), row("5.2", "a3", "ABD", "ABD"),
                             row("5.3", "a3", "A", "")}
        << "0/0 0/0 2/1 0/0"
        << QVector<ButtonPaint>{
               {"a5f1", ButtonColour::Blue}, {"a5f2", ButtonColour::Blue}, {"a5f3", ButtonColour::Red}};
    // A matching row is tallied from its group in the hash under its tgid, here group 41 with four
    // questions. One answer differs, so the tally is 3 right and 1 wrong, and the square gets blue
    // then red.
    QTest::newRow("matching group of four, one wrong: 3 right, 1 wrong, red")
        << QVector<PaperRow>{row("7", "a4", "", "DCB", "41")} << "0/0 0/0 0/0 3/1"
        << QVector<ButtonPaint>{{"a7", ButtonColour::Blue}, {"a7", ButtonColour::Red}};
    QTest::newRow("matching group all right stays blue")
        << QVector<PaperRow>{row("8", "a4", "", "BA", "42")} << "0/0 0/0 0/0 2/0"
        << QVector<ButtonPaint>{{"a8", ButtonColour::Blue}};
    // Group 43 holds two questions, both counted wrong, yet the paints are still blue then red,
    // the same as for a group with one mistake.
    QTest::newRow("matching group never answered: every question wrong")
        << QVector<PaperRow>{row("9", "a4", "", "", "43")} << "0/0 0/0 0/0 0/2"
        << QVector<ButtonPaint>{{"a9", ButtonColour::Blue}, {"a9", ButtonColour::Red}};
}

void TestExamGrading::gradesEveryRow() {
    QFETCH(QVector<PaperRow>, paper);
    QFETCH(QString, tally);
    QFETCH(QVector<ButtonPaint>, paints);
    // The hash keys match the tgid of the matching rows above; a row whose tgid is not present has
    // no group to tally.
    QHash<QString, QVector<MatchingQuestion>> matching;
    matching.insert("41", {{"1", "1", "", "A", "A", "", "", ""},
                           {"2", "2", "", "B", "B", "", "", ""},
                           {"3", "3", "", "C", "C", "", "", ""},
                           {"4", "4", "", "D", "E", "", "", ""}});
    matching.insert("42", {{"5", "1", "", "A", "A", "", "", ""}, {"6", "2", "", "B", "B", "", "", ""}});
    // Never answered: lx still holds the paper type, or an empty text.
    matching.insert("43", {{"7", "1", "", "A", "a4", "", "", ""}, {"8", "2", "", "B", "", "", "", ""}});
    // One call gives both results: the per-type tally and the ordered list of paints.
    const auto grade = quorvex::examroom::gradePaper(paper, matching);
    QCOMPARE(tallyText(grade.tally), tally);
    QCOMPARE(grade.paints, paints);
}

// Expected rates round the quotient to two decimals first, then scale by 100. For example 1/7 =
// 0.1428… gives 0.14 and "14"; 2/300 = 0.0066… gives 0.01 and "1".
void TestExamGrading::rate_data() {
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("rate");
    QTest::newRow("3 of 4") << 3 << 4 << "75";
    QTest::newRow("2 of 3") << 2 << 3 << "67";
    QTest::newRow("1 of 3") << 1 << 3 << "33";
    QTest::newRow("4 of 4") << 4 << 4 << "100";
    QTest::newRow("0 of 5") << 0 << 5 << "0";
    QTest::newRow("1 of 7 rounds to hundredths first") << 1 << 7 << "14";
    QTest::newRow("2 of 300 rounds up to 1") << 2 << 300 << "1";
    // A total of zero must yield "0" instead of dividing.
    QTest::newRow("0 of 0 does not divide") << 0 << 0 << "0";
    // 0.125 rounds to 0.13, so "13": a half rounds up, not to even.
    QTest::newRow("1 of 8: an exact half rounds up") << 1 << 8 << "13";
    QTest::newRow("3 of 8: an exact half rounds up") << 3 << 8 << "38";
    // 7/40 = 0.175 is stored as a double slightly below the half, and "18" is still expected.
    QTest::newRow("7 of 40: a half the binary quotient falls short of rounds up") << 7 << 40 << "18";
    QTest::newRow("29 of 100") << 29 << 100 << "29";
    QTest::newRow("4 of 7") << 4 << 7 << "57";
}

void TestExamGrading::rate() {
    QFETCH(int, right);
    QFETCH(int, total);
    QFETCH(QString, rate);
    QCOMPARE(quorvex::examroom::examRateText(right, total), rate);
}

// Each type's line shows right + wrong questions. In the second case a1 has 2+1 = 3, and the
// totals are 13 questions with 9 right: 9/13 = 0.69, so "69".
void TestExamGrading::scoreSheet_data() {
    QTest::addColumn<QVector<int>>("rightWrong");  // right and wrong of a1 to a4
    QTest::addColumn<QString>("markup");

    QTest::newRow("four single choice, three right")
        << QVector<int>{3, 1, 0, 0, 0, 0, 0, 0}
        << kSheetHead + line("单项选择题", 4, 3, "75") + line("合  计", 4, 3, "75") + "</table>";
    QTest::newRow("every type; no line is left out")
        << QVector<int>{2, 1, 1, 2, 3, 0, 3, 1}
        << kSheetHead + line("单项选择题", 3, 2, "67") + line("多项选择题", 3, 1, "33") +
               line("案例分析题", 3, 3, "100") + line("配伍选择题", 4, 3, "75") +
               line("合  计", 13, 9, "69") + "</table>";
    // A type with no questions at all gets no line, while multiple choice with 0 right of 1 keeps
    // its "0" line.
    QTest::newRow("no case groups: no case line")
        << QVector<int>{1, 0, 0, 1, 0, 0, 2, 0}
        << kSheetHead + line("单项选择题", 1, 1, "100") + line("多项选择题", 1, 0, "0") +
               line("配伍选择题", 2, 2, "100") + line("合  计", 4, 3, "75") + "</table>";
    QTest::newRow("empty paper: the total line with 0 and 0%")
        << QVector<int>{0, 0, 0, 0, 0, 0, 0, 0} << kSheetHead + line("合  计", 0, 0, "0") + "</table>";
}

void TestExamGrading::scoreSheet() {
    QFETCH(QVector<int>, rightWrong);
    QFETCH(QString, markup);
    // Starts value-initialised, then index i takes the pair at 2i and 2i+1 of the flat column.
    PaperTally tally{};
    for (int i = 0; i < 4; ++i) {
        tally[static_cast<size_t>(i)] = {rightWrong[2 * i], rightWrong[2 * i + 1]};
    }
    QCOMPARE(quorvex::examroom::scoreSheetMarkup(tally), markup);
}

// The slot stops the clock on the tick for which countdown.tick() returns true. Starting from 90,
// 89 ticks leave 1 minute, the 90th reaches 0 and stops, and a further manual tick leaves it at 0.
void TestExamGrading::clockCountsDownAndStopsAtZero() {
    quorvex::examroom::ManualExamClock clock;
    quorvex::examroom::Countdown countdown;
    QObject::connect(&clock, &quorvex::examroom::ExamClock::ticked, [&] {
        if (countdown.tick()) {
            clock.stop();
        }
    });
    clock.start(quorvex::examroom::Countdown::kTickMs);
    // kTickMs must be one minute, 60000 ms, since each tick takes off one minute.
    QCOMPARE(clock.period(), 60000);
    QCOMPARE(countdown.minutesLeft(), 90);
    for (int i = 0; i < 89; ++i) {
        clock.tick();
    }
    QCOMPARE(countdown.minutesLeft(), 1);
    QVERIFY(clock.isActive());
    clock.tick();
    QCOMPARE(countdown.minutesLeft(), 0);
    QVERIFY(!clock.isActive());
    clock.tick();
    QCOMPARE(countdown.minutesLeft(), 0);
}

// What the history keeps of a paper: minutes used from the minutes left, the figures per type.
void TestExamGrading::historyRecord_data() {
    QTest::addColumn<int>("minutesLeft");
    QTest::addColumn<int>("minutesUsed");
    QTest::newRow("handed in at once") << 90 << 0;
    QTest::newRow("mid-way") << 37 << 53;
    QTest::newRow("the clock ran out") << 0 << 90;
}
void TestExamGrading::historyRecord() {
    QFETCH(int, minutesLeft);
    QFETCH(int, minutesUsed);
    const QDateTime start(QDate(2026, 5, 1), QTime(9, 0));
    // Per type {right, wrong}; the record should keep questions as the sum (3+1 = 4, 0+2 = 2, 4+4
    // = 8) and correct as right alone.
    const quorvex::examroom::PaperTally tally{{{3, 1}, {0, 2}, {0, 0}, {4, 4}}};
    const auto record = quorvex::examroom::examPaperRecord(start, start.addSecs(60 * minutesUsed),
                                                           minutesLeft, {30, 10, 0, 2}, tally);
    QCOMPARE(record.minutesUsed, minutesUsed);
    QCOMPARE(record.startedAt, start);
    QCOMPARE(record.countsSet, (std::array<int, 4>{30, 10, 0, 2}));
    QCOMPARE(record.questions, (std::array<int, 4>{4, 2, 0, 8}));
    QCOMPARE(record.correct, (std::array<int, 4>{3, 0, 0, 4}));
}

// What the history keeps of a paper left without hand-in: minutes used as for a handed-in paper, the
// paper's rows (answered or not; marks are not rows) and the answered ones.
void TestExamGrading::leftPaperRecord_data() {
    QTest::addColumn<int>("minutesLeft");
    QTest::addColumn<int>("minutesUsed");
    QTest::addColumn<int>("answered");
    QTest::addColumn<int>("unanswered");
    QTest::newRow("left at once, nothing answered") << 90 << 0 << 0 << 47;
    QTest::newRow("mid-way") << 37 << 53 << 20 << 27;
    QTest::newRow("after the clock ran out, all answered") << 0 << 90 << 47 << 0;
}
void TestExamGrading::leftPaperRecord() {
    QFETCH(int, minutesLeft);
    QFETCH(int, minutesUsed);
    QFETCH(int, answered);
    QFETCH(int, unanswered);
    const QDateTime start(QDate(2026, 5, 1), QTime(9, 0));
    // The extra 7 seconds past whole minutes must not change minutesUsed: with 37 left it is still
    // 53.
    const QDateTime left = start.addSecs(60 * minutesUsed + 7);
    // The third figure, 4, is kept out of paperQuestions, which must be 20 + 27 = 47 in every
    // case.
    const auto record = quorvex::examroom::leftPaperRecord(start, left, minutesLeft, {30, 10, 5, 2},
                                                           {answered, unanswered, 4});
    QCOMPARE(record.startedAt, start);
    QCOMPARE(record.leftAt, left);
    QCOMPARE(record.minutesUsed, minutesUsed);
    QCOMPARE(record.countsSet, (std::array<int, 4>{30, 10, 5, 2}));
    QCOMPARE(record.paperQuestions, 47);
    QCOMPARE(record.answered, answered);
}

// GUI-less main: these tests build no windows.
QTEST_GUILESS_MAIN(TestExamGrading)
#include "test_exam_grading.moc"

// Grading without a window: the answer comparison, reading answers from a page snapshot, the walk
// over the groups (and where it stops), the merges of the score rows, the score sheet's markup and
// the bank statements on a real bank file.

#include <QtTest>

#include "practice/grading.h"
#include "practice/grading_store.h"
#include "practice/score_rows.h"
#include "practice/score_sheet.h"
#include "store/connection.h"
#include "store/query.h"
#include "store/store_error.h"
#include "synthetic_bank.h"
#include "test_program_folder.h"

using namespace quorvex::practice;
using quorvex::store::Connection;
using quorvex::store::Query;
using quorvex::testing::TestProgramFolder;

namespace {

// Group titles that name the rows; the merge cases expect rows titled kShared9, kCase8, kB and kA3
// to be summed and moved to the end in that order, with kB and kA3 rows of 0|0 added when none is
// present.
const QString kA1 = QStringLiteral("A1型题：单句型最佳选择题");
const QString kX = QStringLiteral("X型题：多项选择题");
const QString kB = QStringLiteral("B型题配伍选择题");
const QString kA3 =
    QStringLiteral("A3/A4型题：每个案例至少有3个提问，每个提问有4-12个备选答案，其中正确答案有一个或多个。");
// These two titles appear only in the merge cases, where they sort ahead of kB and kA3; unlike
// those two, no empty row is added for them when they are absent.
const QString kShared9 = QStringLiteral("五个公用备选多个题每题一个选项9");
const QString kCase8 = QStringLiteral("阅读案例多个问题8");

// Rows as "title|questions|correct", with "|blank" when any question was left blank.
QStringList rowTexts(const QVector<ScoreRow>& rows) {
    // The blank count is written only when it is above 0, so "title|3|3" and "title|3|0|3" tell a
    // fully answered row from one with three blanks.
    QStringList out;
    for (const ScoreRow& row : rows) {
        out << QStringLiteral("%1|%2|%3").arg(row.title).arg(row.questions).arg(row.correct) +
                   (row.unanswered > 0 ? QStringLiteral("|%1").arg(row.unanswered) : QString());
    }
    return out;
}

// This is the inverse of rowTexts: parts.value(3) is empty when there is no fourth field, and
// toInt turns that into 0, so "X|2|1" reads as a row with 0 left blank.
QVector<ScoreRow> rowsFromTexts(const QStringList& texts) {
    QVector<ScoreRow> rows;
    for (const QString& text : texts) {
        const QStringList parts = text.split(u'|');
        rows.append({parts.at(0), parts.at(1).toInt(), parts.at(2).toInt(), parts.value(3).toInt()});
    }
    return rows;
}

// An option question whose five option controls have the ids id*10+0 .. id*10+4 and the letters A-E.
GradingQuestion optionQuestion(qint64 id, const QString& answer) {
    GradingQuestion question{id, answer, {}};
    for (int i = 0; i < 5; ++i) {
        // Question 4 gets the controls "40" to "44"; the same id*10+letter rule lets answer() turn
        // "4:C" into the control "42", and snapshotIds reports "10" to "14" for question 1.
        question.optionIds << QString::number(id * 10 + i);
    }
    return question;
}

// The page as built for the groups: every control and stem present, nothing ticked, lists at "daan".
PageSnapshot pageFor(const QVector<GradingGroup>& groups) {
    PageSnapshot page;
    for (const GradingGroup& group : groups) {
        for (const GradingQuestion& question : group.questions) {
            // Each entry is (present, ticked, value); every stem starts present, so the tests
            // decide which elements go missing by clearing exists afterwards.
            page.insert(stemElementId(question.id), {true, false, QString()});
            if (group.matching) {
                // Only list groups get a select element, preset to "daan"; the comparison cases
                // show that this preset matches no stored letter.
                page.insert(selectElementId(question.id), {true, false, QStringLiteral("daan")});
            }
            // List questions carry no option ids, so this loop adds nothing for them.
            for (int i = 0; i < question.optionIds.size(); ++i) {
                // Each option control's value is its letter, so the answer read back comes from
                // these values in option order, not from the order of the ticks.
                page.insert(question.optionIds.at(i), {true, false, QString(QChar(u'A' + i))});
            }
        }
    }
    return page;
}

// Applies "id:letters" (tick those options of question id) and "id=value" (choose in its list).
void answer(PageSnapshot& page, const QStringList& answers) {
    for (const QString& entry : answers) {
        if (entry.contains(u'=')) {
            const QStringList parts = entry.split(u'=');
            // "9=D" sets question 9's list to D; the text after the '=' becomes the chosen value
            // unchanged.
            page[selectElementId(parts.at(0).toLongLong())].value = parts.at(1);
            continue;
        }
        const QStringList parts = entry.split(u':');
        const qint64 id = parts.at(0).toLongLong();
        for (const QChar letter : parts.at(1)) {
            // The letter's distance from 'A' gives the control index: "4:ACE" ticks "40", "42" and
            // "44". Repeated entries for one question only add ticks.
            page[QString::number(id * 10 + (letter.unicode() - u'A'))].checked = true;
        }
    }
}

// A chapter: single answers 1-3 (B, C, D), multiple 4 (ACE) and 5 (BD) in two groups of one title, a case
// 6-7 (A, ABD), two shared-list groups 8-9 (C, D) and 10 (A).
QVector<GradingGroup> chapter() {
    // The two kX groups keep separate rows because kX is not a merged title. The kB groups 8-9 and
    // 10 merge into one row, and the kA3 row comes after it, even though the kA3 group is walked
    // first.
    return {
        {kA1, false, {optionQuestion(1, "B"), optionQuestion(2, "C"), optionQuestion(3, "D")}},
        {kX, false, {optionQuestion(4, "ACE")}},
        {kX, false, {optionQuestion(5, "BD")}},
        {kA3, false, {optionQuestion(6, "A"), optionQuestion(7, "ABD")}},
        {kB, true, {GradingQuestion{8, "C", {}}, GradingQuestion{9, "D", {}}}},
        {kB, true, {GradingQuestion{10, "A", {}}}},
    };
}

// This gives the stored answer for every question in chapter(), as ticks for the option questions
// 1-7 and as list choices for 8-10.
const QStringList kAllRight = {"1:B", "2:C", "3:D", "4:ACE", "5:BD", "6:A", "7:ABD", "8=C", "9=D", "10=A"};

QStringList without(QStringList answers, const QString& entry) {
    // The list is taken by value, so kAllRight stays intact for the other rows; only exact matches
    // of the whole entry are removed.
    answers.removeAll(entry);
    return answers;
}

QStringList replaced(QStringList answers, const QString& entry, const QString& by) {
    // The entry must be in the list; callers nest calls to change two answers at once.
    answers.replace(answers.indexOf(entry), by);
    return answers;
}

// The answers an outcome logs as "id+" (right), "id-" (wrong) and "id?" (left blank, so wrong), in walk
// order.
QString logText(const QVector<quorvex::stats::AnsweredQuestion>& answers) {
    QStringList out;
    for (const quorvex::stats::AnsweredQuestion& answer : answers) {
        // The correct flag is checked first, so a right answer never logs '?'; '?' marks a wrong
        // answer that was also blank.
        out << QString::number(answer.questionId) + (answer.correct ? u'+' : answer.blank ? u'?' : u'-');
    }
    return out.join(u' ');
}

QString stems(const QVector<qint64>& ids) {
    QStringList out;
    for (qint64 id : ids) {
        // Joined with commas to compare directly with outcome.redStemIds.join(u',').
        out << stemElementId(id);
    }
    return out.join(u',');
}

}  // namespace

class TestGrading : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // The expected results say only leading and trailing blanks and control characters of the
    // stored answer are dropped. Case and letter order still count, and an empty given answer
    // matches a stored answer made only of blanks.
    void comparison_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("right");
        QTest::newRow("right") << "B"
                               << "B" << true;
        QTest::newRow("wrong") << "A"
                               << "B" << false;
        QTest::newRow("nothing ticked") << ""
                                        << "B" << false;
        // Both sides are empty once the stored blanks are dropped, so nothing ticked is graded
        // right here.
        QTest::newRow("nothing ticked, blank stored answer") << ""
                                                             << "  " << true;
        QTest::newRow("list at its preset entry") << "daan"
                                                  << "C" << false;
        QTest::newRow("blanks around the stored answer") << "C"
                                                         << " C " << true;
        QTest::newRow("control characters around it") << "ACD"
                                                      << "\tACD\r\n"
                                                      << true;
        QTest::newRow("lower-case stored answer") << "B"
                                                  << "b" << false;
        QTest::newRow("several letters") << "ACE"
                                         << "ACE" << true;
        QTest::newRow("stored letters out of option order") << "ACE"
                                                            << "CAE" << false;
        QTest::newRow("one extra letter") << "ACDE"
                                          << "ACE" << false;
        QTest::newRow("one letter missing") << "AC"
                                            << "ACE" << false;
        QTest::newRow("blank inside is kept") << "AC"
                                              << "A C" << false;
        // U+3000 is not trimmed, so "B" plus that character stays different from "B".
        QTest::newRow("ideographic space is not a blank") << "B" << QStringLiteral("B\u3000") << false;
    }
    void comparison() {
        QFETCH(QString, given);
        QFETCH(QString, stored);
        QFETCH(bool, right);
        QCOMPARE(answersMatch(given, stored), right);
    }

    // The answer is read in option order from the controls' own values, whatever was ticked first.
    void userAnswerFromThePage_data() {
        QTest::addColumn<bool>("matching");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("expected");  // "<missing>" when a control is missing
        QTest::newRow("nothing ticked") << false << QStringList{} << QString() << "";
        QTest::newRow("one option") << false << QStringList{"1:C"} << QString() << "C";
        // Ticking E, A, then C still reads back as "ACE", because the controls are visited in
        // optionIds order.
        QTest::newRow("several, option order") << false << QStringList{"1:EA", "1:C"} << QString() << "ACE";
        // "13" is question 1's D control. Losing any option control makes the whole answer
        // unreadable, even though D was not ticked.
        QTest::newRow("an option control missing") << false << QStringList{"1:A"} << "13"
                                                   << "<missing>";
        // An untouched list gives back its preset text as the answer rather than an empty one.
        QTest::newRow("list at its preset entry") << true << QStringList{} << QString() << "daan";
        QTest::newRow("list chosen") << true << QStringList{"1=D"} << QString() << "D";
        // "a1" is selectElementId(1), the list of question 1.
        QTest::newRow("list missing") << true << QStringList{} << "a1"
                                      << "<missing>";
    }
    void userAnswerFromThePage() {
        QFETCH(bool, matching);
        QFETCH(QStringList, answers);
        QFETCH(QString, removed);
        QFETCH(QString, expected);
        const GradingGroup group{
            kA1, matching, {matching ? GradingQuestion{1, "D", {}} : optionQuestion(1, "D")}};
        PageSnapshot page = pageFor({group});
        answer(page, answers);
        // The removal comes after answering, so it can also take away a control that was just
        // ticked.
        if (!removed.isEmpty()) {
            page[removed].exists = false;
        }
        const std::optional<QString> given = userAnswer(group, group.questions.first(), page);
        // An empty optional stands for an element that is absent from the page; value_or shows it
        // as "<missing>" in the data rows.
        QCOMPARE(given.value_or(QStringLiteral("<missing>")), expected);
    }

    void walkOverTheChapter_data() {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("missing");  // element id taken off the page
        QTest::addColumn<QVector<qint64>>("wrong");
        QTest::addColumn<QString>("red");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("complete");
        // What the answer log gets: every question graded, an unanswered one as wrong.
        QTest::addColumn<QString>("logged");
        // Two kX rows of 1|1 stay apart, kB sums groups 8-9 and 10 into 3|3, and kA3 is written
        // last.
        const QStringList allRightRows = {kA1 + "|3|3", kX + "|1|1", kX + "|1|1", kB + "|3|3", kA3 + "|2|2"};

        QTest::newRow("all right") << kAllRight << QString() << QVector<qint64>{} << "" << allRightRows
                                   << true << QStringLiteral("1+ 2+ 3+ 4+ 5+ 6+ 7+ 8+ 9+ 10+");
        // Every question is blank, so every stem turns red, every row reads n|0|n, and the walk
        // still completes.
        QTest::newRow("nothing answered")
            << QStringList{} << QString() << QVector<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}
            << stems({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})
            << QStringList{kA1 + "|3|0|3", kX + "|1|0|1", kX + "|1|0|1", kB + "|3|0|3", kA3 + "|2|0|2"}
            << true << QStringLiteral("1? 2? 3? 4? 5? 6? 7? 8? 9? 10?");
        // A list left at "daan" counts as blank ('?' and a blank count of 1 in the kB row), not as
        // a wrong choice.
        QTest::newRow("list left at its preset entry")
            << without(kAllRight, "9=D") << QString() << QVector<qint64>{9} << stems({9})
            << QStringList{kA1 + "|3|3", kX + "|1|1", kX + "|1|1", kB + "|3|2|1", kA3 + "|2|2"} << true
            << QStringLiteral("1+ 2+ 3+ 4+ 5+ 6+ 7+ 8+ 9? 10+");
        // A blank answer is wrong and counted apart; a wrong tick is not blank.
        QTest::newRow("one left blank, one answered wrong")
            << replaced(without(kAllRight, "2:C"), "3:D", "3:A") << QString() << QVector<qint64>{2, 3}
            << stems({2, 3})
            << QStringList{kA1 + "|3|1|1", kX + "|1|1", kX + "|1|1", kB + "|3|3", kA3 + "|2|2"} << true
            << QStringLiteral("1+ 2? 3- 4+ 5+ 6+ 7+ 8+ 9+ 10+");
        // Question 4 has an extra D and question 7 lacks D; both are wrong but not blank, so no
        // blank counts appear.
        QTest::newRow("one extra and one missing tick")
            << replaced(replaced(kAllRight, "4:ACE", "4:ACDE"), "7:ABD", "7:AB") << QString()
            << QVector<qint64>{4, 7} << stems({4, 7})
            << QStringList{kA1 + "|3|3", kX + "|1|0", kX + "|1|1", kB + "|3|3", kA3 + "|2|1"} << true
            << QStringLiteral("1+ 2+ 3+ 4- 5+ 6+ 7- 8+ 9+ 10+");
        // The stem of a right answer is never touched, so its absence changes no outcome.
        QTest::newRow("right answer's stem missing changes nothing")
            << kAllRight << stemElementId(5) << QVector<qint64>{} << "" << allRightRows << true
            << QStringLiteral("1+ 2+ 3+ 4+ 5+ 6+ 7+ 8+ 9+ 10+");
        // Stops at question 4: its group's row is not written, question 5 is not graded, no merge.
        QTest::newRow("option control missing in the second group")
            << replaced(replaced(kAllRight, "1:B", "1:A"), "5:BD", "5:B") << QStringLiteral("42")
            << QVector<qint64>{1} << stems({1}) << QStringList{kA1 + "|3|2"} << false
            << QStringLiteral("1- 2+ 3+");
        // A wrong question is flagged before its stem is coloured.
        QTest::newRow("wrong answer's stem missing")
            << replaced(replaced(kAllRight, "2:C", "2:A"), "3:D", "3:B") << stemElementId(3)
            << QVector<qint64>{2, 3} << stems({2}) << QStringList{} << false << QStringLiteral("1+ 2- 3-");
        // The walk stops at question 10. The kB row from group 8-9 (2|1) is written as walked,
        // after kA3; it is not moved, and no empty rows are added, because the merge never ran.
        QTest::newRow("list missing in the last group")
            << replaced(kAllRight, "8=C", "8=A") << selectElementId(10) << QVector<qint64>{8} << stems({8})
            << QStringList{kA1 + "|3|3", kX + "|1|1", kX + "|1|1", kA3 + "|2|2", kB + "|2|1"} << false
            << QStringLiteral("1+ 2+ 3+ 4+ 5+ 6+ 7+ 8- 9+");
    }
    void walkOverTheChapter() {
        QFETCH(QStringList, answers);
        QFETCH(QString, missing);
        QFETCH(QVector<qint64>, wrong);
        QFETCH(QString, red);
        QFETCH(QStringList, rows);
        QFETCH(bool, complete);
        QFETCH(QString, logged);
        const QVector<GradingGroup> groups = chapter();
        PageSnapshot page = pageFor(groups);
        answer(page, answers);
        if (!missing.isEmpty()) {
            // Cleared after answering, so the element is known but absent when grading reads it.
            page[missing].exists = false;
        }
        // gradeGroups reads only the snapshot; wrong ids, red stems, rows, completeness and the
        // answer log all come from this one call.
        const GradingOutcome outcome = gradeGroups(groups, page);
        QCOMPARE(outcome.wrongQuestionIds, wrong);
        QCOMPARE(outcome.redStemIds.join(u','), red);
        QCOMPARE(rowTexts(outcome.rows), rows);
        QCOMPARE(outcome.complete, complete);
        QCOMPARE(logText(outcome.answers), logged);
    }

    void readsEveryControlAndStem() {
        const QVector<GradingGroup> groups = {{kA1, false, {optionQuestion(1, "B")}},
                                              {kB, true, {GradingQuestion{8, "C", {}}}}};
        // Each question contributes its controls, then its stem: the five options and "fan1" for
        // question 1, then the list "a8" and the stem "fan8" for question 8.
        QCOMPARE(snapshotIds(groups), QStringList({"10", "11", "12", "13", "14", "fan1", "a8", "fan8"}));
    }

    void emptyGroupsGiveEmptyRows() {
        // The kX group has no questions but still yields a 0|0 row, and the merge appends the
        // empty kB and kA3 rows.
        const QVector<GradingGroup> groups = {{kA1, false, {optionQuestion(1, "B")}}, {kX, false, {}}};
        PageSnapshot page = pageFor(groups);
        answer(page, {"1:B"});
        QCOMPARE(rowTexts(gradeGroups(groups, page).rows),
                 QStringList({kA1 + "|1|1", kX + "|0|0", kB + "|0|0", kA3 + "|0|0"}));
    }

    void merges_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("merged");
        QTest::newRow("no listed title: two empty rows added")
            << QStringList{kX + "|2|1", kX + "|3|3"}
            << QStringList{kX + "|2|1", kX + "|3|3", kB + "|0|0", kA3 + "|0|0"};
        // kB sums to 3|2 and kShared9 to 3|1, kCase8 and kA3 pass through, and the unlisted kX and
        // kA1 keep their order at the front.
        QTest::newRow("each listed title summed and moved to the end, in the fixed order")
            << QStringList{kB + "|2|1",     kShared9 + "|1|1", kX + "|1|0",       kA3 + "|3|2",
                           kCase8 + "|2|2", kB + "|1|1",       kShared9 + "|2|0", kA1 + "|4|4"}
            << QStringList{kX + "|1|0",     kA1 + "|4|4", kShared9 + "|3|1",
                           kCase8 + "|2|2", kB + "|3|2",  kA3 + "|3|2"};
        // The kB row moves behind kA1 although nothing needs summing, and an empty kA3 row is
        // added.
        QTest::newRow("a single listed row also moves to the end")
            << QStringList{kB + "|2|2", kA1 + "|1|0"} << QStringList{kA1 + "|1|0", kB + "|2|2", kA3 + "|0|0"};
        QTest::newRow("rows with 0 questions are summed like any other")
            << QStringList{kCase8 + "|0|0", kA3 + "|0|0", kA3 + "|2|1"}
            << QStringList{kCase8 + "|0|0", kB + "|0|0", kA3 + "|2|1"};
        // An empty input still gets the two empty rows, kB then kA3.
        QTest::newRow("nothing graded") << QStringList{} << QStringList{kB + "|0|0", kA3 + "|0|0"};
        QTest::newRow("blank counts are summed with their rows")
            << QStringList{kB + "|2|1|1", kA1 + "|2|1|1", kB + "|1|0|1"}
            << QStringList{kA1 + "|2|1|1", kB + "|3|1|2", kA3 + "|0|0"};
    }
    void merges() {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, merged);
        QCOMPARE(rowTexts(mergeScoreRows(rowsFromTexts(rows))), merged);
    }

    // The expected texts are whole percentages: 2 of 3 gives 66.67 and shows as "67", and 0
    // questions gives "0" instead of a division.
    void rate_data() {
        QTest::addColumn<qint64>("correct");
        QTest::addColumn<qint64>("questions");
        QTest::addColumn<QString>("rate");
        QTest::newRow("2 of 3") << qint64(2) << qint64(3) << "67";
        QTest::newRow("1 of 3") << qint64(1) << qint64(3) << "33";
        QTest::newRow("3 of 3") << qint64(3) << qint64(3) << "100";
        QTest::newRow("0 of 3") << qint64(0) << qint64(3) << "0";
        QTest::newRow("no questions") << qint64(0) << qint64(0) << "0";
        // 0.29 * 100 computed in binary falls just below 29, so cutting it off would give 28; the
        // expected text is "29".
        QTest::newRow("29 of 100 (0.29 * 100 is below 29 in binary)") << qint64(29) << qint64(100) << "29";
        QTest::newRow("57 of 100") << qint64(57) << qint64(100) << "57";
        // 1/7 is about 0.142857; taken to two decimals it is 0.14, which shows as "14".
        QTest::newRow("1 of 7: two decimals first") << qint64(1) << qint64(7) << "14";
        // 1/8 is 0.125, exactly halfway; it is rounded up to 0.13, which shows as "13".
        QTest::newRow("1 of 8: an exact half goes up") << qint64(1) << qint64(8) << "13";
        QTest::newRow("1 of 400") << qint64(1) << qint64(400) << "0";
        // 199/200 as a binary double sits just under 0.995, so it rounds down to "99", not "100".
        QTest::newRow("199 of 200: 0.995 lies just below in binary") << qint64(199) << qint64(200) << "99";
    }
    void rate() {
        QFETCH(qint64, correct);
        QFETCH(qint64, questions);
        QFETCH(QString, rate);
        QCOMPARE(rateText(correct, questions), rate);
    }

    void scoreSheetMarkup() {
        QCOMPARE(scoreSheetHeading(),
                 QStringLiteral("<p align=\"center\" class=\"TestResultTitle\" >本 次 测 试 结 果</p>"));
        const QString header = QStringLiteral(
            "<br><br>  <table align=\"center\"  border=1 bordercolor=skyblue cellpadding=\"0\" "
            "cellspacing=\"0\" class=\"table1\"  ><tr> <th class=\"table3\"  >题  型</th> <th "
            "class=\"table4\"  >试 题 数</th>  <th class=\"table3\"   > 答  对 </th>  <th class=\"table3\"  "
            "> 总  分 </th>  <th class=\"table3\"  > 得  分 </th>  <th class=\"table3\"  >正 确 率</th> "
            "</tr> ");  // clang-format off
        // The stored texts go in as they are; the totals are written anew.
        const QVector<StoredScoreRow> rows = {{kA1, "3", "2"}, {kB, "02", "0"}};
        // Each row repeats its stored question and correct texts in the total and score columns
        // ("02" stays "02"). The totals are parsed and summed: 3+2=5 questions and 2+0=2 correct,
        // and 2 of 5 gives 40%.
        QCOMPARE(scoreSheetTable(rows),
                 header +
                     "<tr align=\"center\"><td>" + kA1 +
                     "</td> <td>3</td> <td>2</td><td>3</td><td>2</td><td>67%</td> </tr> "
                     "<tr align=\"center\"><td>" + kB +
                     "</td> <td>02</td> <td>0</td><td>02</td><td>0</td><td>0%</td> </tr> "
                     "<tr align=\"center\"><td>合  计</td> <td>5</td> <td>2</td><td>5</td><td>2</td><td>40%</td> </tr> "
                     "</table>");
        // With no rows, only the totals row is written, all zeros, and the rate is 0%.
        QCOMPARE(scoreSheetTable({}),
                 header +
                     "<tr align=\"center\"><td>合  计</td> <td>0</td> <td>0</td><td>0</td><td>0</td><td>0%</td> </tr> "
                     "</table>");
        // A correct count that is not made of digits cannot be summed, and the table build throws
        // ScoreSheetError.
        QVERIFY_THROWS_EXCEPTION(ScoreSheetError, scoreSheetTable({{kA1, "3", "二"}}));

        // With the blank counts of a grading just done: a column of them after 答对, and their total.
        const QString blankHeader = QString(header).replace(
            QStringLiteral("<th class=\"table3\"   > 答  对 </th>  "),
            QStringLiteral("<th class=\"table3\"   > 答  对 </th>  <th class=\"table3\" "
                           "title=\"提交时留空的题，计为答错\"> 未  答 </th>  "));
        // This guards against a header string that no longer contains the replaced cell, which
        // would make the next comparison prove nothing.
        QVERIFY(blankHeader != header);
        // The blanks 1 and 2 go to the two rows in order, and their total of 3 goes in the totals
        // row.
        QCOMPARE(scoreSheetTable(rows, {1, 2}),
                 blankHeader +
                     "<tr align=\"center\"><td>" + kA1 +
                     "</td> <td>3</td> <td>2</td><td class=\"qvUnanswered\">1</td><td>3</td><td>2</td><td>67%</td> </tr> "
                     "<tr align=\"center\"><td>" + kB +
                     "</td> <td>02</td> <td>0</td><td class=\"qvUnanswered\">2</td><td>02</td><td>0</td><td>0%</td> </tr> "
                     "<tr align=\"center\"><td>合  计</td> <td>5</td> <td>2</td><td class=\"qvUnanswered\">3</td><td>5</td><td>2</td><td>40%</td> </tr> "
                     "</table>");
        // Counts that do not match the rows are not shown against the wrong rows.
        QCOMPARE(scoreSheetTable(rows, {1}), scoreSheetTable(rows));
        // The kX row with 0 questions gets no entry, which lines up the counts with the stored
        // rows, since removeEmptyScoreRows drops such rows.
        QCOMPARE(unansweredPerSheetRow({{kA1, 3, 1, 1}, {kX, 0, 0, 0}, {kB, 2, 0, 2}}), (QVector<int>{1, 2}));
    }

    // The statements on a real bank: the chapter read as the page shows it in each view, the flags, the
    // rows of fenshu in order.
    void bankStatements() {
        TestProgramFolder folder(quorvex::testing::smallBankJson());
        // The connection opens the bank file that the folder holds for the length of this test.
        Connection connection(quorvex::store::connectionStringFor(folder.path()));
        // Chapter 2 of the small bank: a case of three questions, then a shared list of two.
        Query chapter(connection);
        // The chapter is looked up by its node name; its id is the tree id that readGradingGroups
        // filters on.
        chapter.setSql(QStringLiteral("select * from tree where nodename='第二章 职业病诊断'"));
        chapter.open();
        const QString treeId = chapter.text(QStringLiteral("id"));

        // In the Exercise view, every question of the chapter is read.
        const QVector<GradingGroup> groups = readGradingGroups(connection, treeId, quorvex::study::StudyView::Exercise);
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups.at(0).title, kA3);
        QVERIFY(!groups.at(0).matching);
        QCOMPARE(groups.at(0).questions.size(), 3);
        QCOMPARE(groups.at(0).questions.at(2).answer, QStringLiteral("ABD"));
        Query options(connection);
        // The option ids must equal the opinion rows of that question, in the order this query
        // returns them.
        options.setSql(QStringLiteral("select * from opinion where questionid=?"));
        options.setParams({groups.at(0).questions.at(2).id});
        options.open();
        QStringList optionIds;
        for (; !options.eof(); options.next()) {
            optionIds << options.text(QStringLiteral("id"));
        }
        QCOMPARE(groups.at(0).questions.at(2).optionIds, optionIds);
        QCOMPARE(groups.at(1).title, kB);
        QVERIFY(groups.at(1).matching);
        // Questions of a list group get no option ids, matching how pageFor and snapshotIds treat
        // them.
        QVERIFY(groups.at(1).questions.at(0).optionIds.isEmpty());

        // The filtered views list only marked questions; groups stay, empty.
        const qint64 marked = groups.at(1).questions.at(1).id;
        // Setting scbt to '1' marks the second list question, and that mark is what the Favourites
        // view filters on.
        connection.execute(QStringLiteral("update question set scbt='1' where id=?"), {marked});
        const QVector<GradingGroup> favourites =
            readGradingGroups(connection, treeId, quorvex::study::StudyView::Favourites);
        QCOMPARE(favourites.size(), 2);
        QVERIFY(favourites.at(0).questions.isEmpty());
        QCOMPARE(favourites.at(1).questions.size(), 1);
        QCOMPARE(favourites.at(1).questions.at(0).id, marked);
        // The question marked only through scbt does not appear in the wrong-question view, yet
        // its group is still returned.
        QVERIFY(readGradingGroups(connection, treeId, quorvex::study::StudyView::WrongQuestions).at(1).questions.isEmpty());
        // An empty tree id makes the read throw StoreError instead of returning no groups.
        QVERIFY_THROWS_EXCEPTION(quorvex::store::StoreError,
                                 readGradingGroups(connection, QString(), quorvex::study::StudyView::Exercise));

        // Rows are given as title, questions and correct; the kX row has 0 questions.
        appendScoreRows(connection, {{kA1, 3, 2}, {kX, 0, 0}, {kB, 12, 10}});
        // Only the kX row is removed, so two stored rows remain, and their counts come back as
        // text (sts "3", dd "10").
        removeEmptyScoreRows(connection);
        const QVector<StoredScoreRow> stored = readScoreRows(connection);
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored.at(0).tx, kA1);
        QCOMPARE(stored.at(0).sts, QStringLiteral("3"));
        QCOMPARE(stored.at(1).dd, QStringLiteral("10"));
        // After this call the table is empty, which readScoreRows confirms.
        emptyScoreTable(connection);
        QVERIFY(readScoreRows(connection).isEmpty());
    }

    // Flags of more questions than one statement takes; only ct1 = "1" leaves the bank again.
    void wrongFlagsOfAThousandQuestions() {
        const QByteArray json = quorvex::tools::generateSyntheticBank({1, 1, 1, 1200}).toJson(QJsonDocument::Compact);
        TestProgramFolder folder(json);
        Connection connection(quorvex::store::connectionStringFor(folder.path()));
        QVector<qint64> ids;
        Query all(connection);
        all.setSql(QStringLiteral("select * from question order by id"));
        all.open();
        for (; !all.eof(); all.next()) {
            ids.append(all.integer(QStringLiteral("id")));
        }
        // The checks below rely on all 1200 generated questions being present, in id order.
        QCOMPARE(ids.size(), 1200);
        // Already in the bank before: the first and the last question.
        connection.execute(QStringLiteral("update question set ct='1' where id in (?,?)"), {ids.first(), ids.last()});
        const QVector<qint64> wrong = ids.mid(0, 1100);
        // The 1100 ids are more than one statement takes, per the test's name; every one of them
        // must still get both flags.
        postWrongQuestions(connection, wrong);

        // The helper counts the questions matching a where clause, using the row count of an
        // opened query.
        const auto count = [&](const QString& where) {
            Query q(connection);
            q.setSql(QStringLiteral("select * from question where ") + where);
            q.open();
            return q.recordCount();
        };
        QCOMPARE(count(QStringLiteral("ct='1' and ct1='1'")), 1100);
        // That is 1100 posted questions plus the last question, which was flagged beforehand.
        QCOMPARE(count(QStringLiteral("ct='1'")), 1101);
        // Whatever an older file holds in ct1 (nothing, other text) is cleared too.
        connection.execute(QStringLiteral("update question set ct1=null where id=?"), {ids.at(1100)});
        connection.execute(QStringLiteral("update question set ct1='x' where id=?"), {ids.at(1101)});
        clearLatestWrongFlags(connection);
        QCOMPARE(count(QStringLiteral("ct1='1'")), 0);
        // Every row, including the null and the 'x' ones, ends with ct1 empty rather than null.
        QCOMPARE(count(QStringLiteral("ct1=''")), 1200);
        postWrongQuestions(connection, {ids.at(5), ids.last()});
        // Both questions posted last had ct='1' already; dropping them clears ct on those two
        // (1101 down to 1099) while their ct1 stays '1'.
        dropLatestWrongQuestions(connection);
        QCOMPARE(count(QStringLiteral("ct='1'")), 1099);
        QCOMPARE(count(QStringLiteral("ct1='1'")), 2);
    }
};

// The tests need no GUI, so the main runs on a core application with no window.
QTEST_GUILESS_MAIN(TestGrading)
#include "test_grading.moc"

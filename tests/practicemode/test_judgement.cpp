// 即时判题 and 背题 without a window: which command judges what, what a judgement is worth and writes to
// the bank, what page grading leaves to count afterwards, what 背题 marks, and where the mode is kept.

#include <QDateTime>
#include <QtTest>

#include "bank_rows.h"
#include "mode_bank.h"
#include "practice/grading.h"
#include "practicemode/judged_answer.h"
#include "practicemode/judgement.h"
#include "practicemode/mode_page_scripts.h"
#include "practicemode/practice_mode.h"
#include "stats/history_recorder.h"
#include "store/connection.h"
#include "study/page_command.h"
#include "test_program_folder.h"

using quorvex::practice::GradingGroup;
using quorvex::practice::PageControl;
using quorvex::practice::PageSnapshot;
using quorvex::practice::ScoreRow;
using quorvex::practicemode::JudgeOutcome;
using quorvex::practicemode::PracticeMode;
using quorvex::study::StudyView;
using namespace quorvex::testing;

// QTest::addColumn and QFETCH need these enum types declared as metatypes to be used as data
// columns.
Q_DECLARE_METATYPE(JudgeOutcome)
Q_DECLARE_METATYPE(PracticeMode)
Q_DECLARE_METATYPE(StudyView)

namespace {

// A page as grading reads it: single choice 101 (B, options 1011-1015 = A-E) and 102 (C, 1021-1025),
// multiple choice 111 (ACE, 1111-1115), matching 141 (C) and 142 (D).
QVector<GradingGroup> page() {
    // Option ids are the question id times ten plus 1 to 5, so 101 gets "1011" to "1015" for A to
    // E. snapshot, reciteMarks and correctOptionIds expectations rebuild the same ids from a
    // letter.
    const auto options = [](int question) {
        QStringList ids;
        for (int k = 1; k <= 5; ++k) {
            ids << QString::number(question * 10 + k);
        }
        return ids;
    };
    // Question 111's stored answer " ACE " has blanks on both sides, so judging and grading must
    // ignore them. The matching group, flagged true, gives its questions no option ids, because
    // they are answered in a list control "a<id>".
    return {
        {kSingleTitle,
         false,
         {{101, QStringLiteral("B"), options(101)}, {102, QStringLiteral("C"), options(102)}}},
        {kMultipleTitle, false, {{111, QStringLiteral(" ACE "), options(111)}}},
        {kMatchingTitle, true, {{141, QStringLiteral("C"), {}}, {142, QStringLiteral("D"), {}}}},
    };
}

// The page's controls: every stem and option present, the options with their letters and those in
// `ticked` ("111:CA" ticks C and A of question 111) checked; the lists on "daan" unless `ticked` holds
// "141=C"; the `missing` controls absent.
PageSnapshot snapshot(const QStringList& ticked, const QStringList& missing = {}) {
    // Each question gets an unchecked stem control "fan<id>". A matching question also gets a list
    // "a<id>" set to its preset value "daan". Each option's value is its letter.
    PageSnapshot controls;
    for (const GradingGroup& group : page()) {
        for (const auto& question : group.questions) {
            controls.insert(QStringLiteral("fan%1").arg(question.id), PageControl{true, false, QString()});
            if (group.matching) {
                controls.insert(QStringLiteral("a%1").arg(question.id),
                                PageControl{true, false, QStringLiteral("daan")});
            }
            for (int k = 0; k < question.optionIds.size(); ++k) {
                // QChar(u'A' + k) maps index 0 to 4 onto A to E, so option 1013 carries the value
                // C.
                controls.insert(question.optionIds.at(k), PageControl{true, false, QString(QChar(u'A' + k))});
            }
        }
    }
    for (const QString& entry : ticked) {
        // An entry with "=" sets a list rather than ticking options: "141=C" puts C into control
        // "a141".
        if (entry.contains(u'=')) {
            controls[QStringLiteral("a") + entry.section(u'=', 0, 0)].value = entry.section(u'=', 1);
            continue;
        }
        // For "111:CA", C gives 111*10 + 1 + 2 = 1113 and A gives 1111. The order of the letters
        // does not matter, since each one only sets a checked flag.
        const qint64 question = entry.section(u':', 0, 0).toLongLong();
        for (const QChar letter : entry.section(u':', 1)) {
            controls[QString::number(question * 10 + 1 + (letter.unicode() - u'A'))].checked = true;
        }
    }
    // Removal runs after the ticking, so a control listed in `missing` is absent even when an
    // entry set it, as "a141" is in the "the list missing from the page" row.
    for (const QString& id : missing) {
        controls.remove(id);
    }
    return controls;
}

// Turns a data column's list into the set that the judging and grading helpers take; duplicate ids
// collapse.
QSet<qint64> ids(const QList<qint64>& list) {
    return QSet<qint64>(list.begin(), list.end());
}

}  // namespace

// Tests the window-free parts of the judge and recite modes: judging one question from a control
// snapshot, page grading that skips judged questions, recite marks, parsing the judge command's
// address, recording a judged answer in a bank file, and storing the mode among the program
// options.
class TestJudgement : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // `given` is empty for AlreadyJudged, NotOnPage and ControlMissing, and also when nothing is
    // ticked. For a list left on its preset entry it is the raw value "daan", although the outcome
    // is still NotAnswered.
    void judgesOneQuestion_data() {
        QTest::addColumn<qint64>("question");
        QTest::addColumn<QList<qint64>>("judgedBefore");
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<JudgeOutcome>("outcome");
        QTest::addColumn<QString>("given");

        const QList<qint64> none;
        QTest::newRow("single right")
            << qint64(101) << none << QStringList{"101:B"} << QStringList() << JudgeOutcome::Right << "B";
        QTest::newRow("single wrong")
            << qint64(101) << none << QStringList{"101:A"} << QStringList() << JudgeOutcome::Wrong << "A";
        // "101:C" ticks 1013, which is not among 102's options 1021 to 1025, so 102 has nothing
        // ticked.
        QTest::newRow("another question's tick is not this one's")
            << qint64(102) << none << QStringList{"101:C"} << QStringList() << JudgeOutcome::NotAnswered
            << "";
        // Whatever the tick order, `given` comes out as "ACE", following the options' order. It
        // matches the stored " ACE " once the blanks are dropped.
        QTest::newRow("multiple right, ticked in any order, stored answer with blanks")
            << qint64(111) << none << QStringList{"111:ECA"} << QStringList() << JudgeOutcome::Right << "ACE";
        QTest::newRow("multiple with one missing")
            << qint64(111) << none << QStringList{"111:AC"} << QStringList() << JudgeOutcome::Wrong << "AC";
        QTest::newRow("multiple with one too many") << qint64(111) << none << QStringList{"111:ACDE"}
                                                    << QStringList() << JudgeOutcome::Wrong << "ACDE";
        QTest::newRow("confirm with nothing ticked")
            << qint64(111) << none << QStringList() << QStringList() << JudgeOutcome::NotAnswered << "";
        QTest::newRow("list right") << qint64(141) << none << QStringList{"141=C"} << QStringList()
                                    << JudgeOutcome::Right << "C";
        QTest::newRow("list wrong") << qint64(142) << none << QStringList{"142=C"} << QStringList()
                                    << JudgeOutcome::Wrong << "C";
        // The list keeps its preset "daan", which counts as not answered but is still reported as
        // the given text.
        QTest::newRow("list on its preset entry")
            << qint64(141) << none << QStringList() << QStringList() << JudgeOutcome::NotAnswered << "daan";
        // 201 belongs to chapter 4 and is not in page(), so judgeControlIds for it is empty as
        // well.
        QTest::newRow("question not on the page")
            << qint64(201) << none << QStringList{"101:B"} << QStringList() << JudgeOutcome::NotOnPage << "";
        // AlreadyJudged takes precedence even over a right tick, and leaves `given` empty.
        QTest::newRow("judged twice") << qint64(101) << QList<qint64>{101} << QStringList{"101:B"}
                                      << QStringList() << JudgeOutcome::AlreadyJudged << "";
        QTest::newRow("another judged question does not stop this one")
            << qint64(102) << QList<qint64>{101} << QStringList{"102:C"} << QStringList()
            << JudgeOutcome::Right << "C";
        // 1114 is option D, which is not ticked. Its absence alone gives ControlMissing, so every
        // option control of the question must be on the page.
        QTest::newRow("an option missing from the page")
            << qint64(111) << none << QStringList{"111:ACE"} << QStringList{"1114"}
            << JudgeOutcome::ControlMissing << "";
        QTest::newRow("the list missing from the page")
            << qint64(141) << none << QStringList{"141=C"} << QStringList{"a141"}
            << JudgeOutcome::ControlMissing << "";
    }

    void judgesOneQuestion() {
        QFETCH(qint64, question);
        QFETCH(QList<qint64>, judgedBefore);
        QFETCH(QStringList, ticked);
        QFETCH(QStringList, missing);
        QFETCH(JudgeOutcome, outcome);
        QFETCH(QString, given);

        // The verdict depends only on the page, the set already judged, the question id and the
        // snapshot.
        const quorvex::practicemode::Judgement judgement = quorvex::practicemode::judgeQuestion(
            page(), ids(judgedBefore), question, snapshot(ticked, missing));
        QCOMPARE(judgement.outcome, outcome);
        QCOMPARE(judgement.given, given);
        // Only a right or wrong judgement counts, and only a wrong one goes to the wrong-question bank.
        QCOMPARE(judgement.counts(), outcome == JudgeOutcome::Right || outcome == JudgeOutcome::Wrong);
        QCOMPARE(judgement.putsInWrongBank(), outcome == JudgeOutcome::Wrong);
        // The controls read for a command: none for a question not on the page.
        QCOMPARE(quorvex::practicemode::judgeControlIds(page(), question).isEmpty(),
                 outcome == JudgeOutcome::NotOnPage);
    }

    // Grading the page after some questions were judged counts only the rest: the score rows and the
    // wrong questions of the walk; with everything judged the hand-in has nothing to grade.
    void pageGradingCountsOnlyWhatWasNotJudged_data() {
        // Rows are "title up to 型|questions|correct". Wrong ids are compared in the order grading
        // yields them. nothingLeft is what everyQuestionJudged should say for the full page.
        QTest::addColumn<QList<qint64>>("judged");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<qint64>>("wrong");
        QTest::addColumn<bool>("nothingLeft");

        // On the page: 101 right, 102 wrong, 111 right, 141 right, 142 wrong. The case questions' title is
        // always in the sheet, as grading merges it.
        QTest::newRow("nothing judged")
            << QList<qint64>() << QStringList{"A1|2|1", "X|1|1", "B|2|1", "A3/A4|0|0"}
            << QList<qint64>{102, 142} << false;
        // Without 101 (right) and 142 (wrong), A1 keeps only 102, answered A against C, giving
        // 1|0. B keeps only 141, answered C, giving 1|1. Only 102 stays wrong.
        QTest::newRow("a right and a wrong one judged")
            << QList<qint64>{101, 142} << QStringList{"A1|1|0", "X|1|1", "B|1|1", "A3/A4|0|0"}
            << QList<qint64>{102} << false;
        // Removing 111 empties the X group, but its row stays with 0|0. The rows keep the order
        // A1, X, B, A3/A4, with the case row merged in although page() has no case group.
        QTest::newRow("a whole group judged: its row counts nothing")
            << QList<qint64>{111} << QStringList{"A1|2|1", "X|0|0", "B|2|1", "A3/A4|0|0"}
            << QList<qint64>{102, 142} << false;
        // With all five removed, every row is 0|0 and there are no wrong ids, yet grading still
        // reports complete; everyQuestionJudged is true.
        QTest::newRow("everything judged")
            << QList<qint64>{101, 102, 111, 141, 142} << QStringList{"A1|0|0", "X|0|0", "B|0|0", "A3/A4|0|0"}
            << QList<qint64>() << true;
        // Only 142 is left, answered B against D, so the B row is 1|0 and 142 is the one wrong id.
        QTest::newRow("all but one judged")
            << QList<qint64>{101, 102, 111, 141} << QStringList{"A1|0|0", "X|0|0", "B|1|0", "A3/A4|0|0"}
            << QList<qint64>{142} << false;
        // 201 and 999 match no question on the page, so the result equals the nothing-judged row.
        QTest::newRow("ids not on the page change nothing")
            << QList<qint64>{201, 999} << QStringList{"A1|2|1", "X|1|1", "B|2|1", "A3/A4|0|0"}
            << QList<qint64>{102, 142} << false;
    }

    // The same answers serve every row: 101 B right, 102 A wrong, 111 ACE right, 141 C right, 142
    // B wrong.
    void pageGradingCountsOnlyWhatWasNotJudged() {
        QFETCH(QList<qint64>, judged);
        QFETCH(QStringList, rows);
        QFETCH(QList<qint64>, wrong);

        const PageSnapshot answered = snapshot({"101:B", "102:A", "111:ACE", "141=C", "142=B"});
        // Judged questions are removed before gradeGroups runs, so grading itself never sees them.
        const auto remaining = quorvex::practice::withoutQuestions(page(), ids(judged));
        const auto outcome = quorvex::practice::gradeGroups(remaining, answered);
        QVERIFY(outcome.complete);
        QStringList shortRows;
        for (const ScoreRow& row : outcome.rows) {
            // section(u'型', 0, 0) keeps the text before the first 型, e.g. "A3/A4型题：…" becomes
            // "A3/A4".
            shortRows << QStringLiteral("%1|%2|%3")
                             .arg(row.title.section(u'型', 0, 0))
                             .arg(row.questions)
                             .arg(row.correct);
        }
        QCOMPARE(shortRows, rows);
        QCOMPARE(QList<qint64>(outcome.wrongQuestionIds.begin(), outcome.wrongQuestionIds.end()), wrong);
        QFETCH(bool, nothingLeft);
        // everyQuestionJudged takes the whole page and the judged set, not the already-reduced
        // groups.
        QCOMPARE(quorvex::practicemode::everyQuestionJudged(page(), ids(judged)), nothingLeft);
    }

    // A page with no groups, and a group with no questions, both give false, even with 101 in the
    // judged set.
    void anEmptyPageIsNotAllJudged() {
        QVERIFY(!quorvex::practicemode::everyQuestionJudged({}, ids({101})));
        QVERIFY(!quorvex::practicemode::everyQuestionJudged({{kSingleTitle, false, {}}}, ids({})));
    }

    // The snapshot ticks 102's A and then removes that very control, 1021.
    void reciteMarksTheCorrectAnswers() {
        // A option whose letter is in the answer is ticked, others not; a missing option is skipped but
        // still locked; lists get the answer, trimmed.
        const auto marks = quorvex::practicemode::reciteMarks(page(), snapshot({"102:A"}, {"1021"}));
        // The marks follow only the stored answers: 1012 for 101's B, 1023 for 102's C, and 1111,
        // 1113, 1115 for 111's trimmed ACE. The A ticked on 102 plays no part.
        QCOMPARE(marks.checkedOptionIds, (QStringList{"1012", "1023", "1111", "1113", "1115"}));
        QCOMPARE(marks.listChoices.value(QStringLiteral("a141")), QStringLiteral("C"));
        QCOMPARE(marks.listChoices.value(QStringLiteral("a142")), QStringLiteral("D"));
        // 17 is five options each for 101, 102 and 111 plus the lists a141 and a142. Stems are not
        // counted, and 1021 is counted though absent from the snapshot.
        QCOMPARE(marks.controlIds.size(), 5 + 5 + 5 + 2);
        QVERIFY(marks.controlIds.contains(QStringLiteral("1021")));
        QVERIFY(marks.controlIds.contains(QStringLiteral("a142")));
        // One question's correct options, as a judged question shows them.
        using quorvex::practicemode::correctOptionIds;
        // Matching questions have no option ids, and 201 is not on the page, so both give empty
        // lists.
        QCOMPARE(correctOptionIds(page(), 111, snapshot({})), (QStringList{"1111", "1113", "1115"}));
        QCOMPARE(correctOptionIds(page(), 141, snapshot({})), QStringList());
        QCOMPARE(correctOptionIds(page(), 201, snapshot({})), QStringList());
    }

    void judgeCommandAddresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<qint64>("question");  // 0: not a judge command

        QTest::newRow("as the view hands it on") << "http://pdti101/" << qint64(101);
        // 1234567890123456789 still fits in a qint64, so rejecting it shows a limit of eighteen
        // digits rather than an overflow check.
        QTest::newRow("eighteen digits") << "http://pdti123456789012345678/" << qint64(123456789012345678);
        QTest::newRow("nineteen digits") << "http://pdti1234567890123456789/" << qint64(0);
        QTest::newRow("without the closing slash") << "http://pdti101" << qint64(0);
        QTest::newRow("no id") << "http://pdti/" << qint64(0);
        QTest::newRow("not a whole number") << "http://pdti1e5/" << qint64(0);
        QTest::newRow("negative") << "http://pdti-1/" << qint64(0);
        QTest::newRow("a path after the id") << "http://pdti101/x" << qint64(0);
        QTest::newRow("another command") << "http://scbt101/" << qint64(0);
        QTest::newRow("the name elsewhere in the address") << "http://xpdti101/" << qint64(0);
    }

    void judgeCommandAddresses() {
        QFETCH(QString, address);
        QFETCH(qint64, question);
        // commandQuestionId takes the command name as a parameter, so "scbt" addresses fail
        // against kJudgeCommand. value_or(0) turns a rejection into 0.
        const std::optional<qint64> id =
            quorvex::study::commandQuestionId(address, QLatin1String(quorvex::practicemode::kJudgeCommand));
        QCOMPARE(id.value_or(0), question);
    }

    // What a judged answer writes in a real bank file: the wrong-question bank by grading's rule, and a
    // graded page of the question's chapter with the one question in the study history.
    void recordsAJudgedAnswer_data() {
        // Pages are "chapter|view|questions|correct", and lines are "title|questions|correct" of
        // history_page_type.
        QTest::addColumn<qint64>("question");
        QTest::addColumn<bool>("correct");
        QTest::addColumn<StudyView>("view");
        QTest::addColumn<QStringList>("before");  // statements run first
        QTest::addColumn<bool>("recorded");
        QTest::addColumn<QString>("marks");  // ct|ct1 of the question afterwards
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QStringList>("lines");

        // "|" means ct and ct1 are both empty after a right answer to an unmarked question. 101 is
        // in chapter node 3.
        QTest::newRow("right") << qint64(101) << true << StudyView::Exercise << QStringList() << true << "|"
                               << QStringList{"3|exercise|1|1"} << QStringList{kSingleTitle + "|1|1"};
        QTest::newRow("wrong: into the wrong-question bank")
            << qint64(111) << false << StudyView::Exercise << QStringList() << true << "1|1"
            << QStringList{"3|exercise|1|0"} << QStringList{kMultipleTitle + "|1|0"};
        // 142 already has ct set. A wrong answer keeps ct at 1 and sets ct1, and the page is
        // recorded under the view "wrong".
        QTest::newRow("a matching question of the wrong-question view")
            << qint64(142) << false << StudyView::WrongQuestions
            << QStringList{"update question set ct='1' where id=142"} << true << "1|1"
            << QStringList{"3|wrong|1|0"} << QStringList{kMatchingTitle + "|1|0"};
        // A right answer does not clear marks already set on 201, and the page goes to 201's
        // chapter, node 4.
        QTest::newRow("right leaves a question in the wrong-question bank")
            << qint64(201) << true << StudyView::Favourites
            << QStringList{"update question set ct='1', ct1='1' where id=201"} << true << "1|1"
            << QStringList{"4|favourites|1|1"} << QStringList{kSingleTitle + "|1|1"};
        // For an unknown id, nothing is recorded, and the empty `marks` matches value(0) of a
        // select that returns no row.
        QTest::newRow("no such question") << qint64(999) << false << StudyView::Exercise << QStringList()
                                          << false << "" << QStringList() << QStringList();
    }

    void recordsAJudgedAnswer() {
        QFETCH(qint64, question);
        QFETCH(bool, correct);
        QFETCH(StudyView, view);
        QFETCH(QStringList, before);
        QFETCH(bool, recorded);
        QFETCH(QString, marks);
        QFETCH(QStringList, pages);
        QFETCH(QStringList, lines);

        // The statements in `before` run on the bank file before any Connection is opened on it.
        TestProgramFolder folder(modeBankJson());
        executeOn(folder.databasePath(), before);
        // A fixed time lets graded_at and answered_at be compared through historyTime.
        const QDateTime when(QDate(2026, 3, 4), QTime(9, 30, 15));
        {
            // The block ends the Connection before the file is read again through rowsOf.
            quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder.path()));
            QCOMPARE(quorvex::practicemode::recordJudgedAnswer(connection, question, correct, view, when),
                     recorded);
        }
        const QString db = folder.databasePath();
        const QStringList questionMarks =
            rowsOf(db, QStringLiteral("select ct, ct1 from question where id=%1").arg(question));
        QCOMPARE(questionMarks.value(0), marks);
        // Nothing but the question itself is marked.
        QCOMPARE(
            rowsOf(
                db,
                QStringLiteral("select id from question where (ct='1' or ct1='1') and id<>%1").arg(question)),
            QStringList());
        // When nothing was recorded, history_page may not exist. The || evaluates left to right
        // and stops early, so the second select runs only if the table is there.
        if (!recorded) {
            QVERIFY(rowsOf(db, QStringLiteral("select name from sqlite_master where name='history_page'"))
                        .isEmpty() ||
                    rowsOf(db, QStringLiteral("select id from history_page")).isEmpty());
            return;
        }
        QCOMPARE(rowsOf(db, QStringLiteral("select chapter_id, view, questions, correct from history_page")),
                 pages);
        QCOMPARE(rowsOf(db, QStringLiteral("select title, questions, correct from history_page_type")),
                 lines);
        QCOMPARE(rowsOf(db, QStringLiteral("select graded_at from history_page")),
                 QStringList{quorvex::stats::historyTime(when)});
        // The answer log: the one question, as judged, at the page's time.
        QCOMPARE(rowsOf(db, QStringLiteral("select question_id, correct, answered_at from answer_log")),
                 QStringList{QStringLiteral("%1|%2|%3")
                                 .arg(question)
                                 .arg(correct ? 1 : 0)
                                 .arg(quorvex::stats::historyTime(when))});
        // The wrong-question bank's size is sampled after the write, as after a graded page.
        const QString size =
            rowsOf(db, QStringLiteral("select count(*) from question where ct='1'")).value(0);
        // The newest sample is taken by the highest id; it must equal the count of ct='1'
        // questions after the write.
        QCOMPARE(rowsOf(db, QStringLiteral("select size from history_wrong_bank order by id desc limit 1")),
                 QStringList{size});
    }

    void modeIsKeptWithTheOptions_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<PracticeMode>("read");

        const QString table =
            QStringLiteral("CREATE TABLE program_option (name TEXT PRIMARY KEY, value TEXT)");
        // Each stored row creates program_option and inserts one practice_mode value.
        const auto stored = [&table](const char* value) {
            return QStringList{table,
                               QStringLiteral("insert into program_option values ('practice_mode', '%1')")
                                   .arg(QLatin1String(value))};
        };
        QTest::newRow("a file without the options") << QStringList() << PracticeMode::Practice;
        QTest::newRow("options without the mode")
            << QStringList{table, QStringLiteral("insert into program_option values ('auto_hand_in', 'on')")}
            << PracticeMode::Practice;
        QTest::newRow("judge") << stored("judge") << PracticeMode::Judge;
        QTest::newRow("recite") << stored("recite") << PracticeMode::Recite;
        QTest::newRow("practice") << stored("practice") << PracticeMode::Practice;
        // Matching is case-sensitive: "Judge" falls back to Practice, as a missing table, a
        // missing row or unknown text do.
        QTest::newRow("another case") << stored("Judge") << PracticeMode::Practice;
        QTest::newRow("unknown text") << stored("exam") << PracticeMode::Practice;
    }

    void modeIsKeptWithTheOptions() {
        QFETCH(QStringList, before);
        QFETCH(PracticeMode, read);

        TestProgramFolder folder(modeBankJson());
        executeOn(folder.databasePath(), before);
        quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder.path()));
        // readPracticeMode leaves the connection closed, as the next line checks.
        QCOMPARE(quorvex::practicemode::readPracticeMode(connection), read);
        QVERIFY(!connection.isOpen());
        // The other options are read before any write; without a program_option table the expected
        // list is empty.
        const QStringList othersBefore =
            rowsOf(folder.databasePath(),
                   QStringLiteral("select 1 from sqlite_master where name='program_option'"))
                    .isEmpty()
                ? QStringList()
                : rowsOf(
                      folder.databasePath(),
                      QStringLiteral("select name, value from program_option where name<>'practice_mode'"));
        // Each mode is written and read back in turn, ending on Practice, while the loop checks
        // that the connection stays closed.
        for (const PracticeMode mode : {PracticeMode::Recite, PracticeMode::Judge, PracticeMode::Practice}) {
            quorvex::practicemode::writePracticeMode(connection, mode);
            QVERIFY(!connection.isOpen());
            QCOMPARE(quorvex::practicemode::readPracticeMode(connection), mode);
        }
        // The other options stay as they were.
        QCOMPARE(rowsOf(folder.databasePath(),
                        QStringLiteral("select name, value from program_option where name<>'practice_mode'")),
                 othersBefore);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no widgets needed.
QTEST_GUILESS_MAIN(TestJudgement)
#include "test_judgement.moc"

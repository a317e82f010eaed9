// Moving through a drawn paper on a real bank file: storing the answer on screen, the type rule, the
// instruction messages, the palette colours, the answered count, hand-in and review, and the letter keys.

#include <QtTest>

#include "examroom/exam_session.h"
#include "examroom/key_answer.h"
#include "examroom/paper_drawer.h"
#include "fixed_random.h"
#include "paper_bank.h"
#include "store/connection.h"
#include "store/query.h"
#include "test_program_folder.h"

using quorvex::examroom::ButtonColour;
using quorvex::examroom::ButtonPaint;
using quorvex::examroom::ExamOption;
using quorvex::examroom::ExamSession;
using quorvex::examroom::ExamStep;
using quorvex::examroom::KeyAnswer;
using quorvex::examroom::PaperDrawer;
using quorvex::examroom::PaperRow;
using quorvex::examroom::ScreenControl;
using quorvex::examroom::ScreenSnapshot;
using quorvex::examroom::ShowVariant;
using quorvex::testing::FixedRandom;
using quorvex::testing::PaperBankShape;
using quorvex::testing::TestProgramFolder;

// Registering PaperRow lets it be a column in the key-answer table.
Q_DECLARE_METATYPE(PaperRow)

namespace {

// Singles 1 to 3, multiples 4 and 5, one matching group of three questions as number 6.
QByteArray navigationBank() {
    // These counts give tids 1 to 6 as the comment above lists them, and the tests below walk
    // through them in that order.
    PaperBankShape shape;
    shape.singles = 3;
    shape.multiples = 2;
    shape.cases = 0;
    shape.matchingGroups = 1;
    shape.matchingItems = 3;
    shape.examSettings = {3, 2, 0, 1};
    return quorvex::testing::paperBankJson(shape);
}

class Exam {
  public:
    // folder_ is declared before connection_, so it is built first and its path exists when
    // connection_ uses it; swapping those members would break this.
    Exam() : folder_(navigationBank()), connection_(quorvex::store::connectionStringFor(folder_.path())) {
        FixedRandom random(FixedRandom::Mode::Lowest);
        PaperDrawer drawer(connection_, random);
        // The session is built from the paper that draw returns, on the same connection the tests
        // later query.
        session_ = std::make_unique<ExamSession>(connection_, drawer.draw(drawer.readCounts()));
        // The result of start is kept so that tests can inspect the first page's paints and
        // messages.
        firstStep = session_->start();
    }

    ExamSession& session() { return *session_; }
    quorvex::store::Connection& connection() { return connection_; }

    // The page of the current question with the given letters checked (options) or chosen (a matching
    // group's lists, one entry per question, "" for none).
    ScreenSnapshot screen(const QString& letters, const QStringList& choices = {}) {
        ScreenSnapshot snapshot;
        const PaperRow row = *session_->currentRow();
        const quorvex::examroom::QuestionContent content = session_->contentFor(row);
        for (const ExamOption& option : content.options) {
            // Each option control is keyed by its option id and checked when its code is among the
            // letters, so "AC" checks A and C.
            snapshot.insert(option.id, ScreenControl{true, letters.contains(option.code), option.code});
        }
        for (int i = 0; i < content.matching.size(); ++i) {
            // A missing or empty choice becomes the literal "daan". matchingGroupStoresEachLetter
            // shows the session then stores an empty lx for that item.
            const QString choice =
                i < choices.size() && !choices[i].isEmpty() ? choices[i] : QStringLiteral("daan");
            snapshot.insert(content.matching[i].id, ScreenControl{true, false, choice});
        }
        return snapshot;
    }

    QString tjda(const QString& tid) {
        quorvex::store::Query query(connection_);
        // The stored tjda of a row is read straight from sj, independent of the session's own
        // view.
        query.setSql(QStringLiteral("select * from sj where tid=?"));
        query.setParams({tid});
        query.open();
        return query.text(QStringLiteral("tjda"));
    }

    QString lx(int questionId) {
        quorvex::store::Query query(connection_);
        // Each matching item's own lx is read from the question table by item id.
        query.setSql(QStringLiteral("select * from question where id=?"));
        query.setParams({questionId});
        query.open();
        return query.text(QStringLiteral("lx"));
    }

    ExamStep firstStep;

  private:
    TestProgramFolder folder_;
    quorvex::store::Connection connection_;
    std::unique_ptr<ExamSession> session_;
};

ButtonPaint paint(const char* name, ButtonColour colour) {
    return {QString::fromLatin1(name), colour};
}

}  // namespace

class TestPaperNavigation : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void firstQuestionIsRedWithItsInstruction();
    void nextOnLastAndPreviousOnFirstStoreAndStay();
    void typeRuleBlocksAnIncompleteType();
    void typeRuleBlocksGoingBack();
    void storedAnswerIsMarkedAgain();
    void uncheckingAllKeepsTheStoredAnswer();
    void matchingGroupStoresEachLetter();
    void answeredCountFollowsTheStore();
    void paletteJumpToANumberWithoutARow();
    void afterHandInMovesAreRefusedAndClicksReview();
    void lettersAnswerSingleChoice_data();
    void lettersAnswerSingleChoice();
};

void TestPaperNavigation::firstQuestionIsRedWithItsInstruction() {
    Exam exam;
    // Button names follow the tid, so question 1 is "a1", and start paints only that one red.
    QCOMPARE(exam.firstStep.paints, (QVector<ButtonPaint>{paint("a1", ButtonColour::Red)}));
    QCOMPARE(exam.firstStep.messages, QStringList{"单选题：每个题有一个正确答案，请选择一个正确答案"});
    QVERIFY(exam.firstStep.show.has_value());
    QCOMPARE(exam.firstStep.show->tid, QStringLiteral("1"));
    QCOMPARE(exam.firstStep.variant, ShowVariant::FirstPage);
    QCOMPARE(exam.session().currentTid(), QStringLiteral("1"));
}

void TestPaperNavigation::nextOnLastAndPreviousOnFirstStoreAndStay() {
    Exam exam;
    // Previous on the first question still stores the screen's "B" and stays on 1. The paints then
    // mark the stored button blue and make the current one red again, in that order.
    ExamStep step = exam.session().previous(exam.screen("B"));
    QCOMPARE(exam.tjda("1"), QStringLiteral("B"));
    QCOMPARE(exam.session().currentTid(), QStringLiteral("1"));
    QCOMPARE(step.show->tid, QStringLiteral("1"));
    QCOMPARE(step.variant, ShowVariant::Step);
    QCOMPARE(step.paints,
             (QVector<ButtonPaint>{paint("a1", ButtonColour::Blue), paint("a1", ButtonColour::Red)}));

    // Through the paper to the last question, then next once more.
    exam.session().next(exam.screen("A"));
    exam.session().next(exam.screen("C"));
    exam.session().next(exam.screen("A"));
    exam.session().next(exam.screen("AC"));
    exam.session().next(exam.screen("B"));
    QCOMPARE(exam.session().currentTid(), QStringLiteral("6"));
    // The matching choices A, B and C for items 1 to 3 are stored as "CBA", and next on the last
    // question stays without any message.
    step = exam.session().next(exam.screen(QString(), {"A", "B", "C"}));
    QCOMPARE(exam.session().currentTid(), QStringLiteral("6"));
    QCOMPARE(step.show->tid, QStringLiteral("6"));
    QCOMPARE(exam.tjda("6"), QStringLiteral("CBA"));
    QVERIFY(step.messages.isEmpty());
}

void TestPaperNavigation::typeRuleBlocksAnIncompleteType() {
    Exam exam;
    exam.session().next(exam.screen("A"));
    // The empty screen leaves 2 unanswered, so its button gets the active border, but the session
    // still moves on within the single-choice type.
    ExamStep step = exam.session().next(exam.screen(QString()));  // 2 left unanswered
    QCOMPARE(step.paints.first(), paint("a2", ButtonColour::ActiveBorder));
    QCOMPARE(exam.session().currentTid(), QStringLiteral("3"));
    // Moving from 3 to 4 would leave single choice with 2 unanswered, so it is refused. The answer
    // "C" is still stored and the paints run blue then red on a3.
    step = exam.session().next(exam.screen("C"));
    QCOMPARE(step.messages, QStringList{"请答完您所答的题型，才允许做您选择的题型"});
    QVERIFY(!step.show.has_value());  // the page keeps the marks on 3
    QCOMPARE(exam.session().currentTid(), QStringLiteral("3"));
    QCOMPARE(step.paints,
             (QVector<ButtonPaint>{paint("a3", ButtonColour::Blue), paint("a3", ButtonColour::Red)}));
    QCOMPARE(exam.tjda("3"), QStringLiteral("C"));

    // Answer 2 through the palette, come back to 3 and move on: allowed, the instruction once.
    step = exam.session().paletteClick(QStringLiteral("2"), exam.screen("C"));
    QCOMPARE(step.variant, ShowVariant::Jump);
    QCOMPARE(exam.session().currentTid(), QStringLiteral("2"));
    exam.session().next(exam.screen("B"));
    // Once all single-choice rows have answers, the move to 4 is allowed and shows the
    // multiple-choice instruction. The next move within that type shows none.
    step = exam.session().next(exam.screen("C"));
    QCOMPARE(exam.session().currentTid(), QStringLiteral("4"));
    QCOMPARE(step.messages, QStringList{"多项选择题，里边有多个正确答案"});
    step = exam.session().next(exam.screen("A"));
    QCOMPARE(exam.session().currentTid(), QStringLiteral("5"));
    QVERIFY(step.messages.isEmpty());
}

void TestPaperNavigation::typeRuleBlocksGoingBack() {
    Exam exam;
    exam.session().next(exam.screen("A"));
    exam.session().next(exam.screen("A"));
    exam.session().next(exam.screen("A"));
    QCOMPARE(exam.session().currentTid(), QStringLiteral("4"));
    // 4 answered, 5 not: multiple choice is incomplete, so going back to single choice is blocked.
    ExamStep step = exam.session().previous(exam.screen("AB"));
    QCOMPARE(step.messages, QStringList{"请答完您所答的题型，才允许做您选择的题型"});
    QCOMPARE(exam.session().currentTid(), QStringLiteral("4"));
    // 4 unanswered is blocked as well.
    Exam other;
    other.session().next(other.screen("A"));
    other.session().next(other.screen("A"));
    other.session().next(other.screen("A"));
    // With 4 also left empty the move is still refused, and a4 is painted with the active border.
    step = other.session().previous(other.screen(QString()));
    QCOMPARE(step.messages, QStringList{"请答完您所答的题型，才允许做您选择的题型"});
    QCOMPARE(step.paints.first(), paint("a4", ButtonColour::ActiveBorder));
}

void TestPaperNavigation::storedAnswerIsMarkedAgain() {
    Exam exam;
    exam.session().next(exam.screen("A"));
    exam.session().next(exam.screen("A"));
    exam.session().next(exam.screen("A"));
    exam.session().next(exam.screen("AC"));
    const ExamStep step = exam.session().previous(exam.screen("B"));
    QCOMPARE(step.show->tid, QStringLiteral("4"));
    QCOMPARE(step.show->tjda, QStringLiteral("AC"));
    const auto page =
        quorvex::examroom::questionPage(*step.show, exam.session().contentFor(*step.show), step.variant);
    // The stored "AC" is turned back into the option ids to check when 4 is shown again.
    QCOMPARE(page.checkedIds, (QStringList{"20011", "20013"}));
}

void TestPaperNavigation::uncheckingAllKeepsTheStoredAnswer() {
    Exam exam;
    exam.session().next(exam.screen("B"));
    const ExamStep step = exam.session().previous(exam.screen("A"));
    QCOMPARE(step.show->tjda, QStringLiteral("B"));
    // An empty screen does not overwrite the stored "B", though a1 is painted with the active
    // border.
    const ExamStep away = exam.session().next(exam.screen(QString()));
    QCOMPARE(exam.tjda("1"), QStringLiteral("B"));
    QCOMPARE(away.paints.first(), paint("a1", ButtonColour::ActiveBorder));
}

void TestPaperNavigation::matchingGroupStoresEachLetter() {
    Exam exam;
    for (const char* letters : {"A", "A", "A", "A", "A"}) {
        exam.session().next(exam.screen(QString::fromLatin1(letters)));
    }
    QCOMPARE(exam.session().currentTid(), QStringLiteral("6"));
    // With items B, none and D, tjda becomes "DB": the choices reversed with the blank dropped.
    // Each item's lx holds its own letter.
    const ExamStep step = exam.session().previous(exam.screen(QString(), {"B", "", "D"}));
    QCOMPARE(exam.tjda("6"), QStringLiteral("DB"));
    QCOMPARE(exam.lx(40101), QStringLiteral("B"));
    QCOMPARE(exam.lx(40102), QString());
    QCOMPARE(exam.lx(40103), QStringLiteral("D"));
    QCOMPARE(step.paints.first(), paint("a6", ButtonColour::Blue));
    // Nothing chosen at all: written as empty, the button in the active-border colour.
    exam.session().next(exam.screen("A"));
    // When no item has a choice, tjda is written empty and a6 gets the active border.
    const ExamStep empty = exam.session().next(exam.screen(QString(), {"", "", ""}));
    QCOMPARE(exam.tjda("6"), QString());
    QCOMPARE(empty.paints.first(), paint("a6", ButtonColour::ActiveBorder));
}

void TestPaperNavigation::answeredCountFollowsTheStore() {
    Exam exam;
    QCOMPARE(exam.firstStep.answered, 0);
    QCOMPARE(exam.session().next(exam.screen("A")).answered, 1);
    // An empty screen keeps the stored answer on 1, so the count stays at 1, and answering 1 again
    // with "B" does not add to it.
    QCOMPARE(exam.session().previous(exam.screen(QString())).answered, 1);
    // Answering question 1 again counts it once.
    QCOMPARE(exam.session().next(exam.screen("B")).answered, 1);
    QCOMPARE(exam.session().next(exam.screen("C")).answered, 2);
}

void TestPaperNavigation::paletteJumpToANumberWithoutARow() {
    Exam exam;
    // The type on screen is incomplete: the type rule comes first.
    ExamStep step = exam.session().paletteClick(QStringLiteral("60"), exam.screen("A"));
    QCOMPARE(step.messages, QStringList{"请答完您所答的题型，才允许做您选择的题型"});
    exam.session().next(exam.screen("A"));
    exam.session().next(exam.screen("A"));
    // With 1 to 3 answered, the jump to 60 gives the end-of-paper message, stays on 3 and repaints
    // a3 red last.
    step = exam.session().paletteClick(QStringLiteral("60"), exam.screen("B"));
    QCOMPARE(step.messages, QStringList{"已经到最后了，没题了~！"});
    QVERIFY(!step.show.has_value());
    QCOMPARE(exam.session().currentTid(), QStringLiteral("3"));
    QCOMPARE(step.paints.last(), paint("a3", ButtonColour::Red));
    // Later stores still reach the question on screen.
    exam.session().next(exam.screen("D"));
    QCOMPARE(exam.tjda("3"), QStringLiteral("D"));
}

void TestPaperNavigation::afterHandInMovesAreRefusedAndClicksReview() {
    Exam exam;
    exam.session().next(exam.screen("A"));
    // The first hand-in returns a tally.
    const auto handIn = exam.session().handIn(exam.screen("B"));
    QVERIFY(handIn.tally.has_value());
    QVERIFY(exam.session().handedIn());

    // After hand-in, next and previous are refused with their own messages, and an empty snapshot
    // is enough because nothing is stored.
    ExamStep step = exam.session().next(ScreenSnapshot());
    QCOMPARE(step.messages, QStringList{"您已经交卷，不能进行\"下一题\"的操作！"});
    QVERIFY(!step.show.has_value());
    step = exam.session().previous(ScreenSnapshot());
    QCOMPARE(step.messages, QStringList{"您已经交卷，不能进行\"上一题\"的操作！"});

    // A palette click after hand-in only reviews question 4: there are no paints or messages, and
    // 4 keeps its empty tjda.
    step = exam.session().paletteClick(QStringLiteral("4"), ScreenSnapshot());
    QCOMPARE(step.variant, ShowVariant::Review);
    QCOMPARE(step.show->tid, QStringLiteral("4"));
    QVERIFY(step.paints.isEmpty());
    QVERIFY(step.messages.isEmpty());
    QCOMPARE(exam.tjda("4"), QString());

    // A second hand-in is refused without a tally, and the "C" on screen is not used.
    const auto again = exam.session().handIn(exam.screen("C"));
    QCOMPARE(again.step.messages, QStringList{"您已经交卷，不能重复交卷！"});
    QVERIFY(!again.tally.has_value());
    QVERIFY(again.step.paints.isEmpty());
}

void TestPaperNavigation::lettersAnswerSingleChoice_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<PaperRow>("row");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<bool>("focusNext");

    // The three rows differ only in tid and the second field, and only the single-choice row
    // accepts letter answers.
    const PaperRow single{"1", "a1", "", "", "1001", "A", "", "", ""};
    const PaperRow multiple{"4", "a2", "", "", "1001", "A", "", "", ""};
    const PaperRow caseRow{"5.1", "a3", "", "", "1001", "A", "", "", ""};
    // C checks option "13" even though its code is " C " with spaces, so codes are matched without
    // their surrounding spaces.
    QTest::newRow("C on single choice") << int(Qt::Key_C) << single << QStringList{"13"} << true;
    QTest::newRow("A on single choice") << int(Qt::Key_A) << single << QStringList{"11"} << true;
    QTest::newRow("C on multiple choice") << int(Qt::Key_C) << multiple << QStringList{} << false;
    QTest::newRow("C on a case question") << int(Qt::Key_C) << caseRow << QStringList{} << false;
    QTest::newRow("H beyond the options checks nothing") << int(Qt::Key_H) << single << QStringList{} << true;
    QTest::newRow("I is not an answer key") << int(Qt::Key_I) << single << QStringList{} << false;
    QTest::newRow("left arrow") << int(Qt::Key_Left) << single << QStringList{} << false;
    QTest::newRow("digit") << int(Qt::Key_1) << single << QStringList{} << false;
}

void TestPaperNavigation::lettersAnswerSingleChoice() {
    QFETCH(int, key);
    QFETCH(PaperRow, row);
    QFETCH(QStringList, checked);
    QFETCH(bool, focusNext);
    const QVector<ExamOption> options{{"11", "1001", "A", "甲"},
                                      {"12", "1001", "B", "乙"},
                                      {"13", "1001", " C ", "丙"},
                                      {"14", "1001", "D", "丁"}};
    // answerForKey works from the key, the row and the options alone, with no session.
    const KeyAnswer answer = quorvex::examroom::answerForKey(key, row, options);
    QCOMPARE(answer.checkIds, checked);
    QCOMPARE(answer.focusNext, focusNext);
}

QTEST_GUILESS_MAIN(TestPaperNavigation)
#include "test_paper_navigation.moc"

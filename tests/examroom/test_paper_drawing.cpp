// Drawing a paper into sj on a real bank file, the palette built from the drawn rows and the markup of
// a question in every variant.

#include <QtTest>
#include <set>

#include "examroom/palette_layout.h"
#include "examroom/paper.h"
#include "examroom/paper_drawer.h"
#include "examroom/paper_walk.h"
#include "examroom/question_markup.h"
#include "fixed_random.h"
#include "paper_bank.h"
#include "store/connection.h"
#include "store/query.h"
#include "test_program_folder.h"

using quorvex::examroom::ExamOption;
using quorvex::examroom::layoutPalette;
using quorvex::examroom::MatchingQuestion;
using quorvex::examroom::PaletteLayout;
using QuorvexButton = quorvex::examroom::PaletteButton;
using quorvex::examroom::PaperCounts;
using quorvex::examroom::PaperDrawer;
using quorvex::examroom::PaperRow;
using quorvex::examroom::QuestionContent;
using quorvex::examroom::QuestionPage;
using quorvex::examroom::SeededRandom;
using quorvex::examroom::ShowVariant;
using quorvex::examroom::walkPicks;
using quorvex::testing::FixedRandom;
using quorvex::testing::paperBankJson;
using quorvex::testing::paperBankShape;
using quorvex::testing::PaperBankShape;
using quorvex::testing::TestProgramFolder;

// Registers these four types with Qt's meta-type system, which QTest::addColumn and QFETCH need in
// order to carry them through the rows of the data-driven tests below.
Q_DECLARE_METATYPE(FixedRandom::Mode)
Q_DECLARE_METATYPE(PaperRow)
Q_DECLARE_METATYPE(QuestionContent)
Q_DECLARE_METATYPE(ShowVariant)

namespace {

// Builds count values that start at from and advance by step, for use as expected pick indices.
// For example, range(0, 50, 2) gives 0, 2, ..., 98 and range(1, 50, 2) gives 1, 3, ..., 99. A
// count of zero gives an empty vector.
QVector<int> range(int from, int count, int step = 1) {
    QVector<int> values;
    for (int i = 0; i < count; ++i) {
        values.append(from + i * step);
    }
    return values;
}

// "tid:tgid" of every row, in paper order.
QStringList describe(const QVector<PaperRow>& paper) {
    QStringList out;
    for (const PaperRow& row : paper) {
        out.append(row.tid + QLatin1Char(':') + row.tgid);
    }
    return out;
}

// Builds the expected "tid:tgid" strings for a run of consecutive paper numbers whose ids advance
// by idStep. For example, numbered(1, 1002, 50, 2) gives "1:1002", "2:1004" and so on up to
// "50:1100". With ids starting at 1001, that is the second question of each pair.
QStringList numbered(int firstTid, int firstId, int count, int idStep = 1) {
    QStringList out;
    for (int i = 0; i < count; ++i) {
        out.append(QStringLiteral("%1:%2").arg(firstTid + i).arg(firstId + i * idStep));
    }
    return out;
}

// Reads the lx field of the question with the given id through a parameterised query. Tests use it
// to check the label the drawer leaves on bank rows, drawn or not. The id is expected to exist in
// the bank.
QString lxOf(quorvex::store::Connection& connection, int questionId) {
    quorvex::store::Query query(connection);
    query.setSql(QStringLiteral("select * from question where id=?"));
    query.setParams({questionId});
    query.open();
    return query.text(QStringLiteral("lx"));
}

// Builds an exam option from an id and a letter, with "1001" as its second field and a display
// text made of a fixed prefix plus the letter. The radio and checkbox fragments below expect "A:"
// followed by that text.
ExamOption option(const QString& id, const QString& code) {
    return {id, QStringLiteral("1001"), code, QStringLiteral("内容") + code};
}

}  // namespace

// Tests the exam room end to end: the walk that picks candidates, drawing a paper from a JSON bank
// into sj, laying out the palette from drawn rows, and the HTML of a question in each show
// variant. Each bank-based test builds its own TestProgramFolder from bank JSON and connects to
// it.
class TestPaperDrawing : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void walkTakesOneFromEachStretch_data();
    void walkTakesOneFromEachStretch();
    void walkCanDrawEveryCandidate();
    void drawsTheRowsInPaperOrder_data();
    void drawsTheRowsInPaperOrder();
    void writesEveryFieldOfTheTable();
    void relabelsOnlyThePaperTypes();
    void twoExamsDrawIndependentPapers();
    void groupsWithNothingToAnswerAreNotDrawn();
    void noCandidateGivesAnEmptyPaper();
    void paletteFollowsTheDrawnRows();
    void paletteLayoutArithmetic();
    void paletteShowsLongCaptionsWhole();
    void questionMarkup_data();
    void questionMarkup();
    void hostileExplanationRunsNothing();
    void matchingLetters_data();
    void matchingLetters();
};

// Each row gives a candidate count, how many are asked, a FixedRandom mode and the indices
// walkPicks must return. The rows show that the candidates are split into count consecutive
// stretches with one pick from each: Lowest takes the first index of a stretch and Highest takes
// the last.
void TestPaperDrawing::walkTakesOneFromEachStretch_data() {
    QTest::addColumn<int>("candidates");
    QTest::addColumn<int>("count");
    QTest::addColumn<FixedRandom::Mode>("mode");
    QTest::addColumn<QVector<int>>("expected");

    QTest::newRow("100 asked 50, first of each pair")
        << 100 << 50 << FixedRandom::Mode::Lowest << range(0, 50, 2);
    QTest::newRow("100 asked 50, second of each pair")
        << 100 << 50 << FixedRandom::Mode::Highest << range(1, 50, 2);
    // Asking for more candidates than exist, or exactly as many, returns every index in order.
    QTest::newRow("40 asked 50: all in order") << 40 << 50 << FixedRandom::Mode::Highest << range(0, 40);
    QTest::newRow("count equals candidates: all") << 7 << 7 << FixedRandom::Mode::Highest << range(0, 7);
    // Ten candidates in three stretches split as 0–2, 3–5 and 6–9, the longer stretch coming last.
    // So Highest yields 2, 5, 9 and Lowest yields 0, 3, 6.
    QTest::newRow("10 asked 3, uneven stretches")
        << 10 << 3 << FixedRandom::Mode::Highest << QVector<int>{2, 5, 9};
    QTest::newRow("10 asked 3, stretch starts")
        << 10 << 3 << FixedRandom::Mode::Lowest << QVector<int>{0, 3, 6};
    // Zero candidates, or a count of zero, both give no picks at all.
    QTest::newRow("no candidates") << 0 << 5 << FixedRandom::Mode::Lowest << QVector<int>{};
    QTest::newRow("count 0") << 9 << 0 << FixedRandom::Mode::Lowest << QVector<int>{};
}

void TestPaperDrawing::walkTakesOneFromEachStretch() {
    QFETCH(int, candidates);
    QFETCH(int, count);
    QFETCH(FixedRandom::Mode, mode);
    QFETCH(QVector<int>, expected);
    // FixedRandom makes the choice inside each stretch predictable, so the expected indices can be
    // compared exactly.
    FixedRandom random(mode);
    QCOMPARE(walkPicks(candidates, count, random), expected);
}

void TestPaperDrawing::walkCanDrawEveryCandidate() {
    // Over all the values a generator can give, every candidate of a type is taken by some paper, the
    // first one included, and no paper takes one twice.
    const int candidates = 11;
    const int count = 4;
    std::set<int> drawn;
    // Feeds each value from 0 to 10 as the single listed random value, which draws one
    // four-question paper per value.
    for (int value = 0; value < candidates; ++value) {
        FixedRandom random(FixedRandom::Mode::Listed, {value});
        const QVector<int> picks = walkPicks(candidates, count, random);
        QCOMPARE(picks.size(), count);
        // Turning the picks into a set removes duplicates, so equal sizes prove the four picks are
        // distinct.
        QVERIFY(std::set<int>(picks.begin(), picks.end()).size() == static_cast<size_t>(count));
        drawn.insert(picks.begin(), picks.end());
    }
    // The union over all eleven papers must hold every candidate index. No index, 0 included, may
    // be unreachable by the walk.
    QCOMPARE(static_cast<int>(drawn.size()), candidates);

    // A real generator stays inside the bounds and spreads over them.
    SeededRandom seeded(7);
    std::set<int> seen;
    // Two hundred draws of below(3) from seed 7 must all fall in 0..2 and must together hit all
    // three values.
    for (int i = 0; i < 200; ++i) {
        const int value = seeded.below(3);
        QVERIFY(value >= 0 && value < 3);
        seen.insert(value);
    }
    QCOMPARE(static_cast<int>(seen.size()), 3);
}

// Each row is bank JSON built from a shape, the random mode and the expected rows. The shape gives
// candidates per type (single, multiple, case, matching), then the asked counts. As the
// expectations show, single-choice ids start at 1001, multiple choice at 2001, case group 301's
// items at 30101, and matching groups at 401.
void TestPaperDrawing::drawsTheRowsInPaperOrder_data() {
    QTest::addColumn<QByteArray>("bank");
    QTest::addColumn<FixedRandom::Mode>("mode");
    QTest::addColumn<QStringList>("expected");

    // Highest on 100 candidates split into pairs picks the second of each pair, so ids 1002, 1004,
    // ... fill paper numbers 1 to 50.
    QTest::newRow("100 candidates, 50 asked: one of each pair")
        << paperBankJson(paperBankShape(100, 0, 0, 0, {50, 0, 0, 0})) << FixedRandom::Mode::Highest
        << numbered(1, 1002, 50, 2);
    // Only 40 singles exist for 50 asked, and numbering continues without a gap. The two
    // multiple-choice rows therefore become 41 and 42, not 51 and 52.
    QTest::newRow("40 candidates, 50 asked: all 40, the next type at 41")
        << paperBankJson(paperBankShape(40, 2, 0, 0, {50, 2, 0, 0})) << FixedRandom::Mode::Lowest
        << numbered(1, 1001, 40) + numbered(41, 2001, 2);
    // Two singles from five split into stretches 0–1 and 2–4, so Lowest takes indices 0 and 2,
    // which are ids 1001 and 1003. Multiple choice asks all three of its candidates and gets
    // 2001–2003 in order, numbered 3 to 5.
    QTest::newRow("a later type asking for all its candidates gets all")
        << paperBankJson(paperBankShape(5, 3, 0, 0, {2, 3, 0, 0})) << FixedRandom::Mode::Lowest
        << QStringList{"1:1001", "2:1003"} + numbered(3, 2001, 3);
    // With no singles asked, multiple choice starts at paper number 1, and the very first
    // candidate, 2001, can be drawn.
    QTest::newRow("no single choice: the first multiple choice can be drawn")
        << paperBankJson(paperBankShape(5, 3, 0, 0, {0, 2, 0, 0})) << FixedRandom::Mode::Lowest
        << QStringList{"1:2001", "2:2002"};
    // Four multiple-choice questions are asked, but only 2001 and 2002 come back, numbered 1 and
    // 2. As the row's name says, questions without options are left out, and the numbering shows
    // no gap.
    PaperBankShape listed = paperBankShape(0, 2, 0, 0, {0, 4, 0, 0});
    listed.sharedListMultiples = 3;
    QTest::newRow("multiple choice questions without options are not drawn")
        << paperBankJson(listed) << FixedRandom::Mode::Highest << QStringList{"1:2001", "2:2002"};
    QStringList caseRows = numbered(1, 1001, 11);
    caseRows +=
        QStringList{"12.1:30101", "12.2:30102", "12.3:30103", "13.1:30201", "13.2:30202", "13.3:30203"};
    // Each case group takes one paper number after the 11 singles, and each of its items becomes
    // "group.item". Group 301 is therefore 12.1 to 12.3 with ids 30101 to 30103.
    QTest::newRow("case groups numbered 12 and 13 with their items")
        << paperBankJson(paperBankShape(11, 0, 2, 0, {11, 0, 2, 0})) << FixedRandom::Mode::Lowest << caseRows;
    // Highest over two case groups picks group 302, which is numbered 1 because nothing comes
    // before it.
    QTest::newRow("a paper opening with a case group")
        << paperBankJson(paperBankShape(0, 0, 2, 0, {0, 0, 1, 0})) << FixedRandom::Mode::Highest
        << QStringList{"1.1:30201", "1.2:30202", "1.3:30203"};
    // Matching groups come last and take one row per group, numbered like plain questions, with
    // the group id (401, 402) as tgid.
    QTest::newRow("matching groups one row each, after the other types")
        << paperBankJson(paperBankShape(2, 1, 1, 3, {1, 1, 1, 2})) << FixedRandom::Mode::Lowest
        << QStringList{"1:1001", "2:2001", "3.1:30101", "3.2:30102", "3.3:30103", "4:401", "5:402"};
}

void TestPaperDrawing::drawsTheRowsInPaperOrder() {
    QFETCH(QByteArray, bank);
    QFETCH(FixedRandom::Mode, mode);
    QFETCH(QStringList, expected);
    // Each row gets a fresh program folder holding its own bank, opened through the connection
    // string the store builds for that folder.
    TestProgramFolder folder(bank);
    quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder.path()));
    FixedRandom random(mode);
    PaperDrawer drawer(connection, random);
    // readCounts takes the asked counts from the bank, and draw both returns the rows and writes
    // them to sj. The second comparison checks the written copy.
    const QVector<PaperRow> drawn = drawer.draw(drawer.readCounts());
    QCOMPARE(describe(drawn), expected);
    // The table holds the same rows in the same order.
    QCOMPARE(describe(quorvex::examroom::readPaper(connection)), expected);
}

void TestPaperDrawing::writesEveryFieldOfTheTable() {
    // One of each type is asked: one single, one multiple, the three items of one case group and
    // one matching group, six rows in all. The given picture goes on the first single choice.
    PaperBankShape s = paperBankShape(3, 2, 1, 1, {1, 1, 1, 1});
    s.firstPicture = QStringLiteral("pictures/dose_response.png");
    TestProgramFolder folder(paperBankJson(s));
    quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder.path()));
    // A figure on a case question (a bank made by another tool may name any file).
    connection.execute(QStringLiteral("update question set picurl='pictures/case.png' where id=30101"));
    FixedRandom random(FixedRandom::Mode::Lowest);
    PaperDrawer drawer(connection, random);
    drawer.draw(drawer.readCounts());
    const QVector<PaperRow> paper = quorvex::examroom::readPaper(connection);
    // Six rows as expected; paper[3], the middle case item, is not inspected field by field.
    QCOMPARE(paper.size(), 6);

    // Reads the nine paper fields in the order the expectations list them. After a fresh draw,
    // tjda is empty in each of the rows checked.
    const auto fields = [](const PaperRow& row) {
        return QStringList{row.tid, row.lx, row.alt, row.tg, row.tgid, row.da, row.tp, row.xx, row.tjda};
    };
    QCOMPARE(fields(paper[0]),
             (QStringList{"1", "a1", "", "题干1001", "1001", "A", "pictures/dose_response.png", "", ""}));
    QCOMPARE(fields(paper[1]), (QStringList{"2", "a2", "", "题干2001", "2001", "AC", "", "", ""}));
    // A case item carries its group's text in alt and keeps the picture set on its own question.
    QCOMPARE(fields(paper[2]),
             (QStringList{"3.1", "a3", "病例301", "题干30101", "30101", "B", "pictures/case.png", "", ""}));
    QCOMPARE(fields(paper[4]), (QStringList{"3.3", "a3", "病例301", "题干30103", "30103", "B", "", "", ""}));
    // A matching row has group text in alt, no stem, no answer, the group id as tgid and 5 in xx.
    QCOMPARE(fields(paper[5]), (QStringList{"4", "a4", "备选401", "", "401", "", "", "5", ""}));
}

void TestPaperDrawing::relabelsOnlyThePaperTypes() {
    TestProgramFolder folder(paperBankJson(paperBankShape(3, 2, 1, 1, {1, 1, 1, 1})));
    quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder.path()));
    // A letter a previous exam left in a matching question, and a value of a question of another type.
    connection.execute(QStringLiteral("update question set lx='B' where id=40101"));
    connection.execute(QStringLiteral("update question set lx='zz' where id=9001"));
    // A bank made by another tool may leave the field NULL.
    connection.execute(QStringLiteral("update question set lx=NULL where id in (1002, 30101, 40102)"));
    FixedRandom random(FixedRandom::Mode::Lowest);
    PaperDrawer drawer(connection, random);
    // Drawing with every count at zero still relabels the bank. Each question of the four paper
    // types gets its type's label, a1 to a4, whatever it held before, NULL or a leftover letter
    // included.
    drawer.draw({0, 0, 0, 0});
    QCOMPARE(lxOf(connection, 1001), QStringLiteral("a1"));
    QCOMPARE(lxOf(connection, 1002), QStringLiteral("a1"));
    QCOMPARE(lxOf(connection, 30101), QStringLiteral("a3"));
    QCOMPARE(lxOf(connection, 40102), QStringLiteral("a4"));
    QCOMPARE(lxOf(connection, 2002), QStringLiteral("a2"));
    QCOMPARE(lxOf(connection, 30102), QStringLiteral("a3"));
    QCOMPARE(lxOf(connection, 40101), QStringLiteral("a4"));
    // Question 9001 belongs to none of the four types, so its own value "zz" survives the
    // relabelling.
    QCOMPARE(lxOf(connection, 9001), QStringLiteral("zz"));
}

void TestPaperDrawing::twoExamsDrawIndependentPapers() {
    // One bank is drawn twice, with seeds 1 and 2, asking for 50 singles each time.
    TestProgramFolder folder(paperBankJson(paperBankShape(100, 0, 0, 0, {50, 0, 0, 0})));
    quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder.path()));
    SeededRandom first(1);
    PaperDrawer(connection, first).draw({50, 0, 0, 0});
    // Marks every drawn row as answered, so the second draw can be shown to start from blank
    // answers.
    connection.execute(QStringLiteral("update sj set tjda='A'"));
    const QStringList firstPaper = describe(quorvex::examroom::readPaper(connection));

    SeededRandom second(2);
    // The second draw replaces the first paper instead of adding to it: sj holds 50 rows, not 100.
    // The list differs from the first paper, and every tjda is empty again.
    PaperDrawer(connection, second).draw({50, 0, 0, 0});
    const QVector<PaperRow> secondPaper = quorvex::examroom::readPaper(connection);
    QCOMPARE(secondPaper.size(), 50);
    QVERIFY(describe(secondPaper) != firstPaper);
    for (const PaperRow& row : secondPaper) {
        QCOMPARE(row.tjda, QString());
    }
}

void TestPaperDrawing::groupsWithNothingToAnswerAreNotDrawn() {
    // Case 301 without any options, case 302 with one question without options, matching group 402
    // without questions.
    TestProgramFolder folder(paperBankJson(paperBankShape(0, 0, 3, 3, {0, 0, 3, 3})));
    quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder.path()));
    connection.execute(QStringLiteral(
        "delete from opinion where questionid in (select id from question where readtextid=301)"));
    connection.execute(QStringLiteral("delete from opinion where questionid=30202"));
    connection.execute(QStringLiteral("delete from question where readtextid=402"));
    FixedRandom random(FixedRandom::Mode::Lowest);
    PaperDrawer drawer(connection, random);
    const QVector<PaperRow> drawn = drawer.draw(drawer.readCounts());
    // Case 301 is gone, so 302 becomes group 1. Its item 30202 is skipped, but 30203 keeps number
    // 1.3 rather than closing up to 1.2. Matching group 402 is dropped, so 403 takes number 4
    // right after 401.
    QCOMPARE(describe(drawn), (QStringList{"1.1:30201", "1.3:30203", "2.1:30301", "2.2:30302", "2.3:30303",
                                           "3:401", "4:403"}));
}

void TestPaperDrawing::noCandidateGivesAnEmptyPaper() {
    // The shape asks for 3, 2, 1 and 1 questions but has no candidates of any type.
    TestProgramFolder folder(paperBankJson(paperBankShape(0, 0, 0, 0, {3, 2, 1, 1})));
    quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder.path()));
    // A leftover answered row is put in sj before the draw, to show that an empty draw still
    // clears the table.
    connection.execute(QStringLiteral("insert into sj (tid, lx, tjda) values ('1', 'a1', 'A')"));
    FixedRandom random(FixedRandom::Mode::Lowest);
    PaperDrawer drawer(connection, random);
    // Nothing is returned, and the leftover row is gone from sj.
    QVERIFY(drawer.draw(drawer.readCounts()).isEmpty());
    QVERIFY(quorvex::examroom::readPaper(connection).isEmpty());
}

void TestPaperDrawing::paletteFollowsTheDrawnRows() {
    // 40 single-choice candidates for 50 asked: 40 buttons, and the multiple choice buttons carry the
    // numbers of the multiple choice rows.
    TestProgramFolder folder(paperBankJson(paperBankShape(40, 2, 1, 0, {50, 2, 1, 0})));
    quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder.path()));
    FixedRandom random(FixedRandom::Mode::Lowest);
    PaperDrawer drawer(connection, random);
    // The palette is laid out directly from the rows that draw returns, so its buttons follow the
    // paper that was actually drawn.
    const PaletteLayout palette = layoutPalette(drawer.draw(drawer.readCounts()));
    // 40 singles, 2 multiple-choice rows and 3 case items give 45 buttons.
    QCOMPARE(palette.buttons.size(), 45);
    QCOMPARE(palette.buttons[39].name, QStringLiteral("a40"));
    QCOMPARE(palette.buttons[40].name, QStringLiteral("a41"));
    QCOMPARE(palette.buttons[40].caption, QStringLiteral("41"));
    // A button's name is "a" plus the tid with its dot replaced by "f", while its caption keeps
    // the tid. The case group is number 43, after 42 plain rows.
    QCOMPARE(palette.buttons[44].name, QStringLiteral("a43f3"));
    QCOMPARE(palette.buttons[44].caption, QStringLiteral("43.3"));
    // There are three headings, one for each type present on the paper.
    QCOMPARE(palette.headings.size(), 3);
}

void TestPaperDrawing::paletteLayoutArithmetic() {
    QVector<PaperRow> paper;
    // Seven singles, two items of case group 8 and matching row 9. Only tid and lx are filled,
    // since the layout needs nothing else.
    for (int i = 1; i <= 7; ++i) {
        paper.append({QString::number(i), "a1", "", "", "", "", "", "", ""});
    }
    paper.append({"8.1", "a3", "", "", "", "", "", "", ""});
    paper.append({"8.2", "a3", "", "", "", "", "", "", ""});
    paper.append({"9", "a4", "", "", "", "", "", "", ""});
    const PaletteLayout palette = layoutPalette(paper);

    QCOMPARE(palette.headings.size(), 3);
    QCOMPARE(palette.headings[0].text, QStringLiteral("单项选择题:"));
    // Headings sit at x 30, are 200 pixels wide, and the first one starts at y 65.
    QCOMPARE(palette.headings[0].rect, QRect(30, 65, 200, 23));
    // Six a row; the seventh opens a new line 25 + 5 pixels lower.
    QCOMPARE(palette.buttons[0].rect, QRect(10, 85, 28, 23));
    // Single-choice buttons are 28 wide and step 35 across, so column 5 starts at 10 + 5 × 35 =
    // 185.
    QCOMPARE(palette.buttons[5].rect, QRect(185, 85, 28, 23));
    QCOMPARE(palette.buttons[6].rect, QRect(10, 115, 28, 23));
    QCOMPARE(palette.headings[1].text, QStringLiteral("阅读案例分析题:"));
    // A new heading comes 30 pixels below the last button line (115 + 30 = 145), and its buttons
    // start 20 below the heading, at 165.
    QCOMPARE(palette.headings[1].rect, QRect(30, 145, 200, 23));
    // Case buttons are 30 wide for captions such as "8.1" but still step 35, starting at 10 and
    // then 45.
    QCOMPARE(palette.buttons[7].rect, QRect(10, 165, 30, 23));
    QCOMPARE(palette.buttons[7].name, QStringLiteral("a8f1"));
    QCOMPARE(palette.buttons[8].rect, QRect(45, 165, 30, 23));
    QCOMPARE(palette.headings[2].text, QStringLiteral("配伍选择题:"));
    QCOMPARE(palette.headings[2].rect, QRect(30, 195, 200, 23));
    QCOMPARE(palette.buttons[9].rect, QRect(10, 215, 28, 23));
    // The total height ends at the bottom of the last button line: 215 + 23 = 238.
    QCOMPARE(palette.height, 238);
}

void TestPaperDrawing::paletteShowsLongCaptionsWhole() {
    // A paper of 50 of each type: case numbers 101.1 to 150.3, matching numbers up to 200. A caption
    // needs 7 pixels a character and 8 for the frame.
    QVector<PaperRow> paper;
    for (int i = 1; i <= 100; ++i) {
        paper.append({QString::number(i), i <= 50 ? "a1" : "a2", "", "", "", "", "", "", ""});
    }
    for (int group = 101; group <= 150; ++group) {
        for (int item = 1; item <= 3; ++item) {
            paper.append({QStringLiteral("%1.%2").arg(group).arg(item), "a3", "", "", "", "", "", "", ""});
        }
    }
    for (int i = 151; i <= 200; ++i) {
        paper.append({QString::number(i), "a4", "", "", "", "", "", "", ""});
    }
    // For example, "101.1" needs 7 × 5 + 8 = 43 pixels, "1" needs only 15, and "200" needs 29.
    const auto needed = [](const QString& caption) { return 7 * static_cast<int>(caption.size()) + 8; };
    const PaletteLayout palette = layoutPalette(paper, needed);
    QCOMPARE(palette.buttons.size(), paper.size());
    QHash<int, int> perLine;  // buttons on each line, by the line's top edge
    for (int i = 0; i < palette.buttons.size(); ++i) {
        const QuorvexButton& button = palette.buttons[i];
        // Every button must be at least as wide as its caption needs and must lie wholly inside
        // the canvas width.
        QVERIFY2(button.rect.width() >= needed(button.caption), qPrintable(button.caption));
        QVERIFY2(button.rect.left() >= 0 && button.rect.right() < quorvex::examroom::kPaletteCanvasWidth,
                 qPrintable(button.caption));
        // Neighbours on one line must not touch: the left button's right edge has to end before
        // the next button's left edge.
        if (i > 0 && palette.buttons[i - 1].rect.top() == button.rect.top()) {
            QVERIFY2(palette.buttons[i - 1].rect.right() < button.rect.left(), qPrintable(button.caption));
        }
        ++perLine[button.rect.top()];
    }
    // Short captions keep six a row at the usual size; the case buttons are widened, fewer a row.
    QCOMPARE(palette.buttons[0].rect, QRect(10, 85, 28, 23));
    QCOMPARE(perLine.value(palette.buttons[0].rect.top()), 6);
    // buttons[50] is the first multiple-choice button, caption "51". It opens its own section, and
    // its line also holds six.
    QCOMPARE(perLine.value(palette.buttons[50].rect.top()), 6);
    QCOMPARE(palette.buttons[100].caption, QStringLiteral("101.1"));
    QCOMPARE(palette.buttons[100].rect.width(), needed(QStringLiteral("101.1")));
    // At 43 pixels each, only four case buttons fit on a line within the canvas.
    QCOMPARE(perLine.value(palette.buttons[100].rect.top()), 4);
    QCOMPARE(palette.buttons.last().caption, QStringLiteral("200"));
    QCOMPARE(perLine.value(palette.buttons.last().rect.top()), 2);  // 50 = 8 rows of 6 and 2
    // "200" needs 29 pixels, one more than the usual 28, so the matching button widens to exactly
    // that.
    QCOMPARE(palette.buttons.last().rect.width(), 29);
}

// Each row feeds questionPage a paper row, the question's content and a variant. It then lists the
// exact HTML fragments in order, the input ids to check, and the select values to set, written as
// "id=letter".
void TestPaperDrawing::questionMarkup_data() {
    QTest::addColumn<PaperRow>("row");
    QTest::addColumn<QuestionContent>("content");
    QTest::addColumn<ShowVariant>("variant");
    QTest::addColumn<QStringList>("fragments");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QStringList>("selected");  // "id=letter"

    // The figure fragment comes first whenever the row, or a matching question, has a picture. Its
    // src puts "./" before the stored path.
    const QString figure = QStringLiteral("&nbsp<br><p> 如图所示：<img src=\"./p/x.png\"> </p> <br>");
    const QString radioA =
        QStringLiteral(" <input type=\"radio\" id=\"11\"  name=\"1001\" value=\"A\">A:内容A<br>");
    const QString radioB =
        QStringLiteral(" <input type=\"radio\" id=\"12\"  name=\"1001\" value=\"B\">B:内容B<br>");
    QuestionContent twoOptions;
    twoOptions.options = {option("11", "A"), option("12", "B")};
    QuestionContent threeOptions;
    threeOptions.options = {option("11", "A"), option("12", "B"), option("13", "C")};

    // The stored answer B on a single choice checks option id 12. FirstPage still shows the
    // figure, and each radio is surrounded by "<br>" fragments.
    QTest::newRow("single choice, first page, figure, stored B")
        << PaperRow{"1", "a1", "", "题干", "1001", "A", "p/x.png", "", "B"} << twoOptions
        << ShowVariant::FirstPage
        << QStringList{figure, "<br>1.<span>题干</span><br>", "<br>", radioA, "<br>", "<br>", radioB, "<br>"}
        << QStringList{"12"} << QStringList{};
    // The stored AC on a multiple choice checks ids 11 and 13, and the options are checkboxes
    // because lx is a2.
    QTest::newRow("multiple choice, jump keeps the figure, AC marked")
        << PaperRow{"4", "a2", "", "题干", "1001", "AC", "p/x.png", "", "AC"} << threeOptions
        << ShowVariant::Jump
        << QStringList{figure,
                       "<br>4.<span>题干</span><br>",
                       "<br>",
                       " <input type=\"checkbox\" id=\"11\"  name=\"1001\" value=\"A\">A:内容A<br>",
                       "<br>",
                       "<br>",
                       " <input type=\"checkbox\" id=\"12\"  name=\"1001\" value=\"B\">B:内容B<br>",
                       "<br>",
                       "<br>",
                       " <input type=\"checkbox\" id=\"13\"  name=\"1001\" value=\"C\">C:内容C<br>",
                       "<br>"}
        << QStringList{"11", "13"} << QStringList{};
    // A picture made only of spaces counts as none. In review, the case stem comes first, numbered
    // by its group (12), then the item stem, the options and the correct answer. Nothing is
    // checked because tjda is empty.
    QTest::newRow("case question in review: group stem, correct answer, blank picture left out")
        << PaperRow{"12.3", "a3", "病例", "问题", "1001", "B", "   ", "", ""} << twoOptions
        << ShowVariant::Review
        << QStringList{"12.<span>病例</span><br>",
                       "<br>12.3.<span>问题</span><br>",
                       "<br>",
                       " <input type=\"checkbox\" id=\"11\"  name=\"1001\" value=\"A\">A:内容A<br>",
                       "<br>",
                       "<br>",
                       " <input type=\"checkbox\" id=\"12\"  name=\"1001\" value=\"B\">B:内容B<br>",
                       "<br>",
                       "<body> <b>正确答案：B</b> </body><br> <br>"}
        << QStringList{} << QStringList{};

    // Three matching questions whose fifth fields hold B, nothing and a4. Only 501 appears in the
    // expected select values.
    QuestionContent group;
    group.matching = {MatchingQuestion{"501", "1", "甲", "B", "B", "", "", ""},
                      MatchingQuestion{"502", "2", "乙", "C", "", "", "", ""},
                      MatchingQuestion{"503", "3", "丙", "D", "a4", "", "", ""}};
    const QString letters = QStringLiteral(
        "<option value=\"A\">A <option value=\"B\">B <option value=\"C\">C <option value=\"D\">D <option "
        "value=\"E\">E ");
    // Builds one matching select: the item number, a select whose id is the question id, a
    // placeholder option, the letters, then the question text and an ending. The ending is "<br>"
    // in review, where an answer line follows, and "<br> <br>" otherwise.
    const auto select = [&](const QString& id, const QString& item, const QString& text, const QString& end) {
        return item + QStringLiteral(".  <select name=\"cars\" id=\"") + id +
               QStringLiteral("\"> <option value=\"daan\" selected>答案 ") + letters +
               QStringLiteral("</select><span>") + text + QStringLiteral("</span><br>") + end;
    };
    // A case question with no options still gets the figure, the group stem and the item stem in a
    // jump, and no answer line.
    QTest::newRow("case question with its figure, in a jump")
        << PaperRow{"12.1", "a3", "病例", "问题", "1001", "B", "p/x.png", "", ""} << QuestionContent{}
        << ShowVariant::Jump
        << QStringList{figure, "12.<span>病例</span><br>", "<br>12.1.<span>问题</span><br>"} << QStringList{}
        << QStringList{};
    QTest::newRow("case question with its figure, in review")
        << PaperRow{"12.1", "a3", "病例", "问题", "1001", "B", "p/x.png", "", ""} << QuestionContent{}
        << ShowVariant::Review
        << QStringList{figure, "12.<span>病例</span><br>", "<br>12.1.<span>问题</span><br>",
                       "<body> <b>正确答案：B</b> </body><br> <br>"}
        << QStringList{} << QStringList{};
    // A markup tag within the stem comes through unchanged inside the stem's span.
    QTest::newRow("a bold word of a stem stays inside the stem's own element")
        << PaperRow{"3", "a1", "", "用<b>最</b>合适的", "1001", "A", "", "", ""} << QuestionContent{}
        << ShowVariant::Step << QStringList{"<br>3.<span>用<b>最</b>合适的</span><br>"} << QStringList{}
        << QStringList{};
    QuestionContent pictured;
    pictured.matching = {MatchingQuestion{"501", "1", "甲", "B", "", "p/x.png", "", ""}};
    // A matching question's figure comes from the question itself and is placed after the group
    // stem and before that question's select.
    QTest::newRow("matching question with its figure, in a jump")
        << PaperRow{"7", "a4", "备选", "", "55", "", "", "5", ""} << pictured << ShowVariant::Jump
        << QStringList{"7.<span>备选</span><br> <br>", figure, select("501", "1", "甲", "<br> <br>")}
        << QStringList{} << QStringList{};
    // xx "5" yields the five letters A to E. In a step, the chosen letter comes back through
    // selectValues as "501=B", not through the markup.
    QTest::newRow("matching group in a step, five letters, chosen letter set again")
        << PaperRow{"7", "a4", "备选", "", "55", "", "", "5", "B"} << group << ShowVariant::Step
        << QStringList{"7.<span>备选</span><br> <br>", select("501", "1", "甲", "<br> <br>"),
                       select("502", "2", "乙", "<br> <br>"), select("503", "3", "丙", "<br> <br>")}
        << QStringList{} << QStringList{"501=B"};
    // In review, each select is followed by a correct-answer line taken from that question's
    // fourth field.
    QTest::newRow("matching group in review: answers under each list")
        << PaperRow{"7", "a4", "备选", "", "55", "", "", "5", "B"} << group << ShowVariant::Review
        << QStringList{"7.<span>备选</span><br> <br>",
                       select("501", "1", "甲", "<br>"),
                       "<body> <b>正确答案：B</b> </body><br> <br>",
                       select("502", "2", "乙", "<br>"),
                       "<body> <b>正确答案：C</b> </body><br> <br>",
                       select("503", "3", "丙", "<br>"),
                       "<body> <b>正确答案：D</b> </body><br> <br>"}
        << QStringList{} << QStringList{"501=B"};

    // After hand-in the explanation follows the correct answer, as the study pages show it; while the
    // paper is answered it never shows, and a question without one adds nothing.
    const QStringList question2{
        "<br>2.<span>题干</span><br>", "<br>", radioA, "<br>", "<br>", radioB, "<br>"};
    // The correct-answer line for A, shared by the explanation rows below.
    const QString answerA = QStringLiteral("<body> <b>正确答案：A</b> </body><br> <br>");
    QuestionContent explained = twoOptions;
    explained.explanation = QStringLiteral("心肌<b>梗死</b>");
    // In review, the explanation follows the answer line as a div of class Answer, and its bold
    // tag is kept.
    QTest::newRow("single choice in review with its explanation")
        << PaperRow{"2", "a1", "", "题干", "1001", "A", "", "", "B"} << explained << ShowVariant::Review
        << (question2 +
            QStringList{answerA, "<div class=\"Answer\">答案解析：<span>心肌<b>梗死</b></span></div>"})
        << QStringList{"12"} << QStringList{};
    // The same content in a jump shows neither the answer line nor the explanation, and the stored
    // B still checks id 12.
    QTest::newRow("no explanation while the paper is answered")
        << PaperRow{"2", "a1", "", "题干", "1001", "A", "", "", "B"} << explained << ShowVariant::Jump
        << question2 << QStringList{"12"} << QStringList{};
    QuestionContent blankExplanation = twoOptions;
    blankExplanation.explanation = QStringLiteral("  ");
    // An explanation made only of spaces is treated as absent.
    QTest::newRow("a blank explanation adds nothing in review")
        << PaperRow{"2", "a1", "", "题干", "1001", "A", "", "", ""} << blankExplanation << ShowVariant::Review
        << (question2 + QStringList{answerA}) << QStringList{} << QStringList{};
    QuestionContent explainedGroup;
    explainedGroup.matching = {MatchingQuestion{"501", "1", "甲", "B", "B", "", "解甲", ""},
                               MatchingQuestion{"502", "2", "乙", "C", "", "", "", ""}};
    // Each explanation sits under its own question's answer line, and 502, which has none, adds no
    // div.
    QTest::newRow("matching group in review: each question's explanation under its answer")
        << PaperRow{"7", "a4", "备选", "", "55", "", "", "5", "B"} << explainedGroup << ShowVariant::Review
        << QStringList{"7.<span>备选</span><br> <br>",
                       select("501", "1", "甲", "<br>"),
                       "<body> <b>正确答案：B</b> </body><br> <br>",
                       "<div class=\"Answer\">答案解析：<span>解甲</span></div>",
                       select("502", "2", "乙", "<br>"),
                       "<body> <b>正确答案：C</b> </body><br> <br>"}
        << QStringList{} << QStringList{"501=B"};
}

void TestPaperDrawing::questionMarkup() {
    QFETCH(PaperRow, row);
    QFETCH(QuestionContent, content);
    QFETCH(ShowVariant, variant);
    QFETCH(QStringList, fragments);
    QFETCH(QStringList, checked);
    QFETCH(QStringList, selected);
    // The page is built from the row, the content and the variant alone; no connection is passed
    // in.
    const QuestionPage page = quorvex::examroom::questionPage(row, content, variant);
    QCOMPARE(page.fragments, fragments);
    QCOMPARE(page.checkedIds, checked);
    QStringList selections;
    // Flattens the selectValues pairs into "id=letter" strings so they can be compared with the
    // row's list.
    for (const auto& value : page.selectValues) {
        selections.append(value.first + QLatin1Char('=') + value.second);
    }
    QCOMPARE(selections, selected);
}

// The explanation comes from the bank file (or a restored backup): it reaches the page only through the
// sanitizer of bank text.
void TestPaperDrawing::hostileExplanationRunsNothing() {
    QuestionContent content;
    // An explanation that combines an image with an error handler, a script element and a
    // javascript link, followed by plain text.
    content.explanation = QStringLiteral(
        "<img src=x onerror=alert(1)><script>alert(2)</script><a href=\"javascript:x()\">看</a>要点");
    // The same text is also given as a matching question's explanation, so both explanation paths
    // are exercised.
    content.matching = {MatchingQuestion{"501", "1", "甲", "B", "B", "", content.explanation, ""}};
    // One single-choice row and one matching row, both shown in review, where explanations appear.
    for (const PaperRow& row : {PaperRow{"2", "a1", "", "题干", "1001", "A", "", "", ""},
                                PaperRow{"7", "a4", "备选", "", "55", "", "", "5", "B"}}) {
        const QString page =
            quorvex::examroom::questionPage(row, content, ShowVariant::Review).fragments.join(QString());
        // The explanation label and the plain text must still reach the page.
        QVERIFY2(page.contains(QStringLiteral("答案解析：")), qPrintable(page));
        QVERIFY2(page.contains(QStringLiteral("要点")), qPrintable(page));
        // No live element of the hostile text: refused markup shows as text or not at all.
        for (const char* forbidden : {"<img", "<script", "<a "}) {
            // The check ignores case, so upper-case tags would fail it too.
            QVERIFY2(!page.contains(QLatin1String(forbidden), Qt::CaseInsensitive), qPrintable(page));
        }
    }
}

// Each row gives an option count, the last letter expected and how many option entries the list
// should hold.
void TestPaperDrawing::matchingLetters_data() {
    QTest::addColumn<int>("opnum");
    QTest::addColumn<QString>("lastLetter");
    QTest::addColumn<int>("entries");
    QTest::newRow("none") << 0 << QString() << 0;
    QTest::newRow("five") << 5 << QStringLiteral("E") << 5;
    // Asking for 20 letters yields only 15, from A to O.
    QTest::newRow("twenty gives A to O") << 20 << QStringLiteral("O") << 15;
}

void TestPaperDrawing::matchingLetters() {
    QFETCH(int, opnum);
    QFETCH(QString, lastLetter);
    QFETCH(int, entries);
    const QString letters = quorvex::examroom::matchingLetterOptions(opnum);
    // Counts the option entries, then checks that the list ends with the last letter in the same
    // "<option value=...>X " form the selects use.
    QCOMPARE(letters.count(QStringLiteral("<option value=")), entries);
    if (!lastLetter.isEmpty()) {
        QVERIFY(letters.endsWith(QStringLiteral("<option value=\"%1\">%1 ").arg(lastLetter)));
    }
}

// Runs the tests under a QCoreApplication, without a GUI application.
QTEST_GUILESS_MAIN(TestPaperDrawing)
#include "test_paper_drawing.moc"

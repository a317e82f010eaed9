// Marks for review on the drawn paper, kept in a table of their own: marking and unmarking, what a
// new connection sees, a new drawing, numbers not on the paper, and the counts a summary shows.

#include <QtTest>

#include "examroom/paper.h"
#include "examroom/paper_drawer.h"
#include "examroom/paper_marks.h"
#include "fixed_random.h"
#include "paper_bank.h"
#include "store/connection.h"
#include "store/query.h"
#include "test_program_folder.h"

using quorvex::examroom::PaperDrawer;
using quorvex::examroom::PaperMarks;
using quorvex::examroom::PaperProgress;
using quorvex::examroom::paperProgress;
using quorvex::examroom::PaperRow;
using quorvex::testing::FixedRandom;
using quorvex::testing::paperBankJson;
using quorvex::testing::paperBankShape;
using quorvex::testing::TestProgramFolder;

// Registering these types lets the data-driven tests carry toggle outcomes, paper rows and tallies
// in QTest columns.
Q_DECLARE_METATYPE(PaperMarks::Toggle)
Q_DECLARE_METATYPE(QVector<PaperMarks::Toggle>)
Q_DECLARE_METATYPE(QVector<PaperRow>)
Q_DECLARE_METATYPE(PaperProgress)

namespace {

// A drawn paper of 20 rows: 1 to 10 single choice, 11 and 12 multiple choice, case 13 (13.1 to 13.3)
// and case 14 (14.1 to 14.3), matching 15 and 16; in text order "10" would come before "2".
QByteArray paperBank() {
    // kPaperRows must follow this shape: 10 single choice, 2 multiple choice, 3 + 3 case questions
    // and 2 matching make 20 rows.
    return paperBankJson(paperBankShape(10, 2, 2, 2, {10, 2, 2, 2}));
}
// This is the expected row count of the drawn paper, and readPaper is checked against it to show
// that marking and clearing leave the paper alone.
constexpr int kPaperRows = 20;

void drawPaper(quorvex::store::Connection& connection) {
    // Lowest mode gives fixed choices, so the same tids come out in the same order on every run.
    FixedRandom random(FixedRandom::Mode::Lowest);
    PaperDrawer drawer(connection, random);
    // Calling this again on the same connection draws a new paper, and aNewDrawingClearsTheMarks
    // relies on that.
    drawer.draw(drawer.readCounts());
}

int markRows(quorvex::store::Connection& connection) {
    quorvex::store::Query query(connection);
    // The paper_mark table is counted directly rather than through PaperMarks, so the tests check
    // what is stored and not only what the object reports.
    query.setSql(QStringLiteral("select count(*) as n from paper_mark"));
    query.open();
    return static_cast<int>(query.integer(QStringLiteral("n")));
}

// Only tid and tjda vary between rows, and lx is the same fixed value in every case.
PaperRow row(const QString& tid, const QString& tjda) {
    PaperRow paperRow;
    paperRow.tid = tid;
    paperRow.lx = QStringLiteral("a1");
    paperRow.tjda = tjda;
    return paperRow;
}

}  // namespace

class TestPaperMarks : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void togglesInTurn_data();
    void togglesInTurn();
    void marksOutliveTheConnection();
    void aNewDrawingClearsTheMarks();
    void clearUnmarksEverything();
    void progress_data();
    void progress();
};

// Each step toggles one number; after the steps the marked numbers are listed in paper order.
void TestPaperMarks::togglesInTurn_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QVector<PaperMarks::Toggle>>("outcomes");
    QTest::addColumn<QStringList>("marked");
    using T = PaperMarks::Toggle;
    QTest::newRow("one mark") << QStringList{"2"} << QVector<T>{T::Marked} << QStringList{"2"};
    QTest::newRow("on and off") << QStringList{"2", "2"} << QVector<T>{T::Marked, T::Unmarked}
                                << QStringList{};
    QTest::newRow("on, off, on") << QStringList{"5", "5", "5"}
                                 << QVector<T>{T::Marked, T::Unmarked, T::Marked} << QStringList{"5"};
    // Marked numbers come back in paper order, so "2" comes before "10" and "13.2" falls between
    // "10" and "15", whatever order they were marked in.
    QTest::newRow("paper order, not marking order")
        << QStringList{"15", "13.2", "2", "10"} << QVector<T>{T::Marked, T::Marked, T::Marked, T::Marked}
        << QStringList{"2", "10", "13.2", "15"};
    // "13" numbers a case group and is not a row itself, so it reports NotOnPaper, while "14.3" is
    // a row and can be marked.
    QTest::newRow("a case question, not its group")
        << QStringList{"13", "14.3"} << QVector<T>{T::NotOnPaper, T::Marked} << QStringList{"14.3"};
    // A number must match exactly: "17" is past the last row, and "03", "3 " and "" are not
    // matched to "3". Case 13 has no question 9, so "13.9" is not on the paper either.
    QTest::newRow("numbers not on the paper change nothing")
        << QStringList{"3", "17", "", "03", "3 ", "13.9"}
        << QVector<T>{T::Marked, T::NotOnPaper, T::NotOnPaper, T::NotOnPaper, T::NotOnPaper, T::NotOnPaper}
        << QStringList{"3"};
    QTest::newRow("unmarking one of several")
        << QStringList{"8", "2", "8"} << QVector<T>{T::Marked, T::Marked, T::Unmarked} << QStringList{"2"};
}

void TestPaperMarks::togglesInTurn() {
    QFETCH(QStringList, steps);
    QFETCH(QVector<PaperMarks::Toggle>, outcomes);
    QFETCH(QStringList, marked);
    TestProgramFolder folder(paperBank());
    quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder.path()));
    drawPaper(connection);
    PaperMarks marks(connection);
    QVector<PaperMarks::Toggle> seen;
    for (const QString& tid : steps) {
        // The outcome of each step is kept in order so that the whole sequence can be compared at
        // once.
        seen.append(marks.toggle(tid));
    }
    QCOMPARE(seen, outcomes);
    QCOMPARE(marks.marked(), marked);
    // The table holds exactly one row per marked number, so unmarking must delete the row.
    QCOMPARE(markRows(connection), marked.size());
    for (const QString& tid : steps) {
        // Every tid that was stepped through is checked, including rejected ones, and each must
        // read as unmarked unless it is in the final list.
        QCOMPARE(marks.isMarked(tid), marked.contains(tid));
    }
}

void TestPaperMarks::marksOutliveTheConnection() {
    TestProgramFolder folder(paperBank());
    const QString where = quorvex::store::connectionStringFor(folder.path());
    {
        quorvex::store::Connection connection(where);
        drawPaper(connection);
        PaperMarks marks(connection);
        marks.toggle(QStringLiteral("14.1"));
        marks.toggle(QStringLiteral("2"));
        connection.close();
    }
    // The file is released before a second connection opens it, so the marks read below come from
    // what was stored.
    quorvex::store::Connection::releaseFile(quorvex::store::databasePathFor(folder.path()));
    quorvex::store::Connection again(where);
    PaperMarks marks(again);
    // The order is paper order, "2" before "14.1", even though "14.1" was marked first.
    QCOMPARE(marks.marked(), (QStringList{"2", "14.1"}));
    QVERIFY(marks.isMarked(QStringLiteral("14.1")));
    QVERIFY(!marks.isMarked(QStringLiteral("14.2")));
    // The paper itself is untouched by marking: the rows all there.
    const QVector<PaperRow> paper = quorvex::examroom::readPaper(again);
    QCOMPARE(paper.size(), kPaperRows);
}

void TestPaperMarks::aNewDrawingClearsTheMarks() {
    TestProgramFolder folder(paperBank());
    quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder.path()));
    drawPaper(connection);
    PaperMarks marks(connection);
    marks.toggle(QStringLiteral("1"));
    marks.toggle(QStringLiteral("13.1"));
    // The same PaperMarks object is kept across the new drawing, so the clearing follows the
    // drawing and not a new object.
    drawPaper(connection);
    QCOMPARE(marks.marked(), QStringList());
    QCOMPARE(markRows(connection), 0);
    // The same numbers are on the new paper and can be marked afresh.
    QCOMPARE(marks.toggle(QStringLiteral("1")), PaperMarks::Toggle::Marked);
}

void TestPaperMarks::clearUnmarksEverything() {
    TestProgramFolder folder(paperBank());
    quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder.path()));
    // The marks object is built before any paper exists.
    PaperMarks marks(connection);
    // Before any paper: nothing to mark, and clearing a table not yet made is harmless.
    QCOMPARE(marks.toggle(QStringLiteral("1")), PaperMarks::Toggle::NotOnPaper);
    marks.clear();
    drawPaper(connection);
    marks.toggle(QStringLiteral("3"));
    marks.toggle(QStringLiteral("9"));
    marks.clear();
    QCOMPARE(marks.marked(), QStringList());
    QVERIFY(!marks.isMarked(QStringLiteral("3")));
    QCOMPARE(quorvex::examroom::readPaper(connection).size(), kPaperRows);
}

void TestPaperMarks::progress_data() {
    QTest::addColumn<QVector<PaperRow>>("paper");
    QTest::addColumn<QStringList>("marked");
    QTest::addColumn<PaperProgress>("expected");
    // Rows 1, 3.1 and 4 have a tjda, so 3 are answered, and rows 2 and 3.2 are empty, so 2 are
    // unanswered.
    const QVector<PaperRow> paper{row("1", "A"), row("2", ""), row("3.1", "C"), row("3.2", ""),
                                  row("4", "AB")};
    // With no rows nothing counts, and the mark on "1" is ignored because no row carries it.
    QTest::newRow("empty paper") << QVector<PaperRow>{} << QStringList{"1"} << PaperProgress{0, 0, 0};
    QTest::newRow("nothing answered")
        << QVector<PaperRow>{row("1", ""), row("2", "")} << QStringList{} << PaperProgress{0, 2, 0};
    QTest::newRow("answered and not, no marks") << paper << QStringList{} << PaperProgress{3, 2, 0};
    // Marks count whether or not the row is answered: 2 and 3.2 are empty and 4 is answered, which
    // gives 3.
    QTest::newRow("marked answered and unanswered")
        << paper << QStringList{"2", "4", "3.2"} << PaperProgress{3, 2, 3};
    // "3" is not a tid here, since only 3.1 and 3.2 are, and "5" is absent, so only "1" counts,
    // giving 1.
    QTest::newRow("marks off the paper do not count")
        << paper << QStringList{"3", "5", "1"} << PaperProgress{3, 2, 1};
    QTest::newRow("every row") << paper << QStringList{"1", "2", "3.1", "3.2", "4"} << PaperProgress{3, 2, 5};
}

void TestPaperMarks::progress() {
    QFETCH(QVector<PaperRow>, paper);
    QFETCH(QStringList, marked);
    QFETCH(PaperProgress, expected);
    // paperProgress takes the rows and the mark list directly, with no connection.
    const PaperProgress tally = paperProgress(paper, marked);
    QCOMPARE(tally.answered, expected.answered);
    QCOMPARE(tally.unanswered, expected.unanswered);
    QCOMPARE(tally.marked, expected.marked);
}

QTEST_GUILESS_MAIN(TestPaperMarks)
#include "test_paper_marks.moc"

// Each chapter's progress from the answer log: the figures on a real bank file, and the chapter tree's
// rows in the main window, before and after a grading.

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

#include "mainwindow/main_window.h"
#include "mainwindow/main_window_texts.h"
#include "practice/page_grader.h"
#include "practice/result_report.h"
#include "progress/chapter_progress.h"
#include "progress/progress_column.h"
#include "scripted_dialogs.h"
#include "stats/history_schema.h"
#include "store/connection.h"
#include "store/query.h"
#include "study/page_view.h"
#include "test_program_folder.h"

using quorvex::progress::ChapterProgress;
using quorvex::store::Connection;
using quorvex::store::Query;
using quorvex::testing::TestProgramFolder;

// Registers ChapterProgress as a metatype so QTest::addColumn and QFETCH can carry it through the
// rows of text_data.
Q_DECLARE_METATYPE(ChapterProgress)

namespace {

// Upper bound, in milliseconds, for waiting on the window's first page and on the graded sheet.
constexpr int kWait = 20000;

// The question ids of a chapter, by its name, in page order.
QVector<qint64> questionsOf(Connection& connection, const QString& chapter) {
    // Joins question to readtext to tree and keeps rows whose node name equals the chapter. It
    // orders by question type and then by id, so index 0 is the same question on every call. The
    // result is empty for an unknown name, and the callers index into it without checking.
    Query query(connection);
    query.setSql(
        QStringLiteral("select q.id as id from question q join readtext r on q.readtextid=r.id join "
                       "tree t on t.id=r.treeid where t.nodename=? order by r.qtypeid, q.id"));
    query.setParams({chapter});
    query.open();
    QVector<qint64> ids;
    for (; !query.eof(); query.next()) {
        ids.append(query.integer(QStringLiteral("id")));
    }
    return ids;
}

// Looks up the tree node id for a chapter name, which is the key that readChapterProgress and the
// tracker use in their hashes.
int chapterId(Connection& connection, const QString& chapter) {
    Query query(connection);
    query.setSql(QStringLiteral("select id from tree where nodename=?"));
    query.setParams({chapter});
    query.open();
    return static_cast<int>(query.integer(QStringLiteral("id")));
}

// Each call adds one row to the log. The time text sets which answer is the latest for a question,
// and that latest answer is the one the tests expect to count.
void logAnswer(Connection& connection, qint64 questionId, bool correct, const QString& when) {
    connection.execute(QStringLiteral("insert into answer_log (question_id, answered_at, correct, source) "
                                      "values (?, ?, ?, 'exercise')"),
                       {questionId, when, correct ? 1 : 0});
}

// These names must match the bank's tree node names exactly, since questionsOf, chapterId and
// columnText all look chapters up by name.
const QString kFirst = QStringLiteral("第一章 职业性有害因素");
const QString kSecond = QStringLiteral("第二章 职业病诊断");

// First chapter (3 questions): the first wrong then right, the second wrong; second chapter (5
// questions): its first right. And a row of a question the bank no longer has.
void writeSmallLog(Connection& connection) {
    // Creates the history tables first, since a fresh bank folder need not have answer_log yet.
    quorvex::stats::ensureHistoryTables(connection);
    const QVector<qint64> first = questionsOf(connection, kFirst);
    const QVector<qint64> second = questionsOf(connection, kSecond);
    // First chapter: question 0 goes wrong and then right, and question 1 goes wrong, giving {3,
    // 2, 1}. Second chapter: its question 0 is right, giving {5, 1, 1}. Id 987654 belongs to no
    // chapter, so it must not add a third entry.
    logAnswer(connection, first[0], false, QStringLiteral("2026-12-01 08:00:00"));
    logAnswer(connection, first[1], false, QStringLiteral("2026-12-01 08:00:00"));
    logAnswer(connection, first[0], true, QStringLiteral("2026-12-02 08:00:00"));
    logAnswer(connection, second[0], true, QStringLiteral("2026-12-02 09:00:00"));
    logAnswer(connection, 987654, false, QStringLiteral("2026-12-02 09:00:00"));
}

QString columnText(QTreeWidget& tree, const QString& name) {
    // Searches every level of column 0 for an exact name. When no node or several nodes match, it
    // returns a marker string instead of a row's text, so the comparison fails instead of quietly
    // picking one.
    const QList<QTreeWidgetItem*> found = tree.findItems(name, Qt::MatchExactly | Qt::MatchRecursive, 0);
    return found.size() == 1
               ? found.first()->data(0, quorvex::progress::ProgressColumn::kProgressRole).toString()
               : QStringLiteral("<not one node>");
}

}  // namespace

class TestChapterProgress : public QObject {
    Q_OBJECT

  public:
    // initMain runs before the application object exists, which is when this attribute has to be
    // set.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

  private Q_SLOTS:
    void initTestCase() { QApplication::setApplicationName(quorvex::mainwindow::kApplicationTitle); }
    void text_data();
    void text();
    void figuresFromTheLog();
    void withoutALogThereAreNone();
    void theTrackerFollowsTheLog();
    void theTreeShowsAndFollowsTheGrading();
};

// The fields read as {questions, answered, right}. The percentage is right over answered, not over
// all questions: 26/32 = 81.25% shows as 81%, and 1/8 = 12.5% rounds up to 13%. A chapter with no
// answers gives an empty string, not "0/120".
void TestChapterProgress::text_data() {
    QTest::addColumn<ChapterProgress>("progress");
    QTest::addColumn<QString>("text");
    QTest::newRow("never answered") << ChapterProgress{120, 0, 0} << QString();
    QTest::newRow("32 of 120, 26 right") << ChapterProgress{120, 32, 26} << QStringLiteral("32/120 · 81%");
    QTest::newRow("half a percent rounds up") << ChapterProgress{10, 8, 1} << QStringLiteral("8/10 · 13%");
    QTest::newRow("all right") << ChapterProgress{3, 3, 3} << QStringLiteral("3/3 · 100%");
    QTest::newRow("all wrong") << ChapterProgress{3, 1, 0} << QStringLiteral("1/3 · 0%");
}

void TestChapterProgress::text() {
    QFETCH(ChapterProgress, progress);
    // QTEST compares the formatted text with the row's "text" column.
    QTEST(quorvex::progress::progressText(progress), "text");
}

void TestChapterProgress::figuresFromTheLog() {
    // Each test gets its own folder built from the small bank, so log rows written by one test
    // never reach another.
    TestProgramFolder folder(quorvex::testing::smallBankJson());
    Connection connection(quorvex::store::connectionStringFor(folder.path()));
    writeSmallLog(connection);
    const QHash<int, ChapterProgress> progress = quorvex::progress::readChapterProgress(connection);
    // Only two entries: untouched chapters get none, and the row for the unknown question maps to
    // no chapter.
    QCOMPARE(progress.size(), 2);
    // The last answer counts: the first question was put right, the second is still wrong.
    QCOMPARE(progress.value(chapterId(connection, kFirst)), (ChapterProgress{3, 2, 1}));
    QCOMPARE(progress.value(chapterId(connection, kSecond)), (ChapterProgress{5, 1, 1}));
}

void TestChapterProgress::withoutALogThereAreNone() {
    TestProgramFolder folder(quorvex::testing::smallBankJson());
    Connection connection(quorvex::store::connectionStringFor(folder.path()));
    // Reading with no answer_log table at all gives an empty hash and does not fail. After the
    // tables exist but hold no rows, the result is still empty.
    QVERIFY(quorvex::progress::readChapterProgress(connection).isEmpty());
    quorvex::stats::ensureHistoryTables(connection);
    QVERIFY(quorvex::progress::readChapterProgress(connection).isEmpty());
}

// The tracker reads only what was added since, and agrees with a whole read after appends, after the log
// was replaced by a shorter one (a restore), and without a log.
void TestChapterProgress::theTrackerFollowsTheLog() {
    TestProgramFolder folder(quorvex::testing::smallBankJson());
    Connection connection(quorvex::store::connectionStringFor(folder.path()));
    // The tracker keeps state between read calls, so one object is reused throughout, and each
    // read must equal a whole readChapterProgress.
    quorvex::progress::ProgressTracker tracker;
    QVERIFY(tracker.read(connection).isEmpty());
    writeSmallLog(connection);
    QCOMPARE(tracker.read(connection), quorvex::progress::readChapterProgress(connection));
    const QVector<qint64> first = questionsOf(connection, kFirst);
    // Question 1 is now right and question 2 is wrong, so all three are answered and two are
    // right: {3, 3, 2}.
    logAnswer(connection, first[1], true, QStringLiteral("2026-12-03 08:00:00"));
    logAnswer(connection, first[2], false, QStringLiteral("2026-12-03 08:00:00"));
    const QHash<int, ChapterProgress> afterAppend = tracker.read(connection);
    QCOMPARE(afterAppend.value(chapterId(connection, kFirst)), (ChapterProgress{3, 3, 2}));
    QCOMPARE(afterAppend, quorvex::progress::readChapterProgress(connection));
    // A restored file with a shorter log: read whole again.
    connection.execute(QStringLiteral("delete from answer_log"));
    logAnswer(connection, first[2], true, QStringLiteral("2026-12-04 08:00:00"));
    QCOMPARE(tracker.read(connection).value(chapterId(connection, kFirst)), (ChapterProgress{3, 1, 1}));
    // A second read with nothing added must still agree with a whole read.
    QCOMPARE(tracker.read(connection), quorvex::progress::readChapterProgress(connection));
    // Without the table the tracker gives an empty result, as it did before the log existed.
    connection.execute(QStringLiteral("drop table answer_log"));
    QVERIFY(tracker.read(connection).isEmpty());
}

void TestChapterProgress::theTreeShowsAndFollowsTheGrading() {
    TestProgramFolder folder(quorvex::testing::smallBankJson());
    {
        Connection connection(quorvex::store::connectionStringFor(folder.path()));
        writeSmallLog(connection);
    }
    quorvex::testing::ScriptedDialogs dialogs;
    // ScriptedDialogs stands in for the user's answers to any dialog the window asks.
    quorvex::mainwindow::MainWindow window(folder.path(), dialogs);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Waits until a chapter is current, its page has been built once, and no build is still
    // running, so the tree and the page can be read.
    QTRY_VERIFY_WITH_TIMEOUT(
        !window.state().currentTreeId.isEmpty() && window.state().pageReady == 1 && !window.isBuildingPage(),
        kWait);
    auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("chapterTree"));
    QVERIFY(tree != nullptr);
    // First chapter: 2 of 3 answered and 1 right gives 50%. Second chapter: 1 of 5 answered and 1
    // right gives 100%.
    QCOMPARE(columnText(*tree, kFirst), QStringLiteral("2/3 · 50%"));
    QCOMPARE(columnText(*tree, kSecond), QStringLiteral("1/5 · 100%"));
    // A section and a root show the sums of their chapters; untouched ones nothing.
    QCOMPARE(columnText(*tree, QStringLiteral("第一篇 职业卫生概论")), QStringLiteral("3/8 · 67%"));
    QCOMPARE(columnText(*tree, QStringLiteral("基础知识")), QStringLiteral("3/8 · 67%"));
    QCOMPARE(columnText(*tree, QStringLiteral("第二篇 职业卫生法规")), QString());
    QCOMPARE(columnText(*tree, QStringLiteral("相关专业知识")), QString());

    // The first chapter is on screen: every answer right, graded; the column follows at once.
    QStringList clicks;
    {
        // A second connection, opened while the window runs, reads each question of the chapter on
        // screen and its answer letters.
        Connection connection(quorvex::store::connectionStringFor(folder.path()));
        Query query(connection);
        query.setSql(
            QStringLiteral("select q.id as id, q.answer as answer from question q join readtext r on "
                           "q.readtextid=r.id where r.treeid=") +
            window.state().currentTreeId);
        query.open();
        for (; !query.eof(); query.next()) {
            // Clicks one input per answer letter, so a multi-letter answer ticks every one of its
            // options.
            for (const QChar letter : query.text(QStringLiteral("answer"))) {
                clicks << QStringLiteral(
                              "document.querySelector('input[name=\"%1\"][value=\"%2\"]').click();")
                              .arg(query.text(QStringLiteral("id")))
                              .arg(letter);
            }
        }
    }
    // The click scripts are joined and run in one call on the page.
    window.pageView()->runScript(clicks.join(QString()));
    quorvex::practice::ResultReport& report = window.pageGrader()->report();
    // The spy exists before the click. The count check covers a signal that is emitted during the
    // click itself, before wait would start.
    QSignalSpy built(&report, &quorvex::practice::ResultReport::sheetBuilt);
    auto* handIn = window.findChild<QAbstractButton*>(QStringLiteral("handInButton"));
    QVERIFY(handIn != nullptr);
    // Checks that the button is the hand-in button before clicking it.
    QCOMPARE(handIn->text(), QStringLiteral("提交试卷"));
    handIn->click();
    QVERIFY(built.count() > 0 || built.wait(kWait));
    // After grading, all three questions of the first chapter are right. The root moves to 4 of 8
    // answered, all 4 right, without a restart.
    QCOMPARE(columnText(*tree, kFirst), QStringLiteral("3/3 · 100%"));
    QCOMPARE(columnText(*tree, QStringLiteral("基础知识")), QStringLiteral("4/8 · 100%"));
}

QTEST_MAIN(TestChapterProgress)
#include "test_chapter_progress.moc"

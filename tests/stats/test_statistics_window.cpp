// The statistics window on a real bank with a known history: the overview's texts, each chart's
// series, the empty states, a click on a chapter's bar, the exam table's sorting and its CSV export;
// and the main window's toolbar button that opens it.

#include <QAbstractButton>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDialog>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "history_fixtures.h"
#include "mainwindow/main_window.h"
#include "mainwindow/main_window_texts.h"
#include "scripted_dialogs.h"
#include "stats/exam_history_csv.h"
#include "stats/history_recorder.h"
#include "stats/statistics_window.h"
#include "store/connection.h"
#include "store/query.h"
#include "study/study_view.h"
#include "test_program_folder.h"

using namespace quorvex::stats;
using quorvex::mainwindow::MainWindow;
using quorvex::store::Connection;
using quorvex::testing::ScriptedDialogs;
using quorvex::testing::TestProgramFolder;

using quorvex::testing::at;
using quorvex::testing::paper;

namespace {

// The fixed now given to every window, so the ninety-day chart ends on the same day on every run.
// The daily-chart test puts the 14th of March at index 88, one before the last, so its date is the
// 15th.
const QDateTime kNow = quorvex::testing::kHistoryNow;
// The one question-type title used for every practice page recorded in these tests.
const QString kA1 = QStringLiteral("A1型题：单句型最佳选择题");

// Looks up a chapter's tree id by its exact node name and reads the id field of the row returned.
qint64 chapterId(Connection& connection, const QString& name) {
    quorvex::store::Query query(connection);
    query.setSql(QStringLiteral("select id from tree where nodename=?"));
    query.setParams({name});
    query.open();
    return query.integer(QStringLiteral("id"));
}

// The two chapters the known history practises; their names are also what the chapter axis and the
// main window's chapter tree must show.
const QString kChapter1 = QStringLiteral("第一章 职业性有害因素");
const QString kChapter2 = QStringLiteral("第二章 职业病诊断");

// Chapter 2 is the weaker (5 of 10), chapter 1 the stronger (7 of 8); three papers whose scores sort
// differently as text and as numbers (9, 10, 80); two questions in the wrong-question bank. Two papers
// left without hand-in, the latest of all of them on a day of its own: every handed-in figure, chart,
// row and CSV line below is the same as without them.
void recordKnownHistory(const QString& programFolder) {
    // Opens its own connection on the folder and closes it at the end, before any window in the
    // tests opens the same folder.
    Connection connection(quorvex::store::connectionStringFor(programFolder));
    const qint64 first = chapterId(connection, kChapter1);
    const qint64 second = chapterId(connection, kChapter2);
    // Puts the first two questions by id in the wrong-question bank before any page is graded. The
    // grading on the 13th then samples a bank size of 2, and the one on the 14th, with the size
    // unchanged, adds no sample. That single sample is the one point the wrong-bank chart test
    // expects.
    connection.execute(
        QStringLiteral("update question set ct='1' where id in (select id from question "
                       "order by id limit 2)"));
    // Chapter 1 gets 8 questions with 7 right (87.5%, drawn as 88), and chapter 2 on the next day
    // gets 10 with 5 right (50%). Together that is 18 practice questions, 12 of them right.
    recordStudyPage(connection, {at("2026-03-13 09:00"), first, kExerciseView, {{kA1, 8, 7}}});
    recordStudyPage(connection, {at("2026-03-14 09:00"), second, kExerciseView, {{kA1, 10, 5}}});
    // Sat under 案例分析按真实考试规则: its case points apart from its counts.
    ExamPaperRecord byOption = paper("2026-03-10 18:00", 90, {50, 30, 15, 10}, {41, 20, 9, 10});  // 80
    // The 30 of 40 case points are kept apart from the per-type counts. The case-analysis series
    // and column still show 9 right of 15, and only the exam table's case-points column reads 30 /
    // 40.
    byOption.caseRules = true;
    byOption.casePoints = 30;
    byOption.caseMaxPoints = 40;
    recordExamPaper(connection, byOption);
    // Ten single-choice questions, 9 right, and no questions of the other three types. This paper
    // therefore adds no point to those types' score lines and shows a dash in their table columns.
    ExamPaperRecord aimed = paper("2026-03-12 18:00", 30, {10, 0, 0, 0}, {9, 0, 0, 0});  // 9
    aimed.aim = QStringLiteral("错题组卷");
    recordExamPaper(connection, aimed);
    // Ten single-choice and two multiple-choice questions, 10 of 12 right: the latest handed-in
    // paper, which gives the last-exam text. Over the three papers that makes 127 exam questions
    // with 99 right.
    recordExamPaper(connection, paper("2026-03-14 18:00", 40, {10, 2, 0, 0}, {8, 2, 0, 0}));  // 10
    // Left papers on the 11th and on the 15th, kNow's own day. They feed only the left-paper count
    // and the line under the exam table.
    for (const QString& leftAt : {QStringLiteral("2026-03-11 18:00"), QStringLiteral("2026-03-15 09:00")}) {
        LeftPaperRecord left;
        left.leftAt = at(leftAt);
        left.startedAt = left.leftAt.addSecs(-20 * 60);
        left.minutesUsed = 20;
        left.countsSet = {50, 30, 5, 5};
        left.paperQuestions = 105;
        left.answered = 60;
        recordLeftPaper(connection, left);
    }
    // Marks only the first question by id as a favourite, which gives the overview's count of 1.
    connection.execute(
        QStringLiteral("update question set scbt='1' where id in (select id from question "
                       "order by id limit 1)"));
    connection.close();
}

// Returns a placeholder that names the missing label instead of dereferencing null. A failed
// lookup then fails the comparison with a readable value rather than crashing.
QString labelText(QWidget& window, const QString& name) {
    auto* label = window.findChild<QLabel*>(name);
    return label != nullptr ? label->text() : QStringLiteral("<no %1>").arg(name);
}

// Whether the part's empty-state text is what the window shows in its place.
bool showsEmptyState(QWidget& window, const QString& emptyName) {
    // The empty-state label counts as shown only when its parent is a QStackedWidget and the label
    // is that stack's current page. A label found anywhere else, or no label at all, reads as not
    // shown.
    auto* label = window.findChild<QLabel*>(emptyName);
    auto* stack = label != nullptr ? qobject_cast<QStackedWidget*>(label->parentWidget()) : nullptr;
    return stack != nullptr && stack->currentWidget() == label;
}

// Gives null when no chart view of that name exists; every caller checks for null before using the
// chart.
QChart* chartOf(QWidget& window, const QString& name) {
    auto* view = window.findChild<QChartView*>(name);
    return view != nullptr ? view->chart() : nullptr;
}

// Reads the heights of the chart's single bar set, in bar order. With no set or with more than
// one, it returns an empty list, so the comparison with the expected heights fails.
QList<qreal> barValues(QChart* chart) {
    QList<qreal> values;
    const auto sets = chart->findChildren<QBarSet*>();
    if (sets.size() != 1) {
        return values;
    }
    for (int i = 0; i < sets.first()->count(); ++i) {
        values << sets.first()->at(i);
    }
    return values;
}

// Reads the display text of one column, row by row, in the order the view's model holds after any
// sort applied through the view.
QStringList columnTexts(QTableView* table, int column) {
    QStringList texts;
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        texts << table->model()->index(row, column).data().toString();
    }
    return texts;
}

}  // namespace

// Qt Test runs each private slot as a test, and each *_data slot supplies the rows for the test of
// the same name. Every test builds its bank in its own TestProgramFolder, so no test sees another
// test's history.
class TestStatisticsWindow : public QObject {
    Q_OBJECT

  public:
    // QTEST_MAIN calls initMain before the application object is created, which is when Qt
    // requires the OpenGL context-sharing attribute to be set.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

  private Q_SLOTS:
    void initTestCase() { QApplication::setApplicationName(quorvex::mainwindow::kApplicationTitle); }

    // Each row names one overview label and gives its text for the known history and for a bank
    // with no history. Counts read 0 without history, while the rate and the exam scores read a
    // dash.
    void overviewTexts_data() {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("withHistory");
        QTest::addColumn<QString>("withoutHistory");
        // 18 practice questions (12 right) and 127 exam questions (99 right) on four days.
        QTest::newRow("answered") << QStringLiteral("overviewAnswered") << QStringLiteral("145")
                                  << QStringLiteral("0");
        // 111 right of 145 answered is 76.55%, shown rounded as 77%. With nothing answered there
        // is no rate, only a dash.
        QTest::newRow("accuracy") << QStringLiteral("overviewAccuracy") << QStringLiteral("77%")
                                  << QStringLiteral("—");
        // Study days are the distinct days with pages or handed-in papers: the 10th, 12th, 13th
        // and 14th of March. The left papers' days, the 11th and the 15th, do not add to them.
        QTest::newRow("days") << QStringLiteral("overviewDays") << QStringLiteral("4") << QStringLiteral("0");
        QTest::newRow("favourites") << QStringLiteral("overviewFavourites") << QStringLiteral("1")
                                    << QStringLiteral("0");
        QTest::newRow("wrong bank") << QStringLiteral("overviewWrongBank") << QStringLiteral("2")
                                    << QStringLiteral("0");
        QTest::newRow("exams") << QStringLiteral("overviewExams") << QStringLiteral("3")
                               << QStringLiteral("0");
        // The last exam is chosen by hand-in time (the 14th, 10 of 12) and the best by score (80
        // of 105). Both are written as score / questions.
        QTest::newRow("last exam") << QStringLiteral("overviewLastExam") << QStringLiteral("10 / 12")
                                   << QStringLiteral("—");
        QTest::newRow("best exam") << QStringLiteral("overviewBestExam") << QStringLiteral("80 / 105")
                                   << QStringLiteral("—");
        QTest::newRow("left exams") << QStringLiteral("overviewLeftExams") << QStringLiteral("2")
                                    << QStringLiteral("0");
    }
    // Both windows are built over folders made from the same small bank, and only one of them gets
    // the history, so any difference in a label comes from the records alone. Building either
    // window must raise no dialog.
    void overviewTexts() {
        QFETCH(QString, objectName);
        QFETCH(QString, withHistory);
        QFETCH(QString, withoutHistory);
        TestProgramFolder empty(quorvex::testing::smallBankJson());
        TestProgramFolder known(quorvex::testing::smallBankJson());
        recordKnownHistory(known.path());
        ScriptedDialogs dialogs;
        Connection emptyConnection(quorvex::store::connectionStringFor(empty.path()));
        Connection knownConnection(quorvex::store::connectionStringFor(known.path()));
        // The empty third argument gives the window no chapter opener, and kNow fixes its today.
        StatisticsWindow withoutRecords(emptyConnection, dialogs, {}, nullptr, kNow);
        StatisticsWindow withRecords(knownConnection, dialogs, {}, nullptr, kNow);
        QCOMPARE(labelText(withRecords, objectName), withHistory);
        QCOMPARE(labelText(withoutRecords, objectName), withoutHistory);
        QVERIFY(dialogs.entries.isEmpty());
    }

    void chartsCarryTheHistory() {
        TestProgramFolder folder(quorvex::testing::smallBankJson());
        recordKnownHistory(folder.path());
        ScriptedDialogs dialogs;
        Connection connection(quorvex::store::connectionStringFor(folder.path()));
        StatisticsWindow window(connection, dialogs, {}, nullptr, kNow);
        QCOMPARE(window.windowTitle(), QStringLiteral("学习统计"));

        // Weakest first: chapter 2 (50%) above chapter 1 (88%); bars count from the bottom.
        QChart* chapters = chartOf(window, QStringLiteral("chapterChart"));
        QVERIFY(chapters != nullptr);
        // Bar heights are percentages rounded to whole numbers, so 7/8 = 87.5 becomes 88. Index 0
        // is the bottom bar, so chapter 1 comes first and the weakest chapter, 2, is drawn on top.
        // The axis must not be reversed, or that order would flip.
        QCOMPARE(barValues(chapters), (QList<qreal>{88, 50}));
        auto* categories = qobject_cast<QBarCategoryAxis*>(chapters->axes(Qt::Vertical).value(0));
        QVERIFY(categories != nullptr);
        QCOMPARE(categories->categories(), (QStringList{kChapter1, kChapter2}));
        QVERIFY(!categories->isReverse());
        QVERIFY(!showsEmptyState(window, QStringLiteral("chapterChartEmpty")));

        // Exam scores: the total and each type that occurred, in time order.
        window.showTab(1);
        // The score chart is read after its tab has been shown. Each series is flattened to name=y
        // values so that all lines are compared at once.
        QChart* scores = chartOf(window, QStringLiteral("examScoreChart"));
        QVERIFY(scores != nullptr);
        QStringList lines;
        for (QAbstractSeries* series : scores->series()) {
            auto* line = qobject_cast<QLineSeries*>(series);
            QVERIFY(line != nullptr);
            QStringList ys;
            for (const QPointF& point : line->points()) {
                ys << QString::number(point.y());
            }
            lines << line->name() + u'=' + ys.join(u',');
        }
        // The total line has all three papers (80, 9, 10), but a type's line has only the papers
        // on which that type had questions. The multiple-choice line therefore skips the paper of
        // the 12th, and case analysis and matching have only the paper of the 10th. The case line
        // carries 9 right of 15, not the 30 case points.
        QCOMPARE(lines, (QStringList{QStringLiteral("总分=80,9,10"), QStringLiteral("单项选择题=41,9,8"),
                                     QStringLiteral("多项选择题=20,2"), QStringLiteral("案例分析题=9"),
                                     QStringLiteral("配伍选择题=10")}));

        // Ninety days ending today; the 13th and 14th of March carry the two pages.
        window.showTab(2);
        QChart* daily = chartOf(window, QStringLiteral("dailyChart"));
        QVERIFY(daily != nullptr);
        // There is one bar per day for 90 days, with kNow's day last at index 89: index 87 is the
        // 13th (8 questions) and index 88 the 14th (10). Exam papers add nothing here; the paper
        // of the 14th would otherwise have raised that bar to 22.
        QList<qreal> expectedDays(90, 0);
        expectedDays[87] = 8;
        expectedDays[88] = 10;
        QCOMPARE(barValues(daily), expectedDays);

        // The bank sampled at each grading (2 and 2: one sample), nothing since.
        window.showTab(3);
        QChart* bank = chartOf(window, QStringLiteral("wrongBankChart"));
        QVERIFY(bank != nullptr);
        auto* steps = qobject_cast<QLineSeries*>(bank->series().value(0));
        QVERIFY(steps != nullptr);
        // The single sample is placed at the first grading, with x in milliseconds since the
        // epoch. The bank still holds 2 now, so no later point follows.
        QCOMPARE(steps->points(), (QList<QPointF>{QPointF(at("2026-03-13 09:00").toMSecsSinceEpoch(), 2)}));
    }

    // A bank with no history at all: each chart and the exam table must show its empty text in
    // place of its content.
    void emptyStatesSayWhatToDo() {
        TestProgramFolder folder(quorvex::testing::smallBankJson());
        ScriptedDialogs dialogs;
        Connection connection(quorvex::store::connectionStringFor(folder.path()));
        StatisticsWindow window(connection, dialogs, {}, nullptr, kNow);
        const QList<QPair<QString, QString>> parts{
            {QStringLiteral("chapterChartEmpty"), QStringLiteral("还没有答题记录，先去做一章练习吧")},
            {QStringLiteral("dailyChartEmpty"), QStringLiteral("还没有答题记录，先去做一章练习吧")},
            {QStringLiteral("examScoreChartEmpty"), QStringLiteral("还没有考试记录，去模拟考场考一次吧")},
            {QStringLiteral("examHistoryTableEmpty"), QStringLiteral("还没有考试记录，去模拟考场考一次吧")},
            {QStringLiteral("wrongBankChartEmpty"), kNoWrongBankText}};
        // Each of the five tabs is shown once before any label is checked.
        for (int tab = 0; tab < 5; ++tab) {
            window.showTab(tab);
        }
        for (const auto& [name, text] : parts) {
            QCOMPARE(labelText(window, name), text);
            QVERIFY2(showsEmptyState(window, name), qPrintable(name));
        }
        // With no handed-in papers there is nothing to export, so the CSV button stays disabled.
        auto* exportButton = window.findChild<QPushButton*>(QStringLiteral("exportCsvButton"));
        QVERIFY(exportButton != nullptr);
        QVERIFY(!exportButton->isEnabled());
    }

    // A page 120 days before kNow falls outside the 90-day window. The daily chart shows the
    // no-recent-practice text rather than the no-records text, while the chapter chart, which
    // covers the whole history, still has a bar.
    void practiceLongAgoSaysSoForTheLast90Days() {
        TestProgramFolder folder(quorvex::testing::smallBankJson());
        ScriptedDialogs dialogs;
        Connection connection(quorvex::store::connectionStringFor(folder.path()));
        recordStudyPage(connection,
                        {kNow.addDays(-120), chapterId(connection, kChapter1), kExerciseView, {{kA1, 2, 1}}});
        StatisticsWindow window(connection, dialogs, {}, nullptr, kNow);
        window.showTab(2);
        QVERIFY(showsEmptyState(window, QStringLiteral("dailyChartEmpty")));
        QCOMPARE(labelText(window, QStringLiteral("dailyChartEmpty")), kNoRecentPracticeText);
        QVERIFY(!showsEmptyState(window, QStringLiteral("chapterChartEmpty")));
    }

    void clickOnABarOpensThatChapter_data() {
        QTest::addColumn<int>("bar");  // from the bottom
        QTest::addColumn<QString>("chapter");
        // Bars count from the bottom, as in the chart test: bar 1 is chapter 2 on top, and bar 0
        // is chapter 1.
        QTest::newRow("top bar: the weakest") << 1 << kChapter2;
        QTest::newRow("bottom bar") << 0 << kChapter1;
    }
    void clickOnABarOpensThatChapter() {
        QFETCH(int, bar);
        QFETCH(QString, chapter);
        TestProgramFolder folder(quorvex::testing::smallBankJson());
        recordKnownHistory(folder.path());
        ScriptedDialogs dialogs;
        Connection connection(quorvex::store::connectionStringFor(folder.path()));
        QList<qint64> opened;
        // The opener only records each chapter id it is called with, so the test can check that it
        // ran once, with the clicked chapter.
        StatisticsWindow window(
            connection, dialogs, [&opened](qint64 id) { opened << id; }, nullptr, kNow);
        // The window is shown first so that its closing after the click can be seen in isVisible.
        window.show();
        QChart* chart = chartOf(window, QStringLiteral("chapterChart"));
        QVERIFY(chart != nullptr);
        const auto sets = chart->findChildren<QBarSet*>();
        QCOMPARE(sets.size(), 1);
        // Emitting the bar set's clicked signal with a bar index takes the same path as a mouse
        // click on that bar.
        Q_EMIT sets.first()->clicked(bar);
        QCOMPARE(opened, QList<qint64>{chapterId(connection, chapter)});
        // After the chapter is opened, the window closes with an accepted result.
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Accepted));
    }

    void examTableSortsByNumbers() {
        TestProgramFolder folder(quorvex::testing::smallBankJson());
        recordKnownHistory(folder.path());
        ScriptedDialogs dialogs;
        Connection connection(quorvex::store::connectionStringFor(folder.path()));
        StatisticsWindow window(connection, dialogs, {}, nullptr, kNow);
        // The exam table is on the fifth tab.
        window.showTab(4);
        auto* table = window.findChild<QTableView*>(QStringLiteral("examHistoryTable"));
        QVERIFY(table != nullptr);
        // Column 6 holds each paper's total, written as score / questions.
        QCOMPARE(table->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("总分"));
        // The latest first as it opens.
        QCOMPARE(columnTexts(table, 0),
                 (QStringList{"2026-03-14 18:00", "2026-03-12 18:00", "2026-03-10 18:00"}));
        // How each paper was drawn, the papers recorded without a way as drawn at random.
        QCOMPARE(table->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("组卷方式"));
        // The first and third papers were recorded without an aim and read as random; only the
        // paper of the 12th carries its own aim.
        QCOMPARE(columnTexts(table, 7), (QStringList{"随机组卷", "错题组卷", "随机组卷"}));
        // The case points of the paper sat under the real exam's case rules, a dash for the others.
        QCOMPARE(table->model()->headerData(8, Qt::Horizontal).toString(), QStringLiteral("案例选项得分"));
        QCOMPARE(columnTexts(table, 8), (QStringList{"—", "—", "30 / 40"}));
        // The sort compares numbers. As plain text the order would be 10 / 12, 80 / 105, 9 / 10.
        table->sortByColumn(6, Qt::AscendingOrder);
        QCOMPARE(columnTexts(table, 6), (QStringList{"9 / 10", "10 / 12", "80 / 105"}));
        table->sortByColumn(1, Qt::DescendingOrder);
        // Minutes used, largest first: 90, 40, 30.
        QCOMPARE(columnTexts(table, 1), (QStringList{"90", "40", "30"}));
        // A type that was not on a paper shows a dash and sorts below every score.
        table->sortByColumn(3, Qt::AscendingOrder);
        // The paper of the 12th had no multiple-choice questions, so its dash comes first in
        // ascending order, followed by 2 before 20.
        QCOMPARE(columnTexts(table, 3), (QStringList{"—", "2 / 2", "20 / 30"}));
    }

    // Left papers are told under the exam table, apart from its rows; without any the line is hidden.
    void examPageTellsLeftPapersApart_data() {
        QTest::addColumn<bool>("withHistory");
        QTest::addColumn<QString>("line");  // empty: hidden
        QTest::addColumn<int>("rows");
        QTest::newRow("three handed in, two left")
            << true << QStringLiteral("另有 2 次考试未交卷即退出（不计入成绩）") << 3;
        QTest::newRow("none") << false << QString() << 0;
    }
    void examPageTellsLeftPapersApart() {
        QFETCH(bool, withHistory);
        QFETCH(QString, line);
        QFETCH(int, rows);
        TestProgramFolder folder(quorvex::testing::smallBankJson());
        if (withHistory) {
            recordKnownHistory(folder.path());
        }
        ScriptedDialogs dialogs;
        Connection connection(quorvex::store::connectionStringFor(folder.path()));
        StatisticsWindow window(connection, dialogs, {}, nullptr, kNow);
        window.show();
        // The window must be on screen because a label's visibility also depends on every ancestor
        // being shown.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.showTab(4);
        auto* table = window.findChild<QTableView*>(QStringLiteral("examHistoryTable"));
        QVERIFY(table != nullptr);
        // Only handed-in papers become rows: three with the known history and none without it. The
        // two left papers never appear as rows.
        QCOMPARE(table->model()->rowCount(), rows);
        auto* label = window.findChild<QLabel*>(QStringLiteral("examLeftLine"));
        QVERIFY(label != nullptr);
        // A tab's page is shown by the event loop once built.
        QTRY_VERIFY_WITH_TIMEOUT(label->parentWidget()->isVisible(), 5000);
        // isVisible is true only when the label and all its ancestors are shown, which is why the
        // test first waits for the parent. The label itself is hidden when no paper was left.
        QCOMPARE(label->isVisible(), !line.isEmpty());
        if (!line.isEmpty()) {
            QCOMPARE(label->text(), line);
        }
    }

    // Each row scripts the answer of the save dialog, then names the file expected on disk and the
    // start of the message that should follow.
    void exportWritesTheCsv_data() {
        QTest::addColumn<QString>("fileName");  // in a temporary folder; empty: the dialog is cancelled
        QTest::addColumn<QString>("writtenAs");
        QTest::addColumn<QString>("message");  // the start of the message shown
        QTest::newRow("named .csv") << "考试记录.csv"
                                    << "考试记录.csv"
                                    << "考试记录已导出到：";
        // A name without a suffix is saved with .csv added.
        QTest::newRow("no suffix gets .csv") << "scores"
                                             << "scores.csv"
                                             << "考试记录已导出到：";
        // A null file name makes the scripted dialog act as cancelled, so there is no message and
        // no file.
        QTest::newRow("cancelled") << QString() << QString() << QString();
        // The subfolder does not exist inside the temporary folder, so the write fails and only
        // the failure message is shown.
        QTest::newRow("folder missing") << "missing/scores.csv" << QString() << "导出失败：";
    }
    void exportWritesTheCsv() {
        QFETCH(QString, fileName);
        QFETCH(QString, writtenAs);
        QFETCH(QString, message);
        TestProgramFolder folder(quorvex::testing::smallBankJson());
        recordKnownHistory(folder.path());
        QTemporaryDir target;
        ScriptedDialogs dialogs;
        // The scripted dialogs answer the save-file request from this queue. Full paths point into
        // the temporary folder, so the written files can be listed afterwards.
        dialogs.fileNames.enqueue(fileName.isEmpty() ? QString() : target.filePath(fileName));
        Connection connection(quorvex::store::connectionStringFor(folder.path()));
        StatisticsWindow window(connection, dialogs, {}, nullptr, kNow);
        window.showTab(4);
        auto* exportButton = window.findChild<QPushButton*>(QStringLiteral("exportCsvButton"));
        QVERIFY(exportButton != nullptr);
        QCOMPARE(exportButton->text(), QStringLiteral("导出 CSV…"));
        exportButton->click();

        // The save dialog is always the first entry. A second entry, the success or failure
        // message, appears only when the dialog was not cancelled.
        QCOMPARE(dialogs.entries.size(), message.isEmpty() ? 1 : 2);
        QCOMPARE(dialogs.entries.first().kind, ScriptedDialogs::Kind::SaveFile);
        if (!message.isEmpty()) {
            QVERIFY2(dialogs.entries.last().text.startsWith(message),
                     qPrintable(dialogs.entries.last().text));
        }
        QDir dir(target.path());
        // Listing the temporary folder also shows that no other file was written, and that no file
        // at all exists after a cancel or a failure.
        const QStringList written = dir.entryList(QDir::Files);
        if (writtenAs.isEmpty()) {
            QVERIFY(written.isEmpty());
            return;
        }
        QCOMPARE(written, QStringList{writtenAs});
        QFile file(dir.filePath(writtenAs));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file begins with the same three leading bytes the CSV writer emits, and it matches
        // examHistoryCsv on the window's own snapshot byte for byte.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(bytes, examHistoryCsv(window.snapshot().exams));
        // There are four line ends: the header and the three handed-in papers. The left papers add
        // no rows.
        QCOMPARE(bytes.count("\r\n"), 4);
    }

    void toolbarButtonOpensTheWindowAndAChapterFromIt() {
        TestProgramFolder folder(quorvex::testing::smallBankJson());
        recordKnownHistory(folder.path());
        {
            // Start in the favourites view: the chapter must still open in the exercise view.
            Connection connection(quorvex::store::connectionStringFor(folder.path()));
            // Runs inside its own block, so this connection goes out of scope before the main
            // window opens the folder.
            connection.execute(QStringLiteral("update question set scbt='1'"));
        }
        ScriptedDialogs dialogs;
        MainWindow window(folder.path(), dialogs);
        QStringList shown;
        int clickBar = -1;
        // The modal runner replaces running each dialog. It logs the dialog's object name and
        // title and, once clickBar is set, picks a chapter inside the statistics window; it then
        // returns the dialog's result.
        window.setModalRunner([&](QDialog& dialog) {
            shown << dialog.objectName() + u'|' + dialog.windowTitle();
            // openChapterAt counts from the weakest chapter, so index 0 is chapter 2. A bar index
            // counts from the bottom, where 0 is chapter 1.
            if (auto* statistics = qobject_cast<StatisticsWindow*>(&dialog); statistics && clickBar >= 0) {
                statistics->openChapterAt(clickBar);
            }
            return dialog.result();
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The test waits up to 20 s until the first page is ready and no page build is running
        // before it touches the toolbar.
        QTRY_VERIFY_WITH_TIMEOUT(window.state().pageReady == 1 && !window.isBuildingPage(), 20000);

        auto* toolBar = window.findChild<QWidget*>(QStringLiteral("toolBar"));
        QVERIFY(toolBar != nullptr);
        // The toolbar, with the statistics button added, must still fit a window 1024 pixels wide;
        // on failure the message gives the actual width.
        QVERIFY2(toolBar->minimumSizeHint().width() <= 1024,
                 qPrintable(QString::number(toolBar->minimumSizeHint().width())));
        auto* button = window.findChild<QAbstractButton*>(QStringLiteral("statisticsButton"));
        QVERIFY(button != nullptr);
        QCOMPARE(button->text(), QStringLiteral("学习统计"));
        button->click();
        // With clickBar still -1 the runner only logs, and exactly one dialog, the statistics
        // window, was run.
        QCOMPARE(shown, QStringList{QStringLiteral("statisticsWindow|学习统计")});

        // Switching to favourites first checks that opening a chapter from the statistics window
        // leaves that view for the exercise view.
        window.showFavouritesView();
        QTRY_VERIFY_WITH_TIMEOUT(window.state().pageReady == 1 && !window.isBuildingPage(), 20000);
        QCOMPARE(quorvex::study::viewForCaption(window.viewCaption()), quorvex::study::StudyView::Favourites);
        clickBar = 0;  // the weakest: chapter 2
        button->click();
        QTRY_VERIFY_WITH_TIMEOUT(window.state().pageReady == 1 && !window.isBuildingPage(), 20000);
        Connection connection(quorvex::store::connectionStringFor(folder.path()));
        // Once the page has been rebuilt, the tree id, the view and the tree's current item must
        // all point at chapter 2.
        QCOMPARE(window.state().currentTreeId, QString::number(chapterId(connection, kChapter2)));
        QCOMPARE(quorvex::study::viewForCaption(window.viewCaption()), quorvex::study::StudyView::Exercise);
        QCOMPARE(window.chapterTree()->currentItem()->text(0), kChapter2);
    }
};

QTEST_MAIN(TestStatisticsWindow)
#include "test_statistics_window.moc"

// What grading a chapter page in the main window adds to the study history: the page with its lines
// per type and its answers in the answer log at the hand-in, and the wrong-question bank's size after the
// keep-or-clear question.

#include <QAbstractButton>
#include <QDialog>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "mainwindow/main_window.h"
#include "mainwindow/main_window_texts.h"
#include "practice/page_grader.h"
#include "practice/result_report.h"
#include "practice/result_window.h"
#include "scripted_dialogs.h"
#include "stats/history_schema.h"
#include "stats/statistics_window.h"
#include "store/connection.h"
#include "store/query.h"
#include "study/page_view.h"
#include "test_program_folder.h"

using quorvex::UserDialogs;
using quorvex::mainwindow::MainWindow;
using quorvex::practice::ResultReport;
using quorvex::store::Connection;
using quorvex::store::Query;
using quorvex::testing::ScriptedDialogs;
using quorvex::testing::TestProgramFolder;

namespace {

// Opens a fresh connection on each call and returns each row as its fields joined by "|", in the
// query's column order; no rows gives an empty list.
QStringList rows(const QString& databaseFolder, const QString& sql) {
    Connection connection(quorvex::store::connectionStringFor(databaseFolder));
    quorvex::stats::ensureHistoryTables(connection);
    Query query(connection);
    query.setSql(sql);
    query.open();
    QStringList out;
    for (query.first(); !query.eof(); query.next()) {
        QStringList fields;
        for (const QString& name : query.fieldNames()) {
            fields << query.text(name);
        }
        out << fields.join(u'|');
    }
    return out;
}

}  // namespace

class TestGradingHistory : public QObject {
    Q_OBJECT

  public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

  private Q_SLOTS:
    void initTestCase() { QApplication::setApplicationName(quorvex::mainwindow::kApplicationTitle); }

    void gradingIsRecorded_data() {
        QTest::addColumn<int>("keepAnswer");  // UserDialogs::Answer to "您是否把这次的错题放到错题题库中？"
        QTest::addColumn<QStringList>("bankSamples");
        // Keeping leaves one wrong-bank sample of size 1, taken at hand-in; clearing adds a second
        // sample of size 0 after the question.
        QTest::newRow("wrong questions kept") << int(UserDialogs::Answer::Yes) << QStringList{"1"};
        QTest::newRow("wrong questions cleared") << int(UserDialogs::Answer::No) << QStringList{"1", "0"};
    }
    void gradingIsRecorded() {
        QFETCH(int, keepAnswer);
        QFETCH(QStringList, bankSamples);

        TestProgramFolder folder(quorvex::testing::smallBankJson());
        ScriptedDialogs dialogs;
        // Built directly rather than through a helper, so the test waits below for a chosen
        // chapter, a ready page and no build in progress.
        MainWindow window(folder.path(), dialogs);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY_WITH_TIMEOUT(!window.state().currentTreeId.isEmpty() && window.state().pageReady == 1 &&
                                     !window.isBuildingPage(),
                                 20000);
        const QString chapter = window.state().currentTreeId;
        QCOMPARE(rows(folder.path(), QStringLiteral("select nodename from tree where id=") + chapter),
                 QStringList{QStringLiteral("第一章 职业性有害因素")});

        // The chapter's two single answers (first right, second wrong) and its multiple answer (right).
        const QStringList questions =
            rows(folder.path(), QStringLiteral("select q.id, q.answer from question q join readtext r on "
                                               "q.readtextid=r.id where r.treeid=%1 order by r.qtypeid, q.id")
                                    .arg(chapter));
        // Ordered by type, then id: the two single choices first, then the multiple choice.
        QCOMPARE(questions.size(), 3);
        QStringList clicks;
        for (int i = 0; i < questions.size(); ++i) {
            const QStringList parts = questions.at(i).split(u'|');
            // The second question gets A in place of its stored answer, which the expected counts
            // below treat as wrong; the others click every letter of their stored answer, so a
            // multiple answer such as AB clicks two boxes.
            const QString letters = i == 1 ? QStringLiteral("A") : parts.at(1);
            for (const QChar letter : letters) {
                clicks << QStringLiteral(
                              "document.querySelector('input[name=\"%1\"][value=\"%2\"]').click();")
                              .arg(parts.at(0))
                              .arg(letter);
            }
        }
        window.pageView()->runScript(clicks.join(QString()));

        ResultReport& report = window.pageGrader()->report();
        // Spy attached before the hand-in so the sheet signal cannot be missed; the report opens
        // at once but its sheet is built later.
        QSignalSpy built(&report, &ResultReport::sheetBuilt);
        auto* handIn = window.findChild<QAbstractButton*>(QStringLiteral("handInButton"));
        QVERIFY(handIn != nullptr);
        QCOMPARE(handIn->text(), QStringLiteral("提交试卷"));
        handIn->click();
        QVERIFY(report.isOpen());
        QVERIFY(built.wait(20000));

        // Only the stored time's length, 19 characters, is checked, because its value depends on
        // the clock of the run.
        QCOMPARE(
            rows(folder.path(), QStringLiteral("select chapter_id, chapter_name, view, questions, correct, "
                                               "length(graded_at) from history_page")),
            QStringList{chapter + QStringLiteral("|第一章 职业性有害因素|exercise|3|2|19")});
        // One line per question type in page order: the single choices give 2 questions with 1
        // right, the multiple choice 1 question with 1 right.
        QCOMPARE(rows(folder.path(), QStringLiteral("select title, questions, correct from history_page_type "
                                                    "order by rowid")),
                 (QStringList{QStringLiteral("A1型题：单句型最佳选择题|2|1"),
                              QStringLiteral("X型题：多项选择题|1|1")}));
        QCOMPARE(rows(folder.path(), QStringLiteral("select size from history_wrong_bank order by id")),
                 QStringList{"1"});
        // Each graded question in the answer log, in page order, at the page's time.
        QStringList logged;
        for (int i = 0; i < questions.size(); ++i) {
            logged << questions.at(i).section(u'|', 0, 0) +
                          (i == 1 ? QStringLiteral("|0") : QStringLiteral("|1")) +
                          QStringLiteral("|chapter|1");
        }
        // history_page holds exactly one row, so this join yields each log row once, and the last
        // column is 1 when the answer time equals the grading time.
        QCOMPARE(
            rows(folder.path(), QStringLiteral("select l.question_id, l.correct, l.source, "
                                               "l.answered_at=p.graded_at from answer_log l, history_page p "
                                               "order by l.id")),
            logged);

        // The result window opens the statistics over itself; they already hold this grading.
        QStringList shown;
        // The runner records the dialog instead of running it modally and returns Rejected, so the
        // test never blocks.
        window.setModalRunner([&shown](QDialog& dialog) {
            auto* statistics = qobject_cast<quorvex::stats::StatisticsWindow*>(&dialog);
            shown << dialog.objectName() + u'|' + dialog.parentWidget()->objectName() + u'|' +
                         QString::number(statistics ? statistics->snapshot().overview.questionsAnswered : -1);
            return int(QDialog::Rejected);
        });
        auto* statisticsButton =
            report.resultWindow()->findChild<QAbstractButton*>(QStringLiteral("resultStatisticsButton"));
        QVERIFY(statisticsButton != nullptr);
        QCOMPARE(statisticsButton->text(), QStringLiteral("学习统计"));
        // In the strip beside the close button, also once the window has grown to its sheet.
        QCOMPARE(statisticsButton->y(), report.resultWindow()->closeButton()->y());
        QVERIFY(statisticsButton->geometry().right() < report.resultWindow()->closeButton()->x());
        statisticsButton->click();
        // The statistics open as a child of the result window and already count the 3 answered
        // questions.
        QCOMPARE(shown, QStringList{QStringLiteral("statisticsWindow|resultWindow|3")});
        QVERIFY(report.isOpen());

        QSignalSpy finished(&report, &ResultReport::finished);
        dialogs.answers.enqueue(static_cast<UserDialogs::Answer>(keepAnswer));
        report.resultWindow()->closeButton()->click();
        // finished fires once the keep-or-clear answer has been taken and the report has closed.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
        QCOMPARE(rows(folder.path(), QStringLiteral("select size from history_wrong_bank order by id")),
                 bankSamples);
        // Either answer leaves exactly one graded page in the history.
        QCOMPARE(rows(folder.path(), QStringLiteral("select count(*) from history_page")), QStringList{"1"});
    }
};

QTEST_MAIN(TestGradingHistory)
#include "test_grading_history.moc"

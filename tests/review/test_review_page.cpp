// 每日复习 through the real main window on a real bank in the real page view: the count on the button, the
// page of due questions graded like a chapter page (the answer log as "review", the history per chapter),
// mastered wrong questions leaving the wrong-question bank unless turned off in the settings, the settings
// refusing a retention out of range, the empty plan's words and the forecast in 学习统计.

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "bank_rows.h"
#include "mainwindow/main_window.h"
#include "mainwindow/main_window_texts.h"
#include "mode_bank.h"
#include "practice/page_grader.h"
#include "practice/result_report.h"
#include "practice/result_window.h"
#include "review/daily_review.h"
#include "review/daily_review_entry.h"
#include "review/review_scheduler.h"
#include "review/review_settings_dialog.h"
#include "scripted_dialogs.h"
#include "stats/answer_log.h"
#include "stats/history_schema.h"
#include "study/page_view.h"
#include "test_program_folder.h"

using quorvex::UserDialogs;
using quorvex::mainwindow::MainWindow;
using quorvex::practice::ResultReport;
using namespace quorvex::testing;

namespace {

constexpr int kTimeoutMs = 20000;

struct Session {
    Session() : folder(modeBankJson()) {}

    // Answers in the log `daysAgo` days back, as gradings write them.
    void answered(int daysAgo, const QVector<quorvex::stats::AnsweredQuestion>& answers,
                  const QString& source = quorvex::stats::kChapterSource) {
        quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder.path()));
        quorvex::stats::ensureHistoryTables(connection);
        quorvex::stats::appendAnswerLog(
            connection, answers, QDateTime(QDate::currentDate().addDays(-daysAgo), QTime(9, 0)), source);
        connection.close();
    }

    MainWindow& show() {
        window = std::make_unique<MainWindow>(folder.path(), dialogs);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowExposed(window.get())) {
            qWarning("main window not exposed");
        }
        if (!QTest::qWaitFor(
                [this] {
                    return window->state().currentTreeId == QLatin1String("3") &&
                           window->state().pageReady == 1 && !window->isPageBusy();
                },
                kTimeoutMs)) {
            qWarning("the first chapter did not open");
        }
        return *window;
    }

    QAbstractButton* button(const char* objectName, const QString& text) {
        auto* found = window->findChild<QAbstractButton*>(QString::fromLatin1(objectName));
        if (found == nullptr || found->text() != text) {
            qWarning("%s says %s", objectName, found ? qPrintable(found->text()) : "nothing");
            return nullptr;
        }
        return found;
    }

    // Clicks the 每日复习 button (checked by its caption) and waits for the page.
    bool openReview(const QString& caption) {
        QAbstractButton* review = button("dailyReviewButton", caption);
        if (review == nullptr) {
            return false;
        }
        review->click();
        return QTest::qWaitFor(
            [this] {
                return window->state().chosenPage.has_value() && window->state().pageReady == 1 &&
                       !window->isPageBusy();
            },
            kTimeoutMs);
    }

    QVariant page(const QString& script) { return window->pageView()->runScript(script); }
    QString bodyText() { return page(QStringLiteral("document.body.innerText")).toString(); }
    // The questions in the order the page shows them.
    QString questionsOnPage() {
        return page(QStringLiteral("Array.from(document.querySelectorAll('[id^=\"fan\"]')).map(function(e){"
                                   "return e.id.substring(3);}).join(',')"))
            .toString();
    }
    bool clickOption(int question, QChar letter) {
        return page(QStringLiteral(
                        "(function(){var e=document.querySelector('input[name=\"%1\"][value=\"%2\"]');"
                        "if(!e)return false;e.click();return true;})()")
                        .arg(question)
                        .arg(letter))
            .toBool();
    }
    bool chooseInList(int question, QChar letter) {
        return page(QStringLiteral("(function(){var s=document.getElementById('a%1');if(!s)return false;"
                                   "s.value='%2';return true;})()")
                        .arg(question)
                        .arg(letter))
            .toBool();
    }
    // Hands the page in and waits for the score sheet; the result window's page text.
    QString handIn() {
        ResultReport& report = window->pageGrader()->report();
        QSignalSpy built(&report, &ResultReport::sheetBuilt);
        QAbstractButton* handInButton = button("handInButton", QStringLiteral("提交试卷"));
        if (handInButton == nullptr) {
            return QStringLiteral("no hand-in button");
        }
        handInButton->click();
        if (!QTest::qWaitFor([&] { return built.count() == 1; }, kTimeoutMs)) {
            return QStringLiteral("no score sheet");
        }
        return report.resultWindow()
            ->pageView()
            ->runScript(QStringLiteral("document.body.innerText"))
            .toString();
    }
    void closeReport(UserDialogs::Answer keepWrong) {
        ResultReport& report = window->pageGrader()->report();
        dialogs.answers.enqueue(keepWrong);
        QSignalSpy finished(&report, &ResultReport::finished);
        report.resultWindow()->closeButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!window->isPageBusy(), kTimeoutMs);
    }
    QStringList rows(const QString& sql) { return rowsOf(folder.databasePath(), sql); }

    TestProgramFolder folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;
};

// 102 sits in the wrong-question bank, wrong five days ago and right on a review three days ago: right on
// today's review it is mastered. 201 (chapter 4) is the most overdue; the case 131/132 comes whole for 131.
void seedDueQuestions(Session& session) {
    session.answered(10, {{201, true}});
    session.answered(5, {{102, false}});
    session.answered(3, {{101, false}});
    session.answered(3, {{102, true}}, quorvex::stats::kReviewSource);
    session.answered(2, {{131, false}});
    session.answered(0, {{111, true}});
    executeOn(session.folder.databasePath(),
              {QStringLiteral("update question set ct='1' where id in (101, 102)")});
}

}  // namespace

class TestReviewPage : public QObject {
    Q_OBJECT

  public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

  private Q_SLOTS:
    void initTestCase() { QApplication::setApplicationName(quorvex::mainwindow::kApplicationTitle); }

    void reviewPageIsGradedLikeAChapterPage() {
        Session session;
        seedDueQuestions(session);
        MainWindow& window = session.show();
        // The tree's first node counts too; the chapters keep their node indexes.
        QCOMPARE(window.chapterTree()->topLevelItem(0)->text(0), QStringLiteral("每日复习 (4)"));
        QCOMPARE(window.nodeAt(2)->text(0), QStringLiteral("第一章"));

        QVERIFY(session.openReview(QStringLiteral("每日复习 (4)")));
        QVERIFY2(session.bodyText().contains(QStringLiteral("今天到期 4 题，本页 5 题")),
                 qPrintable(session.bodyText()));
        // The page follows the plan: the most overdue first, the case whole.
        quorvex::review::ReviewPlan plan;
        {
            quorvex::store::Connection connection(quorvex::store::connectionStringFor(session.folder.path()));
            plan = quorvex::review::readReviewPlan(connection, {}, QDate::currentDate());
        }
        QStringList planned;
        for (const quorvex::ChosenGroup& group : plan.groups) {
            for (qint64 id : group.questionIds) {
                planned << QString::number(id);
            }
        }
        QCOMPARE(session.questionsOnPage(), planned.join(u','));
        QCOMPARE(planned.first(), QStringLiteral("201"));
        QCOMPARE(QSet<QString>(planned.cbegin(), planned.cend()),
                 (QSet<QString>{"101", "102", "131", "132", "201"}));

        QVERIFY(session.clickOption(201, u'A'));
        QVERIFY(session.clickOption(101, u'C'));  // wrong: B
        QVERIFY(session.clickOption(102, u'C'));
        QVERIFY(session.clickOption(131, u'A'));  // 132 left unanswered
        const QString sheet = session.handIn();
        const QString label = window.state().questionLabels.value(102);
        QVERIFY(!label.isEmpty());
        QVERIFY2(sheet.contains(QStringLiteral("已掌握并移出错题库：第%1题").arg(label)), qPrintable(sheet));

        // 132, left blank, was not answered: no row, so it stays due.
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        QCOMPARE(session.rows(
                     QStringLiteral("select question_id, correct from answer_log where source='review' and "
                                    "answered_at >= '%1' order by question_id")
                         .arg(today)),
                 (QStringList{"101|0", "102|1", "131|1", "201|1"}));
        // Each answer counts towards its own chapter, chapter 4's first as its question came first.
        QCOMPARE(session.rows(QStringLiteral(
                     "select chapter_id, view, questions, correct from history_page order by id")),
                 (QStringList{"4|review|1|1", "3|review|4|2"}));
        QCOMPARE(session.rows(
                     QStringLiteral("select id, ct, ct1 from question where ct='1' or ct1='1' order by id")),
                 (QStringList{"101|1|1", "132|1|1"}));

        // The keep-or-drop question stays: keeping them leaves the bank as it is.
        session.closeReport(UserDialogs::Answer::Yes);
        QCOMPARE(session.dialogs.texts().last(), QStringLiteral("您是否把这次的错题放到错题题库中？"));
        QCOMPARE(session.rows(QStringLiteral("select id from question where ct='1' order by id")),
                 (QStringList{"101", "132"}));
        // Answering again brings the same questions back, not a new plan.
        QAbstractButton* again = session.button("answerAgainButton", QStringLiteral("重新答题"));
        QVERIFY(again != nullptr);
        session.dialogs.answers.enqueue(UserDialogs::Answer::Ok);
        again->click();
        QTRY_VERIFY_WITH_TIMEOUT(
            !window.isPageBusy() && window.state().pageReady == 1 &&
                session.page(QStringLiteral("document.querySelectorAll('input:checked').length")).toInt() ==
                    0,
            kTimeoutMs);
        QCOMPARE(session.questionsOnPage(), planned.join(u','));

        // Everything due was answered today.
        QTRY_VERIFY_WITH_TIMEOUT(session.button("dailyReviewButton", QStringLiteral("每日复习")) != nullptr,
                                 kTimeoutMs);

        // 学习统计 draws what falls due in the coming days.
        QString summary;
        window.setModalRunner([&summary](QDialog& dialog) {
            auto* tabs = dialog.findChild<QTabWidget*>(QStringLiteral("statisticsTabs"));
            for (int i = 0; tabs != nullptr && i < tabs->count(); ++i) {
                if (tabs->tabText(i) == QStringLiteral("复习预测")) {
                    tabs->setCurrentIndex(i);
                }
            }
            if (auto* summaryLabel = dialog.findChild<QLabel*>(QStringLiteral("forecastSummary"))) {
                summary = summaryLabel->text();
            }
            return int(QDialog::Rejected);
        });
        window.openStatistics();
        // 132 came with its case and was left blank: not one of the questions answered.
        QVERIFY2(summary.startsWith(QStringLiteral("已答过 5 题")), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("今天到期 0 题")), qPrintable(summary));
    }

    // Mastery turned off in the settings (after a retention out of range was refused): the wrong question
    // answered right stays in the bank and the sheet says nothing of it.
    void masteryTurnedOffKeepsTheWrongBank() {
        Session session;
        seedDueQuestions(session);
        MainWindow& window = session.show();
        QStringList shown;
        window.setModalRunner([&](QDialog& dialog) {
            auto* retention = dialog.findChild<QSpinBox*>(QStringLiteral("reviewRetentionBox"));
            auto* mastery = dialog.findChild<QCheckBox*>(QStringLiteral("reviewMasteryBox"));
            auto* ok = dialog.findChild<QAbstractButton*>(QStringLiteral("reviewSettingsOkButton"));
            if (retention == nullptr || mastery == nullptr || ok == nullptr ||
                ok->text() != QStringLiteral("确定")) {
                return int(QDialog::Rejected);
            }
            shown << QString::number(retention->value()) << (mastery->isChecked() ? "on" : "off");
            retention->setValue(98);
            ok->click();
            shown << (dialog.result() == QDialog::Accepted ? "accepted" : "kept open");
            retention->setValue(95);
            mastery->setChecked(false);
            ok->click();
            return dialog.result();
        });
        QAction* settings = window.dailyReview()->settingsAction();
        QCOMPARE(settings->objectName(), QStringLiteral("reviewSettingsAction"));
        settings->trigger();
        QCOMPARE(shown, (QStringList{"90", "on", "kept open"}));
        QCOMPARE(session.dialogs.texts(),
                 QStringList{quorvex::review::ReviewScheduler::retentionRefusal(0.98)});
        QCOMPARE(
            session.rows(QStringLiteral("select name, value from program_option where name like 'review%' "
                                        "order by name")),
            (QStringList{"review_daily_limit|50", "review_mastery|0", "review_retention|0.95"}));

        QVERIFY(session.openReview(QStringLiteral("每日复习 (4)")));
        QVERIFY(session.clickOption(102, u'C'));
        const QString sheet = session.handIn();
        QVERIFY2(!sheet.contains(QStringLiteral("已掌握")), qPrintable(sheet));
        QVERIFY(
            session.rows(QStringLiteral("select id from question where ct='1' order by id")).contains("102"));
        session.closeReport(UserDialogs::Answer::Yes);
    }

    // 即时判题 works on the review page too: a single choice judged as it is chosen goes to the answer log as
    // a review answer and to its chapter's history.
    void judgedOnTheReviewPage() {
        Session session;
        seedDueQuestions(session);
        MainWindow& window = session.show();
        QAbstractButton* judge = session.button("judgeModeButton", QStringLiteral("即时判题"));
        QVERIFY(judge != nullptr);
        judge->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window.isPageBusy() && window.state().pageReady == 1, kTimeoutMs);
        QVERIFY(session.openReview(QStringLiteral("每日复习 (4)")));
        QTRY_COMPARE_WITH_TIMEOUT(session.page(QStringLiteral("document.body.className")).toString(),
                                  QStringLiteral("qvJudge"), kTimeoutMs);
        QVERIFY(session.clickOption(201, u'A'));
        QTRY_COMPARE_WITH_TIMEOUT(
            session
                .page(QStringLiteral(
                    "(function(){var e=document.getElementById('pd201');return e?e.textContent:'-';})()"))
                .toString(),
            QStringLiteral("回答正确"), kTimeoutMs);
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        QCOMPARE(
            session.rows(QStringLiteral(
                             "select question_id, correct, source from answer_log where answered_at >= '%1' "
                             "and question_id=201")
                             .arg(today)),
            QStringList{"201|1|review"});
        QCOMPARE(
            session.rows(QStringLiteral("select chapter_id, view, questions, correct from history_page")),
            QStringList{"4|review|1|1"});
    }

    // With nothing answered the page says so; with answers not yet due it names the day the first falls due.
    void emptyPlanSaysWhatComesNext() {
        Session session;
        MainWindow& window = session.show();
        QTreeWidgetItem* node = window.chapterTree()->topLevelItem(0);
        QCOMPARE(node->text(0), QStringLiteral("每日复习"));
        window.openChapter(node);
        QTRY_VERIFY_WITH_TIMEOUT(
            window.state().chosenPage.has_value() && window.state().pageReady == 1 && !window.isPageBusy(),
            kTimeoutMs);
        QVERIFY2(session.bodyText().contains(QStringLiteral("还没有答过题")), qPrintable(session.bodyText()));
        QCOMPARE(session.questionsOnPage(), QString());

        session.answered(0, {{111, true}});
        window.openChapter(window.chapterTree()->topLevelItem(0));
        QTRY_VERIFY_WITH_TIMEOUT(session.bodyText().contains(QStringLiteral("下一道题将于")), kTimeoutMs);
        quorvex::review::ReviewPlan plan;
        {
            quorvex::store::Connection connection(quorvex::store::connectionStringFor(session.folder.path()));
            plan = quorvex::review::readReviewPlan(connection, {}, QDate::currentDate());
        }
        QVERIFY(plan.nextDue && *plan.nextDue > QDate::currentDate());
        QVERIFY2(session.bodyText().contains(quorvex::review::emptyPlanText(plan)),
                 qPrintable(session.bodyText()));
    }
};

QTEST_MAIN(TestReviewPage)
#include "test_review_page.moc"

// The practice modes on the main window's page, on a real bank in the real page view: 即时判题 judging a
// single choice when it is chosen and a multiple choice by its 确认 button, the page graded afterwards;
// 背题 showing every answer and recording nothing; the mode kept across a restart.

#include <QAbstractButton>
#include <QSignalSpy>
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
#include "practicemode/practice_modes.h"
#include "progress/progress_column.h"
#include "scripted_dialogs.h"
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

    MainWindow& show() {
        window = std::make_unique<MainWindow>(folder.path(), dialogs);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowExposed(window.get())) {
            qWarning("main window not exposed");
        }
        waitForPage();
        return *window;
    }

    // Waits until chapter 3's page is complete and nothing on it is still to run.
    void waitForPage() {
        QTRY_VERIFY_WITH_TIMEOUT(window->state().currentTreeId == QLatin1String("3") &&
                                     window->state().pageReady == 1 && !window->isBuildingPage() &&
                                     !window->isPageBusy(),
                                 kTimeoutMs);
    }

    QAbstractButton* button(const char* objectName, const QString& text) {
        auto* found = window->findChild<QAbstractButton*>(QString::fromLatin1(objectName));
        if (found == nullptr) {
            qWarning("no button %s", objectName);
            return nullptr;
        }
        if (found->text() != text) {
            qWarning("%s says %s", objectName, qPrintable(found->text()));
            return nullptr;
        }
        return found;
    }

    // Chooses a mode on the switch and waits for the page built afresh in it (its body's class).
    void chooseMode(const char* objectName, const QString& text, const QString& bodyClass) {
        QAbstractButton* segment = button(objectName, text);
        QVERIFY(segment != nullptr);
        segment->click();
        QVERIFY(segment->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(
            bodyClasses() == bodyClass && !window->isPageBusy() && window->state().pageReady == 1,
            kTimeoutMs);
    }

    QVariant page(const QString& script) { return window->pageView()->runScript(script); }
    QString bodyClasses() { return page(QStringLiteral("document.body.className")).toString(); }
    QString text(const QString& id) {
        return page(QStringLiteral(
                        "(function(){var e=document.getElementById('%1');return e?e.textContent:'-';})()")
                        .arg(id))
            .toString();
    }
    // Clicks an option of a question as a user does; returns false when it is not there.
    bool clickOption(int question, QChar letter) {
        return page(QStringLiteral(
                        "(function(){var e=document.querySelector('input[name=\"%1\"][value=\"%2\"]');"
                        "if(!e)return false;e.click();return true;})()")
                        .arg(question)
                        .arg(letter))
            .toBool();
    }
    bool chooseInList(int question, QChar letter) {
        return page(QStringLiteral(
                        "(function(){var s=document.getElementById('a%1');if(!s)return false;"
                        "s.value='%2';s.dispatchEvent(new Event('change',{bubbles:true}));return true;})()")
                        .arg(question)
                        .arg(letter))
            .toBool();
    }
    // The page's own button of a question (e.g. its 确认 "qr111"), clicked after its caption was checked.
    bool clickPageButton(const QString& id, const QString& caption) {
        return page(QStringLiteral("(function(){var e=document.getElementById('%1');"
                                   "if(!e||e.value!==%2)return false;e.click();return true;})()")
                        .arg(id, QStringLiteral("'") + caption + QStringLiteral("'")))
            .toBool();
    }
    // The ids of the page's elements matching a selector, joined by ",".
    QString idsOf(const QString& selector) {
        return page(
                   QStringLiteral(
                       "Array.from(document.querySelectorAll('%1')).map(function(e){return e.id;}).join(',')")
                       .arg(selector))
            .toString();
    }
    QString answersOnPage() {
        return page(QStringLiteral(
                        "Array.from(document.querySelectorAll('input:checked')).map(function(e){"
                        "return e.name+':'+e.value;}).concat(Array.from(document.querySelectorAll('select'))"
                        ".map(function(s){return s.id+'='+s.value;})).join(' ')"))
            .toString();
    }
    QStringList rows(const QString& sql) { return rowsOf(folder.databasePath(), sql); }
    QStringList history() {
        return rows(QStringLiteral("select name from sqlite_master where name='history_page'")).isEmpty()
                   ? QStringList()
                   : rows(QStringLiteral(
                         "select chapter_id, view, questions, correct from history_page order by id"));
    }

    TestProgramFolder folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;
};

// The body's markup, parts unwrapped, as the chapter view tests compare it.
const QString kFlatMarkup = QStringLiteral(
    "Array.from(document.body.childNodes).map(function(n){"
    "if(n.nodeName==='DIV'&&n.classList.contains('qvPart'))return n.innerHTML;"
    "var d=document.createElement('div');d.appendChild(n.cloneNode(true));return d.innerHTML;}).join('')");

}  // namespace

class TestPracticeModes : public QObject {
    Q_OBJECT

  public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

  private Q_SLOTS:
    void initTestCase() { QApplication::setApplicationName(quorvex::mainwindow::kApplicationTitle); }

    void judgesEachQuestionAsItIsAnswered() {
        Session session;
        session.show();
        QAbstractButton* practice = session.button("practiceModeButton", QStringLiteral("练习"));
        QVERIFY(practice != nullptr && practice->isChecked());
        session.chooseMode("judgeModeButton", QStringLiteral("即时判题"), QStringLiteral("qvJudge"));
        QCOMPARE(session.rows(QStringLiteral("select value from program_option where name='practice_mode'")),
                 QStringList{"judge"});
        // 确认 under every question but the single choices.
        QCOMPARE(session.idsOf(QStringLiteral("input.qvConfirm")),
                 QStringLiteral("qr111,qr131,qr132,qr141,qr142"));

        // A single choice is judged as it is chosen.
        QVERIFY(session.clickOption(101, u'B'));
        QTRY_COMPARE_WITH_TIMEOUT(session.text(QStringLiteral("pd101")), QStringLiteral("回答正确"),
                                  kTimeoutMs);
        QCOMPARE(
            session.page(QStringLiteral("document.getElementById('ansnote101').style.display")).toString(),
            QStringLiteral("block"));
        QVERIFY(session.text(QStringLiteral("ansnote101")).contains(QStringLiteral("解析101：理由在此")));
        QCOMPARE(session.idsOf(QStringLiteral("input[name=\"101\"]:not(:disabled)")), QString());

        // A multiple choice, answered wrongly, waits for its 确认.
        QVERIFY(session.clickOption(111, u'C'));
        QVERIFY(session.clickOption(111, u'A'));
        QCOMPARE(session.text(QStringLiteral("pd111")), QStringLiteral("-"));
        QVERIFY(session.clickPageButton(QStringLiteral("qr111"), QStringLiteral("确认")));
        QTRY_COMPARE_WITH_TIMEOUT(session.text(QStringLiteral("pd111")),
                                  QStringLiteral("回答错误　您的答案：AC"), kTimeoutMs);
        QVERIFY(session.text(QStringLiteral("ansnote111")).contains(QStringLiteral("正确答案：ACE")));
        QCOMPARE(
            session
                .page(QStringLiteral("Array.from(document.querySelectorAll('span.qvKey')).map(function(e){"
                                     "return e.previousSibling.name+':'+e.textContent;}).join(' ')"))
                .toString(),
            QStringLiteral("101:B:乙 111:A:甲 111:C:丙 111:E:戊"));
        QCOMPARE(session.page(QStringLiteral("document.getElementById('fan111').style.color")).toString(),
                 QStringLiteral("red"));
        QCOMPARE(session.idsOf(QStringLiteral("#qr111:disabled")), QStringLiteral("qr111"));
        // In the wrong-question bank, as page grading puts it there.
        QCOMPARE(session.rows(QStringLiteral("select id, ct, ct1 from question where ct='1' or ct1='1'")),
                 QStringList{"111|1|1"});
        QCOMPARE(session.history(), (QStringList{"3|exercise|1|1", "3|exercise|1|0"}));
        // The chapter's progress beside its name follows each judged answer: 2 answered, 1 right.
        auto* tree = session.window->findChild<QTreeWidget*>(QStringLiteral("chapterTree"));
        QVERIFY(tree != nullptr && tree->currentItem() != nullptr);
        QVERIFY2(
            tree->currentItem()
                ->data(0, quorvex::progress::ProgressColumn::kProgressRole)
                .toString()
                .startsWith(QStringLiteral("2/")),
            qPrintable(
                tree->currentItem()->data(0, quorvex::progress::ProgressColumn::kProgressRole).toString()));
        QVERIFY(tree->currentItem()
                    ->data(0, quorvex::progress::ProgressColumn::kProgressRole)
                    .toString()
                    .endsWith(QStringLiteral(" · 50%")));

        // Commands for a judged question and for one not on the page change nothing; the list question
        // after them is judged in its turn.
        session.page(QStringLiteral("location.assign('http://pdti111')"));
        session.page(QStringLiteral("location.assign('http://pdti201')"));
        QVERIFY(session.chooseInList(141, u'C'));
        QVERIFY(session.clickPageButton(QStringLiteral("qr141"), QStringLiteral("确认")));
        QTRY_COMPARE_WITH_TIMEOUT(session.text(QStringLiteral("pd141")), QStringLiteral("回答正确"),
                                  kTimeoutMs);
        QCOMPARE(session.history(), (QStringList{"3|exercise|1|1", "3|exercise|1|0", "3|exercise|1|1"}));
        QCOMPARE(session.idsOf(QStringLiteral(".qvVerdict")), QStringLiteral("pd101,pd111,pd141"));

        // The page graded afterwards counts only the four questions not judged: 102 unanswered, the case
        // answered right, 142 right.
        QVERIFY(session.clickOption(131, u'A'));
        for (const QChar letter : QStringLiteral("ABD")) {
            QVERIFY(session.clickOption(132, letter));
        }
        QVERIFY(session.chooseInList(142, u'D'));
        ResultReport& report = session.window->pageGrader()->report();
        QSignalSpy built(&report, &ResultReport::sheetBuilt);
        QAbstractButton* handIn = session.button("handInButton", QStringLiteral("提交试卷"));
        QVERIFY(handIn != nullptr);
        handIn->click();
        QTRY_VERIFY_WITH_TIMEOUT(built.count() == 1, kTimeoutMs);
        QCOMPARE(session.history().value(3), QStringLiteral("3|exercise|4|3"));
        QCOMPARE(session.rows(
                     QStringLiteral("select title, questions, correct from history_page_type where page_id="
                                    "(select max(id) from history_page) order by title")),
                 (QStringList{kSingleTitle + "|1|0", kCaseTitle + "|2|2", kMatchingTitle + "|1|1"}));
        // The judged wrong question stays in the bank; the page's wrong one is the latest grading's.
        QCOMPARE(session.rows(
                     QStringLiteral("select id, ct, ct1 from question where ct='1' or ct1='1' order by id")),
                 (QStringList{"102|1|1", "111|1|"}));
        // "No" to keeping this grading's wrong questions takes out only those of the hand-in.
        session.dialogs.answers.enqueue(UserDialogs::Answer::No);
        QSignalSpy finished(&report, &ResultReport::finished);
        report.resultWindow()->closeButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);
        QCOMPARE(session.dialogs.texts().last(), QStringLiteral("您是否把这次的错题放到错题题库中？"));
        QCOMPARE(session.rows(
                     QStringLiteral("select id, ct, ct1 from question where ct='1' or ct1='1' order by id")),
                 (QStringList{"102||1", "111|1|"}));
    }

    // Once every question of the page was judged, 提交试卷 says so and opens no empty score sheet.
    void handInAfterEverythingWasJudged() {
        Session session;
        MainWindow& window = session.show();
        session.chooseMode("judgeModeButton", QStringLiteral("即时判题"), QStringLiteral("qvJudge"));
        window.openChapter(window.nodeAt(3));
        QTRY_VERIFY_WITH_TIMEOUT(window.state().currentTreeId == QLatin1String("4") &&
                                     window.state().pageReady == 1 && !window.isPageBusy() &&
                                     session.bodyClasses() == QLatin1String("qvJudge"),
                                 kTimeoutMs);
        QVERIFY(session.clickOption(201, u'C'));
        QTRY_COMPARE_WITH_TIMEOUT(session.text(QStringLiteral("pd201")),
                                  QStringLiteral("回答错误　您的答案：C"), kTimeoutMs);
        QAbstractButton* handIn = session.button("handInButton", QStringLiteral("提交试卷"));
        QVERIFY(handIn != nullptr);
        handIn->click();
        QTRY_COMPARE_WITH_TIMEOUT(session.dialogs.texts(),
                                  QStringList{quorvex::practicemode::kEverythingJudgedMessage}, kTimeoutMs);
        QVERIFY(!window.pageGrader()->report().isOpen());
        QCOMPARE(session.history(), QStringList{"4|exercise|1|0"});
        QCOMPARE(session.rows(QStringLiteral("select id, ct from question where ct='1'")),
                 QStringList{"201|1"});
        QTRY_VERIFY_WITH_TIMEOUT(!window.isPageBusy(), kTimeoutMs);
    }

    void recitesWithEveryAnswerShownAndNothingRecorded() {
        Session session;
        session.show();
        const QString practiceMarkup = session.page(kFlatMarkup).toString();
        session.chooseMode("reciteModeButton", QStringLiteral("背题"), QStringLiteral("qvRecite"));

        QCOMPARE(session.answersOnPage(),
                 QStringLiteral("101:B 102:C 111:A 111:C 111:E 131:A 132:A 132:B 132:D a141=C a142=D"));
        // The correct options' texts stand out.
        QCOMPARE(
            session
                .page(QStringLiteral("Array.from(document.querySelectorAll('span.qvKey')).map(function(e){"
                                     "return e.textContent;}).join(' ')"))
                .toString(),
            QStringLiteral("B:乙 C:丙 A:甲 C:丙 E:戊 A:甲 A:甲 B:乙 D:丁"));
        QCOMPARE(
            session.idsOf(QStringLiteral("input[type=\"radio\"]:not(:disabled),input[type=\"checkbox\"]:not("
                                         ":disabled),select:not(:disabled)")),
            QString());
        QCOMPARE(
            session
                .page(QStringLiteral("Array.from(document.querySelectorAll('div.Answer')).filter(function(e){"
                                     "return e.style.display!=='block';}).length"))
                .toInt(),
            0);
        QCOMPARE(session.idsOf(QStringLiteral("div.Answer")).count(u','), 6);
        QVERIFY(session.window->findChild<QWidget*>(QStringLiteral("hideAnswersButton"))->isVisible());

        // The hand-in button says why it does not grade; nothing is written.
        QAbstractButton* handIn = session.button("handInButton", QStringLiteral("提交试卷"));
        QVERIFY(handIn != nullptr);
        handIn->click();
        QTRY_COMPARE_WITH_TIMEOUT(session.dialogs.texts(),
                                  QStringList{quorvex::practicemode::kNoGradingInReciteMessage}, kTimeoutMs);
        QVERIFY(!session.window->pageGrader()->report().isOpen());
        QCOMPARE(session.history(), QStringList());
        QCOMPARE(session.rows(QStringLiteral("select id from question where ct='1' or ct1='1'")),
                 QStringList());
        QCOMPARE(session.rows(QStringLiteral("select * from fenshu")), QStringList());

        // Kept across a restart.
        session.window.reset();
        session.show();
        QAbstractButton* recite = session.button("reciteModeButton", QStringLiteral("背题"));
        QVERIFY(recite != nullptr && recite->isChecked());
        QTRY_COMPARE_WITH_TIMEOUT(session.bodyClasses(), QStringLiteral("qvRecite"), kTimeoutMs);

        // Back in 练习 the page is the page it was, with nothing of the modes on it.
        session.chooseMode("practiceModeButton", QStringLiteral("练习"), QString());
        QCOMPARE(session.page(kFlatMarkup).toString(), practiceMarkup);
    }
};

QTEST_MAIN(TestPracticeModes)
#include "test_practice_modes.moc"

// What reaches the question page while the page is busy: clicks, page commands, view switches, modal
// windows closing and activation arrive at any moment, and each waits its turn; nothing hangs, nothing
// is lost, and the tree names the page on screen.

#include <QAbstractButton>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "examroom/exam_settings_dialog.h"
#include "maintenance/backup_dialog.h"
#include "maintenance/restore_dialog.h"
#include "mainwindow/main_window.h"
#include "mainwindow/main_window_texts.h"
#include "practice/page_grader.h"
#include "practice/result_report.h"
#include "scripted_dialogs.h"
#include "study/page_view.h"
#include "study/study_view.h"
#include "test_program_folder.h"

using quorvex::UserDialogs;
using quorvex::mainwindow::MainWindow;
using quorvex::practice::ResultReport;
using quorvex::testing::ScriptedDialogs;
using quorvex::testing::TestProgramFolder;

namespace {

constexpr int kPageTimeoutMs = 30000;

QString chapter(int id, const QString& name) {
    return QStringLiteral(R"({"id": %1, "name": "%2", "groups": [{"qtype": 3, "questions": [
        {"content": "%2 题干一", "options": ["甲", "乙", "丙"], "answer": "B", "explain": "解析"},
        {"content": "%2 题干二", "options": ["甲", "乙", "丙"], "answer": "C", "explain": "解析"}]}]})")
        .arg(id)
        .arg(name);
}

// Node 0 内科学, 1 基础知识, 2..4 the chapters 131, 117, 140, 5 相关专业知识 (no chapters), 6 外科学.
QByteArray bank() {
    return QStringLiteral(R"({"format": "quorvex-bank/1",
        "subject": {"name": "职业病", "code": "zyb", "count": "6"},
        "qtypes": [{"id": 3, "code": 1, "title": "A1型题：单句型最佳选择题"}],
        "examSettings": [30, 10, 2, 2],
        "tree": [{"id": 100, "name": "内科学", "children": [
            {"id": 110, "name": "基础知识", "children": [%1, %2, %3]},
            {"id": 120, "name": "相关专业知识", "children": []}]},
          {"id": 200, "name": "外科学", "children": []}]})")
        .arg(chapter(131, QStringLiteral("第一章 呼吸系统")), chapter(117, QStringLiteral("第二章 循环系统")),
             chapter(140, QStringLiteral("第三章 消化系统")))
        .toUtf8();
}

struct Session {
    Session() : folder(bank()) {}

    MainWindow& show() {
        window = std::make_unique<MainWindow>(folder.path(), dialogs);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowExposed(window.get())) {
            qWarning("main window not exposed");
        }
        waitIdle();
        return *window;
    }

    // Every action on the page done, the page complete.
    bool waitIdle(int timeoutMs = kPageTimeoutMs) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            if (!window->isPageBusy() && !window->isBuildingPage() && window->state().pageReady == 1) {
                return true;
            }
            QTest::qWait(10);
        }
        return false;
    }

    // A missing name ends the run here rather than in a crash at the click.
    QAbstractButton* button(const char* objectName) const {
        auto* found = window->findChild<QAbstractButton*>(QString::fromLatin1(objectName));
        if (found == nullptr) {
            qFatal("no button named %s", objectName);
        }
        return found;
    }

    QVariant page(const QString& script) { return window->pageView()->runScript(script); }
    // The page's text without waiting on anything but the script itself.
    QString pageText() {
        return page(QStringLiteral("document.body ? document.body.innerText : ''")).toString();
    }
    int checkedOptions() {
        return page(QStringLiteral("document.querySelectorAll('input:checked').length")).toInt();
    }
    int closedAnswers() {
        return page(QStringLiteral("Array.from(document.querySelectorAll('.Answer')).filter(function(a){"
                                   "return a.style.display==='none';}).length"))
            .toInt();
    }
    // Ticks option 甲 of the first question: a wrong answer.
    void markAnAnswer() { page(QStringLiteral("document.querySelector('input[type=radio]').click()")); }

    QString highlighted() const {
        const QTreeWidgetItem* item = window->chapterTree()->currentItem();
        return item ? item->text(0) : QString();
    }

    // The chapter the tree names is the one on the page (and the one grading reads).
    void checkPageMatchesTree(const char* where) {
        const QTreeWidgetItem* item = window->chapterTree()->currentItem();
        QVERIFY2(item != nullptr, where);
        QCOMPARE(MainWindow::nodeLevel(item), 2);
        // A filtered view lists the chapters marked when it was opened; one whose marks were taken off
        // since has an empty page.
        if (window->viewCaption() != quorvex::study::kFavouritesCaption) {
            const QString text = pageText();
            QVERIFY2(text.contains(item->text(0) + QStringLiteral(" 题干")),
                     qPrintable(QStringLiteral("%1: tree names %2, page shows %3")
                                    .arg(QString::fromLatin1(where), item->text(0), text.left(80))));
        }
        const QString treeId =
            QString::number(window->state().nodeTreeIds.value(MainWindow::nodeIndex(item)));
        QVERIFY2(window->state().currentTreeId == treeId,
                 qPrintable(QStringLiteral("%1: tree names %2, the page is of %3")
                                .arg(QString::fromLatin1(where), treeId, window->state().currentTreeId)));
    }

    ResultReport& report() { return window->pageGrader()->report(); }

    // Closes an open result window and answers the question after it.
    void closeReportIfOpen() {
        if (!report().isOpen()) {
            return;
        }
        dialogs.answers.enqueue(UserDialogs::Answer::No);
        report().resultWindow()->close();
        QTRY_VERIFY_WITH_TIMEOUT(!report().isOpen(), 5000);
    }

    TestProgramFolder folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;
};

// Shows a modal window of the program, lets `drive` act on it, then closes it and hands the focus back
// to the main window, as the window system does.
int runAndClose(MainWindow& window, QDialog& dialog, const std::function<void()>& drive) {
    dialog.setWindowModality(Qt::ApplicationModal);  // as exec() shows it
    dialog.show();
    if (!QTest::qWaitFor([&] { return dialog.isActiveWindow(); }, 2000)) {
        qWarning("dialog not active");
    }
    if (drive) {
        drive();
    }
    dialog.reject();
    QApplication::setActiveWindow(&window);
    return dialog.result();
}

}  // namespace

class TestPageActions : public QObject {
    Q_OBJECT

  public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

  private Q_SLOTS:
    void initTestCase() { QApplication::setApplicationName(quorvex::mainwindow::kApplicationTitle); }

    // Closing a modal window of the program keeps the page and what was marked on it; only a restore,
    // which changes the data under the page, opens the first chapter again.
    void closingAModalWindowKeepsThePage_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("reopens");
        QTest::newRow("backup, written") << "backup" << false;
        QTest::newRow("restore, cancelled") << "restore cancelled" << false;
        QTest::newRow("exam settings") << "exam settings" << false;
        QTest::newRow("restore, done") << "restore" << true;
    }
    void closingAModalWindowKeepsThePage() {
        QFETCH(QString, dialog);
        QFETCH(bool, reopens);
        Session session;
        MainWindow& window = session.show();
        QTemporaryDir backups;
        const QString backupFile = backups.filePath(QStringLiteral("Quorvex医药软件数据备份"));
        window.setModalRunner([&](QDialog& shown) {
            return runAndClose(window, shown, [&] {
                if (&shown == window.backupDialog()) {
                    session.dialogs.fileNames.enqueue(backupFile);
                    window.backupDialog()->chooseButton()->click();
                    window.backupDialog()->okButton()->click();
                } else if (&shown == window.restoreDialog() && dialog == QLatin1String("restore")) {
                    session.dialogs.fileNames.enqueue(backupFile);
                    window.restoreDialog()->chooseButton()->click();
                    // The file is checked on a worker thread: the dialog stays until that has ended.
                    QSignalSpy finished(window.restoreDialog(),
                                        &quorvex::maintenance::RestoreDialog::restoreFinished);
                    window.restoreDialog()->okButton()->click();
                    QVERIFY(finished.count() > 0 || finished.wait(kPageTimeoutMs));
                }
            });
        });
        if (dialog == QLatin1String("restore")) {
            session.button("backupButton")->click();
            QVERIFY(session.waitIdle());
        }
        window.openChapter(window.nodeAt(3));
        QVERIFY(session.waitIdle());
        session.markAnAnswer();
        QCOMPARE(session.checkedOptions(), 1);
        session.dialogs.clear();

        const char* buttonName = dialog.startsWith(QLatin1String("restore")) ? "dataRestoreButton"
                                 : dialog == QLatin1String("backup")         ? "backupButton"
                                                                             : "examRoomButton";
        session.button(buttonName)->click();
        QVERIFY(session.waitIdle());
        QTest::qWait(200);  // an activation would have queued its reload by now
        QVERIFY(session.waitIdle());

        if (reopens) {
            QCOMPARE(session.dialogs.texts(), QStringList{QStringLiteral("成功恢复数据！")});
            QCOMPARE(session.highlighted(), QStringLiteral("第一章 呼吸系统"));
            QCOMPARE(session.checkedOptions(), 0);
        } else {
            QCOMPARE(session.highlighted(), QStringLiteral("第二章 循环系统"));
            QCOMPARE(session.checkedOptions(), 1);
        }
        session.checkPageMatchesTree("after the window closed");
    }

    // A click on another chapter during a build, then the hand-in: both in turn. The tree keeps naming
    // the page on screen while the click waits; the hand-in grades what is on screen when its turn comes,
    // and answering again rebuilds that same chapter.
    void inputDuringABuildRunsInOrder() {
        Session session;
        MainWindow& window = session.show();
        QString highlightWhileWaiting;
        bool sawBuild = false;
        QTimer::singleShot(0, &window, [&] {
            sawBuild = window.isBuildingPage();
            window.chapterTree()->setCurrentItem(window.nodeAt(3));  // what a click on the tree does first
            window.openChapter(window.nodeAt(3));
            highlightWhileWaiting = session.highlighted();
            session.button("handInButton")->click();
        });
        window.openChapter(window.nodeAt(2));
        QVERIFY(sawBuild);
        QCOMPARE(highlightWhileWaiting, QStringLiteral("第一章 呼吸系统"));

        QTRY_VERIFY_WITH_TIMEOUT(session.report().isOpen(), kPageTimeoutMs);
        QCOMPARE(window.state().currentTreeId, QStringLiteral("117"));
        QCOMPARE(session.highlighted(), QStringLiteral("第二章 循环系统"));
        session.checkPageMatchesTree("graded page");
        session.closeReportIfOpen();
        QVERIFY(session.waitIdle());

        // The keyboard moves the highlight without opening; answering again is about the page on screen.
        window.chapterTree()->setCurrentItem(window.nodeAt(4));
        session.dialogs.answers.enqueue(UserDialogs::Answer::Ok);
        session.button("answerAgainButton")->click();
        QVERIFY(session.waitIdle());
        QCOMPARE(window.state().currentTreeId, QStringLiteral("117"));
        session.checkPageMatchesTree("answered again");
    }

    // A chapter click arriving while the hand-in grades waits for the grading and its report.
    void aClickDuringGradingWaitsForTheReport() {
        Session session;
        MainWindow& window = session.show();
        session.markAnAnswer();
        bool clickedWhileGrading = false;
        QTimer::singleShot(0, &window, [&] {
            clickedWhileGrading = window.isPageBusy();
            window.openChapter(window.nodeAt(3));
        });
        QSignalSpy built(&session.report(), &ResultReport::sheetBuilt);
        session.button("handInButton")->click();
        QVERIFY(built.wait(kPageTimeoutMs));
        QVERIFY(clickedWhileGrading);
        QTest::qWait(300);
        // The report's page is the one graded: chapter 1, its wrong stem red, its answers open.
        QCOMPARE(window.state().currentTreeId, QStringLiteral("131"));
        session.checkPageMatchesTree("while the report is open");
        QCOMPARE(session.closedAnswers(), 0);
        QCOMPARE(session.page(QStringLiteral("document.querySelectorAll('span[id^=\"fan\"]')[0].style.color"))
                     .toString(),
                 QStringLiteral("red"));

        session.closeReportIfOpen();
        QVERIFY(session.waitIdle());
        QCOMPARE(window.state().currentTreeId, QStringLiteral("117"));
        session.checkPageMatchesTree("after the report");
    }

    // However soon the result window is closed, the page ends with every answer open and takes commands.
    void resultWindowClosedEarly_data() {
        QTest::addColumn<int>("afterMs");
        QTest::newRow("at once") << -1;
        QTest::newRow("after 0 ms") << 0;
        QTest::newRow("after 40 ms") << 40;
        QTest::newRow("after 90 ms") << 90;
        QTest::newRow("after the sheet") << 2000;
    }
    void resultWindowClosedEarly() {
        QFETCH(int, afterMs);
        Session session;
        MainWindow& window = session.show();
        session.markAnAnswer();
        session.button("handInButton")->click();
        QVERIFY(session.report().isOpen());
        if (afterMs >= 0) {
            QTest::qWait(afterMs);
        }
        session.closeReportIfOpen();
        QVERIFY(session.waitIdle());
        QCOMPARE(session.closedAnswers(), 0);
        QVERIFY(session.button("hideAnswersButton")->isVisible());
        QCOMPARE(window.state().pageReady, 1);

        session.dialogs.clear();
        session.page(QStringLiteral("document.getElementById('sc').click()"));
        QTRY_COMPARE_WITH_TIMEOUT(session.dialogs.texts(), QStringList{QStringLiteral("收藏成功！")}, 10000);
    }

    void keyboardAndClose() {
        Session session;
        MainWindow& window = session.show();

        // Enter on a highlighted chapter opens it.
        window.chapterTree()->setFocus();
        window.chapterTree()->setCurrentItem(window.nodeAt(4));
        QTest::keyClick(window.chapterTree(), Qt::Key_Return);
        QVERIFY(session.waitIdle());
        QCOMPARE(window.state().currentTreeId, QStringLiteral("140"));
        session.checkPageMatchesTree("after Enter");

        // Esc leaves full screen.
        QAbstractButton* fullScreen = session.button("fullScreenButton");
        QCOMPARE(fullScreen->toolTip(), QStringLiteral("全屏显示（F11）"));
        fullScreen->click();
        QVERIFY(!window.chapterTree()->isVisible());
        QTest::keyClick(&window, Qt::Key_Escape);
        QTRY_VERIFY(window.chapterTree()->isVisible());
        QVERIFY(fullScreen->isVisible());
        QVERIFY(!session.button("windowModeButton")->isVisible());

        // The system's close asks first; Cancel keeps the window.
        session.dialogs.clear();
        QVERIFY(!window.close());
        QCOMPARE(session.dialogs.texts(), QStringList{QStringLiteral("确定退出系统？")});
        QVERIFY(window.isVisible());
        session.dialogs.answers.enqueue(UserDialogs::Answer::Ok);
        QVERIFY(window.close());
        QVERIFY(!window.isVisible());
        QCOMPARE(session.dialogs.texts().size(), 2);
    }

    // Random input at random moments, with a fixed seed: chapter clicks, page buttons, favourite clicks
    // in the page, view switches, modal windows closing and activations. After every step the program
    // answers and the page shows the chapter the tree names.
    void soak() {
        Session session;
        QRandomGenerator random(20240611);
        MainWindow& window = session.show();
        window.setModalRunner([&](QDialog& shown) {
            shown.show();
            QEventLoop loop;
            QTimer::singleShot(int(random.bounded(60)), &loop, &QEventLoop::quit);
            QTimer::singleShot(2000, &loop, &QEventLoop::quit);
            loop.exec();
            shown.reject();
            return int(QDialog::Rejected);
        });
        const QList<const char*> pageButtons = {"showAnswersButton", "hideAnswersButton", "answerAgainButton",
                                                "largerTextButton", "smallerTextButton"};
        const QList<const char*> otherButtons = {"exerciseButton", "backupButton", "examRoomButton",
                                                 "dataRestoreButton"};
        QStringList journal;  // what was done, told when a check fails
        const auto input = [&](int kind) {
            journal << QStringLiteral("%1%2").arg(kind).arg(window.isPageBusy() ? QStringLiteral("(busy)")
                                                                                : QString());
            switch (kind) {
                case 0:
                case 1:
                case 2: {
                    const int node = 2 + int(random.bounded(4));  // three chapters and the empty section
                    if (QTreeWidgetItem* item = window.nodeAt(node)) {
                        window.chapterTree()->setCurrentItem(item);
                        window.openChapter(item);
                    }
                    break;
                }
                case 3:
                case 4: {
                    QAbstractButton* b =
                        session.button(pageButtons.at(int(random.bounded(pageButtons.size()))));
                    journal.last() += b->objectName().left(6);
                    if (b->isVisible()) {
                        session.dialogs.answers.enqueue(random.bounded(2) ? UserDialogs::Answer::Ok
                                                                          : UserDialogs::Answer::Cancel);
                        b->click();
                    }
                    break;
                }
                case 5: {
                    QAbstractButton* b =
                        session.button(otherButtons.at(int(random.bounded(otherButtons.size()))));
                    journal.last() += b->objectName().left(6);
                    b->click();
                    break;
                }
                case 6:
                    // A favourite click in the page, sent without waiting for the script.
                    window.pageView()->page()->runJavaScript(
                        QStringLiteral("var b=document.getElementById('sc'); if (b) b.click();"));
                    break;
                case 7:
                    QApplication::setActiveWindow(nullptr);
                    QApplication::setActiveWindow(&window);
                    break;
                default:
                    // A tick in the page, as a click makes it: nothing waits for it.
                    window.pageView()->page()->runJavaScript(QStringLiteral(
                        "var o=document.querySelector('input[type=radio]'); if (o) o.click();"));
                    break;
            }
        };

        QElapsedTimer clock;
        clock.start();
        for (int step = 0; step < 40 && clock.elapsed() < 150000; ++step) {
            // A few inputs at random moments: some land while a page builds or a script waits.
            const int inputs = 1 + int(random.bounded(3));
            for (int k = 0; k < inputs; ++k) {
                const int kind = int(random.bounded(9));
                QTimer::singleShot(int(random.bounded(40)), &window, [&, kind] { input(kind); });
            }
            QTest::qWait(50);
            // Reports are closed at a random moment too.
            (void)QTest::qWaitFor([&] { return session.report().isOpen() || !window.isPageBusy(); },
                                  kPageTimeoutMs);
            if (session.report().isOpen()) {
                QTest::qWait(int(random.bounded(150)));
                session.closeReportIfOpen();
            }
            const QByteArray where = "step " + QByteArray::number(step) + ", inputs " +
                                     journal.mid(qMax(0, journal.size() - 8)).join(u' ').toUtf8() +
                                     ", view ready " + QByteArray::number(window.pageView()->isReady());
            QVERIFY2(session.waitIdle(), where.constData());

            // The window still answers: a zero timer comes through at once.
            bool answered = false;
            QTimer::singleShot(0, &window, [&] { answered = true; });
            QTRY_VERIFY_WITH_TIMEOUT(answered, 2000);
            // The favourites view may have no chapter to show; it said so and changed nothing.
            if (window.chapterTree()->currentItem() != nullptr &&
                MainWindow::nodeLevel(window.chapterTree()->currentItem()) == 2) {
                session.checkPageMatchesTree(where.constData());
            }
            if (QTest::currentTestFailed()) {
                return;
            }
        }
    }
};

QTEST_MAIN(TestPageActions)
#include "test_page_actions.moc"

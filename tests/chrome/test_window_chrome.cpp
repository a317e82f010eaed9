/*
 * Tests the main window's chrome — window buttons, title bar, toolbar and text-size buttons — by
 * building a full MainWindow over a test program folder in each test. Session routes the window's
 * modal dialogs and URL opening through recording lambdas: dialogs are not run for real, but their
 * object names are collected in shownDialogs and URLs in openedUrls, while ScriptedDialogs answers
 * and records message boxes and file choices. Each test clicks buttons found by object name, then
 * compares window state, values read from the page by script, and those records. The Session
 * constructor waits for an exposed window, a ready first page and a known text-size step, so every
 * test starts from the same settled page.
 */
#include <QAbstractButton>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "examroom/exam_settings_dialog.h"
#include "helpwindow/help_window.h"
#include "maintenance/restore_dialog.h"
#include "mainwindow/main_window.h"
#include "mainwindow/title_bar.h"
#include "scripted_dialogs.h"
#include "store/connection.h"
#include "study/page_view.h"
#include "test_program_folder.h"

using quorvex::UserDialogs;
using quorvex::mainwindow::MainWindow;
using quorvex::testing::ScriptedDialogs;
using quorvex::testing::TestProgramFolder;

namespace {

// Members are destroyed in reverse order, so the window goes first, before the dialogs object and
// the program folder it was built with.
struct Session {
    Session() : folder(quorvex::testing::smallBankJson()) {
        window = std::make_unique<MainWindow>(folder.path(), dialogs);
        // Records each dialog's object name and returns modalAction's result, or Rejected when no
        // action is set, so by default every dialog ends at once as if cancelled.
        window->setModalRunner([this](QDialog& dialog) {
            shownDialogs << dialog.objectName();
            return modalAction ? modalAction(dialog) : int(QDialog::Rejected);
        });
        // Records each URL and reports success or failure according to urlOpens, which a test can
        // change after the Session is built.
        window->setUrlOpener([this](const QUrl& url) {
            openedUrls << url;
            return urlOpens;
        });
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // QTRY macros poll with the event loop running, because the first page loads
        // asynchronously.
        QTRY_COMPARE(window->state().pageReady, 1);
        QTRY_VERIFY(window->state().textSizeStep.has_value());
    }

    // Returns null when no button carries the name, as findChild does.
    QAbstractButton* button(const char* name) const {
        return window->findChild<QAbstractButton*>(QString::fromLatin1(name));
    }
    // Reads the page body's inline font size by script, as a string such as "17px".
    QString bodyFontSize() const {
        return window->pageView()->runScript(QStringLiteral("document.body.style.fontSize")).toString();
    }

    TestProgramFolder folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;
    QStringList shownDialogs;
    QList<QUrl> openedUrls;
    bool urlOpens = true;  // false: as on a system without a desktop launcher
    // Left empty unless a test sets it; see the modal runner above.
    std::function<int(QDialog&)> modalAction;
};

}  // namespace

class TestWindowChrome : public QObject {
    Q_OBJECT
  public:
    // QTEST_MAIN calls initMain before the QApplication is built, and this attribute has to be set
    // before that point.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

  private Q_SLOTS:
    // "+" is the larger button, "-" the smaller; the first chapter's activation leaves step 2.
    void textSize_data() {
        QTest::addColumn<QString>("clicks");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("fontSize");
        QTest::addColumn<QStringList>("messages");
        // The step counter starts at 2: one larger click gives step 3 and 17px, one smaller gives
        // step 1 and 13px.
        QTest::newRow("larger from 2") << "+" << 3 << "17px" << QStringList{};
        QTest::newRow("smaller from 2") << "-" << 1 << "13px" << QStringList{};
        QTest::newRow("nine larger reach 11") << "+++++++++" << 11 << "25px" << QStringList{};
        // The expected counter here goes past the limit, to 12 (and to 0 two rows below), while
        // the font stays at its last size and the refusal message is recorded.
        QTest::newRow("the tenth is refused")
            << "++++++++++" << 12 << "25px" << QStringList{"不能将字体设置过大！"};
        QTest::newRow("smaller at 1 is refused")
            << "--" << 0 << "13px" << QStringList{"不能将字体设置过小！"};
        // After the counter reaches 0, one larger click gives step 1 with 15px, not the 13px that
        // step 1 showed in the second row.
        QTest::newRow("then larger gives 15") << "--+" << 1 << "15px" << QStringList{"不能将字体设置过小！"};
    }
    // Each character clicks one button, '+' the larger and any other the smaller; pageReady
    // staying 1 shows that size changes do not reload the page.
    void textSize() {
        QFETCH(QString, clicks);
        QFETCH(int, step);
        QFETCH(QString, fontSize);
        QFETCH(QStringList, messages);
        Session session;
        for (const QChar click : clicks) {
            session.button(click == QLatin1Char('+') ? "largerTextButton" : "smallerTextButton")->click();
        }
        QCOMPARE(session.window->state().textSizeStep.value_or(-1), step);
        QCOMPARE(session.bodyFontSize(), fontSize);
        QCOMPARE(session.dialogs.texts(), messages);
        QCOMPARE(session.window->state().pageReady, 1);
    }

    // The layout stamp equals the grade button's x, 488, in the restored window; maximized, the
    // button sits 560 pixels left of the screen's right edge, e.g. at 1360 on a 1920-pixel-wide
    // screen.
    void maximizeMovesTheLayoutStamp() {
        Session session;
        const int stamp = session.window->state().layoutStamp;
        QCOMPARE(session.window->gradeButton()->x(), 488);
        QCOMPARE(stamp, 488);
        session.button("maximizeButton")->click();
        QVERIFY(session.window->isMaximized());
        QVERIFY(session.button("maximizeButton")->isHidden());
        QVERIFY(!session.button("windowRestoreButton")->isHidden());
        QCOMPARE(session.window->gradeButton()->x(), session.window->screen()->geometry().width() - 560);

        // Activation no longer reopens the first chapter: the page keeps what the user did.
        session.window->pageView()->runScript(
            QStringLiteral("document.body.setAttribute('data-mark', 'kept')"));
        session.window->openFirstChapter();
        QCOMPARE(
            session.window->pageView()->runScript(QStringLiteral("document.body.getAttribute('data-mark')")),
            QVariant(QStringLiteral("kept")));

        // The restore button only appears once the window is maximized, so its tooltip is read
        // here rather than at the start.
        QCOMPARE(session.button("windowRestoreButton")->toolTip(), QStringLiteral("还原"));
        session.button("windowRestoreButton")->click();
        QVERIFY(!session.window->isMaximized());
        QCOMPARE(session.window->gradeButton()->x(), 488);
        // Restoring the window opens no other window.
        QVERIFY(session.shownDialogs.isEmpty());
    }

    void fullScreen_data() {
        QTest::addColumn<bool>("maximizedBefore");
        QTest::newRow("from a restored window") << false;
        QTest::newRow("from a maximized window") << true;
    }
    // Full screen is reached either from the normal window or after toggleMaximized;
    // wasMaximizedBeforeFullScreen records which (1 or 0), and leaving full screen must bring back
    // exactly that maximization.
    void fullScreen() {
        QFETCH(bool, maximizedBefore);
        Session session;
        if (maximizedBefore) {
            session.window->toggleMaximized();
        }
        session.button("fullScreenButton")->click();
        // Full screen shows as a maximized window with the toolbar, left pane and title bar
        // hidden, not as a Qt full-screen window state.
        QVERIFY(session.window->isMaximized());
        QVERIFY(session.window->findChild<QWidget*>(QStringLiteral("toolBar"))->isHidden());
        QVERIFY(session.window->findChild<QWidget*>(QStringLiteral("leftPane"))->isHidden());
        QVERIFY(session.window->findChild<QWidget*>(QStringLiteral("titleBar"))->isHidden());
        QVERIFY(session.button("fullScreenButton")->isHidden());
        QCOMPARE(session.window->state().wasMaximizedBeforeFullScreen, maximizedBefore ? 1 : 0);

        session.button("windowModeButton")->click();
        QCOMPARE(session.window->isMaximized(), maximizedBefore);
        QVERIFY(!session.window->findChild<QWidget*>(QStringLiteral("toolBar"))->isHidden());
        QVERIFY(!session.button("fullScreenButton")->isHidden());
        QVERIFY(session.button("windowModeButton")->isHidden());
    }

    void leaving_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::newRow("OK leaves") << int(UserDialogs::Answer::Ok) << true;
        QTest::newRow("Cancel stays") << int(UserDialogs::Answer::Cancel) << false;
    }
    // The answer is queued before the close click, so the scripted message box returns it.
    void leaving() {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        Session session;
        session.dialogs.answers.enqueue(UserDialogs::Answer(answer));
        session.button("closeButton")->click();
        QCOMPARE(session.dialogs.entries.size(), 1);
        QCOMPARE(session.dialogs.entries[0].title, QStringLiteral("提示"));
        QCOMPARE(session.dialogs.entries[0].text, QStringLiteral("确定退出系统？"));
        QCOMPARE(session.dialogs.entries[0].buttons, UserDialogs::Buttons::OkCancel);
        // The window stays visible only when Cancel is answered.
        QCOMPARE(session.window->isVisible(), !closed);
        // The database connection is expected to be closed in both rows, including Cancel, where
        // the window stays open.
        QVERIFY(!session.window->connection().isOpen());
    }

    void examRoomEntry_data() {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<int>("enteringExamRoom");
        QTest::addColumn<QStringList>("shown");
        const QStringList settingsOnly{"ExamSettingsDialog"};
        QTest::newRow("人机对话, settings closed") << "computerExamButton" << false << 1 << settingsOnly;
        QTest::newRow("模拟考场, settings closed") << "examRoomButton" << false << 1 << settingsOnly;
        QTest::newRow("模拟考场, 进 入")
            << "examRoomButton" << true << 0 << QStringList{"ExamSettingsDialog", "SignInScreen"};
    }
    // Without an enter click the settings dialog returns its unset result; clicking enterButton
    // inside the dialog leads on to SignInScreen and leaves enteringExamRoom at 0, while only
    // closing the settings leaves it at 1.
    void examRoomEntry() {
        QFETCH(QString, buttonName);
        QFETCH(bool, enter);
        QFETCH(int, enteringExamRoom);
        QFETCH(QStringList, shown);
        Session session;
        session.modalAction = [enter](QDialog& dialog) {
            if (enter && dialog.objectName() == QLatin1String("ExamSettingsDialog")) {
                dialog.findChild<QPushButton*>(QStringLiteral("enterButton"))->click();
            }
            return dialog.result();
        };
        // button() takes a C string, so the name is converted from the QString column.
        session.button(buttonName.toLatin1().constData())->click();
        QCOMPARE(session.shownDialogs, shown);
        QCOMPARE(session.window->examSettingsDialog()->enterChosen(), enter ? 1 : 0);
        QCOMPARE(session.window->state().enteringExamRoom, enteringExamRoom);
    }

    // No two controls of a window share an object name, so a name finds the one control meant: the
    // main window and each window it owns (the dialogs) are checked on their own.
    void objectNamesAreUnique() {
        Session session;
        QList<QWidget*> windows{session.window.get()};
        for (QWidget* child : session.window->findChildren<QWidget*>()) {
            if (child->isWindow()) {
                windows.append(child);
            }
        }
        QStringList shared;
        for (QWidget* window : windows) {
            QMap<QString, int> counts;
            for (const QWidget* child : window->findChildren<QWidget*>()) {
                if (child->window() == window && !child->objectName().isEmpty() &&
                    !child->objectName().startsWith(QLatin1String("qt_"))) {
                    ++counts[child->objectName()];
                }
            }
            for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
                if (it.value() > 1) {
                    shared
                        << QStringLiteral("%1: %2 (%3)").arg(window->objectName(), it.key()).arg(it.value());
                }
            }
        }
        QVERIFY2(shared.isEmpty(), qPrintable(shared.join(", ")));
        // More than three windows means the owned dialogs were checked too, not just the main
        // window.
        QVERIFY(windows.size() > 3);
    }

    // Each toolbar button, found by its name: its caption, then the window or page its click opens.
    void toolbarOpensItsWindowOrPage_data() {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("url");
        // Rows with a dialog name leave the URL empty and rows with a URL leave the dialog empty;
        // the test checks whichever is given.
        QTest::newRow("人机对话") << "computerExamButton"
                                  << "人机对话"
                                  << "ExamSettingsDialog"
                                  << "";
        QTest::newRow("模拟考场") << "examRoomButton"
                                  << "模拟考场"
                                  << "ExamSettingsDialog"
                                  << "";
        QTest::newRow("数据备份") << "backupButton"
                                  << "数据备份"
                                  << "backupDialog"
                                  << "";
        QTest::newRow("数据还原") << "dataRestoreButton"
                                  << "数据还原"
                                  << "restoreDialog"
                                  << "";
        QTest::newRow("在线客服") << "serviceButton"
                                  << "在线客服"
                                  << ""
                                  << "https://www.quorvex.cn/";
        QTest::newRow("在线购买") << "purchaseButton"
                                  << "在线购买"
                                  << ""
                                  << "https://www.quorvex.cn/gmzx.asp";
    }
    // Defined after the class; as a private slot it still runs as a test.
    void restoreRebuildsTheTree();

    // 导入题库 sits beside 数据还原 and asks for a bank file first: nothing without one, a word and
    // nothing more for the candidate's own file, the update window for another file.
    void importButtonAsksForABankFile_data() {
        // Chooses what the scripted file dialog returns: nothing queued for "", the test
        // database's own path, or a different .mdb file.
        QTest::addColumn<QString>("chosen");  // "", "own" or "other"
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("no file chosen") << "" << QStringList{} << QStringList{};
        QTest::newRow("the candidate's own file")
            << "own" << QStringList{}
            << QStringList{"所选的文件就是您正在使用的数据文件。\n请选择新题库文件（扩展名 .mdb）。"};
        QTest::newRow("another bank file") << "other" << QStringList{"bankUpdateDialog"} << QStringList{};
    }
    void importButtonAsksForABankFile() {
        QFETCH(QString, chosen);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, messages);
        Session session;
        const QList<QAbstractButton*> found =
            session.window->findChildren<QAbstractButton*>("importBankButton");
        QCOMPARE(found.size(), 1);
        QAbstractButton* button = found.first();
        QCOMPARE(button->text(), QStringLiteral("导入题库"));
        QCOMPARE(button->toolTip(), QStringLiteral("导入新题库…（Ctrl+I）"));
        QVERIFY(button->isVisible());
        const QAbstractButton* restore = session.button("dataRestoreButton");
        // The import button must share the restore button's parent and start exactly at its right
        // edge.
        QCOMPARE(button->parentWidget(), restore->parentWidget());
        QCOMPARE(button->x(), restore->x() + restore->width());

        if (chosen == QLatin1String("own")) {
            session.dialogs.fileNames.enqueue(session.folder.databasePath());
        } else if (chosen == QLatin1String("other")) {
            // The program folder's path is joined without a separator here and in the help tests,
            // so it is expected to end with one.
            session.dialogs.fileNames.enqueue(session.folder.path() + QStringLiteral("other.mdb"));
        }
        QTest::mouseClick(button, Qt::LeftButton);
        // Waits until the page is no longer busy before looking at what the click showed.
        QTRY_VERIFY(!session.window->isPageBusy());
        QVERIFY(!session.dialogs.entries.isEmpty());
        // The file dialog is always the first recorded entry; a message, if any, comes after it.
        const ScriptedDialogs::Entry& fileDialog = session.dialogs.entries.first();
        QCOMPARE(fileDialog.kind, ScriptedDialogs::Kind::OpenFile);
        QCOMPARE(fileDialog.text, QStringLiteral("选择新题库"));
        QCOMPARE(fileDialog.filter, QStringLiteral("题库文件 (*.mdb)"));
        QCOMPARE(session.shownDialogs, shown);
        QCOMPARE(session.dialogs.texts(), messages);
    }

    // A press alone leaves the pointer to the program (a window manager that took it would swallow the
    // second click of a double click); the system move starts past the drag distance.
    void titleBarDragAndDoubleClick() {
        // With a drag distance of 10, a move to x 305 starts nothing and a move to x 312 asks for
        // one system move.
        Session session;
        auto* bar = session.window->findChild<quorvex::mainwindow::TitleBar*>(QStringLiteral("titleBar"));
        QVERIFY(bar != nullptr);
        QSignalSpy moves(bar, &quorvex::mainwindow::TitleBar::systemMoveRequested);
        const QPoint at(300, 12);
        const int distance = QApplication::startDragDistance();
        QTest::mousePress(bar, Qt::LeftButton, {}, at);
        QCOMPARE(moves.count(), 0);
        QTest::mouseMove(bar, at + QPoint(distance / 2, 0));
        QCOMPARE(moves.count(), 0);
        QTest::mouseMove(bar, at + QPoint(distance + 2, 0));
        QCOMPARE(moves.count(), 1);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, at + QPoint(distance + 2, 0));

        // Each double click toggles maximization and starts no system move, so the move count
        // stays at 1.
        const bool maximized = session.window->isMaximized();
        QTest::mouseDClick(bar, Qt::LeftButton, {}, at);
        QTRY_COMPARE(session.window->isMaximized(), !maximized);
        QTest::mouseDClick(bar, Qt::LeftButton, {}, at);
        QTRY_COMPARE(session.window->isMaximized(), maximized);
        QCOMPARE(moves.count(), 1);
    }
    // Exactly one button per name, with its caption, visible; its click must either show just the
    // named dialog or open exactly one URL, never a message box.
    void toolbarOpensItsWindowOrPage() {
        QFETCH(QString, buttonName);
        QFETCH(QString, caption);
        QFETCH(QString, dialog);
        QFETCH(QString, url);
        Session session;
        QList<QAbstractButton*> found = session.window->findChildren<QAbstractButton*>(buttonName);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0]->text(), caption);
        QVERIFY(found[0]->isVisible());
        QTest::mouseClick(found[0], Qt::LeftButton);
        if (!dialog.isEmpty()) {
            QCOMPARE(session.shownDialogs, QStringList{dialog});
        } else {
            QCOMPARE(session.openedUrls.size(), 1);
            // A URL not starting with https is taken as a file inside the program folder.
            if (url.startsWith(QStringLiteral("https"))) {
                QCOMPARE(session.openedUrls[0], QUrl(url));
            } else {
                QCOMPARE(session.openedUrls[0], QUrl::fromLocalFile(session.folder.path() + url));
            }
        }
        QVERIFY(session.dialogs.entries.isEmpty());
    }

    // Without a program that opens web pages, the candidate learns the address to open by hand.
    void pageThatCannotBeOpenedIsNamed_data() {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("message");
        const QString text = QStringLiteral(
            "无法打开网页：这台电脑上没有可以打开网页的程序（浏览器）。\n请在浏览器中手动打开：\n%1");
        QTest::newRow("在线客服") << "serviceButton"
                                  << "在线客服" << text.arg("https://www.quorvex.cn/");
        QTest::newRow("在线购买") << "purchaseButton"
                                  << "在线购买" << text.arg("https://www.quorvex.cn/gmzx.asp");
    }
    // The opener is still called once with the address; on its failure, the only message names
    // that same address.
    void pageThatCannotBeOpenedIsNamed() {
        QFETCH(QString, buttonName);
        QFETCH(QString, caption);
        QFETCH(QString, message);
        Session session;
        session.urlOpens = false;
        const QList<QAbstractButton*> found = session.window->findChildren<QAbstractButton*>(buttonName);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0]->text(), caption);
        QTest::mouseClick(found[0], Qt::LeftButton);
        QCOMPARE(session.openedUrls.size(), 1);
        QCOMPARE(session.dialogs.texts(), QStringList{message});
    }

    // 使用帮助 shows the help in the program's own page view, in a window of its own: no browser, and the
    // document's links to its own parts work there.
    void helpOpensInItsOwnWindow() {
        Session session;
        // With URL opening failing, the help can only appear through the program's own window.
        session.urlOpens = false;  // no browser on this computer
        QAbstractButton* help = session.button("helpButton");
        QVERIFY(help != nullptr);
        QCOMPARE(help->text(), QStringLiteral("使用帮助"));
        QTest::mouseClick(help, Qt::LeftButton);
        // The help window is created on the first click and can take a while; it is looked up by
        // object name as a child of the main window.
        QTRY_VERIFY_WITH_TIMEOUT(session.window->findChild<QDialog*>(QStringLiteral("helpWindow")) != nullptr,
                                 10000);
        auto* window =
            session.window->findChild<quorvex::helpwindow::HelpWindow*>(QStringLiteral("helpWindow"));
        QVERIFY(window != nullptr);
        // The page view loads asynchronously, so visibility and readiness are polled together for
        // up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(window->isVisible() && window->pageView()->isReady(), 20000);
        QVERIFY(session.openedUrls.isEmpty());
        QVERIFY(session.dialogs.entries.isEmpty());
        QCOMPARE(window->windowTitle(), QStringLiteral("使用帮助"));
        QVERIFY(!window->isModal());
        quorvex::study::PageView* view = window->pageView();
        // Both sides go through cleanPath so differently written separators or dots in the folder
        // path still compare equal.
        QCOMPARE(QDir::cleanPath(view->url().toLocalFile()),
                 QDir::cleanPath(session.folder.path() + QStringLiteral("help/index.html")));
        QVERIFY(view->runScript(QStringLiteral("document.body.innerText"))
                    .toString()
                    .contains(QStringLiteral("软件升级")));
        // The page's own style sheet beside it loads (the view allows the program folder's files).
        QTRY_VERIFY_WITH_TIMEOUT(view->runScript(QStringLiteral("document.styleSheets.length")).toInt() >= 1,
                                 5000);

        // A link of the table of contents leads to its section further down.
        QCOMPARE(view->runScript(QStringLiteral("window.scrollY")).toInt(), 0);
        QCOMPARE(view->runScript(QStringLiteral("document.querySelector('a[href=\"#update\"]').textContent"))
                     .toString(),
                 QStringLiteral("软件升级"));
        view->runScript(QStringLiteral("document.querySelector('a[href=\"#update\"]').click()"));
        // A hash link navigates within the page: the hash changes and the page scrolls, while the
        // loaded file stays the same.
        QTRY_COMPARE_WITH_TIMEOUT(view->runScript(QStringLiteral("location.hash")).toString(),
                                  QStringLiteral("#update"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(view->runScript(QStringLiteral("window.scrollY")).toInt() > 0, 5000);
        QCOMPARE(QDir::cleanPath(view->url().toLocalFile()),
                 QDir::cleanPath(session.folder.path() + QStringLiteral("help/index.html")));

        // A second click brings the same window forward.
        window->hide();
        QTest::mouseClick(help, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(window->isVisible(), 5000);
        // The second click reuses the hidden window instead of making another, so one helpWindow
        // child remains.
        QCOMPARE(session.window->findChildren<QDialog*>(QStringLiteral("helpWindow")).size(), 1);
        QVERIFY(session.dialogs.entries.isEmpty());
    }

    void missingHelpIsNamed() {
        Session session;
        const QString path = session.folder.path() + QStringLiteral("help/index.html");
        // Removing the help file after start-up makes the next click find it missing.
        QVERIFY(QFile::remove(path));
        QAbstractButton* help = session.button("helpButton");
        QCOMPARE(help->text(), QStringLiteral("使用帮助"));
        QTest::mouseClick(help, Qt::LeftButton);
        // The message is expected to show the path with the platform's native separators.
        QTRY_COMPARE_WITH_TIMEOUT(
            session.dialogs.texts(),
            QStringList{QStringLiteral("无法打开使用帮助：帮助文件 %1 不存在或无法显示。")
                            .arg(QDir::toNativeSeparators(path))},
            10000);
        const auto* window = session.window->findChild<QDialog*>(QStringLiteral("helpWindow"));
        // A help window may have been created, but it must not be visible.
        QVERIFY(window == nullptr || !window->isVisible());
    }
};

// A restored file may be another subject's bank: everything read at start is read from it again.
void TestWindowChrome::restoreRebuildsTheTree() {
    // Starts from the test bank: its title shows the subject and the status panel shows 8
    // questions.
    Session session;
    QCOMPARE(session.window->titleText(), QStringLiteral("Quorvex 中级职称  职业病"));
    QCOMPARE(session.window->statusPanelText(0), QStringLiteral("试题量：8"));
    {
        // The connection only lives in this block, so it is destroyed before restored() is
        // emitted.
        quorvex::store::Connection connection(quorvex::store::connectionStringFor(session.folder.path()));
        connection.execute(QStringLiteral("update tree set nodename='恢复后的章节' where id=3"));
        connection.execute(QStringLiteral("update kemu set ID='放射卫生', mz='fsws'"));
        connection.execute(QStringLiteral("update geshu set kemugeshu='1,024'"));
    }
    // The tree row with id 3 is expected at index 2; before the signal the window still shows the
    // old name.
    QVERIFY(session.window->nodeAt(2)->text(0) != QStringLiteral("恢复后的章节"));
    // Emitting the signal directly runs the window's rebuild without running the restore dialog
    // itself.
    emit session.window->restoreDialog()->restored();
    QCOMPARE(session.window->nodeAt(2)->text(0), QStringLiteral("恢复后的章节"));
    QCOMPARE(session.window->titleText(), QStringLiteral("Quorvex 中级职称  放射卫生"));
    QCOMPARE(session.window->windowTitle(), QStringLiteral("Quorvex 中级职称  放射卫生"));
    // The count is shown as the stored text, "1,024", without parsing.
    QCOMPARE(session.window->statusPanelText(0), QStringLiteral("试题量：1,024"));
    QCOMPARE(session.window->subjectCode(), QStringLiteral("fsws"));
    // The subject code read from the file again is used in the update address as well.
    QVERIFY(session.window->updateIniUrl().contains(QStringLiteral("/fsws/")));
    QVERIFY(session.dialogs.entries.isEmpty());
}

QTEST_MAIN(TestWindowChrome)
#include "test_window_chrome.moc"

// The main window as a candidate meets it every day, in the real window on a real bank: its size, place,
// maximized state, pane width and text size come back at the next start and the text size holds from
// chapter to chapter; every button of the toolbar and the button row has a key, shown in its tool tip,
// and no key works while a dialog is open; night mode darkens the window, its pages, the exam room and the
// statistics, and comes back at the next start.

#include <QAbstractButton>
#include <QChart>
#include <QChartView>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "examroom/exam_room.h"
#include "mainwindow/main_window.h"
#include "mainwindow/main_window_texts.h"
#include "nightmode/contrast.h"
#include "nightmode/night_colours.h"
#include "practice/page_grader.h"
#include "practice/result_report.h"
#include "scripted_dialogs.h"
#include "shortcuts/action_shortcuts.h"
#include "started_window.h"
#include "study/page_view.h"
#include "test_program_folder.h"

using quorvex::UserDialogs;
using quorvex::mainwindow::MainWindow;
using namespace quorvex::testing;

namespace {

// Upper bound for every wait in this file; page loads and chapter switches finish asynchronously,
// so each step polls until the window reports idle instead of sleeping a fixed time.
constexpr int kTimeoutMs = 20000;

// One test's program folder, built from smallBankJson(), with its scripted dialogs and window;
// start and quit may repeat on the same folder, so what one window leaves there is what the next
// one reads. Members are destroyed in reverse order, so the window goes before the dialogs and the
// folder it uses. A failing QVERIFY inside these helpers returns only from the helper, with the
// test already marked failed.
struct Session {
    Session() : folder(smallBankJson()) {}

    MainWindow& start() {
        // Assigning to the unique_ptr destroys any window held before; the tests call quit before
        // every second start.
        window = StartedWindow::start(folder.path(), dialogs);
        return *window;
    }
    bool idle() const { return StartedWindow::idle(*window); }
    // The built program's pictures (the button row's among them) in the test's program folder.
    void addProgramPictures() {
        // QUORVEX_PROGRAM_DIR is a string macro joined to the literal at compile time, so this is
        // the tp folder of the build.
        const QDir built(QStringLiteral(QUORVEX_PROGRAM_DIR "/tp"));
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("tp")));
        const QStringList names = built.entryList(QDir::Files);
        // Fails before copying anything when the button row's picture is absent, since the
        // night-mode test measures that row's lightness from these pictures.
        QVERIFY(names.contains(QStringLiteral("button-row.png")));
        for (const QString& name : names) {
            // folder.path() ends with a separator, as layoutFile also relies on; QFile::copy
            // refuses an existing target, so this is called once per session, before start.
            QVERIFY(QFile::copy(built.filePath(name), folder.path() + QStringLiteral("tp/") + name));
        }
    }
    void quit() { QVERIFY(StartedWindow::quit(window, dialogs)); }
    // Null when no child has that object name; callers that dereference the result directly rely
    // on the button existing.
    QAbstractButton* button(const char* objectName) {
        return window->findChild<QAbstractButton*>(QString::fromLatin1(objectName));
    }
    // Clicks a button after checking it says what it should.
    void click(const char* objectName, const QString& text) {
        QAbstractButton* found = button(objectName);
        QVERIFY(found != nullptr);
        // Checking the label first catches an object name wired to the wrong button before it is
        // clicked.
        QCOMPARE(found->text(), text);
        found->click();
        QTRY_VERIFY_WITH_TIMEOUT(idle(), kTimeoutMs);
    }
    QString bodyFontSize() {
        // Reads the body's inline style, not the computed size, so it is the empty string until a
        // text size has been set; the damaged-file test relies on that to see the default.
        return window->pageView()->runScript(QStringLiteral("document.body.style.fontSize")).toString();
    }
    int paneWidth() {
        // Width of the first pane; value(0) gives 0 when the splitter reports no sizes.
        return window->findChild<QSplitter*>(QStringLiteral("paneSplitter"))->sizes().value(0);
    }
    void press(const QKeySequence& keys) {
        // Sends the whole sequence to the window, then waits for it to settle as click does.
        QTest::keySequence(window.get(), keys);
        QTRY_VERIFY_WITH_TIMEOUT(idle(), kTimeoutMs);
    }
    // The damaged-file test writes this file before the first start, so its contents are what the
    // window reads.
    QString layoutFile() const { return folder.path() + QStringLiteral("Data/window.ini"); }
    // A computed colour of the page ("rgb(29, 34, 39)"); invalid when the page does not answer.
    QColor pageColour(const QString& element, const char* property) {
        // The script wraps the element expression in a function so a missing element yields ''
        // instead of a script error, and '' fails the match below. With arg(property, element), %1
        // is the property and %2 the element expression.
        const QString text =
            window->pageView()
                ->runScript(QStringLiteral("(function(e){return e?getComputedStyle(e).%1:'';})(%2)")
                                .arg(QLatin1String(property), element))
                .toString();
        // Accepts rgb and rgba and ignores the alpha: "rgba(29, 34, 39, 0.5)" gives QColor(29, 34,
        // 39).
        const QRegularExpression rgb(QStringLiteral("^rgba?\\((\\d+), (\\d+), (\\d+)"));
        const QRegularExpressionMatch match = rgb.match(text);
        return match.hasMatch()
                   ? QColor(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt())
                   : QColor();
    }
    QColor pageBackground() { return pageColour(QStringLiteral("document.body"), "backgroundColor"); }
    // The chapter tree as painted, away from its items.
    QColor treeColour() {
        QWidget* tree = window->findChild<QWidget*>(QStringLiteral("chapterTree"));
        // grab() renders the widget, so the sample is what is painted rather than what the palette
        // says; the point is the middle column, four pixels above the bottom edge.
        return tree->grab().toImage().pixelColor(tree->width() / 2, tree->height() - 4);
    }
    // The mean lightness of the button row above the page (its pictures and the mode switch), 0 to 255.
    int buttonRowLightness() {
        QWidget* row = window->findChild<QWidget*>(QStringLiteral("buttonRow"));
        const QImage image = row->grab().toImage();
        // Summed in 64 bits over every pixel; qMax(1, ...) keeps an empty grab from dividing by
        // zero, which then returns 0.
        qint64 sum = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                sum += image.pixelColor(x, y).lightness();
            }
        }
        return static_cast<int>(sum / qMax(1, image.width() * image.height()));
    }

    TestProgramFolder folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;
};

}  // namespace

class TestWindowComfort : public QObject {
    Q_OBJECT

  public:
    // QTEST_MAIN calls initMain before it creates the application, the point at which the OpenGL
    // sharing attribute and the platform variable must already be set.
    static void initMain() {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        // A screen of a common size, larger than the window: Qt's offscreen screen is smaller than the
        // window's least size, so a kept place would always be moved.
        static QTemporaryDir dir;
        // The directory is static so the file outlives this function until the application reads
        // the screen configuration as it starts.
        const QString config = dir.filePath(QStringLiteral("screens.json"));
        QFile file(config);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1920, "height": 1080,
                           "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        }
        // Points the offscreen platform at the file just written; a 1920 x 1080 screen leaves room
        // for the 1100 x 760 window at (60, 40) to come back unmoved.
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    }

  private Q_SLOTS:
    void initTestCase() { QApplication::setApplicationName(quorvex::mainwindow::kApplicationTitle); }

    // A fresh folder starts at 1024 x 720; the test changes geometry, pane split and text size,
    // switches chapter, and restarts twice, checking each value is read back.
    void keepsTheWindowAndTheTextSize() {
        Session session;
        MainWindow& first = session.start();
        QCOMPARE(first.size(), QSize(1024, 720));
        first.setGeometry(QRect(60, 40, 1100, 760));
        first.findChild<QSplitter*>(QStringLiteral("paneSplitter"))->setSizes({320, 776});
        // From the default size, two steps larger give 18px in the body's inline style.
        session.click("largerTextButton", QStringLiteral("放大"));
        session.click("largerTextButton", QStringLiteral("放大"));
        QCOMPARE(session.bodyFontSize(), QStringLiteral("18px"));

        // Another chapter keeps the size.
        first.openChapter(first.nodeAt(3));
        // openChapter returns before the new page has loaded, so the wait covers both the node
        // switching and the page settling; reading the font size earlier would read the old page.
        QTRY_VERIFY_WITH_TIMEOUT(first.pageNode() == first.nodeAt(3) && session.idle(), kTimeoutMs);
        QCOMPARE(session.bodyFontSize(), QStringLiteral("18px"));
        session.quit();

        MainWindow& second = session.start();
        // Exact equality depends on the screen set up in initMain.
        QCOMPARE(second.geometry(), QRect(60, 40, 1100, 760));
        QCOMPARE(session.paneWidth(), 320);
        QCOMPARE(session.bodyFontSize(), QStringLiteral("18px"));
        // The steps go on from where they were: one smaller is step 3 of the smaller button.
        session.click("smallerTextButton", QStringLiteral("缩小"));
        // After one step smaller the body is 15px, and the third start reads back both that size
        // and step 3.
        QCOMPARE(session.bodyFontSize(), QStringLiteral("15px"));
        session.quit();
        MainWindow& third = session.start();
        QCOMPARE(session.bodyFontSize(), QStringLiteral("15px"));
        QCOMPARE(third.state().textSizeStep, std::optional<int>(3));
    }

    void keepsTheMaximizedWindow() {
        Session session;
        MainWindow& first = session.start();
        // The normal geometry is set before maximizing, so it is the place the window must return
        // to when it leaves the maximized state after the restart.
        first.setGeometry(QRect(80, 60, 1000, 700));
        session.click("maximizeButton", QStringLiteral("最大化"));
        QTRY_VERIFY_WITH_TIMEOUT(first.isMaximized(), kTimeoutMs);
        session.quit();

        MainWindow& second = session.start();
        // The maximized state may be applied after the window shows, so this polls.
        QTRY_VERIFY_WITH_TIMEOUT(second.isMaximized(), kTimeoutMs);
        // While maximized, the maximize button is hidden and the restore button is shown in its
        // place.
        QVERIFY(!session.button("maximizeButton")->isVisible());
        QVERIFY(session.button("windowRestoreButton")->isVisible());
        second.toggleMaximized();
        QTRY_VERIFY_WITH_TIMEOUT(!second.isMaximized(), kTimeoutMs);
        // Leaving the maximized state brings back the geometry set before maximizing in the first
        // window, kept across the restart.
        QTRY_COMPARE_WITH_TIMEOUT(second.geometry(), QRect(80, 60, 1000, 700), kTimeoutMs);
    }

    void startsWithDefaultsOnADamagedFile() {
        Session session;
        QFile file(session.layoutFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Each key holds an unusable value: a geometry with a non-number and an out-of-range
        // coordinate, an out-of-range maximized flag and text values, and a negative pane width.
        file.write(
            "[window]\ngeometry=\"-90000,5,x,7\"\nmaximized=1000\npaneWidth=-3\n[page]\n"
            "textSizeStep=1000\ntextPixels=1000\n\x00\xff");
        file.close();
        MainWindow& window = session.start();
        // Each value falls back to its default (1024 x 720, not maximized, no inline text size,
        // step 2), and no message reaches the user, as the empty dialog texts show.
        QCOMPARE(window.size(), QSize(1024, 720));
        QVERIFY(!window.isMaximized());
        QCOMPARE(session.bodyFontSize(), QString());
        QCOMPARE(window.state().textSizeStep, std::optional<int>(2));
        QCOMPARE(session.dialogs.texts(), QStringList());
    }

    // The status bar's "现在的日期和时间是" keeps time.
    void statusLineKeepsTime() {
        Session session;
        MainWindow& window = session.start();
        // section(' ', 1) keeps every field from the second to the last, since its end index
        // defaults to the last field, so the date and the time, separated by a space themselves,
        // come back together for parsing.
        const auto shownTime = [&window] {
            return QDateTime::fromString(window.statusPanelText(2).section(u' ', 1),
                                         QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        };
        const QDateTime first = shownTime();
        QVERIFY(first.isValid());
        // Polls up to 5 seconds for the shown time to move on by at least two seconds, then
        // requires it to be within two seconds of the clock.
        QTRY_VERIFY_WITH_TIMEOUT(shownTime() >= first.addSecs(2), 5000);
        QVERIFY(qAbs(shownTime().secsTo(QDateTime::currentDateTime())) <= 2);
    }

    void everyButtonHasAKey() {
        Session session;
        MainWindow& window = session.start();
        // Each entry of the shortcut table pairs one key sequence with the buttons it belongs to;
        // every named button must exist and end its tool tip with that key's text in full-width
        // parentheses, as the backup button's exact tool tip shows below.
        for (const quorvex::shortcuts::ActionShortcut& entry : quorvex::shortcuts::actionShortcuts()) {
            for (const QString& name : entry.buttonNames) {
                QAbstractButton* found = window.findChild<QAbstractButton*>(name);
                QVERIFY2(found != nullptr, qPrintable(name));
                QVERIFY2(found->toolTip().endsWith(QStringLiteral("（") +
                                                   quorvex::shortcuts::shortcutText(entry.keys) +
                                                   QStringLiteral("）")),
                         qPrintable(name + QStringLiteral(": ") + found->toolTip()));
            }
        }
        QCOMPARE(session.button("backupButton")->toolTip(), QStringLiteral("数据备份（Ctrl+B）"));
        // Each of these 14 toolbar buttons must show a key in its tool tip, checked only by the
        // opening full-width parenthesis.
        const QStringList toolbar{
            "exerciseButton",       "favouritesButton", "computerExamButton", "examRoomButton",
            "wrongQuestionsButton", "statisticsButton", "backupButton",       "dataRestoreButton",
            "importBankButton",     "updateButton",     "serviceButton",      "purchaseButton",
            "nightModeButton",      "helpButton"};
        for (const QString& name : toolbar) {
            // qPrintable's buffer lives until the end of the full expression, long enough for
            // button() to convert it.
            QVERIFY2(session.button(qPrintable(name))->toolTip().contains(QStringLiteral("（")),
                     qPrintable(name));
        }
    }

    // Tab walks the toolbar, the search field, the chapter tree, the buttons above the page and the page; of
    // the practice modes' switch only the chosen mode (the arrow keys move within it).
    void tabGoesThroughTheWindowInOrder() {
        Session session;
        MainWindow& window = session.start();
        QAbstractButton* first = session.button("exerciseButton");
        // Focus starts on the first toolbar button with a tab reason, as if reached by Tab.
        first->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY_WITH_TIMEOUT(first->hasFocus(), kTimeoutMs);
        QStringList visited{first->objectName()};
        // At most 40 presses, well above the 25 stops expected, so a focus chain that loops shows
        // up as a long, failing list instead of hanging; the walk stops once focus is inside the
        // page or nowhere.
        for (int press = 0; press < 40; ++press) {
            QWidget* focused = QApplication::focusWidget();
            if (focused == nullptr || window.pageView()->isAncestorOf(focused) ||
                focused == window.pageView()) {
                break;
            }
            QTest::keyClick(focused, Qt::Key_Tab);
            QWidget* next = QApplication::focusWidget();
            // Any widget inside the page view is recorded as "page", whatever its own name, and
            // lost focus as "-".
            visited.append(next == nullptr                         ? QStringLiteral("-")
                           : window.pageView()->isAncestorOf(next) ? QStringLiteral("page")
                                                                   : next->objectName());
        }
        const QStringList expected{"exerciseButton",
                                   "favouritesButton",
                                   "computerExamButton",
                                   "examRoomButton",
                                   "wrongQuestionsButton",
                                   "dailyReviewButton",
                                   "statisticsButton",
                                   "backupButton",
                                   "dataRestoreButton",
                                   "importBankButton",
                                   "updateButton",
                                   "serviceButton",
                                   "purchaseButton",
                                   "nightModeButton",
                                   "helpButton",
                                   "searchField",
                                   "chapterTree",
                                   "showAnswersButton",
                                   "answerAgainButton",
                                   "handInButton",
                                   "largerTextButton",
                                   "smallerTextButton",
                                   "practiceModeButton",
                                   "fullScreenButton",
                                   "page"};
        QCOMPARE(visited, expected);
    }

    // Every button of the toolbar has a section of its own in the help document.
    void everyToolbarButtonHasAHelpSection() {
        Session session;
        MainWindow& window = session.start();
        // Reads the built program's help page, not a copy in the test folder.
        QFile help(QStringLiteral(QUORVEX_PROGRAM_DIR "/help/index.html"));
        QVERIFY(help.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(help.readAll());
        QStringList headings;
        // Captures the text of every h2 or h3 that has an id; a heading whose text holds further
        // tags does not match and so covers no button.
        const QRegularExpression heading(QStringLiteral("<h[23] id=\"[^\"]+\">([^<]+)</h[23]>"));
        for (auto it = heading.globalMatch(html); it.hasNext();) {
            headings.append(it.next().captured(1));
        }
        const QList<QAbstractButton*> buttons =
            window.findChild<QWidget*>(QStringLiteral("toolBar"))->findChildren<QAbstractButton*>();
        // The lower bound keeps an empty toolbar from passing with nothing checked.
        QVERIFY(buttons.size() >= 14);
        for (const QAbstractButton* button : buttons) {
            const QString label = button->text();
            QVERIFY(!label.isEmpty());
            // A heading covers a button when it contains the button's label anywhere, so a heading
            // may say more than the label.
            const bool covered = std::any_of(headings.cbegin(), headings.cend(),
                                             [&](const QString& title) { return title.contains(label); });
            QVERIFY2(covered, qPrintable(QStringLiteral("no help section for ") + label));
        }
    }

    void nightModeDarkensTheWindowAndComesBack() {
        using quorvex::nightmode::contrastRatio;
        Session session;
        // The pictures are copied before the first start, so the button row has them to show in
        // both modes.
        session.addProgramPictures();
        MainWindow& first = session.start();
        // Light baselines first, so the dark readings that follow show a change rather than a dark
        // default.
        QVERIFY(session.pageBackground().lightness() > 200);
        QVERIFY(session.buttonRowLightness() > 180);
        QVERIFY(session.treeColour().lightness() > 200);
        session.click("nightModeButton", QStringLiteral("夜间模式"));
        // isValid rules out the invalid colour pageColour gives while the page does not answer.
        QTRY_VERIFY_WITH_TIMEOUT(
            session.pageBackground().isValid() && session.pageBackground().lightness() < 60, kTimeoutMs);
        QVERIFY(quorvex::nightmode::isDarkPalette(first.palette()));
        QVERIFY(session.treeColour().lightness() < 60);
        // The button row above the page and its practice-mode switch darken with it.
        QVERIFY2(session.buttonRowLightness() < 80,
                 qPrintable(QString::number(session.buttonRowLightness())));
        // The page's body text and stems, and a stem marked wrong as grading marks it, stay readable.
        const QColor background = session.pageBackground();
        // The first span whose id starts with "fan" stands for a stem; its id is then used to mark
        // it the way grading does.
        const QString stem = QStringLiteral("document.querySelector('span[id^=\"fan\"]')");
        // Body text and stems must reach a contrast ratio of at least 7 against the dark
        // background; the red mark needs 4.5 and must still read as red, its red channel above its
        // green.
        QVERIFY(contrastRatio(session.pageColour(QStringLiteral("document.body"), "color"), background) >=
                7.0);
        QVERIFY(contrastRatio(session.pageColour(stem, "color"), background) >= 7.0);
        const QString stemId = first.pageView()->runScript(stem + QStringLiteral(".id")).toString();
        QVERIFY(!stemId.isEmpty());
        first.pageView()->setColor({stemId}, QStringLiteral("red"));
        const QColor red = session.pageColour(stem, "color");
        QVERIFY2(red.red() > red.green() && contrastRatio(red, background) >= 4.5, qPrintable(red.name()));
        // Another chapter's page is dark from the start.
        first.openChapter(first.nodeAt(3));
        QTRY_VERIFY_WITH_TIMEOUT(first.pageNode() == first.nodeAt(3) && session.idle(), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(session.pageBackground().lightness() < 60, kTimeoutMs);

        // 学习统计 and the exam room follow.
        QColor statisticsWindow;
        QColor chartBackground;
        // The statistics dialog is handed to this runner, which records the dialog's window colour
        // and the chart's background and returns Rejected so the click can finish without user
        // input.
        first.setModalRunner([&](QDialog& dialog) {
            statisticsWindow = dialog.palette().color(QPalette::Window);
            // When the chart is not found, chartBackground stays invalid and the check below
            // fails.
            if (auto* view = dialog.findChild<QChartView*>(QStringLiteral("chapterChart"))) {
                chartBackground = view->chart()->backgroundBrush().color();
            }
            return int(QDialog::Rejected);
        });
        session.click("statisticsButton", QStringLiteral("学习统计"));
        QVERIFY(statisticsWindow.isValid() && statisticsWindow.lightness() < 60);
        QVERIFY(chartBackground.isValid() && chartBackground.lightness() < 60);
        {
            // Built in its own scope so it is destroyed before the window quits.
            quorvex::examroom::ExamRoom room(session.folder.path(), session.folder.path(), session.dialogs, 0,
                                             &first);
            QWidget* bar = room.findChild<QWidget*>(QStringLiteral("examBottomBar"));
            QVERIFY(bar != nullptr);
            QVERIFY(bar->palette().color(QPalette::Window).lightness() < 80);
            // Besides being dark, the bar's text must keep a contrast ratio of 7 against the bar.
            QVERIFY(contrastRatio(bar->palette().color(QPalette::WindowText),
                                  bar->palette().color(QPalette::Window)) >= 7.0);
        }
        session.quit();

        // The next start is dark at once; switched off, it is light again, also at the start after.
        MainWindow& second = session.start();
        // The second start reads night mode back from the folder, so the first page is dark
        // without any click.
        QTRY_VERIFY_WITH_TIMEOUT(
            session.pageBackground().isValid() && session.pageBackground().lightness() < 60, kTimeoutMs);
        QVERIFY(quorvex::nightmode::isDarkPalette(second.palette()));
        QVERIFY(session.buttonRowLightness() < 80);
        // Switched off through its key rather than the button, which also checks that key.
        session.press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
        QTRY_VERIFY_WITH_TIMEOUT(session.pageBackground().lightness() > 200, kTimeoutMs);
        QVERIFY(!quorvex::nightmode::isDarkPalette(second.palette()));
        QVERIFY(session.treeColour().lightness() > 200);
        QVERIFY(session.buttonRowLightness() > 180);
        session.quit();
        // The third start must be light again, so switching off is kept as well as switching on.
        session.start();
        QVERIFY(session.pageBackground().lightness() > 200);
        QVERIFY(!quorvex::nightmode::isDarkPalette(session.window->palette()));
    }

    // The steps run in order on one window, so the text size and the dialog texts carry over from
    // one check to the next.
    void keysDoWhatTheirButtonsDo() {
        Session session;
        MainWindow& window = session.start();
        // Ctrl+D shows every answer, then hides them.
        session.press(QKeySequence(Qt::CTRL | Qt::Key_D));
        QVERIFY(!session.button("showAnswersButton")->isVisible());
        QVERIFY(session.button("hideAnswersButton")->isVisible());
        session.press(QKeySequence(Qt::CTRL | Qt::Key_D));
        QVERIFY(session.button("showAnswersButton")->isVisible());
        // F11 enters full screen and leaves it.
        session.press(QKeySequence(Qt::Key_F11));
        // Full screen hides the toolbar, seen through the backup button.
        QVERIFY(!session.button("backupButton")->isVisible());
        session.press(QKeySequence(Qt::Key_F11));
        QVERIFY(session.button("backupButton")->isVisible());
        // Ctrl+2: the favourites, of which there are none.
        session.press(QKeySequence(Qt::CTRL | Qt::Key_2));
        QTRY_COMPARE_WITH_TIMEOUT(session.dialogs.texts(), QStringList{QStringLiteral("您没有收藏试题！")},
                                  kTimeoutMs);
        // Ctrl++ as Ctrl+= makes the text larger.
        session.press(QKeySequence(Qt::CTRL | Qt::Key_Plus));
        // One step larger than the default gives 17px.
        QCOMPARE(session.bodyFontSize(), QStringLiteral("17px"));

        // With a dialog open over the window, no key does anything.
        QDialog dialog(&window);
        // The keys below go straight to the window object; none may reach an action while this
        // modal dialog is the active window.
        dialog.setModal(true);
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTest::keySequence(&window, QKeySequence(Qt::CTRL | Qt::Key_D));
        QTest::keySequence(&window, QKeySequence(Qt::Key_F11));
        // Nothing should happen, so there is no condition to poll; a fixed 200 ms lets any queued
        // action run before the checks.
        QTest::qWait(200);
        QVERIFY(session.button("showAnswersButton")->isVisible());
        QVERIFY(session.button("backupButton")->isVisible());
        dialog.close();
        // The window must be active again before the page can take the focus for the last key.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // Ctrl+Enter, with the page holding the focus, grades the page.
        window.pageView()->setFocus();
        // The page view may pass its focus to an inner widget, so the key goes to whichever widget
        // holds it.
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused != nullptr);
        QTest::keySequence(focused, QKeySequence(Qt::CTRL | Qt::Key_Return));
        // Grading opens the result report, which is how the test sees that Ctrl+Enter reached the
        // grader.
        QTRY_VERIFY_WITH_TIMEOUT(window.pageGrader()->report().isOpen(), kTimeoutMs);
    }
};

// The test class is declared in this source file, so its moc output is included right after this
// macro.
QTEST_MAIN(TestWindowComfort)
#include "test_window_comfort.moc"

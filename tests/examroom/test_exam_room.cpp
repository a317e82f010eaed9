// The exam room window on real bank files in the real page view: the drawing on first showing, the
// palette, moving and answering with clicks and letter keys, the calculator, hand-in with the score
// sheet and review, the clock and closing.

#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <memory>

#include "examroom/calculator_window.h"
#include "examroom/caserules/case_rules.h"
#include "examroom/drawing_notice.h"
#include "examroom/exam_clock.h"
#include "examroom/exam_options.h"
#include "examroom/exam_room.h"
#include "examroom/pace_bars.h"
#include "examroom/palette_square.h"
#include "examroom/paper_drawer.h"
#include "examroom/paper_marks.h"
#include "examroom/paper_walk.h"
#include "paper_bank.h"
#include "scripted_dialogs.h"
#include "store/connection.h"
#include "store/query.h"
#include "study/page_view.h"
#include "test_program_folder.h"

using quorvex::examroom::ButtonColour;
using quorvex::examroom::CalculatorWindow;
using quorvex::examroom::DrawingNotice;
using quorvex::examroom::ExamRoom;
using quorvex::examroom::ManualExamClock;
using quorvex::examroom::PaletteSquare;
using quorvex::examroom::PaperMarks;
using quorvex::examroom::PaperRow;
using quorvex::testing::paperBankShape;
using quorvex::testing::PaperBankShape;
using quorvex::testing::ScriptedDialogs;
using quorvex::testing::TestProgramFolder;

Q_DECLARE_METATYPE(ButtonColour)

namespace {

constexpr int kWait = 30000;

// Singles 1 to 3, multiples 4 and 5, case 6 (6.1 to 6.3), matching 7 (three questions).
QByteArray smallPaperBank() {
    PaperBankShape shape;
    shape.singles = 3;
    shape.multiples = 2;
    shape.cases = 1;
    shape.matchingGroups = 1;
    shape.examSettings = {3, 2, 1, 1};
    return quorvex::testing::paperBankJson(shape);
}

// A room on a folder, with a clock the test drives and a fixed generator.
struct Room {
    explicit Room(const QByteArray& bank, int titleLevel = 1) : folder(bank) {
        auto manual = std::make_unique<ManualExamClock>();
        clock = manual.get();
        window = std::make_unique<ExamRoom>(folder.path(), folder.path(), dialogs, titleLevel, nullptr,
                                            std::move(manual),
                                            std::make_unique<quorvex::examroom::SeededRandom>(20240601));
    }

    // Shows the room and waits for the first question.
    bool open() {
        QSignalSpy ready(window.get(), &ExamRoom::paperReady);
        window->show();
        return ready.wait(kWait) || ready.count() > 0;
    }

    template <typename T>
    T* find(const QString& name) {
        return window->findChild<T*>(name);
    }

    QString pageText() {
        return window->pageView()->runScript(QStringLiteral("document.body.innerText")).toString();
    }

    bool isChecked(const QString& id) { return window->pageView()->readControls({id}).value(id).checked; }

    void clickInPage(const QString& id) {
        window->pageView()->runScript(QStringLiteral("document.getElementById('%1').click()").arg(id));
    }

    QVector<PaperRow> paper() {
        quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder.path()));
        return quorvex::examroom::readPaper(connection);
    }

    // Clicks a control by its object name after checking the text it shows.
    bool click(const QString& name, const QString& text) {
        auto* button = find<QAbstractButton>(name);
        if (button == nullptr || button->text() != text) {
            return false;
        }
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }

    // 交 卷, then 确认交卷 on the summary it shows; true once the score sheet is up.
    bool handIn() {
        QSignalSpy sheet(window.get(), &ExamRoom::scoreSheetShown);
        if (!click("handInButton", QStringLiteral("交 卷"))) {
            return false;
        }
        if (!QTest::qWaitFor([this] { return window->summaryShown(); }, kWait) ||
            !click("summaryHandInButton", QStringLiteral("确认交卷"))) {
            return false;
        }
        return sheet.count() > 0 || sheet.wait(kWait);
    }

    // Gives the right answer of a row in the page: its options clicked, or its lists set.
    void answerRightly(const PaperRow& row) {
        if (row.lx == QStringLiteral("a4")) {
            quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder.path()));
            quorvex::store::Query questions(connection);
            questions.setSql(QStringLiteral("select * from question where readtextid=?"));
            questions.setParams({row.tgid.toLongLong()});
            questions.open();
            for (; !questions.eof(); questions.next()) {
                window->pageView()->setSelectValue(questions.text("id"), questions.text("answer"));
            }
            return;
        }
        quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder.path()));
        quorvex::store::Query options(connection);
        options.setSql(QStringLiteral("select * from opinion where questionid=?"));
        options.setParams({row.tgid.toLongLong()});
        options.open();
        for (; !options.eof(); options.next()) {
            if (row.da.contains(options.text("code"))) {
                clickInPage(options.text("id"));
            }
        }
    }

    ButtonColour colourOf(const QString& tid) {
        PaletteSquare* square = window->paletteButton(quorvex::examroom::paletteButtonName(tid));
        return square ? square->colour() : ButtonColour::Face;
    }

    TestProgramFolder folder;
    ScriptedDialogs dialogs;
    ManualExamClock* clock = nullptr;
    std::unique_ptr<ExamRoom> window;
};

// The option control ids of a question, in option order, and their letters.
QVector<QPair<QString, QString>> optionsOf(const QString& folder, const QString& questionId) {
    quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder));
    quorvex::store::Query query(connection);
    query.setSql(QStringLiteral("select * from opinion where questionid=?"));
    query.setParams({questionId.toLongLong()});
    query.open();
    QVector<QPair<QString, QString>> options;
    for (; !query.eof(); query.next()) {
        options.append({query.text(QStringLiteral("id")), query.text(QStringLiteral("code"))});
    }
    return options;
}

}  // namespace

class TestExamRoom : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void firstShowingDrawsTheSampleBankPaper();
    void wholeSamplePaperWithClicksAndKeys();
    void paperWithoutQuestionsClosesTheRoom();
    void clockCountsDownAndHandInStopsIt();
    void calculatorAboveTheRoom();
    void keysGoToTheirWidgetsAndStopAtHandIn();
    void drawingNoticeSiteBoxAndTimeLine();
    void firstQuestionInstruction_data();
    void firstQuestionInstruction();
    void enteringEachTypeShowsItsInstructionOnce();
    void clicksAndKeysWithoutWaitingKeepThePaperWhole();
    void paletteCaptionsShowWhole();
    void markSignShowsOnEveryColour_data();
    void markSignShowsOnEveryColour();
    void keyMMarksTheQuestionOnScreen();
    void examToolsFromMarksToTheWrongBank();
    void summaryGoesBackAndToTheFirstMarked();
    void timeRunningOut_data();
    void timeRunningOut();
    void leavingAPaperAsksAndKeepsItApart();
    void caseRulesLockThePassedAndScoreByOption();
};

void TestExamRoom::firstShowingDrawsTheSampleBankPaper() {
    Room room(quorvex::testing::sampleBankJson());
    QVERIFY(room.open());
    QCOMPARE(room.window->windowTitle(), QStringLiteral("人机对话"));
    QCOMPARE(room.dialogs.entries.size(), 2);
    QCOMPARE(room.dialogs.entries[0].title, QStringLiteral("试卷描述"));
    QCOMPARE(room.dialogs.entries[0].text,
             QStringLiteral("第一部分单选题，第二部分是多选题，第三部分是配伍选择题"));
    QCOMPARE(room.dialogs.entries[1].title, QStringLiteral("提示"));
    QCOMPARE(room.dialogs.entries[1].text,
             QStringLiteral("单选题：每个题有一个正确答案，请选择一个正确答案"));

    // The sample bank's own counts: 30 single, 10 multiple, 2 cases, 2 matching groups.
    const QVector<PaperRow> paper = room.paper();
    QStringList types;
    for (const PaperRow& row : paper) {
        types.append(row.lx);
    }
    QCOMPARE(types.count("a1"), 30);
    QCOMPARE(types.count("a2"), 10);
    QCOMPARE(types.count("a4"), 2);
    QVERIFY(types.count("a3") >= 2);
    // One palette button per paper row, named after the rows, the first one red.
    for (const PaperRow& row : paper) {
        PaletteSquare* square = room.window->paletteButton(quorvex::examroom::paletteButtonName(row.tid));
        QVERIFY2(square != nullptr, qPrintable(row.tid));
        QCOMPARE(square->text(), row.tid);
    }
    QCOMPARE(room.colourOf("1"), ButtonColour::Red);
    QCOMPARE(room.window->paletteButton("a1")->background(), QColor(Qt::red));
    QCOMPARE(room.colourOf("2"), ButtonColour::Face);
    QCOMPARE(room.find<QLabel>("paperSizeLabel")->text(), QStringLiteral("/%1").arg(paper.size()));
    QCOMPARE(room.find<QProgressBar>("answerProgress")->maximum(), paper.size());
    QCOMPARE(room.find<QLabel>("answeredLabel")->text(), QStringLiteral("0"));
    QCOMPARE(room.find<QLabel>("minutesLabel")->text(), QStringLiteral("90"));
    QCOMPARE(room.find<QLabel>("legendBlueLabel")->text(), QStringLiteral("已答"));
    QCOMPARE(room.find<QLabel>("legendRedLabel")->text(), QStringLiteral("在答"));
    QCOMPARE(room.find<QLabel>("legendFaceLabel")->text(), QStringLiteral("未答"));
    QVERIFY(room.clock->isActive());
    QCOMPARE(room.clock->period(), 60000);
    QVERIFY(room.window->keyFilterInstalled());
    QVERIFY(!room.find<QAbstractButton>("helpButton")->isVisible());
    // The first question is on the page with its options.
    QTRY_VERIFY_WITH_TIMEOUT(room.pageText().contains(QStringLiteral("1.") + paper[0].tg.left(6)), kWait);
    const auto options = optionsOf(room.folder.path(), paper[0].tgid);
    QVERIFY(!options.isEmpty());
    QVERIFY(room.window->pageView()->readControls({options[0].first}).value(options[0].first).exists);
}

void TestExamRoom::wholeSamplePaperWithClicksAndKeys() {
    Room room(quorvex::testing::sampleBankJson());
    QVERIFY(room.open());
    room.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(room.window.get(), kWait));
    const QVector<PaperRow> paper = room.paper();
    auto* next = room.find<QAbstractButton>("nextQuestionButton");
    QVERIFY(next != nullptr);
    QCOMPARE(next->text(), QStringLiteral("下一题"));

    // Every third single choice and every case question's last answer are answered wrongly on purpose.
    QHash<QString, bool> expectRight;
    int index = 0;
    for (const PaperRow& row : paper) {
        QCOMPARE(room.window->session()->currentTid(), row.tid);
        const auto options = optionsOf(room.folder.path(), row.tgid);
        const bool wrong = index % 3 == 2;
        if (row.lx == QStringLiteral("a1")) {
            // A letter key checks the option and hands the focus to "下一题"; Enter moves on.
            QString letter = row.da;
            if (wrong) {
                letter = row.da == QStringLiteral("A") ? QStringLiteral("B") : QStringLiteral("A");
            }
            QString optionId;
            for (const auto& option : options) {
                if (option.second == letter) {
                    optionId = option.first;
                }
            }
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : room.window.get();
            QTest::keyRelease(target, static_cast<Qt::Key>(Qt::Key_A + (letter.at(0).unicode() - 'A')));
            QTRY_VERIFY_WITH_TIMEOUT(room.isChecked(optionId), kWait);
            QTRY_VERIFY_WITH_TIMEOUT(next->hasFocus(), kWait);
            QSignalSpy shown(room.window.get(), &ExamRoom::questionShown);
            QTest::keyClick(next, Qt::Key_Return);
            QVERIFY(shown.count() > 0 || shown.wait(kWait));
            expectRight.insert(row.tid, !wrong);
        } else if (row.lx == QStringLiteral("a4")) {
            quorvex::store::Connection connection(quorvex::store::connectionStringFor(room.folder.path()));
            quorvex::store::Query questions(connection);
            questions.setSql(QStringLiteral("select * from question where readtextid=?"));
            questions.setParams({row.tgid.toLongLong()});
            questions.open();
            for (; !questions.eof(); questions.next()) {
                room.window->pageView()->setSelectValue(questions.text("id"), questions.text("answer"));
            }
            QSignalSpy shown(room.window.get(), &ExamRoom::questionShown);
            QVERIFY(room.click("nextQuestionButton", QStringLiteral("下一题")));
            QVERIFY(shown.count() > 0 || shown.wait(kWait));
            expectRight.insert(row.tid, true);
        } else {
            // Multiple choice and case questions: the candidate clicks the options in the page.
            for (const auto& option : options) {
                if (row.da.contains(option.second)) {
                    room.clickInPage(option.first);
                }
            }
            const bool answerable = !options.isEmpty();
            if (wrong && answerable) {
                // One box more; when every option is right, one less (the answer stays given).
                QString extra = options.last().first;
                for (const auto& option : options) {
                    if (!row.da.contains(option.second)) {
                        extra = option.first;
                        break;
                    }
                }
                room.clickInPage(extra);
            }
            QSignalSpy shown(room.window.get(), &ExamRoom::questionShown);
            QVERIFY(room.click("nextQuestionButton", QStringLiteral("下一题")));
            QVERIFY(shown.count() > 0 || shown.wait(kWait));
            expectRight.insert(row.tid, answerable && !wrong);
        }
        QVERIFY2(room.dialogs.texts().filter(QStringLiteral("请答完您所答的题型")).isEmpty(),
                 qPrintable(room.dialogs.texts().join('\n')));
        ++index;
    }
    QCOMPARE(room.find<QLabel>("answeredLabel")->text(), QString::number(paper.size()));

    QVERIFY(room.handIn());
    QCOMPARE(room.find<QLabel>("legendBlueLabel")->text(), QStringLiteral("答对"));
    QCOMPARE(room.find<QLabel>("legendRedLabel")->text(), QStringLiteral("答错"));
    QVERIFY(!room.window->keyFilterInstalled());
    QVERIFY(!room.clock->isActive());
    int right = 0;
    int total = 0;
    for (const PaperRow& row : paper) {
        if (row.lx != QStringLiteral("a4")) {
            QCOMPARE(room.colourOf(row.tid),
                     expectRight.value(row.tid) ? ButtonColour::Blue : ButtonColour::Red);
            right += expectRight.value(row.tid) ? 1 : 0;
            ++total;
        } else {
            QCOMPARE(room.colourOf(row.tid), ButtonColour::Blue);
            quorvex::store::Connection connection(quorvex::store::connectionStringFor(room.folder.path()));
            quorvex::store::Query questions(connection);
            questions.setSql(QStringLiteral("select * from question where readtextid=?"));
            questions.setParams({row.tgid.toLongLong()});
            questions.open();
            right += questions.recordCount();
            total += questions.recordCount();
        }
    }
    const QString text = room.pageText();
    QVERIFY2(text.contains(QStringLiteral("批 阅 试 卷 结 果")), qPrintable(text));
    const QString rate =
        QString::number(qRound(QString::number(double(right) / total, 'f', 2).toDouble() * 100));
    const QRegularExpression totalLine(
        QStringLiteral("合\\s*计\\s+%1\\s+%2\\s+%1\\s+%2\\s+%3%").arg(total).arg(right).arg(rate));
    QVERIFY2(totalLine.match(text).hasMatch(), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("单项选择题")));

    // Review: the question with its correct answer; nothing changes colour.
    for (const PaperRow& row : {paper[0], paper[31]}) {
        QSignalSpy shown(room.window.get(), &ExamRoom::questionShown);
        QTest::mouseClick(room.window->paletteButton(quorvex::examroom::paletteButtonName(row.tid)),
                          Qt::LeftButton);
        QVERIFY(shown.count() > 0 || shown.wait(kWait));
        QTRY_VERIFY_WITH_TIMEOUT(room.pageText().contains(QStringLiteral("正确答案：") + row.da), kWait);
        QCOMPARE(room.colourOf(row.tid), expectRight.value(row.tid) ? ButtonColour::Blue : ButtonColour::Red);
    }
    room.dialogs.clear();
    QVERIFY(room.click("nextQuestionButton", QStringLiteral("下一题")));
    QVERIFY(room.click("handInButton", QStringLiteral("交 卷")));
    QCOMPARE(room.dialogs.texts(),
             (QStringList{"您已经交卷，不能进行\"下一题\"的操作！", "您已经交卷，不能重复交卷！"}));

    room.window->close();
    QVERIFY(!room.window->isVisible());
    QVERIFY(!room.window->keyFilterInstalled());
}

void TestExamRoom::paperWithoutQuestionsClosesTheRoom() {
    PaperBankShape shape;
    shape.singles = 0;
    shape.multiples = 0;
    shape.cases = 0;
    shape.matchingGroups = 0;
    Room room(quorvex::testing::paperBankJson(shape), 0);
    QSignalSpy finished(room.window.get(), &QDialog::finished);
    QVERIFY(room.open());
    QVERIFY(finished.count() > 0 || finished.wait(kWait));
    QCOMPARE(room.dialogs.texts(),
             (QStringList{"第一部分是多选题", "题库中没有符合考试设置的试题，请修改考试参数。"}));
    QVERIFY(!room.window->isVisible());
    QVERIFY(!room.window->keyFilterInstalled());
    QVERIFY(!room.clock->isActive());
    QVERIFY(room.window->findChild<PaletteSquare*>() == nullptr);
}

void TestExamRoom::clockCountsDownAndHandInStopsIt() {
    Room room(smallPaperBank());
    QVERIFY(room.open());
    auto* minutes = room.find<QLabel>("minutesLabel");
    for (int i = 0; i < 90; ++i) {
        room.clock->tick();
    }
    QCOMPARE(minutes->text(), QStringLiteral("0"));
    QVERIFY(!room.clock->isActive());
    room.clock->tick();
    QCOMPARE(minutes->text(), QStringLiteral("0"));
    // The candidate still moves and hands in.
    QSignalSpy shown(room.window.get(), &ExamRoom::questionShown);
    QVERIFY(room.click("nextQuestionButton", QStringLiteral("下一题")));
    QCOMPARE(room.window->session()->currentTid(), QStringLiteral("2"));
    QVERIFY(room.click("previousQuestionButton", QStringLiteral("上一题")));
    QCOMPARE(room.window->session()->currentTid(), QStringLiteral("1"));
    QVERIFY(room.handIn());

    Room other(smallPaperBank());
    QVERIFY(other.open());
    for (int i = 0; i < 7; ++i) {
        other.clock->tick();
    }
    QCOMPARE(other.find<QLabel>("minutesLabel")->text(), QStringLiteral("83"));
    QVERIFY(other.handIn());
    QVERIFY(!other.clock->isActive());
    other.clock->tick();
    QCOMPARE(other.find<QLabel>("minutesLabel")->text(), QStringLiteral("83"));
    // Every row unanswered: all wrong and red, the sheet counts them.
    for (const PaperRow& row : other.paper()) {
        QCOMPARE(other.colourOf(row.tid), ButtonColour::Red);
    }
    QTRY_VERIFY_WITH_TIMEOUT(other.pageText().contains(QStringLiteral("0%")), kWait);

    // The room's own 60-second timer runs from the showing and stops at hand-in.
    TestProgramFolder folder(smallPaperBank());
    ScriptedDialogs dialogs;
    ExamRoom timed(folder.path(), folder.path(), dialogs, 1);
    QSignalSpy ready(&timed, &ExamRoom::paperReady);
    timed.show();
    QVERIFY(ready.wait(kWait) || ready.count() > 0);
    QVERIFY(timed.clockRunning());
    auto* handIn = timed.findChild<QAbstractButton*>(QStringLiteral("handInButton"));
    QCOMPARE(handIn->text(), QStringLiteral("交 卷"));
    QTest::mouseClick(handIn, Qt::LeftButton);
    // The summary comes first; the clock runs on until the paper is handed in from there.
    QTRY_VERIFY_WITH_TIMEOUT(timed.summaryShown(), kWait);
    QVERIFY(timed.clockRunning());
    auto* confirm = timed.findChild<QAbstractButton*>(QStringLiteral("summaryHandInButton"));
    QCOMPARE(confirm->text(), QStringLiteral("确认交卷"));
    QTest::mouseClick(confirm, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!timed.clockRunning(), kWait);
}

void TestExamRoom::calculatorAboveTheRoom() {
    Room room(smallPaperBank());
    QVERIFY(room.open());
    QVERIFY(room.click("calculatorButton", QStringLiteral("计算器")));
    QPointer<CalculatorWindow> calculator = room.window->calculator();
    QVERIFY(calculator != nullptr);
    QVERIFY(calculator->isVisible());
    QVERIFY(calculator->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    for (const char* key : {"1", "2", "plus", "3", "equals"}) {
        auto* button = calculator->findChild<QAbstractButton*>(QStringLiteral("calculatorKey_") + key);
        QVERIFY(button != nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QCOMPARE(calculator->displayText(), QStringLiteral("15"));
    QCOMPARE(calculator->expressionText(), QStringLiteral("12 + 3 ="));
    QTest::keyClicks(calculator, QStringLiteral("7/0"));
    QTest::keyClick(calculator, Qt::Key_Return);
    QCOMPARE(calculator->displayText(), QStringLiteral("不能除以零"));
    // One at a time.
    QVERIFY(room.click("calculatorButton", QStringLiteral("计算器")));
    QCOMPARE(room.window->calculator(), calculator.data());
    QCOMPARE(room.window->findChildren<CalculatorWindow*>().size(), 1);
    room.dialogs.answers.enqueue(quorvex::UserDialogs::Answer::Yes);  // leave the paper unanswered
    room.window->close();
    QTRY_VERIFY_WITH_TIMEOUT(calculator.isNull() || !calculator->isVisible(), kWait);
}

void TestExamRoom::keysGoToTheirWidgetsAndStopAtHandIn() {
    Room room(smallPaperBank());
    QVERIFY(room.open());
    // Single choice 1: options 10011 (A) to 10015 (E). Under a window manager the screens the room was
    // opened from may come first in the modal stack while the room has the keyboard: the key still
    // answers.
    QDialog screenBehind;
    screenBehind.setWindowModality(Qt::ApplicationModal);
    screenBehind.show();
    QCOMPARE(QApplication::activeModalWidget(), &screenBehind);
    QTest::keyRelease(room.window.get(), Qt::Key_C);
    QTRY_VERIFY_WITH_TIMEOUT(room.isChecked(QStringLiteral("10013")), kWait);
    screenBehind.hide();
    // A key typed into the calculator is the calculator's.
    QVERIFY(room.click("calculatorButton", QStringLiteral("计算器")));
    QTest::keyRelease(room.window->calculator(), Qt::Key_D);
    QTest::qWait(50);
    QVERIFY(!room.isChecked(QStringLiteral("10014")));
    room.window->calculator()->close();
    // The help button, hidden, still answers.
    room.dialogs.clear();
    room.find<QAbstractButton>("helpButton")->click();
    QCOMPARE(room.dialogs.texts(), QStringList{"该功能完善中！！"});
    // A click on the bare window hands the focus to "下一题".
    room.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(room.window.get(), kWait));
    auto* bar = room.find<QWidget>("examBottomBar");
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 10, bar->height() - 10));
    QTRY_VERIFY_WITH_TIMEOUT(room.find<QAbstractButton>("nextQuestionButton")->hasFocus(), kWait);

    QVERIFY(room.handIn());
    QVERIFY(!room.window->keyFilterInstalled());
    QVERIFY(room.pageText().contains(QStringLiteral("批 阅 试 卷 结 果")));
    // C is wrong (the answer is A). After hand-in a key changes nothing and says nothing: question 1 in
    // review keeps C marked, A marks nothing, Enter and Space on "下一题" do not move.
    QCOMPARE(room.colourOf("1"), ButtonColour::Red);
    QSignalSpy shown(room.window.get(), &ExamRoom::questionShown);
    QTest::mouseClick(room.window->paletteButton(QStringLiteral("a1")), Qt::LeftButton);
    QVERIFY(shown.count() > 0 || shown.wait(kWait));
    QVERIFY(room.isChecked(QStringLiteral("10013")));
    room.dialogs.clear();
    auto* next = room.find<QAbstractButton>("nextQuestionButton");
    next->setFocus();
    QTest::keyRelease(next, Qt::Key_A);
    QTest::keyClick(next, Qt::Key_Return);
    QTest::keyClick(next, Qt::Key_Space);
    QTest::qWait(100);
    QTRY_VERIFY_WITH_TIMEOUT(!room.window->actionsPending(), kWait);
    QVERIFY(!room.isChecked(QStringLiteral("10011")));
    QVERIFY(room.isChecked(QStringLiteral("10013")));
    QCOMPARE(room.dialogs.texts(), QStringList{});
    QCOMPARE(room.paper().constFirst().tjda, QStringLiteral("C"));
    QCOMPARE(room.window->session()->currentTid(), QStringLiteral("1"));
}

void TestExamRoom::drawingNoticeSiteBoxAndTimeLine() {
    Room room(smallPaperBank());
    // The notice is up only while the paper is drawn: it is watched for during the opening.
    QString noticeText;
    bool noticeBold = false;
    QSize noticeSize;
    QPoint noticeOffset;
    QTimer watch;
    watch.setInterval(5);
    connect(&watch, &QTimer::timeout, this, [&] {
        auto* notice = room.window->findChild<DrawingNotice*>(QStringLiteral("drawingNotice"));
        if (notice == nullptr || !notice->isVisible() || !noticeText.isEmpty()) {
            return;
        }
        auto* text = notice->findChild<QLabel*>(QStringLiteral("drawingNoticeText"));
        noticeText = text != nullptr ? text->text() : QStringLiteral("(no text)");
        noticeBold = text != nullptr && text->font().bold();
        noticeSize = notice->frameGeometry().size();
        noticeOffset = notice->frameGeometry().topLeft() - room.window->frameGeometry().topLeft();
    });
    watch.start();
    QVERIFY(room.open());
    watch.stop();
    QCOMPARE(noticeText, QStringLiteral("您好！ 本系统正在进行智能抽题，请稍候......"));
    QVERIFY(noticeBold);
    QCOMPARE(noticeSize, QSize(685, 97));
    QCOMPARE(noticeOffset, QPoint(165, 350));
    QVERIFY(room.window->findChild<DrawingNotice*>() == nullptr);

    QCOMPARE(room.find<QGroupBox>("examSiteBox")->title(), QStringLiteral("考场信息"));
    QCOMPARE(room.find<QLabel>("examSiteLine")->text(),
             QStringLiteral("所在教室：01教室        当前场次：测试考场        座位号：0001号"));
    QCOMPARE(room.find<QLabel>("candidateLine")->text(),
             QStringLiteral("姓名：测试考生        准考证号：0000001        包括专业：测试专业"));
    QCOMPARE(room.find<QLabel>("timeLineLabel")->text(), QStringLiteral("考试总时间是90分钟，剩余时间是："));
    QCOMPARE(room.find<QLabel>("minutesLabel")->text(), QStringLiteral("90"));
    QCOMPARE(room.find<QLabel>("minutesUnitLabel")->text(), QStringLiteral("分钟"));
    QCOMPARE(room.find<QLabel>("paperTotalLabel")->text(), QStringLiteral("总题数："));
    QCOMPARE(room.find<QLabel>("paperSizeLabel")->text(), QStringLiteral("/9"));

    // Only closing is offered; a change of state that leaves the screen is undone.
    QVERIFY(!room.window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!room.window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(room.window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QTRY_VERIFY_WITH_TIMEOUT(room.window->windowState().testFlag(Qt::WindowMaximized), kWait);
    room.window->setWindowState(Qt::WindowNoState);
    QTRY_VERIFY_WITH_TIMEOUT(room.window->windowState().testFlag(Qt::WindowMaximized), kWait);
}

void TestExamRoom::firstQuestionInstruction_data() {
    QTest::addColumn<QJsonArray>("settings");
    QTest::addColumn<QString>("instruction");
    QTest::addColumn<QString>("firstButton");
    QTest::newRow("single choice first")
        << QJsonArray{1, 1, 1, 1} << "单选题：每个题有一个正确答案，请选择一个正确答案"
        << "a1";
    QTest::newRow("multiple choice first")
        << QJsonArray{0, 1, 1, 1} << "多选题：每个题有多个正确答案，请选择正确答案"
        << "a1";
    QTest::newRow("a case group first") << QJsonArray{0, 0, 1, 1} << "案例分析题：请选择正确答案"
                                        << "a1f1";
    QTest::newRow("a matching group first") << QJsonArray{0, 0, 0, 1} << "配伍选择题：请选择正确答案"
                                            << "a1";
}

void TestExamRoom::firstQuestionInstruction() {
    QFETCH(QJsonArray, settings);
    QFETCH(QString, instruction);
    QFETCH(QString, firstButton);
    Room room(quorvex::testing::paperBankJson(paperBankShape(2, 2, 2, 2, settings)));
    QVERIFY(room.open());
    QCOMPARE(room.dialogs.entries.size(), 2);
    QCOMPARE(room.dialogs.entries[1].title, QStringLiteral("提示"));
    QCOMPARE(room.dialogs.entries[1].text, instruction);
    PaletteSquare* first = room.window->paletteButton(firstButton);
    QVERIFY(first != nullptr);
    QCOMPARE(first->colour(), ButtonColour::Red);
    QCOMPARE(first->background(), QColor(Qt::red));
    QCOMPARE(room.window->session()->currentTid(), first->text());
}

void TestExamRoom::enteringEachTypeShowsItsInstructionOnce() {
    PaperBankShape shape = paperBankShape(2, 2, 2, 2, {1, 1, 1, 1});
    shape.caseItems = 1;
    Room room(quorvex::testing::paperBankJson(shape));
    QVERIFY(room.open());
    const QVector<PaperRow> paper = room.paper();
    QCOMPARE(paper.size(), 4);
    room.dialogs.clear();
    for (const PaperRow& row : paper) {
        room.answerRightly(row);
        QVERIFY(room.click("nextQuestionButton", QStringLiteral("下一题")));
    }
    QCOMPARE(room.dialogs.texts(),
             (QStringList{"多项选择题，里边有多个正确答案", "阅读案例分析题，请选择正确答案",
                          "配伍选择题，请选择正确答案"}));
    for (const auto& entry : room.dialogs.entries) {
        QCOMPARE(entry.title, QStringLiteral("提示"));
    }
    // Back through the paper: no instruction a second time.
    room.dialogs.clear();
    for (int i = 0; i < paper.size(); ++i) {
        QVERIFY(room.click("previousQuestionButton", QStringLiteral("上一题")));
    }
    QCOMPARE(room.dialogs.texts(), QStringList{});
    QCOMPARE(room.window->session()->currentTid(), paper.constFirst().tid);
}

void TestExamRoom::clicksAndKeysWithoutWaitingKeepThePaperWhole() {
    Room room(smallPaperBank());
    QVERIFY(room.open());
    room.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(room.window.get(), kWait));
    auto* next = room.find<QAbstractButton>("nextQuestionButton");
    auto* previous = room.find<QAbstractButton>("previousQuestionButton");
    auto* calculator = room.find<QAbstractButton>("calculatorButton");
    auto* handIn = room.find<QAbstractButton>("handInButton");
    QCOMPARE(next->text(), QStringLiteral("下一题"));
    QCOMPARE(previous->text(), QStringLiteral("上一题"));
    QCOMPARE(calculator->text(), QStringLiteral("计算器"));
    QCOMPARE(handIn->text(), QStringLiteral("交 卷"));
    auto* confirm = room.find<QAbstractButton>("summaryHandInButton");
    QCOMPARE(confirm->text(), QStringLiteral("确认交卷"));
    const auto square = [&](const QString& name) { return room.window->paletteButton(name); };
    const auto key = [&](Qt::Key k) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : room.window.get();
        QTest::keyRelease(target, k);
    };
    // Every input is sent at once: each arrives while the ones before it may still be loading a page.
    const QVector<std::function<void()>> inputs{
        [&] { key(Qt::Key_A); },
        [&] { QTest::keyClick(next, Qt::Key_Return); },
        [&] { QTest::mouseClick(square("a1"), Qt::LeftButton); },
        [&] { QTest::mouseClick(next, Qt::LeftButton); },
        [&] { key(Qt::Key_B); },
        [&] { QTest::mouseClick(next, Qt::LeftButton); },
        [&] { QTest::mouseClick(previous, Qt::LeftButton); },
        [&] { QTest::mouseClick(next, Qt::LeftButton); },
        [&] { key(Qt::Key_C); },
        [&] { QTest::keyClick(next, Qt::Key_Return); },
        [&] { QTest::mouseClick(square("a6f2"), Qt::LeftButton); },
        [&] { QTest::mouseClick(calculator, Qt::LeftButton); },
        [&] { QTest::mouseClick(next, Qt::LeftButton); },
        [&] { QTest::mouseClick(handIn, Qt::LeftButton); },
        // 确认交卷 on the summary, in turn after the summary is up.
        [&] { confirm->click(); },
        [&] { QTest::mouseClick(next, Qt::LeftButton); },
        [&] { QTest::keyClick(next, Qt::Key_Return); },
        [&] { key(Qt::Key_A); },
        [&] { QTest::mouseClick(handIn, Qt::LeftButton); },
    };
    QSignalSpy sheet(room.window.get(), &ExamRoom::scoreSheetShown);
    for (const auto& input : inputs) {
        QTimer::singleShot(0, room.window.get(), input);
    }
    QVERIFY(sheet.wait(kWait) || sheet.count() > 0);
    QTRY_VERIFY_WITH_TIMEOUT(!room.window->actionsPending(), kWait);
    QCOMPARE(sheet.count(), 1);
    QVERIFY(room.window->session()->handedIn());

    // The score sheet alone is on the page: no question under it.
    QTRY_VERIFY_WITH_TIMEOUT(room.pageText().contains(QStringLiteral("批 阅 试 卷 结 果")), kWait);
    QCOMPARE(room.window->pageView()
                 ->runScript(QStringLiteral("document.querySelectorAll('input, select').length"))
                 .toInt(),
             0);
    // Single choice 1 got A, 2 got B, 3 got C: what the keys asked for, each on the question it was
    // pressed on; multiple choice 4 was left unanswered and the jump to case 6 refused.
    const QVector<PaperRow> paper = room.paper();
    QCOMPARE(paper[0].tjda, QStringLiteral("A"));
    QCOMPARE(paper[1].tjda, QStringLiteral("B"));
    QCOMPARE(paper[2].tjda, QStringLiteral("C"));
    QCOMPARE(paper[3].tjda, QString());
    QCOMPARE(room.dialogs.texts().filter(QStringLiteral("请答完您所答的题型")).size(), 1);
    // The screen agrees with the table: the answered count, the colours of the graded paper, and the
    // session's own paper.
    int answered = 0;
    for (int i = 0; i < paper.size(); ++i) {
        const PaperRow& row = paper[i];
        answered += row.tjda.isEmpty() ? 0 : 1;
        QCOMPARE(room.window->session()->paper()[i].tjda, row.tjda);
        if (row.lx != QStringLiteral("a4")) {
            QCOMPARE(room.colourOf(row.tid), row.tjda == row.da ? ButtonColour::Blue : ButtonColour::Red);
        }
    }
    QCOMPARE(room.find<QLabel>("answeredLabel")->text(), QString::number(answered));
    // After hand-in only the clicks spoke: one "下一题" and one second "交 卷"; the keys said nothing.
    QCOMPARE(room.dialogs.texts().filter(QStringLiteral("您已经交卷")),
             (QStringList{"您已经交卷，不能进行\"下一题\"的操作！", "您已经交卷，不能重复交卷！"}));
}

void TestExamRoom::paletteCaptionsShowWhole() {
    // 50 of each type asked: case numbers run past 100 (100.1 ... 148.3).
    PaperBankShape shape = paperBankShape(50, 50, 50, 50, {50, 50, 50, 50});
    shape.withOtherType = false;
    Room room(quorvex::testing::paperBankJson(shape));
    QVERIFY(room.open());
    auto* area = room.find<QScrollArea>("paletteArea");
    QVERIFY(area != nullptr);
    const QList<PaletteSquare*> squares = room.window->findChildren<PaletteSquare*>();
    QVERIFY(squares.size() > 200);
    QVERIFY(room.window->paletteButton(QStringLiteral("a101f1")) != nullptr);
    {
        const int visibleWidth = area->viewport()->width();
        for (PaletteSquare* square : squares) {
            const QString caption = square->text();
            QVERIFY2(square->contentsRect().width() >= square->fontMetrics().horizontalAdvance(caption),
                     qPrintable(caption));
            QVERIFY2(square->geometry().right() < visibleWidth, qPrintable(caption));
        }
        // Short numbers keep six a row. (The column is as wide at any screen size.)
        QCOMPARE(room.window->paletteButton(QStringLiteral("a6"))->y(),
                 room.window->paletteButton(QStringLiteral("a1"))->y());
        QVERIFY(room.window->paletteButton(QStringLiteral("a7"))->y() >
                room.window->paletteButton(QStringLiteral("a1"))->y());
    }
}

// The corner sign of a marked square is drawn over the face colour, red and blue alike, and goes with
// the mark.
void TestExamRoom::markSignShowsOnEveryColour_data() {
    QTest::addColumn<ButtonColour>("colour");
    QTest::newRow("unanswered") << ButtonColour::Face;
    QTest::newRow("on screen") << ButtonColour::Red;
    QTest::newRow("answered") << ButtonColour::Blue;
    QTest::newRow("inactive") << ButtonColour::ActiveBorder;
}

void TestExamRoom::markSignShowsOnEveryColour() {
    QFETCH(ButtonColour, colour);
    PaletteSquare square(QStringLiteral("a12"), QStringLiteral("12"));
    square.resize(28, 23);
    square.setColour(colour);
    const QPoint corner(square.width() - 5, 4);
    const QPoint middleLeft(4, square.height() / 2);
    const auto pixel = [&square](const QPoint& at) { return square.grab().toImage().pixelColor(at); };
    QVERIFY(pixel(corner) != QColor(Qt::yellow));
    square.setMarked(true);
    QCOMPARE(pixel(corner), QColor(Qt::yellow));
    QCOMPARE(pixel(middleLeft), square.background());
    square.setMarked(false);
    QCOMPARE(pixel(corner), square.background());
}

// M marks the question on screen, in the file and on its square, and takes the mark off again; it
// checks no option. After hand-in it changes nothing.
void TestExamRoom::keyMMarksTheQuestionOnScreen() {
    Room room(smallPaperBank());
    QVERIFY(room.open());
    QCOMPARE(room.find<QLabel>("legendMarkLabel")->text(), QStringLiteral("标记"));
    QVERIFY(!room.find<QLabel>("legendMarkBox")->pixmap().isNull());
    PaletteSquare* first = room.window->paletteButton(QStringLiteral("a1"));
    QVERIFY(first != nullptr);
    const auto marksInFile = [&room] {
        quorvex::store::Connection connection(quorvex::store::connectionStringFor(room.folder.path()));
        return PaperMarks(connection).marked();
    };
    QVERIFY(!first->isMarked());
    QTest::keyRelease(room.window.get(), Qt::Key_M);
    QTRY_VERIFY_WITH_TIMEOUT(first->isMarked(), kWait);
    QCOMPARE(marksInFile(), QStringList{"1"});
    for (int option = 1; option <= 5; ++option) {
        QVERIFY(!room.isChecked(QStringLiteral("1001%1").arg(option)));
    }
    QTest::keyRelease(room.window.get(), Qt::Key_M);
    QTRY_VERIFY_WITH_TIMEOUT(!first->isMarked(), kWait);
    QCOMPARE(marksInFile(), QStringList{});
    QTest::keyRelease(room.window.get(), Qt::Key_M);
    QTRY_VERIFY_WITH_TIMEOUT(first->isMarked(), kWait);

    QVERIFY(room.handIn());
    QTest::keyRelease(room.window.get(), Qt::Key_M);
    QTest::qWait(100);
    QTRY_VERIFY_WITH_TIMEOUT(!room.window->actionsPending(), kWait);
    QVERIFY(first->isMarked());
    QCOMPARE(marksInFile(), QStringList{"1"});
}

namespace {

// Waits until the actions of the room are done with; false on the time-out.
bool settled(ExamRoom& window) {
    return QTest::qWaitFor([&window] { return !window.actionsPending(); }, kWait);
}

QString bannerText(Room& room) {
    auto* banner = room.find<QLabel>("timeBanner");
    return banner != nullptr && banner->isVisible() ? banner->text() : QString();
}

int countRows(const QString& folder, const QString& sql) {
    quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder));
    quorvex::store::Query query(connection);
    query.setSql(sql);
    query.open();
    return static_cast<int>(query.integer(QStringLiteral("n")));
}

}  // namespace

// A candidate's exam with the room's own tools: two marks (button and key), answers by key while the time
// warnings come and go, the summary before hand-in and its way to the first unanswered question, the
// marks and explanations in review, the mistakes into the wrong-question bank.
void TestExamRoom::examToolsFromMarksToTheWrongBank() {
    Room room(smallPaperBank());
    QVERIFY(room.open());
    room.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(room.window.get(), kWait));
    auto* next = room.find<QAbstractButton>("nextQuestionButton");
    const auto moveOn = [&] {
        QSignalSpy shown(room.window.get(), &ExamRoom::questionShown);
        return room.click("nextQuestionButton", QStringLiteral("下一题")) &&
               (shown.count() > 0 || shown.wait(kWait));
    };

    // 1: marked by 标 记, answered A (right). 2: marked by M, answered B (wrong).
    QVERIFY(room.click("markButton", QStringLiteral("标 记")));
    QTRY_VERIFY_WITH_TIMEOUT(room.window->paletteButton("a1")->isMarked(), kWait);
    QTest::keyRelease(next, Qt::Key_A);
    QTRY_VERIFY_WITH_TIMEOUT(room.isChecked(QStringLiteral("10011")), kWait);
    QVERIFY(moveOn());
    QTest::keyRelease(next, Qt::Key_M);
    QTRY_VERIFY_WITH_TIMEOUT(room.window->paletteButton("a2")->isMarked(), kWait);
    QTest::keyRelease(next, Qt::Key_B);
    QTRY_VERIFY_WITH_TIMEOUT(room.isChecked(QStringLiteral("10022")), kWait);
    QVERIFY(moveOn());
    QCOMPARE(room.window->session()->currentTid(), QStringLiteral("3"));

    // The warnings: none before 30 minutes left, then each at its minute; the keys still answer under
    // the banner, and the time line turns red at 5.
    auto* timeLine = room.find<QLabel>("timeLineLabel");
    for (int i = 0; i < 59; ++i) {
        room.clock->tick();
    }
    QCOMPARE(room.find<QLabel>("minutesLabel")->text(), QStringLiteral("31"));
    QCOMPARE(bannerText(room), QString());
    room.clock->tick();
    QCOMPARE(bannerText(room), QStringLiteral("距离考试结束还有30分钟"));
    QTest::keyRelease(next, Qt::Key_C);
    QTRY_VERIFY_WITH_TIMEOUT(room.isChecked(QStringLiteral("10033")), kWait);
    QVERIFY(!timeLine->styleSheet().contains(QStringLiteral("#d00000")));
    for (int i = 0; i < 15; ++i) {
        room.clock->tick();
    }
    QCOMPARE(bannerText(room), QStringLiteral("距离考试结束还有15分钟"));
    for (int i = 0; i < 9; ++i) {
        room.clock->tick();
    }
    QVERIFY(!timeLine->styleSheet().contains(QStringLiteral("#d00000")));
    room.clock->tick();
    QCOMPARE(bannerText(room), QStringLiteral("距离考试结束还有5分钟，请检查答案并及时交卷"));
    QVERIFY(timeLine->styleSheet().contains(QStringLiteral("#d00000")));
    // 85 minutes used, 2 of 9 stored: the answering lags the clock.
    QVERIFY(room.find<quorvex::examroom::PaceBars>("paceBars")->pace().behind);
    QTest::keyRelease(next, Qt::Key_D);
    QTRY_VERIFY_WITH_TIMEOUT(room.isChecked(QStringLiteral("10034")), kWait);
    QVERIFY(!room.isChecked(QStringLiteral("10033")));
    QCOMPARE(room.dialogs.texts().filter(QStringLiteral("分钟")), QStringList{});

    // 交 卷: the summary counts question 3 on screen as answered; the type on screen is complete, so
    // the first unanswered is 4.
    room.dialogs.clear();
    QVERIFY(room.click("handInButton", QStringLiteral("交 卷")));
    QTRY_VERIFY_WITH_TIMEOUT(room.window->summaryShown(), kWait);
    QCOMPARE(room.find<QLabel>("handInSummaryCounts")->text(),
             QStringLiteral("已答 3 题，未答 6 题，标记 2 题"));
    QVERIFY(!room.window->session()->handedIn());
    QVERIFY(!room.window->keyFilterInstalled());
    QVERIFY(!next->isEnabled());
    QCOMPARE(room.colourOf("3"), ButtonColour::Red);
    QVERIFY(room.click("summaryFirstUnansweredButton", QStringLiteral("转到第一道未答题")));
    QTRY_VERIFY_WITH_TIMEOUT(room.window->session()->currentTid() == QStringLiteral("4"), kWait);
    QVERIFY(settled(*room.window));
    QVERIFY(!room.window->summaryShown());
    QVERIFY(room.window->keyFilterInstalled());
    QCOMPARE(room.colourOf("3"), ButtonColour::Blue);
    room.answerRightly(room.paper()[3]);
    QVERIFY(room.click("handInButton", QStringLiteral("交 卷")));
    QTRY_VERIFY_WITH_TIMEOUT(room.window->summaryShown(), kWait);
    QCOMPARE(room.find<QLabel>("handInSummaryCounts")->text(),
             QStringLiteral("已答 4 题，未答 5 题，标记 2 题"));
    QSignalSpy sheet(room.window.get(), &ExamRoom::scoreSheetShown);
    QVERIFY(room.click("summaryHandInButton", QStringLiteral("确认交卷")));
    QVERIFY(sheet.count() > 0 || sheet.wait(kWait));
    // The only box since 交 卷: the instruction of the multiple choice part entered from the summary.
    QCOMPARE(room.dialogs.texts(),
             QStringList{quorvex::examroom::enteringTypeInstruction(quorvex::examroom::PaperType::Multiple)});
    // The answer log holds each of the paper's 11 questions (the matching row as its three) that was
    // answered, once, all from the exam at the hand-in: the four left blank are no answers. Only 1 and 4
    // are right.
    QCOMPARE(countRows(room.folder.path(),
                       "select count(distinct a.question_id) as n from answer_log a, history_exam h "
                       "where a.source='exam' and a.answered_at=h.handed_in_at"),
             7);
    QCOMPARE(countRows(room.folder.path(), "select count(*) as n from answer_log"), 7);
    QCOMPARE(
        countRows(room.folder.path(),
                  "select count(*) as n from answer_log where correct=1 and question_id in (1001, 2001)"),
        2);
    QCOMPARE(countRows(room.folder.path(), "select count(*) as n from answer_log where correct=1"), 2);

    // After hand-in: the marks stay on the review palette, 标 记 gives way to 学习统计 and the wrong-bank
    // button, review shows the explanation.
    QVERIFY(room.window->paletteButton("a1")->isMarked());
    QVERIFY(room.window->paletteButton("a2")->isMarked());
    QVERIFY(!room.window->paletteButton("a3")->isMarked());
    QVERIFY(room.find<QAbstractButton>("markButton")->isHidden());
    QVERIFY(!room.find<QAbstractButton>("examStatisticsButton")->isHidden());
    QSignalSpy shown(room.window.get(), &ExamRoom::questionShown);
    QTest::mouseClick(room.window->paletteButton("a2"), Qt::LeftButton);
    QVERIFY(shown.count() > 0 || shown.wait(kWait));
    QTRY_VERIFY_WITH_TIMEOUT(room.pageText().contains(QStringLiteral("答案解析：解析1002")), kWait);

    // Wrong: 2, 3, 5, the three case questions and the three matching questions; 1 and 4 were right.
    QCOMPARE(countRows(room.folder.path(), "select count(*) as n from question where ct='1'"), 0);
    room.dialogs.clear();
    QVERIFY(room.click("wrongBankButton", QStringLiteral("错题加入错题库")));
    QTRY_VERIFY_WITH_TIMEOUT(!room.dialogs.texts().isEmpty(), kWait);
    QCOMPARE(room.dialogs.texts(),
             QStringList{QStringLiteral("已将 9 道错题加入错题库（本次考试答错或未答共 9 道）。")});
    QCOMPARE(countRows(room.folder.path(), "select count(*) as n from question where ct='1'"), 9);
    // The log's wrong answers are the questions put in the wrong-question bank but the four left blank.
    QCOMPARE(countRows(room.folder.path(),
                       "select count(*) as n from answer_log a join question q on "
                       "q.id=a.question_id where a.correct=0 and q.ct='1'"),
             9 - 4);
    QCOMPARE(countRows(room.folder.path(),
                       "select count(*) as n from question where ct='1' and id in (1001, 2001)"),
             0);
    // A second 交 卷 keeps its message and shows no summary.
    room.dialogs.clear();
    QVERIFY(room.click("handInButton", QStringLiteral("交 卷")));
    QVERIFY(settled(*room.window));
    QVERIFY(!room.window->summaryShown());
    QCOMPARE(room.dialogs.texts(), QStringList{"您已经交卷，不能重复交卷！"});
}

void TestExamRoom::summaryGoesBackAndToTheFirstMarked() {
    Room room(smallPaperBank());
    QVERIFY(room.open());
    room.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(room.window.get(), kWait));
    // Nothing marked: its button is off. Escape, and 返回答题, go back to the question.
    QVERIFY(room.click("handInButton", QStringLiteral("交 卷")));
    QTRY_VERIFY_WITH_TIMEOUT(room.window->summaryShown(), kWait);
    QCOMPARE(room.find<QLabel>("handInSummaryCounts")->text(),
             QStringLiteral("已答 0 题，未答 9 题，标记 0 题"));
    QVERIFY(!room.find<QAbstractButton>("summaryFirstMarkedButton")->isEnabled());
    QVERIFY(room.find<QAbstractButton>("summaryBackButton")->hasFocus());
    // M, or a palette click, while the summary is up changes nothing.
    QTest::keyRelease(room.window.get(), Qt::Key_M);
    QTest::mouseClick(room.window->paletteButton("a2"), Qt::LeftButton);
    QVERIFY(settled(*room.window));
    QCOMPARE(room.window->session()->currentTid(), QStringLiteral("1"));
    QVERIFY(room.window->summaryShown());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!room.window->summaryShown(), kWait);
    QVERIFY(settled(*room.window));
    QVERIFY(!room.window->paletteButton("a1")->isMarked());
    QVERIFY(room.find<QAbstractButton>("nextQuestionButton")->isEnabled());
    QVERIFY(room.clock->isActive());

    // Mark 2, go on to 3, back through the summary to the first marked.
    QSignalSpy shown(room.window.get(), &ExamRoom::questionShown);
    QVERIFY(room.click("nextQuestionButton", QStringLiteral("下一题")));
    QVERIFY(shown.count() > 0 || shown.wait(kWait));
    QVERIFY(room.click("markButton", QStringLiteral("标 记")));
    QVERIFY(room.click("nextQuestionButton", QStringLiteral("下一题")));
    QTRY_VERIFY_WITH_TIMEOUT(room.window->session()->currentTid() == QStringLiteral("3"), kWait);
    QVERIFY(room.click("handInButton", QStringLiteral("交 卷")));
    QTRY_VERIFY_WITH_TIMEOUT(room.window->summaryShown(), kWait);
    QCOMPARE(room.find<QLabel>("handInSummaryCounts")->text(),
             QStringLiteral("已答 0 题，未答 9 题，标记 1 题"));
    QVERIFY(room.click("summaryFirstMarkedButton", QStringLiteral("转到第一道标记题")));
    QTRY_VERIFY_WITH_TIMEOUT(room.window->session()->currentTid() == QStringLiteral("2"), kWait);
    QVERIFY(settled(*room.window));
    QVERIFY(room.click("handInButton", QStringLiteral("交 卷")));
    QTRY_VERIFY_WITH_TIMEOUT(room.window->summaryShown(), kWait);
    QVERIFY(room.click("summaryBackButton", QStringLiteral("返回答题")));
    QTRY_VERIFY_WITH_TIMEOUT(!room.window->summaryShown(), kWait);
    QCOMPARE(room.window->session()->currentTid(), QStringLiteral("2"));
    QVERIFY(!room.window->session()->handedIn());
}

// The option 时间用完自动交卷 as stored: only "on" hands in at 0; anything else leaves the Part's clock
// that stops at 0 while the candidate goes on.
void TestExamRoom::timeRunningOut_data() {
    QTest::addColumn<QString>("stored");  // empty: never set
    QTest::addColumn<bool>("handsIn");
    QTest::newRow("on") << "on" << true;
    QTest::newRow("off") << "off" << false;
    QTest::newRow("never set") << "" << false;
    QTest::newRow("another text reads as off") << "yes" << false;
}

void TestExamRoom::timeRunningOut() {
    QFETCH(QString, stored);
    QFETCH(bool, handsIn);
    Room room(smallPaperBank());
    if (!stored.isEmpty()) {
        quorvex::store::Connection connection(quorvex::store::connectionStringFor(room.folder.path()));
        quorvex::examroom::writeAutoHandIn(connection, true);
        connection.execute(QStringLiteral("update program_option set value=?"), {stored});
    }
    QVERIFY(room.open());
    room.dialogs.clear();
    QTest::keyRelease(room.find<QAbstractButton>("nextQuestionButton"), Qt::Key_A);
    QTRY_VERIFY_WITH_TIMEOUT(room.isChecked(QStringLiteral("10011")), kWait);
    // The summary up when the time runs out does not stop the hand-in.
    QVERIFY(room.click("handInButton", QStringLiteral("交 卷")));
    QTRY_VERIFY_WITH_TIMEOUT(room.window->summaryShown(), kWait);
    QSignalSpy sheet(room.window.get(), &ExamRoom::scoreSheetShown);
    for (int i = 0; i < 90; ++i) {
        room.clock->tick();
    }
    QVERIFY(settled(*room.window));
    QCOMPARE(room.find<QLabel>("minutesLabel")->text(), QStringLiteral("0"));
    QCOMPARE(room.window->session()->handedIn(), handsIn);
    QCOMPARE(sheet.count(), handsIn ? 1 : 0);
    if (handsIn) {
        QVERIFY(!room.window->summaryShown());
        QCOMPARE(room.dialogs.texts(), QStringList{"考试时间已到，系统已自动交卷。"});
        // The answer given before the end counts.
        QCOMPARE(room.colourOf("1"), ButtonColour::Blue);
        QCOMPARE(countRows(room.folder.path(), "select count(*) as n from history_exam"), 1);
    } else {
        QVERIFY(room.window->summaryShown());
        QCOMPARE(bannerText(room), QStringLiteral("考试时间已到。您仍可继续答题，答完请交卷"));
        QCOMPARE(room.dialogs.texts(), QStringList{});
        QVERIFY(room.click("summaryHandInButton", QStringLiteral("确认交卷")));
        QVERIFY(sheet.count() > 0 || sheet.wait(kWait));
    }
}

void TestExamRoom::leavingAPaperAsksAndKeepsItApart() {
    Room room(smallPaperBank());
    QVERIFY(room.open());
    QTest::keyRelease(room.find<QAbstractButton>("nextQuestionButton"), Qt::Key_A);
    QTRY_VERIFY_WITH_TIMEOUT(room.isChecked(QStringLiteral("10011")), kWait);
    room.dialogs.clear();
    // No: the paper goes on.
    room.window->close();
    QCOMPARE(room.dialogs.texts().size(), 1);
    QVERIFY(room.dialogs.texts().constFirst().startsWith(QStringLiteral("考试尚未交卷，确定要退出吗？")));
    QVERIFY(room.window->isVisible());
    QVERIFY(room.window->paperInProgress());
    QVERIFY(room.window->keyFilterInstalled());
    QCOMPARE(countRows(room.folder.path(),
                       "select count(*) as n from sqlite_master where name='history_exam_left'"),
             0);
    // Yes: the room closes, the paper is kept as left with the answer on screen, never as handed in.
    room.dialogs.answers.enqueue(quorvex::UserDialogs::Answer::Yes);
    room.window->close();
    QVERIFY(!room.window->isVisible());
    QVERIFY(!room.window->keyFilterInstalled());
    QCOMPARE(countRows(room.folder.path(), "select count(*) as n from history_exam_left"), 1);
    QCOMPARE(countRows(room.folder.path(), "select answered as n from history_exam_left"), 1);
    QCOMPARE(countRows(room.folder.path(), "select paper_questions as n from history_exam_left"), 9);
    // Drawn at random, and kept so with the left paper.
    QCOMPARE(countRows(room.folder.path(),
                       "select count(*) as n from history_exam_left_aim a join history_exam_left l on "
                       "l.id=a.left_id where a.aim='随机组卷'"),
             1);
    QCOMPARE(countRows(room.folder.path(), "select count(*) as n from history_exam"), 0);

    // A handed-in paper closes without a question.
    Room done(smallPaperBank());
    QVERIFY(done.open());
    QVERIFY(done.handIn());
    done.dialogs.clear();
    done.window->close();
    QVERIFY(!done.window->isVisible());
    QCOMPARE(done.dialogs.texts(), QStringList{});
}

// 案例分析按真实考试规则 on: single choice 1, then case 2 of three questions with several correct options.
// 2.1 answered and passed, 2.2 answered and passed, 2.1 refused by a palette click and 2.2 by 上一题, 2.3
// answered, hand-in: the sheet's case points are those of the answers given, and the review shows them.
void TestExamRoom::caseRulesLockThePassedAndScoreByOption() {
    PaperBankShape shape;
    shape.singles = 1;
    shape.multiples = 0;
    shape.cases = 1;
    shape.matchingGroups = 0;
    shape.examSettings = {1, 0, 1, 0};
    Room room(quorvex::testing::paperBankJson(shape));
    {
        quorvex::store::Connection connection(quorvex::store::connectionStringFor(room.folder.path()));
        quorvex::examroom::writeCaseRules(connection, true);
        connection.execute(QStringLiteral("update question set answer='AC' where id=30101"));
        connection.execute(QStringLiteral("update question set answer='BDE' where id=30102"));
        connection.execute(QStringLiteral("update question set answer='B' where id=30103"));
    }
    QVERIFY(room.open());
    QVERIFY(room.window->session()->caseRules());
    QSignalSpy shown(room.window.get(), &ExamRoom::questionShown);
    const auto nextTo = [&](const QString& tid) {
        return room.click("nextQuestionButton", QStringLiteral("下一题")) &&
               QTest::qWaitFor([&] { return room.window->session()->currentTid() == tid; }, kWait) &&
               settled(*room.window);
    };
    // Option ids: question id * 10 + 1 ... for A to E.
    const auto choose = [&](int questionId, const QString& letters) {
        for (const QChar letter : letters) {
            room.clickInPage(QString::number(questionId * 10 + 1 + (letter.unicode() - 'A')));
        }
    };
    choose(1001, QStringLiteral("A"));
    QVERIFY(nextTo(QStringLiteral("2.1")));
    choose(30101, QStringLiteral("A"));
    room.dialogs.clear();
    QVERIFY(nextTo(QStringLiteral("2.2")));
    // Told once what locking means, before the lock.
    QCOMPARE(room.dialogs.texts(), QStringList{quorvex::examroom::caseLockExplanation()});
    QVERIFY(room.window->paletteButton("a2f1")->isLocked());
    QVERIFY(!room.window->paletteButton("a2f2")->isLocked());
    choose(30102, QStringLiteral("ABD"));
    QVERIFY(nextTo(QStringLiteral("2.3")));
    QVERIFY(room.window->paletteButton("a2f2")->isLocked());

    room.dialogs.clear();
    QCOMPARE(room.window->paletteButton("a2f1")->text(), QStringLiteral("2.1"));
    QTest::mouseClick(room.window->paletteButton("a2f1"), Qt::LeftButton);
    QVERIFY(settled(*room.window));
    QVERIFY(room.click("previousQuestionButton", QStringLiteral("上一题")));
    QVERIFY(settled(*room.window));
    QCOMPARE(room.dialogs.texts(),
             (QStringList{quorvex::examroom::caseLockedMessage(QStringLiteral("2.1")),
                          quorvex::examroom::caseLockedMessage(QStringLiteral("2.2"))}));
    QCOMPARE(room.window->session()->currentTid(), QStringLiteral("2.3"));
    QVERIFY(room.pageText().contains(QStringLiteral("题干30103")));

    choose(30103, QStringLiteral("B"));
    QVERIFY(room.handIn());
    // 2.1 A of AC: 1 of 2; 2.2 ABD of BDE: 2 - 1 = 1 of 3; 2.3 B of B: 1 of 1. Exactly right: 2.3 only.
    const QString sheet = room.pageText();
    QVERIFY2(sheet.contains(QStringLiteral("3 / 6（按真实考试规则，50%）")), qPrintable(sheet));
    const QString markup =
        room.window->pageView()->runScript(QStringLiteral("document.body.innerHTML")).toString();
    QVERIFY2(markup.contains(QStringLiteral("<td>3</td> <td>1</td><td>6</td><td>3</td><td>50%</td>")),
             qPrintable(markup));
    // The total keeps the counts: 1 and 2.3 right of 4.
    QVERIFY(markup.contains(
        QStringLiteral("<td>合  计</td> <td>4</td> <td>2</td><td>4</td><td>2</td><td>50%</td>")));
    QCOMPARE(
        countRows(
            room.folder.path(),
            "select count(*) as n from history_exam_case_rules where case_points=3 and case_max_points=6"),
        1);

    // Review of a question locked before: the choices, the correct options and the points.
    QVERIFY(!room.window->paletteButton("a2f2")->isLocked());
    QCOMPARE(room.window->paletteButton("a2f2")->text(), QStringLiteral("2.2"));
    QTest::mouseClick(room.window->paletteButton("a2f2"), Qt::LeftButton);
    QVERIFY(settled(*room.window));
    QTRY_VERIFY_WITH_TIMEOUT(
        room.pageText().contains(QStringLiteral("您的选择：ABD；正确选项：BDE；本题得分：1 / 3")), kWait);
}

QTEST_MAIN(TestExamRoom)
#include "test_exam_room.moc"

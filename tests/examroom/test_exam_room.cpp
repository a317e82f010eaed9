// The exam room window on real bank files in the real page view: the drawing on first showing, the
// palette, moving and answering with clicks and letter keys, the calculator, hand-in with the score
// sheet and review, the clock and closing.

#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "examroom/calculator_window.h"
#include "examroom/exam_clock.h"
#include "examroom/exam_room.h"
#include "examroom/palette_square.h"
#include "examroom/paper_drawer.h"
#include "examroom/paper_walk.h"
#include "paper_bank.h"
#include "scripted_dialogs.h"
#include "store/connection.h"
#include "store/query.h"
#include "study/page_view.h"
#include "test_program_folder.h"

using quorvex::examroom::ButtonColour;
using quorvex::examroom::CalculatorWindow;
using quorvex::examroom::ExamRoom;
using quorvex::examroom::ManualExamClock;
using quorvex::examroom::PaletteSquare;
using quorvex::examroom::PaperRow;
using quorvex::testing::PaperBankShape;
using quorvex::testing::ScriptedDialogs;
using quorvex::testing::TestProgramFolder;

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

    QSignalSpy sheet(room.window.get(), &ExamRoom::scoreSheetShown);
    QVERIFY(room.click("handInButton", QStringLiteral("交 卷")));
    QVERIFY(sheet.count() > 0 || sheet.wait(kWait));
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
    QSignalSpy sheet(room.window.get(), &ExamRoom::scoreSheetShown);
    QVERIFY(room.click("handInButton", QStringLiteral("交 卷")));
    QVERIFY(sheet.count() > 0 || sheet.wait(kWait));

    Room other(smallPaperBank());
    QVERIFY(other.open());
    for (int i = 0; i < 7; ++i) {
        other.clock->tick();
    }
    QCOMPARE(other.find<QLabel>("minutesLabel")->text(), QStringLiteral("83"));
    QVERIFY(other.click("handInButton", QStringLiteral("交 卷")));
    QVERIFY(!other.clock->isActive());
    other.clock->tick();
    QCOMPARE(other.find<QLabel>("minutesLabel")->text(), QStringLiteral("83"));
    // Every row unanswered: all wrong and red, the sheet counts them.
    for (const PaperRow& row : other.paper()) {
        QCOMPARE(other.colourOf(row.tid), ButtonColour::Red);
    }
    QTRY_VERIFY_WITH_TIMEOUT(other.pageText().contains(QStringLiteral("0%")), kWait);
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

    QVERIFY(room.click("handInButton", QStringLiteral("交 卷")));
    QVERIFY(!room.window->keyFilterInstalled());
    // C is wrong (the answer is A); after hand-in a letter changes nothing.
    QCOMPARE(room.colourOf("1"), ButtonColour::Red);
    QTest::keyRelease(room.window.get(), Qt::Key_A);
    QTest::qWait(50);
    QCOMPARE(room.paper().constFirst().tjda, QStringLiteral("C"));
    QVERIFY(room.pageText().contains(QStringLiteral("批 阅 试 卷 结 果")));
}

QTEST_MAIN(TestExamRoom)
#include "test_exam_room.moc"

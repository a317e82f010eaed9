/*
 * Checks the exam hall's sign-in and candidate screens: where placeControls puts each control for
 * a screen width, the words and pictures they show, and each way out of them. Most tests build a
 * Hall: a folder holding a small bank, the build's pictures and chosen settings rows, plus a room
 * maker that records the title level it got instead of holding a real exam. Modal dialogs are
 * driven by a ModalScript, whose steps run in order as dialogs with matching object names appear.
 * The room step reads the settings rows while the room is open, then rejects it. The last test
 * enters through the main window's toolbar and checks that the page it showed is kept afterwards.
 */
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <memory>

#include "common/picture_button.h"
#include "exam_settings_rows.h"
#include "examroom/candidate_screen.h"
#include "examroom/exam_settings_dialog.h"
#include "examroom/paper.h"
#include "examroom/screen_centring.h"
#include "examroom/sign_in_screen.h"
#include "mainwindow/main_window.h"
#include "modal_script.h"
#include "scripted_dialogs.h"
#include "study/page_view.h"
#include "test_program_folder.h"

using quorvex::PictureButton;
using quorvex::examroom::CandidateScreen;
using quorvex::examroom::ExamHallScreen;
using quorvex::examroom::SignInScreen;
using quorvex::mainwindow::MainWindow;
using quorvex::testing::ModalScript;
using quorvex::testing::ScriptedDialogs;
using quorvex::testing::setSettingsRows;
using quorvex::testing::settingsRows;
using quorvex::testing::TestProgramFolder;
namespace sign_in = quorvex::examroom::sign_in;
namespace candidate = quorvex::examroom::candidate;

namespace {

// A program folder with a real bank and the pictures the build drew.
struct HallFolder {
    // The screens load their panel and tile pictures from the folder's tp directory, so every file
    // the build drew is copied there first. Without this, the pixmap checks would find null
    // pictures. The settings rows are written last.
    explicit HallFolder(const QStringList& settings) : folder(quorvex::testing::smallBankJson()) {
        const QDir pictures(QStringLiteral(QUORVEX_PROGRAM_DIR "/tp"));
        QDir().mkpath(folder.path() + QStringLiteral("tp"));
        for (const QString& name : pictures.entryList(QDir::Files)) {
            QFile::copy(pictures.filePath(name), folder.path() + QStringLiteral("tp/") + name);
        }
        setSettingsRows(folder.path(), settings);
    }
    QString path() const { return folder.path(); }

    TestProgramFolder folder;
};

// A room that records what it was made with; the script closes it.
struct RoomMaker {
    // The returned factory captures this, so the RoomMaker must outlive any screen that holds the
    // factory. Hall declares rooms before candidateScreen for that reason.
    quorvex::examroom::ExamRoomFactory factory() {
        return [this](QWidget* parent, int titleLevelIndex) {
            // The room is parented to the screen that asked for it. Its QPointer turns null once
            // the room is destroyed, which the tests use to see that a finished room was not kept.
            auto room = std::make_unique<QDialog>(parent);
            room->setObjectName(QStringLiteral("ExamRoom"));
            titleLevels << titleLevelIndex;
            rooms << QPointer<QDialog>(room.get());
            return room;
        };
    }
    QList<int> titleLevels;
    QList<QPointer<QDialog>> rooms;
};

// The two screens on their own, with a room maker of the test's.
struct Hall {
    // Members are built in declaration order: folder, dialogs, rooms, candidateScreen, then
    // signIn. signIn is handed candidateScreen, so it must come after it, and it is destroyed
    // first.
    explicit Hall(const QStringList& settings)
        : folder(settings),
          candidateScreen(folder.path(), folder.path(), dialogs, rooms.factory()),
          signIn(folder.path(), candidateScreen) {}

    HallFolder folder;
    ScriptedDialogs dialogs;
    RoomMaker rooms;
    CandidateScreen candidateScreen;
    SignInScreen signIn;
};

// Returns null when no child of that name and type exists.
template <typename T = QAbstractButton>
T* control(QWidget& window, const QString& name) {
    return window.findChild<T*>(name);
}

// Clicks a control of `window` found by name after checking the words it shows.
void click(QWidget& window, const QString& name, const QString& caption) {
    // A failed check here returns only from this helper; the test itself records the failure and
    // goes on. The caption check catches a button whose words changed.
    auto* button = control(window, name);
    QVERIFY2(button != nullptr, qPrintable(name));
    QCOMPARE(button->text(), caption);
    button->click();
}

// Counts up from 1 until a label of that name is missing. With 11 detail labels, the loop stops at
// 12.
QStringList detailLabels(QWidget& screen) {
    QStringList texts;
    for (int i = 1; auto* label = control<QLabel>(screen, candidate::kDetailLabelPrefix + QString::number(i));
         ++i) {
        texts << label->text();
    }
    return texts;
}

// The first row is txs|fg. Starting an exam rewrites txs, and the other rows are only written back
// as they were.
const QStringList kSettings{"0|30", "1|", "1|", "1|"};

}  // namespace

class TestExamEntry : public QObject {
    Q_OBJECT
  public:
    // The attribute must be set before the application object exists. QTEST_MAIN calls initMain
    // before creating it.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

  private Q_SLOTS:
    // Both screens on a screen 1280 pixels wide (M = 640), and the rounding of an odd width.
    void centring_data() {
        // The expected left edge of each control after placeControls. The number field starts at
        // M, half the width. An odd width is halved with integer division: 1367 / 2 = 683. The
        // other controls keep fixed offsets from M: at 1920, M is 960, 320 more than at 1280, so
        // 开始考试 moves from 820 to 1140.
        QTest::addColumn<bool>("signInScreen");
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<int>("screenWidth");
        QTest::addColumn<int>("left");
        const auto row = [](const char* name, bool signIn, const QString& object, int width, int left) {
            QTest::newRow(name) << signIn << object << width << left;
        };
        row("admission-number field", true, sign_in::kNumberField, 1280, 640);
        row("登录考场", true, sign_in::kEnterButton, 1280, 563);
        row("退出考场 20 px after 登录考场", true, sign_in::kLeaveButton, 1280, 563 + 100 + 20);
        row("sign-in title", true, sign_in::kTitle, 1280, 450);
        row("sign-in panel", true, sign_in::kPanel, 1280, 337);
        row("seat tile", true, sign_in::kSeatTile, 1280, 337);
        row("status tile", true, sign_in::kStatusTile, 1280, 650);
        row("准考证号 label", true, sign_in::kNumberLabel, 1280, 563);
        row("odd width rounds toward zero", true, sign_in::kNumberField, 1367, 683);
        row("first detail", false, candidate::kDetailLabelPrefix + "1", 1280, 554);
        row("last detail", false, candidate::kDetailLabelPrefix + "11", 1280, 554);
        row("details panel", false, candidate::kDetailsPanel, 1280, 534);
        row("photo", false, candidate::kPhoto, 1280, 312);
        row("second picture", false, candidate::kCardPicture, 1280, 312);
        row("candidate title", false, candidate::kTitle, 1280, 312);
        row("title-level selector", false, candidate::kTitleLevel, 1280, 705);
        row("观看演示", false, candidate::kDemoButton, 1280, 580);
        row("重新登录", false, candidate::kSignInAgainButton, 1280, 700);
        row("开始考试", false, candidate::kStartButton, 1280, 820);
        row("开始考试 at 1920", false, candidate::kStartButton, 1920, 1140);
    }
    // The top edge is read before placing and checked after it: placeControls must move controls
    // only sideways.
    void centring() {
        QFETCH(bool, signInScreen);
        QFETCH(QString, objectName);
        QFETCH(int, screenWidth);
        QFETCH(int, left);
        Hall hall(kSettings);
        // Both screens are used through their common ExamHallScreen base, so a single
        // placeControls call serves every row.
        ExamHallScreen& screen = signInScreen ? static_cast<ExamHallScreen&>(hall.signIn)
                                              : static_cast<ExamHallScreen&>(hall.candidateScreen);
        QWidget* widget = control<QWidget>(screen, objectName);
        QVERIFY2(widget != nullptr, qPrintable(objectName));
        const int top = widget->y();
        screen.placeControls(screenWidth);
        QCOMPARE(widget->x(), left);
        QCOMPARE(widget->y(), top);
    }

    // The varying details are checked only by shape: a non-empty name, an 18-digit ID number and a
    // non-empty exam site. The fixed ones are compared in full.
    void screensShowTheirWords() {
        Hall hall(kSettings);
        SignInScreen& signIn = hall.signIn;
        auto* title = control<QLabel>(signIn, sign_in::kTitle);
        QCOMPARE(title->text(), QStringLiteral("卫生专业技术资格考试"));
        QCOMPARE(title->font().pixelSize(), 32);
        QCOMPARE(control<QLabel>(signIn, sign_in::kNumberLabel)->text(), QStringLiteral("准考证号："));
        auto* number = control<QLineEdit>(signIn, sign_in::kNumberField);
        QCOMPARE(number->text(), QStringLiteral("00000000001"));
        QCOMPARE(number->font().pixelSize(), 16);
        QVERIFY(!number->hasFrame());
        QCOMPARE(control(signIn, sign_in::kEnterButton)->text(), QStringLiteral("登录考场"));
        QCOMPARE(control(signIn, sign_in::kLeaveButton)->text(), QStringLiteral("退出考场"));
        for (const QString& picture : {sign_in::kPanel, sign_in::kSeatTile, sign_in::kStatusTile}) {
            QVERIFY2(!control<QLabel>(signIn, picture)->pixmap().isNull(), qPrintable(picture));
        }

        CandidateScreen& screen = hall.candidateScreen;
        auto* candidateTitle = control<QLabel>(screen, candidate::kTitle);
        QCOMPARE(candidateTitle->text(), QStringLiteral("卫生专业技术资格考试"));
        QCOMPARE(candidateTitle->font().pixelSize(), 16);
        QVERIFY(candidateTitle->font().bold());
        const QStringList details = detailLabels(screen);
        QCOMPARE(details.size(), 11);
        QVERIFY(details[0].startsWith(QStringLiteral("姓名：")) && details[0].size() > 3);
        QCOMPARE(details.mid(1, 5), (QStringList{"      性别：男", "准考证号：00000001", "报考专业：测试专业",
                                                 "报考级别：测试级别", "证件类型：身份证"}));
        QVERIFY2(QRegularExpression(QStringLiteral("^证件编号：\\d{18}$")).match(details[6]).hasMatch(),
                 qPrintable(details[6]));
        QVERIFY(details[7].startsWith(QStringLiteral("所在考场：")) && details[7].size() > 5);
        QCOMPARE(details.mid(8),
                 (QStringList{"当前场次：测试场次", "所在试室：01教室", "所在单位：测试单位"}));

        auto* selector = control<QGroupBox>(screen, candidate::kTitleLevel);
        QCOMPARE(selector->title(), QStringLiteral("选择职称"));
        // The selector is hidden, yet the second level, index 1, is already chosen. That choice is
        // what an exam started without touching it uses.
        QVERIFY(selector->isHidden());
        QCOMPARE(control<QRadioButton>(screen, "titleLevel0")->text(), QStringLiteral("正高级职称"));
        QCOMPARE(control<QRadioButton>(screen, "titleLevel1")->text(), QStringLiteral("副高级职称"));
        QCOMPARE(screen.titleLevelIndex(), 1);

        // The demonstration button exists with its words and picture but stays hidden.
        const struct {
            QString name;
            QString words;
            bool hidden;
        } buttons[] = {{candidate::kSignInAgainButton, "重新登录", false},
                       {candidate::kStartButton, "开始考试", false},
                       {candidate::kDemoButton, "观看演示", true}};
        for (const auto& expected : buttons) {
            auto* button = control<PictureButton>(screen, expected.name);
            QVERIFY2(button != nullptr, qPrintable(expected.name));
            QCOMPARE(button->text(), expected.words);
            QCOMPARE(button->isHidden(), expected.hidden);
            QVERIFY2(button->hasPicture(), qPrintable(expected.name));
        }
        for (const QString& picture :
             {candidate::kPhoto, candidate::kCardPicture, candidate::kDetailsPanel}) {
            QVERIFY2(!control<QLabel>(screen, picture)->pixmap().isNull(), qPrintable(picture));
        }
    }

    // The hidden demonstration button still answers when clicked.
    void demonstrationIsNotThereYet() {
        // A click on it gives exactly one message and makes no room.
        Hall hall(kSettings);
        auto* demo = control(hall.candidateScreen, candidate::kDemoButton);
        QCOMPARE(demo->text(), QStringLiteral("观看演示"));
        demo->click();
        QCOMPARE(hall.dialogs.texts(), QStringList{QStringLiteral("该视频完善中~！！")});
        QVERIFY(hall.rooms.rooms.isEmpty());
    }

    // 登录考场 → 开始考试 → the room; closing the room closes both screens.
    void startExam_data() {
        // The rows as the room sees them. With level 1, txs takes the value of fg. With level 0,
        // txs becomes 0. Rows after the first are written back unchanged.
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<int>("titleLevel");
        QTest::addColumn<QStringList>("rowsInTheRoom");
        QTest::newRow("preset: txs of 0 becomes fg")
            << kSettings << 1 << QStringList{"30|30", "1|", "1|", "1|"};
        QTest::newRow("preset: another txs becomes fg")
            << QStringList{"5|12", "2|", "3|", "4|"} << 1 << QStringList{"12|12", "2|", "3|", "4|"};
        QTest::newRow("正高级职称: no single choice")
            << QStringList{"20|30", "2|", "3|", "4|"} << 0 << QStringList{"0|30", "2|", "3|", "4|"};
        QTest::newRow("rows after the first are not touched")
            << QStringList{"0|7", "2|", "3|", "4|", "9|9"} << 1
            << QStringList{"7|7", "2|", "3|", "4|", "9|9"};
    }
    void startExam() {
        QFETCH(QStringList, settings);
        QFETCH(int, titleLevel);
        QFETCH(QStringList, rowsInTheRoom);
        Hall hall(settings);
        QStringList seenInTheRoom;
        bool screensUnderTheRoom = false;
        int fieldLeftWhenShown = -1;
        ModalScript script;
        // Steps run in order, and each step's dialog must appear before the next step can run.
        script
            .then(QStringLiteral("SignInScreen"),
                  [&](QDialog& screen) {
                      fieldLeftWhenShown = control<QWidget>(screen, sign_in::kNumberField)->x();
                      // The admission number is neither checked nor kept.
                      control<QLineEdit>(screen, sign_in::kNumberField)->setText(QStringLiteral("x-12"));
                      click(screen, sign_in::kEnterButton, QStringLiteral("登录考场"));
                  })
            .then(QStringLiteral("CandidateScreen"),
                  [&](QDialog& screen) {
                      // The row's level is chosen by checking its radio button before the start.
                      control<QRadioButton>(screen, QStringLiteral("titleLevel%1").arg(titleLevel))
                          ->setChecked(true);
                      click(screen, candidate::kStartButton, QStringLiteral("开始考试"));
                  })
            .then(QStringLiteral("ExamRoom"), [&](QDialog& room) {
                // Read while the room is still open, which shows the rows were written before the
                // room was made.
                seenInTheRoom = settingsRows(hall.folder.path());
                screensUnderTheRoom = hall.signIn.isVisible() && hall.candidateScreen.isVisible();
                room.reject();
            });
        script.start();
        // exec blocks until the script has closed the room. That returns kExamHeld even though the
        // room was rejected.
        const int result = hall.signIn.exec();

        QVERIFY2(script.failure().isEmpty(), qPrintable(script.failure()));
        QVERIFY(script.finished());
        QCOMPARE(result, int(ExamHallScreen::kExamHeld));
        QCOMPARE(seenInTheRoom, rowsInTheRoom);
        QVERIFY(screensUnderTheRoom);
        QCOMPARE(hall.rooms.titleLevels, QList<int>{titleLevel});
        QVERIFY(!hall.signIn.isVisible());
        QVERIFY(!hall.candidateScreen.isVisible());
        // The room is gone once the exam is over; the factory's unique_ptr was not kept alive
        // elsewhere.
        QVERIFY2(hall.rooms.rooms.first().isNull(), "the room of the exam outlives it");
        // The field was already centred on the real screen's width when the sign-in screen was
        // shown, not only when placeControls is called directly.
        QCOMPARE(fieldLeftWhenShown, hall.signIn.screen()->geometry().width() / 2);
        QVERIFY(hall.dialogs.entries.isEmpty());
    }

    // Every start draws anew: a new room each time, and row 1 set from fg again.
    void everyStartMakesANewRoom() {
        Hall hall(kSettings);
        QStringList firstRow;
        for (int exam = 0; exam < 2; ++exam) {
            // The previous start set txs to 30, so it is put back to 0 each time to show that it
            // is rewritten.
            setSettingsRows(hall.folder.path(), kSettings);  // txs back to "0"
            ModalScript script;
            script
                .then(
                    QStringLiteral("SignInScreen"),
                    [](QDialog& screen) { click(screen, sign_in::kEnterButton, QStringLiteral("登录考场")); })
                .then(QStringLiteral("CandidateScreen"),
                      [](QDialog& screen) {
                          click(screen, candidate::kStartButton, QStringLiteral("开始考试"));
                      })
                .then(QStringLiteral("ExamRoom"), [&](QDialog& room) {
                    firstRow << settingsRows(hall.folder.path()).value(0);
                    room.reject();
                });
            script.start();
            QCOMPARE(hall.signIn.exec(), int(ExamHallScreen::kExamHeld));
            QVERIFY2(script.failure().isEmpty(), qPrintable(script.failure()));
        }
        // The first row is rewritten from fg on every start, and each start asks the factory for a
        // room of its own.
        QCOMPARE(firstRow, (QStringList{"30|30", "30|30"}));
        QCOMPARE(hall.rooms.rooms.size(), 2);
        QVERIFY(hall.rooms.rooms[0].isNull() && hall.rooms.rooms[1].isNull());
    }

    // 重新登录 goes back to the sign-in screen, 登录考场 shows the same details again.
    void signInAgain() {
        Hall hall(kSettings);
        QList<QStringList> details;
        bool candidateClosed = false;
        ModalScript script;
        const auto enter = [](QDialog& screen) {
            click(screen, sign_in::kEnterButton, QStringLiteral("登录考场"));
        };
        script.then(QStringLiteral("SignInScreen"), enter)
            .then(QStringLiteral("CandidateScreen"),
                  [&](QDialog& screen) {
                      details << detailLabels(screen);
                      click(screen, candidate::kSignInAgainButton, QStringLiteral("重新登录"));
                  })
            .then(QStringLiteral("SignInScreen"),
                  [&](QDialog& screen) {
                      // The candidate screen is already hidden when the sign-in screen comes back.
                      candidateClosed = !hall.candidateScreen.isVisible();
                      enter(screen);
                  })
            .then(QStringLiteral("CandidateScreen"),
                  [&](QDialog& screen) {
                      details << detailLabels(screen);
                      click(screen, candidate::kStartButton, QStringLiteral("开始考试"));
                  })
            .then(QStringLiteral("ExamRoom"), [](QDialog& room) { room.reject(); });
        script.start();
        QCOMPARE(hall.signIn.exec(), int(ExamHallScreen::kExamHeld));
        QVERIFY2(script.failure().isEmpty(), qPrintable(script.failure()));
        QVERIFY(candidateClosed);
        QCOMPARE(details.size(), 2);
        // Both visits show exactly the texts detailTexts gives, so signing in again neither adds
        // nor loses a detail.
        QCOMPARE(details[0], CandidateScreen::detailTexts());
        QCOMPARE(details[1], details[0]);
        QCOMPARE(hall.rooms.rooms.size(), 1);
    }

    void leaveTheHall() {
        Hall hall(kSettings);
        ModalScript script;
        script.then(QStringLiteral("SignInScreen"), [](QDialog& screen) {
            click(screen, sign_in::kLeaveButton, QStringLiteral("退出考场"));
        });
        script.start();
        // 退出考场 rejects the sign-in screen. No room is made and the settings file is left as
        // written.
        QCOMPARE(hall.signIn.exec(), int(QDialog::Rejected));
        QVERIFY2(script.failure().isEmpty(), qPrintable(script.failure()));
        QVERIFY(hall.rooms.rooms.isEmpty());
        QCOMPARE(settingsRows(hall.folder.path()), kSettings);
    }

    // Without a first settings row there is no count for the paper: the screen says so and stays.
    void startWithoutSettings() {
        // An empty list leaves no first settings row.
        Hall hall({});
        // show rather than exec, so the click runs at once with no modal script.
        hall.candidateScreen.show();
        click(hall.candidateScreen, candidate::kStartButton, QStringLiteral("开始考试"));
        QCOMPARE(hall.dialogs.texts().size(), 1);
        // The message names the missing ts value. The screen stays open with result 0, neither
        // accepted nor rejected.
        QVERIFY2(hall.dialogs.texts().first().contains(QStringLiteral("ts")),
                 qPrintable(hall.dialogs.texts().first()));
        QVERIFY(hall.rooms.rooms.isEmpty());
        QVERIFY(hall.candidateScreen.isVisible());
        QCOMPARE(hall.candidateScreen.result(), 0);
    }

    // ---- the whole way from the main window's toolbar ----
    void fromTheMainWindow_data() {
        // enteringExamRoom is 1 while the settings dialog is open. It is back to 0 after a full
        // exam, but stays 1 when the settings dialog is closed without entering.
        QTest::addColumn<bool>("enter");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("enteringExamRoom");
        QTest::addColumn<QStringList>("rowsAfter");
        QTest::newRow("进 入, 登录考场, 开始考试, room closed")
            << true << QStringList{"ExamSettingsDialog", "SignInScreen"} << 0
            << QStringList{"30|30", "1|", "1|", "1|"};
        QTest::newRow("settings closed: the way stops")
            << false << QStringList{"ExamSettingsDialog"} << 1 << kSettings;
    }
    void fromTheMainWindow() {
        QFETCH(bool, enter);
        QFETCH(QStringList, shown);
        QFETCH(int, enteringExamRoom);
        QFETCH(QStringList, rowsAfter);
        HallFolder folder(kSettings);
        ScriptedDialogs dialogs;
        MainWindow window(folder.path(), folder.path(), dialogs);
        QStringList shownDialogs;
        // The runner sees only the dialogs the window itself runs. The candidate screen and the
        // room run from inside the sign-in screen, so they are not listed.
        window.setModalRunner([&](QDialog& dialog) {
            shownDialogs << dialog.objectName();
            return dialog.exec();
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The page must be loaded and its text size known before it is marked. Otherwise a late
        // load could wipe the mark.
        QTRY_COMPARE_WITH_TIMEOUT(window.state().pageReady, 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(window.state().textSizeStep.has_value(), 20000);
        // The mark survives only if the page is not reloaded, which the end of the test checks.
        window.pageView()->runScript(QStringLiteral("document.body.setAttribute('data-mark', 'kept')"));

        int flagInTheRoom = -1;
        bool screensMaximized = false;
        QString roomTitle;
        ModalScript script;
        if (enter) {
            script
                .then(QStringLiteral("ExamSettingsDialog"),
                      [&](QDialog& settings) {
                          flagInTheRoom = window.state().enteringExamRoom;
                          click(settings, QStringLiteral("enterButton"), QStringLiteral("进 入"));
                      })
                .then(
                    QStringLiteral("SignInScreen"),
                    [](QDialog& screen) { click(screen, sign_in::kEnterButton, QStringLiteral("登录考场")); })
                .then(QStringLiteral("CandidateScreen"),
                      [&](QDialog& screen) {
                          screensMaximized =
                              screen.isMaximized() && window.signInScreen()->isMaximized() &&
                              screen.windowFlags().testFlag(Qt::FramelessWindowHint) &&
                              window.signInScreen()->windowFlags().testFlag(Qt::FramelessWindowHint);
                          click(screen, candidate::kStartButton, QStringLiteral("开始考试"));
                      })
                .then(QStringLiteral("ExamRoom"), [&](QDialog& room) {
                    roomTitle = room.windowTitle();
                    // The room describes its paper first.
                    (void)QTest::qWaitFor([&] { return !dialogs.entries.isEmpty(); }, 10000);
                    room.close();
                });
        } else {
            script.then(QStringLiteral("ExamSettingsDialog"), [&](QDialog& settings) {
                flagInTheRoom = window.state().enteringExamRoom;
                settings.close();
            });
        }
        script.start();
        // The click returns only after the script has run, since every modal loop runs inside it.
        click(window, QStringLiteral("examRoomButton"), QStringLiteral("模拟考场"));

        QVERIFY2(script.failure().isEmpty(), qPrintable(script.failure()));
        QVERIFY(script.finished());
        QCOMPARE(shownDialogs, shown);
        QCOMPARE(flagInTheRoom, 1);
        QCOMPARE(window.state().enteringExamRoom, enteringExamRoom);
        QCOMPARE(settingsRows(folder.path()), rowsAfter);
        if (enter) {
            QVERIFY(screensMaximized);
            QCOMPARE(roomTitle, QStringLiteral("人机对话"));
        }
        QVERIFY(!window.signInScreen()->isVisible());
        QVERIFY(!window.candidateScreen()->isVisible());
        // No modal dialog is left open on either path.
        QVERIFY(QApplication::activeModalWidget() == nullptr);

        // Back in the main window, its activation keeps the page it showed.
        window.activateWindow();
        // Activation must not reload the page. Once skipActivateReload is back to 0, the mark put
        // on the page body is still there.
        QTRY_COMPARE_WITH_TIMEOUT(window.state().skipActivateReload, 0, 10000);
        QCOMPARE(window.state().pageReady, 1);
        QCOMPARE(window.pageView()->runScript(QStringLiteral("document.body.getAttribute('data-mark')")),
                 QVariant(QStringLiteral("kept")));
        // The room said which paper it draws, and nothing else was said on the way.
        const QStringList said = enter ? QStringList{quorvex::examroom::paperDescription(
                                             window.candidateScreen()->titleLevelIndex())}
                                       : QStringList{};
        QCOMPARE(dialogs.texts(), said);
    }
};

// QTEST_MAIN creates a QApplication, which the widgets and the main window need.
QTEST_MAIN(TestExamEntry)
#include "test_exam_entry.moc"

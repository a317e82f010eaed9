// One exam from the main window: settings, sign-in, candidate screen, the exam room on the sample bank,
// answers by letter key and by click, hand-in, the score sheet and the palette, review, and back in the
// main window with its page as it was; an exam drawn from the wrong-question bank chosen in the settings.

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "examroom/candidate_screen.h"
#include "examroom/exam_room.h"
#include "examroom/palette_square.h"
#include "examroom/paper_aim.h"
#include "examroom/paper_drawer.h"
#include "examroom/sign_in_screen.h"
#include "mainwindow/main_window.h"
#include "modal_script.h"
#include "scripted_dialogs.h"
#include "stats/study_statistics.h"
#include "store/connection.h"
#include "store/program_options.h"
#include "store/query.h"
#include "study/page_view.h"
#include "test_program_folder.h"

using quorvex::examroom::ButtonColour;
using quorvex::examroom::ExamRoom;
using quorvex::examroom::PaperRow;
using quorvex::mainwindow::MainWindow;
using quorvex::testing::ModalScript;
using quorvex::testing::ScriptedDialogs;
using quorvex::testing::TestProgramFolder;
namespace sign_in = quorvex::examroom::sign_in;
namespace candidate = quorvex::examroom::candidate;

namespace {

constexpr int kWait = 30000;

// Clicks a control by name after checking the words it shows; false when either does not match.
bool click(QWidget& window, const QString& name, const QString& caption) {
    // findChild searches every descendant by object name. A button that was renamed or relabelled
    // fails the step instead of clicking some other control.
    auto* button = window.findChild<QAbstractButton*>(name);
    if (button == nullptr || button->text() != caption) {
        return false;
    }
    button->click();
    return true;
}

QString pageText(ExamRoom& room) {
    // The text comes from the room's own page view, not the main window's. A result that is not a
    // string reads as an empty QString, so `contains` checks simply stay false.
    return room.pageView()->runScript(QStringLiteral("document.body.innerText")).toString();
}

// Waits for `done` at most kWait, letting events run: bounded, for the steps inside the room's modal loop.
bool waitUntil(const std::function<bool()>& done) {
    // The loop polls every 20 ms through QTest::qWait, which keeps processing events so the room's
    // modal loop goes on running. `done` is asked once more after the deadline, so a condition
    // that turns true at the last moment still counts.
    QDeadlineTimer deadline(kWait);
    while (!done() && !deadline.hasExpired()) {
        QTest::qWait(20);
    }
    return done();
}

// The screens from 模拟考场 into the room: the settings window (`onSettings`, then 进 入), 登录考场,
// 开始考试, and `inRoom` once the room has drawn its paper; what goes wrong goes to `fail`.
void walkIntoTheRoom(ModalScript& script, const std::function<void(const QString&)>& fail,
                     const std::function<void(QDialog&)>& onSettings,
                     const std::function<void(ExamRoom&)>& inRoom) {
    // The handlers are chained in the order the screens appear. Each lambda copies `fail`, but
    // `fail` writes into the caller's failure string by reference, so the first message reported
    // from any screen is kept.
    script
        .then(QStringLiteral("ExamSettingsDialog"),
              [=](QDialog& settings) {
                  // `onSettings` runs before 进 入, so changes to the window's controls are made
                  // while the settings window is still open.
                  onSettings(settings);
                  if (!click(settings, QStringLiteral("enterButton"), QStringLiteral("进 入"))) {
                      fail(QStringLiteral("no 进 入"));
                  }
              })
        .then(QStringLiteral("SignInScreen"),
              [=](QDialog& screen) {
                  if (!click(screen, sign_in::kEnterButton, QStringLiteral("登录考场"))) {
                      fail(QStringLiteral("no 登录考场"));
                  }
              })
        .then(QStringLiteral("CandidateScreen"),
              [=](QDialog& screen) {
                  if (!click(screen, candidate::kStartButton, QStringLiteral("开始考试"))) {
                      fail(QStringLiteral("no 开始考试"));
                  }
              })
        .then(QStringLiteral("ExamRoom"), [=](QDialog& dialog) {
            // qobject_cast gives null for any dialog that is not an ExamRoom. The dialog is
            // rejected in that case so its modal loop ends and the script does not wait out kWait.
            auto* room = qobject_cast<ExamRoom*>(&dialog);
            if (room == nullptr) {
                fail(QStringLiteral("the room is not the exam room"));
                dialog.reject();
                return;
            }
            // A session alone is not enough. The letter-key step needs the key filter in place
            // too, or the first key release would be lost.
            if (!waitUntil([&] { return room->session() != nullptr && room->keyFilterInstalled(); })) {
                fail(QStringLiteral("no paper"));
                // Rejecting ends the room's modal loop. Without it the test would hang until the
                // outer timeout.
                room->reject();
                return;
            }
            inRoom(*room);
        });
}

// This looks up the option row of the paper's question `tgid` with the code `letter`; its id is
// also the DOM id of that option in the page. It returns an empty string when no option matches.
QString optionId(const QString& folder, const PaperRow& row, const QString& letter) {
    quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder));
    quorvex::store::Query query(connection);
    query.setSql(QStringLiteral("select * from opinion where questionid=? and code=?"));
    query.setParams({row.tgid.toLongLong(), letter});
    query.open();
    return query.isEmpty() ? QString() : query.text(QStringLiteral("id"));
}

// A matching (a4) row on the paper stands for a whole group. This counts the questions whose
// readtextid is the row's tgid, which is how many questions that one row contributes to the score
// sheet.
int matchingQuestions(const QString& folder, const PaperRow& row) {
    quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder));
    quorvex::store::Query query(connection);
    query.setSql(QStringLiteral("select * from question where readtextid=?"));
    query.setParams({row.tgid.toLongLong()});
    query.open();
    return query.recordCount();
}

}  // namespace

class TestExamRoomEntry : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void oneExamFromTheMainWindow();
    void wrongBankExamFromTheMainWindow();
};

void TestExamRoomEntry::oneExamFromTheMainWindow() {
    TestProgramFolder folder(quorvex::testing::sampleBankJson());
    const QDir pictures(QStringLiteral(QUORVEX_PROGRAM_DIR "/tp"));
    // folder.path() is joined to "tp" with no separator added, so the path must already end in
    // one. Each file of the program's tp folder is copied here so the pages can find them.
    QDir().mkpath(folder.path() + QStringLiteral("tp"));
    for (const QString& name : pictures.entryList(QDir::Files)) {
        QFile::copy(pictures.filePath(name), folder.path() + QStringLiteral("tp/") + name);
    }
    ScriptedDialogs dialogs;
    MainWindow window(folder.path(), dialogs);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The page must have finished loading before the marker is set. Otherwise a load that is still
    // under way would replace the body and drop the marker.
    QTRY_COMPARE_WITH_TIMEOUT(window.state().pageReady, 1, kWait);
    // The attribute is invisible in innerText. If it is still there at the end, the main window's
    // page was left alone rather than reloaded to the same text.
    window.pageView()->runScript(QStringLiteral("document.body.setAttribute('data-mark', 'kept')"));
    const QString pageBefore =
        window.pageView()->runScript(QStringLiteral("document.body.innerText")).toString();

    QVector<PaperRow> paper;
    QString failure;
    QStringList sheetChecks;
    // Only the first failure is kept. Later ones usually follow from it and would hide the cause.
    const auto fail = [&](const QString& why) {
        if (failure.isEmpty()) {
            failure = why;
        }
    };
    ModalScript script(kWait);
    walkIntoTheRoom(
        script, fail, [](QDialog&) {},
        [&](ExamRoom& inRoom) {
            ExamRoom* room = &inRoom;
            // The paper is copied out so the checks after the room has closed can still use it.
            paper = room->session()->paper();
            auto* next = room->findChild<QAbstractButton*>(QStringLiteral("nextQuestionButton"));
            // 1: the right letter by key, Enter goes on. 2: a wrong option by click. 3: the right letter.
            for (int i = 0; i < 3; ++i) {
                const PaperRow row = paper[i];
                // Question 2 gets a wrong option by mouse. If the right answer is A it clicks B,
                // otherwise A. For example, da "C" clicks A.
                if (i == 1) {
                    const QString wrongLetter =
                        row.da == QStringLiteral("A") ? QStringLiteral("B") : QStringLiteral("A");
                    room->pageView()->runScript(QStringLiteral("document.getElementById('%1').click()")
                                                    .arg(optionId(folder.path(), row, wrongLetter)));
                    QSignalSpy shown(room, &ExamRoom::questionShown);
                    if (!click(*room, QStringLiteral("nextQuestionButton"), QStringLiteral("下一题"))) {
                        fail(QStringLiteral("no 下一题"));
                    }
                    // Question 2 is left through the 下一题 button rather than Enter, so both ways of
                    // moving on are covered.
                    continue;
                }
                const QString id = optionId(folder.path(), row, row.da);
                // Only a key release is sent, so the room must answer on the release. It goes to
                // whatever has focus, or to the room when nothing does.
                QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : room;
                // Only the first character of `da` is used. It maps to a key by its offset from
                // 'A'; for example, "C" gives Qt::Key_A + 2, which is Qt::Key_C.
                QTest::keyRelease(target, static_cast<Qt::Key>(Qt::Key_A + (row.da.at(0).unicode() - 'A')));
                if (!waitUntil([&] {
                        // The room's focus child: the offscreen platform may not make the nested window
                        // active.
                        return room->pageView()->readControls({id}).value(id).checked &&
                               room->focusWidget() == next;
                    })) {
                    fail(QStringLiteral("the letter key did not answer question %1").arg(row.tid));
                }
                // Enter on the 下一题 button must move to paper[i + 1]. With i going up to 2, the
                // paper needs at least four rows.
                QTest::keyClick(next, Qt::Key_Return);
                if (!waitUntil([&] { return room->session()->currentTid() == paper[i + 1].tid; })) {
                    fail(QStringLiteral("Enter did not move on from %1").arg(row.tid));
                }
            }
            auto* statisticsButton =
                room->findChild<QAbstractButton*>(QStringLiteral("examStatisticsButton"));
            // The statistics button exists before hand-in but must stay hidden until the sheet is
            // shown.
            if (statisticsButton == nullptr || !statisticsButton->isHidden()) {
                fail(QStringLiteral("学习统计 before the hand-in"));
            }
            // The chain short-circuits. Each step runs only if the one before it succeeded, so a
            // missing summary does not lead to a click on a button that is not there.
            if (!click(*room, QStringLiteral("handInButton"), QStringLiteral("交 卷")) ||
                !waitUntil([&] { return room->summaryShown(); }) ||
                !click(*room, QStringLiteral("summaryHandInButton"), QStringLiteral("确认交卷")) ||
                !waitUntil([&] { return pageText(*room).contains(QStringLiteral("批 阅 试 卷 结 果")); })) {
                fail(QStringLiteral("no score sheet"));
            }
            // The sheet text is kept so it can be matched against the totals computed after the
            // room closes.
            sheetChecks << pageText(*room);
            // 学习统计 beside the sheet opens the statistics over the room, with this paper in it.
            QTimer::singleShot(0, room, [&] {
                if (!waitUntil([] {
                        auto* modal = QApplication::activeModalWidget();
                        return modal != nullptr && modal->objectName() == QStringLiteral("statisticsWindow");
                    })) {
                    fail(QStringLiteral("no statistics window"));
                    return;
                }
                QWidget* statistics = QApplication::activeModalWidget();
                // The statistics window must be parented to the room, not the main window.
                // Otherwise it would open behind the room's modal.
                if (statistics->parentWidget() != room) {
                    fail(QStringLiteral("the statistics window is not over the room"));
                }
                if (!click(*statistics, QStringLiteral("closeStatisticsButton"), QStringLiteral("关闭"))) {
                    fail(QStringLiteral("no 关闭 on the statistics window"));
                    // Closing directly keeps the statistics modal from blocking the rest of the
                    // room steps.
                    statistics->close();
                }
            });
            if (!click(*room, QStringLiteral("examStatisticsButton"), QStringLiteral("学习统计"))) {
                fail(QStringLiteral("no 学习统计 after the hand-in"));
            }
            // Palette: 1 and 3 right, 2 wrong, every other question unanswered and wrong.
            for (int i = 0; i < paper.size(); ++i) {
                // Only questions 1 and 3 were answered right. Question 2 was answered wrong, and
                // every question after 3 was never answered, so all of those are red.
                const ButtonColour expected = (i == 0 || i == 2) ? ButtonColour::Blue : ButtonColour::Red;
                auto* square = room->paletteButton(quorvex::examroom::paletteButtonName(paper[i].tid));
                if (square == nullptr || square->colour() != expected ||
                    square->background() != quorvex::examroom::PaletteSquare::colourOf(expected)) {
                    fail(QStringLiteral("palette colour of %1").arg(paper[i].tid));
                }
            }
            // Review two questions.
            for (int i : {1, 2}) {
                // After hand-in, clicking a palette square opens that question in review. The page
                // must then show the right answer after 正确答案：.
                QTest::mouseClick(room->paletteButton(quorvex::examroom::paletteButtonName(paper[i].tid)),
                                  Qt::LeftButton);
                if (!waitUntil([&] {
                        return pageText(*room).contains(QStringLiteral("正确答案：") + paper[i].da);
                    })) {
                    fail(QStringLiteral("review of %1").arg(paper[i].tid));
                }
            }
            // Closing the room ends the last modal of the script.
            room->close();
        });
    // The script is started before the button is clicked, so it is already watching when the
    // settings window appears.
    script.start();
    QVERIFY(click(window, QStringLiteral("examRoomButton"), QStringLiteral("模拟考场")));
    QTRY_VERIFY_WITH_TIMEOUT(script.finished() || !script.failure().isEmpty(), kWait);
    // Both the script and every modal window must be finished before the results are read.
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, kWait);
    QVERIFY2(script.failure().isEmpty(), qPrintable(script.failure()));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    // The sheet: questions of the paper (each question of a matching group by itself), two right.
    int total = 0;
    for (const PaperRow& row : paper) {
        // A matching row counts once per question of its group; every other row counts as one. For
        // example, ten rows with one a4 group of five questions give 9 + 5 = 14.
        total += row.lx == QStringLiteral("a4") ? matchingQuestions(folder.path(), row) : 1;
    }
    // The rate is 2/total rounded to two decimals as text, then turned into a whole percent. For
    // example, total 52 gives 0.0385, which becomes "0.04" and then 4.
    const QString rate = QString::number(qRound(QString::number(2.0 / total, 'f', 2).toDouble() * 100));
    QCOMPARE(sheetChecks.size(), 1);
    // The 合计 row is expected to read: the total, 2, the total again, 2, then the rate with %. The
    // \s* allows the spaces written between the characters of 合计.
    QVERIFY2(QRegularExpression(QStringLiteral("合\\s*计\\s+%1\\s+2\\s+%1\\s+2\\s+%2%").arg(total).arg(rate))
                 .match(sheetChecks.first())
                 .hasMatch(),
             qPrintable(sheetChecks.first()));
    // The first message from the dialogs describes the three parts of the paper.
    QCOMPARE(dialogs.texts().first(),
             QStringLiteral("第一部分单选题，第二部分是多选题，第三部分是配伍选择题"));

    // Back in the main window as it was.
    QVERIFY(!window.signInScreen()->isVisible());
    QVERIFY(!window.candidateScreen()->isVisible());
    // The entering flag must be cleared, or a second click on 模拟考场 could be treated as already
    // under way.
    QCOMPARE(window.state().enteringExamRoom, 0);
    QCOMPARE(
        window.pageView()->runScript(QStringLiteral("document.body.getAttribute('data-mark')")).toString(),
        QStringLiteral("kept"));
    QCOMPARE(window.pageView()->runScript(QStringLiteral("document.body.innerText")).toString(), pageBefore);
    // The paper stays in sj until the next exam.
    quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder.path()));
    // The paper drawn for the exam can still be read from the store after the exam, with the same
    // number of rows.
    QCOMPARE(quorvex::examroom::readPaper(connection).size(), paper.size());
    // The history holds the paper: every question of it, the two right ones as its score.
    const auto exams = quorvex::stats::readExamHistory(connection);
    QCOMPARE(exams.size(), 1);
    QCOMPARE(exams.first().totalQuestions, total);
    QCOMPARE(exams.first().totalScore, 2);
    QCOMPARE(exams.first().minutesUsed, 0);
    // A valid start time no later than the hand-in time shows both were recorded for this exam.
    QVERIFY(exams.first().startedAt.isValid() && exams.first().startedAt <= exams.first().handedInAt);
}

namespace {

// The ids of the first `count` questions with options in groups of `types`, marked as wrong answers.
QStringList markWrong(quorvex::store::Connection& connection, const QVector<int>& types, int count) {
    // The type numbers are joined into a comma list and put straight into the SQL "in (...)".
    QStringList typeList;
    for (int type : types) {
        typeList << QString::number(type);
    }
    quorvex::store::Query query(connection);
    // Only questions that have at least one option qualify, taken in id order and capped at
    // `count`. The same ids are then flagged with ct='1' and returned.
    query.setSql(QStringLiteral("select id from question where readtextid in (select id from readtext where "
                                "qtypeid in (%1)) and exists (select 1 from opinion where opinion.questionid="
                                "question.id) order by id limit %2")
                     .arg(typeList.join(QLatin1Char(',')))
                     .arg(count));
    query.open();
    QStringList ids;
    for (; !query.eof(); query.next()) {
        ids << query.text(QStringLiteral("id"));
    }
    connection.execute(
        QStringLiteral("update question set ct='1' where id in (%1)").arg(ids.join(QLatin1Char(','))));
    return ids;
}

}  // namespace

void TestExamRoomEntry::wrongBankExamFromTheMainWindow() {
    TestProgramFolder folder(quorvex::testing::sampleBankJson());
    QStringList wrong;
    {
        // The connection lives only inside this block, so it is closed before the main window
        // opens the same file.
        quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder.path()));
        // 3 single choices, 2 multiple choices and a question of a case: all fit the sample's 30, 10 and 2.
        wrong << markWrong(connection, quorvex::examroom::groupTypesOf(quorvex::examroom::PaperType::Single),
                           3)
              << markWrong(connection,
                           quorvex::examroom::groupTypesOf(quorvex::examroom::PaperType::Multiple), 2)
              << markWrong(connection, quorvex::examroom::groupTypesOf(quorvex::examroom::PaperType::Case),
                           1);
        // A value the program never wrote reads as the default.
        quorvex::store::writeProgramOption(connection, QStringLiteral("paper_aim"), QStringLiteral("错题"));
    }
    // The three calls are expected to find 3, 2 and 1 question ids, six in all.
    QCOMPARE(wrong.size(), 6);
    ScriptedDialogs dialogs;
    MainWindow window(folder.path(), dialogs);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE_WITH_TIMEOUT(window.state().pageReady, 1, kWait);

    QVector<PaperRow> paper;
    QString failure;
    const auto fail = [&](const QString& why) {
        if (failure.isEmpty()) {
            failure = why;
        }
    };
    ModalScript script(kWait);
    walkIntoTheRoom(
        script, fail,
        [&](QDialog& settings) {
            auto* choice = settings.findChild<QComboBox*>(QStringLiteral("paperAimChoice"));
            // The unknown stored value must show as the default 随机组卷, with 错题组卷 as the second
            // item.
            if (choice == nullptr || choice->currentText() != QStringLiteral("随机组卷") ||
                choice->itemText(1) != QStringLiteral("错题组卷")) {
                fail(QStringLiteral("组卷方式 does not show 随机组卷 with 错题组卷 next"));
            } else {
                // The candidate's choice, by key as by the list: stored at once.
                choice->setFocus();
                // Down moves the list from item 0 to item 1, 错题组卷. The test later reads the stored
                // aim to check this key choice was written.
                QTest::keyClick(choice, Qt::Key_Down);
            }
        },
        [&](ExamRoom& inRoom) {
            ExamRoom* room = &inRoom;
            paper = room->session()->paper();
            // Nothing is answered before hand-in. Only how the paper was drawn is under test here.
            if (!click(*room, QStringLiteral("handInButton"), QStringLiteral("交 卷")) ||
                !waitUntil([&] { return room->summaryShown(); }) ||
                !click(*room, QStringLiteral("summaryHandInButton"), QStringLiteral("确认交卷")) ||
                !waitUntil([&] { return pageText(*room).contains(QStringLiteral("批 阅 试 卷 结 果")); })) {
                fail(QStringLiteral("no score sheet"));
            }
            room->close();
        });
    script.start();
    QVERIFY(click(window, QStringLiteral("examRoomButton"), QStringLiteral("模拟考场")));
    QTRY_VERIFY_WITH_TIMEOUT(script.finished() || !script.failure().isEmpty(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, kWait);
    QVERIFY2(script.failure().isEmpty(), qPrintable(script.failure()));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    // Every wrong-bank question is on the paper, the case's with its whole case; the counts as set.
    QStringList onPaper;
    QHash<QString, int> perType;
    QSet<QString> groups;
    // Each group is counted once for its type, using the group number taken from the tid. A case
    // or matching group spread over several rows therefore adds 1 to its type, not one per row.
    for (const PaperRow& row : paper) {
        onPaper << row.tgid;
        const QString group = quorvex::examroom::groupNumberOf(row.tid);
        if (!groups.contains(group)) {
            groups.insert(group);
            ++perType[row.lx];
        }
    }
    // Every question marked wrong must be on the paper, matched by the row's tgid.
    for (const QString& id : wrong) {
        QVERIFY2(onPaper.contains(id), qPrintable(id));
    }
    QCOMPARE(perType.value(QStringLiteral("a1")), 30);
    QCOMPARE(perType.value(QStringLiteral("a2")), 10);
    QCOMPARE(perType.value(QStringLiteral("a3")), 2);
    QCOMPARE(perType.value(QStringLiteral("a4")), 2);
    quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder.path()));
    quorvex::store::Query caseRows(connection);
    // This counts the questions, with options, that share the last wrong question's readtextid,
    // that is, the whole case. The case's group on the paper must have exactly that many rows.
    caseRows.setSql(
        QStringLiteral("select count(*) as n from question where readtextid=(select readtextid from "
                       "question where id=?) and exists (select 1 from opinion where "
                       "opinion.questionid=question.id)"));
    caseRows.setParams({wrong.last().toLongLong()});
    caseRows.open();
    const PaperRow caseRow = *std::find_if(paper.cbegin(), paper.cend(),
                                           [&](const PaperRow& row) { return row.tgid == wrong.last(); });
    const QString caseNumber = quorvex::examroom::groupNumberOf(caseRow.tid);
    QCOMPARE(std::count_if(paper.cbegin(), paper.cend(),
                           [&](const PaperRow& row) {
                               return quorvex::examroom::groupNumberOf(row.tid) == caseNumber;
                           }),
             caseRows.integer(QStringLiteral("n")));
    // The choice stays for the next exam, and the history says how this paper was drawn.
    QCOMPARE(quorvex::examroom::readPaperAim(connection), quorvex::examroom::PaperAim::WrongBank);
    const auto exams = quorvex::stats::readExamHistory(connection);
    QCOMPARE(exams.size(), 1);
    QCOMPARE(exams.first().aim, QStringLiteral("错题组卷"));
}

QTEST_MAIN(TestExamRoomEntry)
#include "test_exam_room_entry.moc"

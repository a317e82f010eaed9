// Grading the main window's page, answering again and the result report, on a real bank in the real
// page view. Answers are given through the page as a user gives them: options clicked in the page,
// lists chosen.

#include <QAbstractButton>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "fault_vfs.h"
#include "mainwindow/main_window.h"
#include "mainwindow/main_window_texts.h"
#include "practice/page_grader.h"
#include "practice/result_report.h"
#include "practice/result_window.h"
#include "scripted_dialogs.h"
#include "store/connection.h"
#include "store/query.h"
#include "study/page_view.h"
#include "test_program_folder.h"

using quorvex::UserDialogs;
using quorvex::mainwindow::MainWindow;
using quorvex::practice::ResultReport;
using quorvex::practice::ResultWindow;
using quorvex::testing::ScriptedDialogs;
using quorvex::testing::TestProgramFolder;

namespace {

// The score sheet's header row, and the one of a grading with its blank counts.
const QString kHeader = QStringLiteral("题  型|试 题 数| 答  对 | 总  分 | 得  分 |正 确 率");
const QString kHeaderWithBlanks =
    QStringLiteral("题  型|试 题 数| 答  对 | 未  答 | 总  分 | 得  分 |正 确 率");

// The four type titles go into the bank's qtypes and also start every expected score row, so the
// rows written to fenshu and shown on the sheet are matched by title, not by type id.
const QString kA1 = QStringLiteral("A1型题：单句型最佳选择题");
const QString kX = QStringLiteral("X型题：多项选择题");
const QString kB = QStringLiteral("B型题配伍选择题");
const QString kA3 =
    QStringLiteral("A3/A4型题：每个案例至少有3个提问，每个提问有4-12个备选答案，其中正确答案有一个或多个。");

// Builds one question's JSON with five options; the content and explanation are made from the id,
// and `answer` is the stored letters. For example, option(101, "B") is a question whose right
// answer is B.
QString option(int id, const QString& answer) {
    return QStringLiteral(R"({"id": %1, "content": "试题%1", "options": ["甲", "乙", "丙", "丁", "戊"],
                              "answer": "%2", "explain": "解析%1"})")
        .arg(id)
        .arg(answer);
}

// A case question: four options and an itemnum giving its place within the case group.
QString caseQuestion(int id, int item, const QString& answer) {
    return QStringLiteral(
               R"({"id": %1, "itemnum": "%2", "content": "问题%1", "options": ["甲", "乙", "丙", "丁"],
                              "answer": "%3", "explain": "解析%1"})")
        .arg(id)
        .arg(item)
        .arg(answer);
}

// A shared-list question has no options of its own; it is answered through a list on the page,
// which answer() reaches as the element with id 'a' plus the question id.
QString listQuestion(int id, int item, const QString& answer) {
    return QStringLiteral(
               R"({"id": %1, "itemnum": "%2", "content": "配伍%1", "answer": "%3", "explain": "解析%1"})")
        .arg(id)
        .arg(item)
        .arg(answer);
}

// Chapter 3 (node 2): three single answers, two multiple-answer groups of one title, a case and two
// shared-list groups. Chapter 4 (node 3): three single answers. Chapter 5 (node 4): no groups.
QByteArray bank() {
    // The five lettered choices are given as the content of both B groups, 14 and 15. The expected
    // rows count them as one B row of three questions.
    const QString shared = QStringLiteral("A．铅  B．汞  C．苯  D．锰  E．镉");
    // The first arg call fills %1 to %9. The second call then fills %10 to %18, because those are
    // now the lowest markers left. So caseQuestion(131) lands in %10, `shared` fills both %12
    // markers, and option(203) fills %18.
    return QStringLiteral(R"({"format": "quorvex-bank/1",
      "subject": {"name": "职业病", "code": "zyb", "count": "14"},
      "qtypes": [{"id": 3, "code": 1, "title": "%1"}, {"id": 6, "code": 4, "title": "%2"},
                 {"id": 10, "code": 8, "title": "%3"}, {"id": 11, "code": 9, "title": "%4"}],
      "examSettings": [1, 1, 1, 1],
      "tree": [{"id": 1, "name": "基础知识", "children": [{"id": 2, "name": "第一篇 职业卫生概论", "children": [
        {"id": 3, "name": "第一章 职业性有害因素", "groups": [
          {"id": 10, "qtype": 3, "questions": [%5, %6, %7]},
          {"id": 11, "qtype": 6, "questions": [%8]},
          {"id": 12, "qtype": 6, "questions": [%9]},
          {"id": 13, "qtype": 10, "content": "患者，男，45岁，接尘15年。", "questions": [%10, %11]},
          {"id": 14, "qtype": 11, "content": "%12", "opnum": 5, "questions": [%13, %14]},
          {"id": 15, "qtype": 11, "content": "%12", "opnum": 5, "questions": [%15]}]},
        {"id": 4, "name": "第二章 职业病诊断", "groups": [
          {"id": 20, "qtype": 3, "questions": [%16, %17, %18]}]},
        {"id": 5, "name": "第三章 空白", "groups": []}]}]}]})")
        .arg(kA1, kX, kA3, kB, option(101, "B"), option(102, "C"), option(103, "D"), option(111, "ACE"),
             option(121, "BD"))
        .arg(caseQuestion(131, 1, "A"), caseQuestion(132, 2, "ABD"), shared, listQuestion(141, 1, "C"),
             listQuestion(142, 2, "D"), listQuestion(151, 1, "A"), option(201, "A"), option(202, "B"),
             option(203, "C"))
        .toUtf8();
}

// Chapter 3 (node 2) with one single-answer group of each of `types` type titles, one question each.
QByteArray manyTypesBank(int types) {
    // For each t there is a qtype with id t and its own title, and a group 100+t holding question
    // 1000+t whose answer is A. With types = 3 the bank has groups 101..103, questions 1001..1003
    // and a subject count of 3.
    QStringList qtypes;
    QStringList groups;
    for (int t = 1; t <= types; ++t) {
        qtypes << QStringLiteral(R"({"id": %1, "code": 1, "title": "第%1类单选题"})").arg(t);
        groups << QStringLiteral(R"({"id": %1, "qtype": %2, "questions": [%3]})")
                      .arg(100 + t)
                      .arg(t)
                      .arg(option(1000 + t, QStringLiteral("A")));
    }
    return QStringLiteral(R"({"format": "quorvex-bank/1",
      "subject": {"name": "职业病", "code": "zyb", "count": "%1"},
      "qtypes": [%2], "examSettings": [1, 1, 1, 1],
      "tree": [{"id": 1, "name": "基础知识", "children": [{"id": 2, "name": "第一篇", "children": [
        {"id": 3, "name": "第一章", "groups": [%3]}]}]}]})")
        .arg(types)
        .arg(qtypes.join(u','), groups.join(u','))
        .toUtf8();
}

// Entries with ':' are option letters clicked in order; entries with '=' choose a letter in a
// shared list. Each entry matches the stored answer, so this set grades every question right.
const QStringList kAllRight = {"101:B", "102:C",   "103:D", "111:ACE", "121:BD",
                               "131:A", "132:ABD", "141=C", "142=D",   "151=A"};

// Works on a copy. `entry` must be in the list. An empty `by` drops the entry, so
// replaced(kAllRight, "142=D", QString()) leaves 142's list untouched and unanswered.
QStringList replaced(QStringList answers, const QString& entry, const QString& by) {
    const qsizetype at = answers.indexOf(entry);
    if (by.isEmpty()) {
        answers.removeAt(at);
    } else {
        answers.replace(at, by);
    }
    return answers;
}

// A program folder, the scripted dialogs and the main window on them, showing chapter 3.
struct Session {
    // Only the folder is made here. The window is created later, by show() or directly by a test
    // that must not show a page.
    explicit Session(const QByteArray& source = bank()) : folder(source) {}

    // Every session that calls show() starts on the page of tree id 3. A window that is not
    // exposed only raises a warning; waitForPage then decides whether the test goes on.
    MainWindow& show() {
        window = std::make_unique<MainWindow>(folder.path(), dialogs);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowExposed(window.get())) {
            qWarning("main window not exposed");
        }
        waitForPage(QStringLiteral("3"));
        return *window;
    }

    // Waits until the page of the chapter is complete.
    void waitForPage(const QString& treeId) {
        // All three must hold at once. The tree id alone can match while the page is still half
        // built, and pageReady alone can be left over from an earlier page.
        QTRY_VERIFY_WITH_TIMEOUT(window->state().currentTreeId == treeId && window->state().pageReady == 1 &&
                                     !window->isBuildingPage(),
                                 20000);
    }

    // `index` is a position among the window's nodes and `treeId` is the page expected after it.
    // scoreSheet pairs index 3 with tree id 4 and index 4 with tree id 5.
    void openNode(int index, const QString& treeId) {
        window->openChapter(window->nodeAt(index));
        waitForPage(treeId);
    }

    // Buttons are found by object name, so renaming a button's objectName breaks the tests that
    // click it.
    void click(const char* objectName) {
        QAbstractButton* button = window->findChild<QAbstractButton*>(QString::fromLatin1(objectName));
        QVERIFY2(button != nullptr, objectName);
        button->click();
    }

    // Runs the script in the main window's page view and returns what the script evaluates to.
    QVariant page(const QString& script) { return window->pageView()->runScript(script); }

    // "101:EA" clicks the options E then A of question 101; "141=C" chooses C in question 141's list.
    // One script for all; every control must be found.
    void answer(const QStringList& answers) {
        // Each step adds 1 to n only after its statement has run. The first control that is
        // missing throws, and n stops there.
        QStringList steps;
        for (const QString& entry : answers) {
            // A list choice sets the select's value and sends a bubbling change event, so the
            // page's own listeners see the change as if a user had made it.
            if (entry.contains(u'=')) {
                const QStringList parts = entry.split(u'=');
                steps << QStringLiteral(
                             "var s=document.getElementById('a%1'); s.value='%2';"
                             "s.dispatchEvent(new Event('change',{bubbles:true})); ++n;")
                             .arg(parts.at(0), parts.at(1));
                continue;
            }
            // Each letter is one click, in the given order. Clicking the same letter twice unticks
            // a checkbox again, which is what "121:BDAA" relies on.
            const QStringList parts = entry.split(u':');
            for (const QChar letter : parts.at(1)) {
                steps << QStringLiteral(
                             "document.querySelector('input[name=\"%1\"][value=\"%2\"]').click(); ++n;")
                             .arg(parts.at(0))
                             .arg(letter);
            }
        }
        // The catch swallows the first failure, so the only sign of a missing control is n falling
        // short. For example, {"101:EA", "141=C"} has three steps, and n must come back as 3.
        const QVariant done = page(QStringLiteral("(function(){var n=0;try{") + steps.join(QString()) +
                                   QStringLiteral("}catch(e){}return n;})()"));
        QCOMPARE(done.toInt(), steps.size());
    }

    // Ids of the questions of the bank matching the condition, in id order, as "101,103".
    QString questions(const QString& where) {
        // Each call opens its own connection, so it reads what is committed in the bank, not what
        // the window holds. `where` is pasted in as raw SQL. When no row matches, the result is an
        // empty string.
        quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder.path()));
        quorvex::store::Query q(connection);
        q.setSql(QStringLiteral("select * from question where ") + where + QStringLiteral(" order by id"));
        q.open();
        QStringList ids;
        for (; !q.eof(); q.next()) {
            ids << q.text(QStringLiteral("id"));
        }
        return ids.join(u',');
    }

    // Runs any statement on a separate connection. Tests use it before show() to prepare the bank,
    // and afterwards to break the schema under the window.
    void run(const QString& sql) {
        quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder.path()));
        connection.execute(sql);
    }

    // fenshu as "tx|sts|dd", stored order.
    QStringList scoreRows() {
        quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder.path()));
        quorvex::store::Query q(connection);
        q.setSql(QStringLiteral("select * from fenshu"));
        q.open();
        QStringList rows;
        for (; !q.eof(); q.next()) {
            rows << q.text(QStringLiteral("tx")) + u'|' + q.text(QStringLiteral("sts")) + u'|' +
                        q.text(QStringLiteral("dd"));
        }
        return rows;
    }

    // The question ids whose stems are red on the main page, in page order.
    QString redStems() {
        // Stems are spans with ids like "fan101". substring(3) leaves the question id, and only an
        // inline red colour counts.
        return page(QStringLiteral("Array.from(document.querySelectorAll('span[id^=\"fan\"]'))"
                                   ".filter(function(e){return e.style.color==='red';})"
                                   ".map(function(e){return e.id.substring(3);}).join(',')"))
            .toString();
    }

    // The checked options and chosen letters of the main page, as "101:B".
    QStringList pageAnswers() {
        // Checked inputs give "name:value". A select still on 'daan' has not been chosen and is
        // left out; the others give "id without its leading a=value", as in "141=C".
        return page(QStringLiteral("Array.from(document.querySelectorAll('input:checked')).map(function(e){"
                                   "return e.name+':'+e.value;})"
                                   ".concat(Array.from(document.querySelectorAll('select')).filter(function("
                                   "s){return s.value!=='daan';})"
                                   ".map(function(s){return s.id.substring(1)+'='+s.value;}))"))
            .toStringList();
    }

    // Both the spies and closeReport watch this report object of the main window's grader.
    ResultReport& report() { return window->pageGrader()->report(); }

    // Hands the page in and waits for the score sheet.
    ResultWindow* handInAndWaitForSheet() {
        // The spy exists before the click, so a sheet built during the click itself is still
        // counted.
        QSignalSpy built(&report(), &ResultReport::sheetBuilt);
        click("handInButton");
        // If the hand-in did not open the report, there is no sheet to wait for, and callers get
        // nullptr.
        if (!report().isOpen()) {
            return nullptr;
        }
        // A timeout only warns. The caller then checks the window it gets back.
        if (!built.wait(20000)) {
            qWarning("no score sheet");
        }
        return report().resultWindow();
    }

    // Closes the result window with its close button (or the title bar's close box) and answers the
    // question after it.
    void closeReport(std::optional<UserDialogs::Answer> answer, bool byCloseBox = false) {
        // The answer is queued before the window closes, because the question comes after the
        // close. With no answer, nothing is queued; afterTheReport uses that for a question closed
        // without a choice.
        QSignalSpy finished(&report(), &ResultReport::finished);
        if (answer) {
            dialogs.answers.enqueue(*answer);
        }
        ResultWindow* resultWindow = report().resultWindow();
        QVERIFY(resultWindow != nullptr);
        if (byCloseBox) {
            resultWindow->close();
        } else {
            resultWindow->closeButton()->click();
        }
        // Waits for exactly one finished signal, so the question has been asked and settled before
        // the test looks at the bank.
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!report().isOpen());
    }

    TestProgramFolder folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;
};

// Each table row becomes its cells joined by '|'. The header and the total are rows as well, which
// is why a sheet of n types has n + 2 entries.
QStringList resultCells(ResultWindow* resultWindow) {
    return resultWindow->pageView()
        ->runScript(QStringLiteral(
            "Array.from(document.querySelectorAll('table tr')).map(function(tr){"
            "return Array.from(tr.cells).map(function(c){return c.textContent;}).join('|');})"))
        .toStringList();
}

}  // namespace

class TestPageGrading : public QObject {
    Q_OBJECT

  public:
    // The attribute has to be set before the application object exists. QTEST_MAIN calls initMain
    // before it creates the application.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

  private Q_SLOTS:
    // The title is set before any window is built. The dialogs and windows under test may read it.
    void initTestCase() { QApplication::setApplicationName(quorvex::mainwindow::kApplicationTitle); }

    // The edge cases of one grading, read right after the hand-in (before the report cleans fenshu).
    void gradesThePage_data() {
        // Applied with session.run before show(), so the window first opens a bank that already
        // has the change.
        QTest::addColumn<QString>("setup");  // a statement run on the bank before the window starts
        QTest::addColumn<bool>("favourites");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("wrong");   // ct1 = "1"
        QTest::addColumn<QString>("inBank");  // ct = "1"
        QTest::addColumn<QStringList>("rows");
        // Five rows: three A1 questions, groups 11 and 12 as two separate X rows despite their
        // shared title, groups 14 and 15 as one B row of 2 + 1, and the case group's two
        // questions.
        const QStringList allRightRows = {kA1 + "|3|3", kX + "|1|1", kX + "|1|1", kB + "|3|3", kA3 + "|2|2"};

        QTest::newRow("all right: two X groups apart, two B groups merged, merged rows last")
            << QString() << false << kAllRight << ""
            << "" << allRightRows;
        // With nothing ticked, every question is wrong, so every id is flagged ct1 and put into
        // the bank, and every row scores 0.
        QTest::newRow("nothing ticked")
            << QString() << false << QStringList{} << "101,102,103,111,121,131,132,141,142,151"
            << "101,102,103,111,121,131,132,141,142,151"
            << QStringList{kA1 + "|3|0", kX + "|1|0", kX + "|1|0", kB + "|3|0", kA3 + "|2|0"};
        // 142's list stays unchosen, so 142 counts as wrong and the B row drops to 2 right out of
        // 3.
        QTest::newRow("list left at 答案")
            << QString() << false << replaced(kAllRight, "142=D", QString()) << "142"
            << "142" << QStringList{kA1 + "|3|3", kX + "|1|1", kX + "|1|1", kB + "|3|2", kA3 + "|2|2"};
        // Letters clicked in another order still grade right, so the comparison does not depend on
        // click order.
        QTest::newRow("several answers clicked in another order")
            << QString() << false << replaced(replaced(kAllRight, "111:ACE", "111:ECA"), "132:ABD", "132:DBA")
            << ""
            << "" << allRightRows;
        // 111 gains D and 132 loses D, so both are wrong. The first X row and the A3 row each lose
        // one.
        QTest::newRow("one extra tick and one missing tick")
            << QString() << false << replaced(replaced(kAllRight, "111:ACE", "111:ACDE"), "132:ABD", "132:AB")
            << "111,132"
            << "111,132" << QStringList{kA1 + "|3|3", kX + "|1|0", kX + "|1|1", kB + "|3|3", kA3 + "|2|1"};
        // A is clicked twice, ticking and unticking it, so 121 ends with B and D and grades right.
        QTest::newRow("ticked and unticked again")
            << QString() << false << replaced(kAllRight, "121:BD", "121:BDAA") << ""
            << "" << allRightRows;
        // The stored answer becomes ' C ' followed by a tab through SQLite's || concatenation. It
        // still grades right, so blanks and tabs around the stored answer are ignored.
        QTest::newRow("blanks around the stored answer")
            << QStringLiteral("update question set answer=' C '||char(9) where id=102") << false << kAllRight
            << ""
            << "" << allRightRows;
        // A stored 'b' does not match a clicked B, so the letter comparison is case-sensitive and
        // 101 counts as wrong.
        QTest::newRow("lower-case stored answer")
            << QStringLiteral("update question set answer='b' where id=101") << false << kAllRight << "101"
            << "101" << QStringList{kA1 + "|3|2", kX + "|1|1", kX + "|1|1", kB + "|3|3", kA3 + "|2|2"};
        // 101 was in the bank and is right now: it stays; 103 was in the bank and is wrong again; a stale
        // ct1 of 102 goes.
        QTest::newRow("already in the bank")
            << QStringLiteral(
                   "update question set ct='1', ct1=case when id=102 then '1' else '' end "
                   "where id in (101,102,103)")
            << false << replaced(kAllRight, "103:D", "103:A") << "103"
            << "101,102,103"
            << QStringList{kA1 + "|3|2", kX + "|1|1", kX + "|1|1", kB + "|3|3", kA3 + "|2|2"};
        // Only 101 and 111 are favourites, so the favourites view shows just those two. The groups
        // with none still write a 0|0 row, including the second X group.
        QTest::newRow("favourites view: groups without favourites give empty rows")
            << QStringLiteral("update question set scbt='1' where id in (101,111)") << true
            << QStringList{"101:A", "111:ACE"} << "101"
            << "101" << QStringList{kA1 + "|1|0", kX + "|1|1", kX + "|0|0", kB + "|0|0", kA3 + "|0|0"};
    }
    // Every expectation is read straight after the click, with no wait. Grading has to write ct1,
    // ct and fenshu before the click returns.
    void gradesThePage() {
        QFETCH(QString, setup);
        QFETCH(bool, favourites);
        QFETCH(QStringList, answers);
        QFETCH(QString, wrong);
        QFETCH(QString, inBank);
        QFETCH(QStringList, rows);
        Session session;
        if (!setup.isEmpty()) {
            session.run(setup);
        }
        MainWindow& window = session.show();
        // Switching to favourites rebuilds tree 3's page, so the test waits for that before
        // answering.
        if (favourites) {
            session.click("favouritesButton");
            session.waitForPage(QStringLiteral("3"));
        }
        session.answer(answers);
        // Captured before the hand-in, so it can be checked that grading leaves the user's choices
        // on the page.
        const QStringList given = session.pageAnswers();
        QSignalSpy built(&session.report(), &ResultReport::sheetBuilt);

        session.click("handInButton");

        QCOMPARE(session.questions(QStringLiteral("ct1='1'")), wrong);
        QCOMPARE(session.questions(QStringLiteral("ct='1'")), inBank);
        QCOMPARE(session.scoreRows(), rows);
        QCOMPARE(window.state().skipActivateReload, 1);
        // While the report is open, the page is marked not ready, and one activation reload is to
        // be skipped.
        QCOMPARE(window.state().pageReady, 0);
        QVERIFY(session.report().isOpen());
        QCOMPARE(session.redStems(), wrong);
        // The controls keep what the user set.
        QCOMPARE(session.pageAnswers(), given);
        QVERIFY(session.dialogs.entries.isEmpty());
        // The sheet may already be built during the click; if not, it is awaited here. Closing
        // with Yes keeps this grading's questions in the bank.
        QVERIFY(built.count() == 1 || built.wait(20000));
        session.closeReport(UserDialogs::Answer::Yes);
    }

    // Grading that lasts longer than the progress delay shows "正在评分…" while it runs and leaves no
    // window behind; a grading within the delay shows none.
    void gradingProgress_data() {
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("shown");
        // A delay of 0 shows the progress dialog at once, while 60 seconds is longer than any
        // grading here takes, so no dialog shows.
        QTest::newRow("longer than the delay") << 0 << true;
        QTest::newRow("within the delay") << 60000 << false;
    }
    // The delay is set on the grader before the hand-in, so this grading uses it.
    void gradingProgress() {
        QFETCH(int, delayMs);
        QFETCH(bool, shown);
        Session session;
        MainWindow& window = session.show();
        window.pageGrader()->setProgressDelay(delayMs);
        session.answer(kAllRight);
        QStringList seen;
        QTimer watch;
        // The dialog is found by its object name each time, because it may exist only while
        // grading runs.
        const auto progress = [&window] {
            return window.findChild<QProgressDialog*>(QStringLiteral("gradingProgress"));
        };
        // The zero-interval timer samples the dialog on every pass of the event loop while the
        // test waits. Each distinct label seen on a visible dialog is recorded once. Passing the
        // window as the context disconnects the lambda if the window goes away.
        QObject::connect(&watch, &QTimer::timeout, &window, [&] {
            const QProgressDialog* dialog = progress();
            if (dialog != nullptr && dialog->isVisible() && !seen.contains(dialog->labelText())) {
                seen.append(dialog->labelText());
            }
        });
        watch.start(0);
        QVERIFY(session.handInAndWaitForSheet() != nullptr);
        watch.stop();
        QCOMPARE(seen, shown ? QStringList{QStringLiteral("正在评分…")} : QStringList());
        // Afterwards the dialog is either gone or hidden, so no progress window is left on screen.
        QVERIFY(progress() == nullptr || !progress()->isVisible());
        session.closeReport(UserDialogs::Answer::Yes);
    }

    // Grading the same page again counts the same answers again; a stem once red stays red.
    void gradingTwice() {
        // First round: only 101 is wrong. Closing with Yes keeps it in the bank and leaves its
        // stem red.
        Session session;
        session.show();
        session.answer(replaced(kAllRight, "101:B", "101:A"));
        QVERIFY(session.handInAndWaitForSheet() != nullptr);
        session.closeReport(UserDialogs::Answer::Yes);
        QCOMPARE(session.redStems(), QStringLiteral("101"));

        // 101 put right, 121 put wrong.
        session.answer({"101:B", "121:D"});
        QVERIFY(session.handInAndWaitForSheet() != nullptr);
        // ct1 holds only the latest grading's wrong questions. ct still has 101 from the first
        // round, kept by Yes, and adds 121.
        QCOMPARE(session.questions(QStringLiteral("ct1='1'")), QStringLiteral("121"));
        QCOMPARE(session.questions(QStringLiteral("ct='1'")), QStringLiteral("101,121"));
        QCOMPARE(session.scoreRows(),
                 QStringList({kA1 + "|3|3", kX + "|1|1", kX + "|1|0", kB + "|3|3", kA3 + "|2|2"}));
        // 101 was put right but stays red, so red marks from earlier rounds are never cleared by a
        // later grading.
        QCOMPARE(session.redStems(), QStringLiteral("101,121"));
        session.closeReport(UserDialogs::Answer::Yes);

        // Unchanged answers graded again: the same questions go into the bank again.
        session.run(QStringLiteral("update question set ct=''"));
        QVERIFY(session.handInAndWaitForSheet() != nullptr);
        QCOMPARE(session.questions(QStringLiteral("ct='1'")), QStringLiteral("121"));
        session.closeReport(UserDialogs::Answer::Yes);
    }

    // A control missing from the page ends grading without a word: what was written stays, no report.
    void stopsQuietly_data() {
        QTest::addColumn<bool>("pageShown");
        QTest::addColumn<QString>("wrong");
        QTest::addColumn<QStringList>("rows");
        // 101 is graded wrong and written. The missing option control of 111 stops grading before
        // groups 11 and 12, so 121 is never graded, and only the A1 row is stored.
        QTest::newRow("an option control of the second group removed")
            << true << "101" << QStringList{kA1 + "|3|2"};
        // Without a page, grading stops before it grades anything. Yet the stale row and 151's
        // flag are gone, so clearing happens first.
        QTest::newRow("no chapter page built yet") << false << "" << QStringList{};
    }
    void stopsQuietly() {
        QFETCH(bool, pageShown);
        QFETCH(QString, wrong);
        QFETCH(QStringList, rows);
        Session session;
        // A stale ct1 flag and an old score row, placed so the test can see what grading clears
        // before it starts.
        session.run(QStringLiteral("update question set ct1='1' where id=151"));
        session.run(QStringLiteral("insert into fenshu (tx, sts, dd) values ('旧', '1', '1')"));
        if (pageShown) {
            session.show();
            // 101 and 121 wrong; 111's first option control taken off the page.
            session.answer(replaced(replaced(kAllRight, "101:B", "101:A"), "121:BD", "121:B"));
            QCOMPARE(session.page(QStringLiteral("document.querySelector('input[name=\"111\"]').remove(); 1"))
                         .toInt(),
                     1);
        } else {
            // The window is built but never shown, so no chapter page exists when grading is asked
            // for.
            session.window = std::make_unique<MainWindow>(session.folder.path(), session.dialogs);
        }

        // Grading is called directly rather than through the hand-in button, which in the second
        // row has no shown page behind it.
        session.window->gradePage();

        QCOMPARE(session.questions(QStringLiteral("ct1='1'")), wrong);
        // Nothing had ct set in this bank, so the questions in the bank are exactly the wrong ones
        // written before the stop.
        QCOMPARE(session.questions(QStringLiteral("ct='1'")), wrong);
        QCOMPARE(session.scoreRows(), rows);
        QVERIFY(!session.report().isOpen());
        QVERIFY(session.window->findChild<ResultWindow*>() == nullptr);
        QCOMPARE(session.window->state().pageReady, 0);
        QCOMPARE(session.window->state().skipActivateReload, 1);
        if (pageShown) {
            QCOMPARE(session.redStems(), wrong);
        }
        // After a pause, a late timer still must not open a result window.
        QTest::qWait(300);
        QVERIFY(session.window->findChild<ResultWindow*>() == nullptr);
        QVERIFY(session.dialogs.entries.isEmpty());
    }

    // An error in clearing the latest-grading flags is shown; nothing else is done.
    void flagResetErrorIsShown() {
        // The old score row shows that fenshu is never reached when clearing the flags fails.
        Session session;
        session.run(QStringLiteral("insert into fenshu (tx, sts, dd) values ('旧', '1', '1')"));
        // The window is created first. The question table is then swapped for one without ct1, so
        // clearing the latest-grading flags fails.
        session.window = std::make_unique<MainWindow>(session.folder.path(), session.dialogs);
        session.run(QStringLiteral("alter table question rename to question_kept"));
        session.run(QStringLiteral("create table question (id integer, ct text)"));

        session.window->gradePage();

        QCOMPARE(session.dialogs.entries.size(), 1);
        QCOMPARE(session.dialogs.entries.at(0).kind, ScriptedDialogs::Kind::Message);
        // The message passes on the error text, which names the missing ct1 column.
        QVERIFY2(session.dialogs.entries.at(0).text.contains(QStringLiteral("ct1")),
                 qPrintable(session.dialogs.entries.at(0).text));
        QCOMPARE(session.scoreRows(), QStringList{QStringLiteral("旧|1|1")});
        QVERIFY(!session.report().isOpen());
        // The window's connection is closed after the failure too.
        QVERIFY(!session.window->connection().isOpen());
    }

    // A disk that fails while the grading is written: the candidate is told, the bank keeps the latest
    // grading's flags and sheet, no report; the next hand-in, with the disk well, is graded.
    void failingDiskIsTold() {
        // Every file handle opened after this goes through the fault layer, including the
        // session's setup connections.
        quorvex::testing::FaultVfs disk;  // before the bank is first opened: every handle goes through it
        Session session;
        // The state of the previous grading, which the failed write must leave untouched.
        session.run(QStringLiteral("update question set ct='1', ct1='1' where id=151"));
        session.run(QStringLiteral("insert into fenshu (tx, sts, dd) values ('旧', '1', '1')"));
        session.show();
        session.answer(replaced(kAllRight, "101:B", "101:A"));

        // The second point is the first write of the journal: the disk is full there.
        disk.arm(2, quorvex::testing::FaultVfs::Kind::DiskFull);
        // Graded directly while the fault is armed. Disarming straight after keeps the later
        // checks and the next hand-in on a working disk.
        session.window->gradePage();
        disk.disarm();

        QVERIFY(disk.fired());
        QCOMPARE(session.dialogs.entries.size(), 1);
        const QString told = session.dialogs.entries.at(0).text;
        // The message starts with the not-saved text and names the full disk.
        QVERIFY2(
            told.startsWith(QStringLiteral("评分结果未能保存")) && told.contains(QStringLiteral("磁盘已满")),
            qPrintable(told));
        // The old flags of 151 and the old score row survive, so the grading's writes are undone
        // together.
        QCOMPARE(session.questions(QStringLiteral("ct1='1'")), QStringLiteral("151"));
        QCOMPARE(session.questions(QStringLiteral("ct='1'")), QStringLiteral("151"));
        QCOMPARE(session.scoreRows(), QStringList{QStringLiteral("旧|1|1")});
        QVERIFY(!session.report().isOpen());

        // With the disk working, the same page grades normally. 101, answered wrongly, becomes the
        // latest grading's only wrong question.
        QVERIFY(session.handInAndWaitForSheet() != nullptr);
        QCOMPARE(session.questions(QStringLiteral("ct1='1'")), QStringLiteral("101"));
        session.closeReport(UserDialogs::Answer::Yes);

        // The history refuses the page: the grading stands, and the sheet says what was not recorded.
        session.run(
            QStringLiteral("CREATE TRIGGER refuse_page BEFORE INSERT ON history_page BEGIN "
                           "SELECT RAISE(ABORT, 'no room for the page'); END"));
        // The trigger aborts every insert into history_page with its own message. The grading is
        // still saved, and the sheet's note carries that message.
        ResultWindow* resultWindow = session.handInAndWaitForSheet();
        QVERIFY(resultWindow != nullptr);
        const QString note =
            resultWindow->pageView()
                ->runScript(QStringLiteral("Array.from(document.querySelectorAll('.qvReportNote'))"
                                           ".map(function(e){return e.textContent;}).join('|')"))
                .toString();
        QVERIFY2(note.startsWith(QStringLiteral("评分结果已保存，但本次成绩未能记入学习统计：")) &&
                     note.contains(QStringLiteral("no room for the page")),
                 qPrintable(note));
        // ct1 still shows 101, so the refused history write did not undo the grading.
        QCOMPARE(session.questions(QStringLiteral("ct1='1'")), QStringLiteral("101"));
        session.closeReport(UserDialogs::Answer::Yes);
    }

    void answerAgain_data() {
        // The column holds the dialog answer type itself, not an int.
        QTest::addColumn<UserDialogs::Answer>("answer");
        QTest::newRow("cancel") << UserDialogs::Answer::Cancel;
        QTest::newRow("ok") << UserDialogs::Answer::Ok;
    }
    void answerAgain() {
        QFETCH(UserDialogs::Answer, answer);
        Session session;
        // The page is graded with 101 wrong and closed with Yes. That leaves every answer open,
        // the hide-all button shown and 101's stem red before answering again.
        MainWindow& window = session.show();
        const QStringList given = replaced(kAllRight, "101:B", "101:A");
        session.answer(given);
        QVERIFY(session.handInAndWaitForSheet() != nullptr);
        session.closeReport(UserDialogs::Answer::Yes);
        // Clears the dialogs log, so only the answer-again question is counted below.
        session.dialogs.clear();
        const QStringList before = session.pageAnswers();
        QVERIFY(window.findChild<QAbstractButton*>(QStringLiteral("hideAnswersButton"))->isVisible());
        const QStringList rows = session.scoreRows();

        session.dialogs.answers.enqueue(answer);
        session.click("answerAgainButton");

        QCOMPARE(session.dialogs.entries.size(), 1);
        const ScriptedDialogs::Entry question = session.dialogs.entries.at(0);
        QCOMPARE(question.kind, ScriptedDialogs::Kind::Question);
        QCOMPARE(question.text, QStringLiteral("重新答题会清除当前所选的答案，是否继续？"));
        QCOMPARE(question.title, QStringLiteral("提示"));
        QCOMPARE(question.buttons, UserDialogs::Buttons::OkCancel);
        const bool again = answer == UserDialogs::Answer::Ok;
        // Ok has the page built again on the same tree, so the test waits for it before reading
        // the page.
        if (again) {
            session.waitForPage(QStringLiteral("3"));
        }
        // After Ok, the rebuilt page has no choices, no red stems and the show-all button back.
        // After Cancel, the page is exactly as before.
        QCOMPARE(session.pageAnswers(), again ? QStringList() : before);
        QCOMPARE(session.redStems(), again ? QString() : QStringLiteral("101"));
        QCOMPARE(window.findChild<QAbstractButton*>(QStringLiteral("showAnswersButton"))->isVisible(), again);
        QCOMPARE(window.findChild<QAbstractButton*>(QStringLiteral("hideAnswersButton"))->isVisible(),
                 !again);
        // The bank keeps the last grading either way.
        QCOMPARE(session.questions(QStringLiteral("ct1='1'")), QStringLiteral("101"));
        QCOMPARE(session.questions(QStringLiteral("ct='1'")), QStringLiteral("101"));
        QCOMPARE(session.scoreRows(), rows);
    }

    void scoreSheet_data() {
        QTest::addColumn<int>("node");
        QTest::addColumn<QString>("treeId");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("cells");
        // After 答对, the column 未答: how many were left blank (and so counted wrong).
        QTest::newRow("3 questions, 2 right")
            << 3 << "4" << QStringList{"201:A", "202:B", "203:A"}
            << QStringList{kHeaderWithBlanks, kA1 + "|3|2|0|3|2|67%", "合  计|3|2|0|3|2|67%"};
        // 203 is left out, so it counts as one blank and as wrong. 1 of 3 gives 33%.
        QTest::newRow("one right, one wrong, one left blank")
            << 3 << "4" << QStringList{"201:A", "202:C"}
            << QStringList{kHeaderWithBlanks, kA1 + "|3|1|1|3|1|33%", "合  计|3|1|1|3|1|33%"};
        // Tree 5 has no groups. The sheet then has the header without the blank column and only a
        // total row of zeros.
        QTest::newRow("nothing graded: only the total")
            << 4 << "5" << QStringList{} << QStringList{kHeader, "合  计|0|0|0|0|0%"};
    }
    void scoreSheet() {
        QFETCH(int, node);
        QFETCH(QString, treeId);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, cells);
        Session session;
        MainWindow& window = session.show();
        // index 3 opens tree 4 and index 4 opens tree 5, the chapter with no groups.
        session.openNode(node, treeId);
        session.answer(answers);

        ResultWindow* resultWindow = session.handInAndWaitForSheet();
        QVERIFY(resultWindow != nullptr);
        // The result window is fixed: its title, its 915 by 450 size, modal, owned by the main
        // window, with the close button and page view at set places.
        QCOMPARE(resultWindow->windowTitle(), QStringLiteral("测试结果"));
        QCOMPARE(resultWindow->size(), QSize(915, 450));
        QVERIFY(resultWindow->isModal());
        QCOMPARE(resultWindow->parentWidget(), &window);
        QCOMPARE(resultWindow->closeButton()->geometry(), QRect(696, 413, 105, 33));
        QCOMPARE(resultWindow->pageView()->geometry(), QRect(0, 0, 915, 409));

        QCOMPARE(resultCells(resultWindow), cells);
        QCOMPARE(resultWindow->pageView()
                     ->runScript(QStringLiteral("Array.from(document.querySelectorAll('.TestResultTitle'))"
                                                ".map(function(p){return p.textContent;})"))
                     .toStringList(),
                 QStringList{"本 次 测 试 结 果"});
        // The rows of groups without questions are gone.
        QCOMPARE(session.scoreRows().size(), cells.size() - 2);  // less the header and the total

        // Every answer of the main page is open, the hide-all button shown.
        QCOMPARE(
            session
                .page(QStringLiteral(
                    "Array.from(document.querySelectorAll('input[name=\"tolvanexsda\"]')).filter(function(b){"
                    "var a=document.getElementById('ansnote'+b.id.substring(2));"
                    "return b.value!=='隐藏答案'||a.style.display==='none';}).length"))
                .toInt(),
            0);
        QVERIFY(!window.findChild<QAbstractButton*>(QStringLiteral("showAnswersButton"))->isVisible());
        QVERIFY(window.findChild<QAbstractButton*>(QStringLiteral("hideAnswersButton"))->isVisible());
        // Once the sheet is built, the main page is marked ready again.
        QCOMPARE(window.state().pageReady, 1);

        // Closing hands the focus back without the page being built again.
        const QString red = session.redStems();
        session.closeReport(UserDialogs::Answer::Yes);
        // The activation after closing uses up the skip flag, which drops back to 0, instead of
        // reloading the page. The tree id and red stems therefore stay the same.
        QApplication::setActiveWindow(&window);
        QTRY_COMPARE(window.state().skipActivateReload, 0);
        QTest::qWait(100);
        QCOMPARE(window.state().currentTreeId, treeId);
        QCOMPARE(session.redStems(), red);
        QVERIFY(window.findChild<ResultWindow*>() == nullptr ||
                !window.findChild<ResultWindow*>()->isVisible());
    }

    // After the window closes: anything but Yes takes this grading's wrong questions out of the bank.
    void afterTheReport_data() {
        // A missing answer stands for a question closed without choosing.
        QTest::addColumn<std::optional<UserDialogs::Answer>>("answer");
        QTest::addColumn<bool>("byCloseBox");
        QTest::addColumn<QString>("inBank");
        // With Yes, 102 and 103, wrong this time, stay in the bank, and 101 stays from before.
        QTest::newRow("yes keeps them") << std::optional(UserDialogs::Answer::Yes) << false << "101,102,103";
        // Any answer but Yes takes out this grading's wrong questions, 102 and 103, even 103,
        // which was in the bank before. 101 was answered right and stays.
        QTest::newRow("no takes them out, also one in the bank before")
            << std::optional(UserDialogs::Answer::No) << false << "101";
        QTest::newRow("window closed by its close box, question closed")
            << std::optional<UserDialogs::Answer>() << true << "101";
    }
    void afterTheReport() {
        QFETCH(std::optional<UserDialogs::Answer>, answer);
        QFETCH(bool, byCloseBox);
        QFETCH(QString, inBank);
        Session session;
        // 101 (answered right) and 103 (answered wrongly again) were in the bank before.
        session.run(QStringLiteral("update question set ct='1' where id in (101,103)"));
        session.show();
        session.answer(replaced(replaced(kAllRight, "102:C", "102:A"), "103:D", "103:A"));
        QVERIFY(session.handInAndWaitForSheet() != nullptr);
        QVERIFY(session.dialogs.entries.isEmpty());

        session.closeReport(answer, byCloseBox);

        // The close asked exactly one question. Its text, title, Yes/No buttons and question icon
        // are all checked.
        QCOMPARE(session.dialogs.entries.size(), 1);
        const ScriptedDialogs::Entry question = session.dialogs.entries.at(0);
        QCOMPARE(question.kind, ScriptedDialogs::Kind::Question);
        QCOMPARE(question.text, QStringLiteral("您是否把这次的错题放到错题题库中？"));
        QCOMPARE(question.title, QStringLiteral("提示"));
        QCOMPARE(question.buttons, UserDialogs::Buttons::YesNo);
        QCOMPARE(question.icon, UserDialogs::Icon::Question);
        QCOMPARE(session.questions(QStringLiteral("ct='1'")), inBank);
        // ct1 keeps this grading's wrong questions whatever the answer.
        QCOMPARE(session.questions(QStringLiteral("ct1='1'")), QStringLiteral("102,103"));
    }

    void wrongQuestionViewAsksNothing() {
        Session session;
        // Only 101 and 102 are in the bank, so the wrong-question view shows just them in one A1
        // row.
        session.run(QStringLiteral("update question set ct='1' where id in (101,102)"));
        MainWindow& window = session.show();
        window.showWrongQuestionView();
        session.waitForPage(QStringLiteral("3"));
        // 101:A is wrong and 102:C is right, giving an A1 row of 2 questions with 1 right.
        session.answer({"101:A", "102:C"});

        QVERIFY(session.handInAndWaitForSheet() != nullptr);
        QCOMPARE(session.scoreRows(), QStringList{kA1 + "|2|1"});
        // No answer is queued, and none is needed: this view asks nothing after closing.
        session.closeReport(std::nullopt);

        QVERIFY(session.dialogs.entries.isEmpty());
        // 102 was answered right but stays in the bank, so grading in this view removes nothing.
        QCOMPARE(session.questions(QStringLiteral("ct='1'")), QStringLiteral("101,102"));
        QCOMPARE(session.questions(QStringLiteral("ct1='1'")), QStringLiteral("101"));
    }

    // One sheet build at a time; each activation builds the sheet afresh on a reloaded page.
    void sheetBuiltOnceAtATime() {
        Session session;
        session.show();
        session.answer(kAllRight);
        QSignalSpy built(&session.report(), &ResultReport::sheetBuilt);
        session.click("handInButton");
        ResultWindow* resultWindow = session.report().resultWindow();
        QVERIFY(resultWindow != nullptr);
        // A tick arriving while the build waits for its page starts nothing.
        int nested = 0;
        // Each page load of the result window calls buildScoreSheet again, while the first build
        // is still waiting for that page. nested confirms the reentrant call happened once.
        connect(resultWindow->pageView(), &quorvex::study::PageView::pageLoaded, this, [&] {
            ++nested;
            session.report().buildScoreSheet();
        });
        QVERIFY(built.wait(20000));
        // After the wait, exactly one sheet was built, so the nested call started no second build.
        QCOMPARE(nested, 1);
        QTest::qWait(300);
        QCOMPARE(built.count(), 1);

        // The activation is sent straight to the result window. It reloads the page and builds the
        // sheet again; the load also fires the nested call once more.
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(resultWindow, &activate);
        QVERIFY(built.wait(20000));
        // The fresh page holds one table and one title. The sheet replaces the old content instead
        // of adding to it.
        QCOMPARE(resultWindow->pageView()
                     ->runScript(QStringLiteral("document.querySelectorAll('table').length"))
                     .toInt(),
                 1);
        QCOMPARE(resultWindow->pageView()
                     ->runScript(QStringLiteral("document.querySelectorAll('.TestResultTitle').length"))
                     .toInt(),
                 1);
        // The rebuilt sheet has seven rows: the header, the five type rows and the total.
        QCOMPARE(resultCells(resultWindow).size(), 7);
        session.closeReport(UserDialogs::Answer::Yes);
    }

    // An error in the sheet build is shown once; the timer does not fire again.
    void sheetBuildError() {
        Session session;
        session.show();
        session.answer(kAllRight);
        session.click("handInButton");
        QVERIFY(session.report().isOpen());
        // fenshu is dropped after the hand-in opened the report but before the sheet reads it, so
        // the later sheet build fails.
        session.run(QStringLiteral("drop table fenshu"));

        QTRY_COMPARE_WITH_TIMEOUT(session.dialogs.entries.size(), 1, 20000);
        QCOMPARE(session.dialogs.entries.at(0).kind, ScriptedDialogs::Kind::Message);
        QVERIFY2(session.dialogs.entries.at(0).text.contains(QStringLiteral("fenshu")),
                 qPrintable(session.dialogs.entries.at(0).text));
        // The pause makes sure the build does not retry and show the same message again.
        QTest::qWait(500);
        QCOMPARE(session.dialogs.entries.size(), 1);
        QVERIFY(!session.window->connection().isOpen());

        // The second entry is the question asked after closing, which still comes after a failed
        // sheet.
        session.closeReport(UserDialogs::Answer::Yes);
        QCOMPARE(session.dialogs.entries.size(), 2);
    }

    // The window is as tall as its sheet: every type and the total show without scrolling. Only a
    // sheet taller than the screen makes the window as tall as the screen and scrolls.
    void sheetFitsItsContent_data() {
        QTest::addColumn<int>("types");
        QTest::addColumn<bool>("fitsScreen");
        // One, five and seven types fit on screen. Forty rows are taller than the available screen
        // height.
        QTest::newRow("one type") << 1 << true;
        QTest::newRow("five types") << 5 << true;
        QTest::newRow("seven types") << 7 << true;
        QTest::newRow("forty types: taller than the screen") << 40 << false;
    }
    void sheetFitsItsContent() {
        QFETCH(int, types);
        QFETCH(bool, fitsScreen);
        Session session(manyTypesBank(types));
        MainWindow& window = session.show();
        ResultWindow* resultWindow = session.handInAndWaitForSheet();
        QVERIFY(resultWindow != nullptr);
        const QStringList cells = resultCells(resultWindow);
        // Nothing was answered, so the total row is: every question, 0 right, every question
        // blank, the total, 0 score and 0%.
        QCOMPARE(cells.size(), types + 2);
        QCOMPARE(cells.last(), QStringLiteral("合  计|%1|0|%1|%1|0|0%").arg(types));

        // The screen's available area, leaving out taskbars, is what the window has to stay
        // inside.
        const QRect screen = resultWindow->screen()->availableGeometry();
        // Top to bottom on the screen (the test screen is narrower than the window).
        const QRect frame = resultWindow->frameGeometry();
        QVERIFY2(frame.top() >= screen.top() && frame.bottom() <= screen.bottom(),
                 qPrintable(QStringLiteral("window from %1 to %2 on a screen from %3 to %4")
                                .arg(frame.top())
                                .arg(frame.bottom())
                                .arg(screen.top())
                                .arg(screen.bottom())));
        // The result window is centred horizontally on the main window.
        QCOMPARE(resultWindow->frameGeometry().center().x(), window.frameGeometry().center().x());
        // The width stays 915 and the height at least 450. The page view takes the height minus 41
        // and the close button sits 37 above the bottom, so both follow the height.
        const int height = resultWindow->height();
        QCOMPARE(resultWindow->width(), 915);
        QVERIFY(height >= 450);
        QCOMPARE(resultWindow->pageView()->geometry(), QRect(0, 0, 915, height - 41));
        QCOMPARE(resultWindow->closeButton()->geometry(), QRect(696, height - 37, 105, 33));
        QCOMPARE(resultWindow->closeButton()->text(), QStringLiteral("关闭"));

        // [scrollable height, visible height, bottom of the total row]
        const QVariantList page =
            resultWindow->pageView()
                ->runScript(QStringLiteral("(function(){var rows=document.querySelectorAll('table tr');"
                                           "return [document.documentElement.scrollHeight,window.innerHeight,"
                                           "rows[rows.length-1].getBoundingClientRect().bottom];})()"))
                .toList();
        QCOMPARE(page.size(), 3);
        const double scrollHeight = page.at(0).toDouble();
        const double visibleHeight = page.at(1).toDouble();
        const double totalBottom = page.at(2).toDouble();
        // If the sheet fits, the page does not scroll and the total row's bottom is inside the
        // visible area.
        if (fitsScreen) {
            QVERIFY2(
                scrollHeight <= visibleHeight,
                qPrintable(QStringLiteral("scrolls: %1 px in %2 px").arg(scrollHeight).arg(visibleHeight)));
            QVERIFY(totalBottom <= visibleHeight);
        } else {
            // If it does not fit, the window frame is exactly the screen's available height and
            // the page scrolls.
            QCOMPARE(resultWindow->frameGeometry().height(), screen.height());
            QVERIFY(scrollHeight > visibleHeight);
        }
        session.closeReport(UserDialogs::Answer::Yes);
    }
};

// Creates the application object after calling initMain, then runs every private slot as a test.
QTEST_MAIN(TestPageGrading)
#include "test_page_grading.moc"

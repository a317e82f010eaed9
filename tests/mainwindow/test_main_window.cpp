/*
 * Tests the main window on a program folder built from a JSON bank source, with scripted dialogs
 * that record each message instead of showing it. Session ties the three together: create() runs
 * the startup reading (title, count, subject code, any failure message), and show() adds the tree
 * build and the activation that opens node 2. Tests that damage or mark the bank do it through
 * runStatement or file edits before create(), so the window reads the changed file. The checks
 * cover the title and status panels, the tree rows with their tree ids, the rules that decide when
 * activation reopens node 2, and the single warning given for a bad, read-only or rule-breaking
 * bank.
 */
#include <sqlcipher/sqlite3.h>

#include <QDateTime>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "mainwindow/main_window.h"
#include "mainwindow/main_window_texts.h"
#include "scripted_dialogs.h"
#include "store/connection.h"
#include "store/query.h"
#include "study/page_view.h"
#include "test_program_folder.h"

using quorvex::UserDialogs;
using quorvex::mainwindow::MainWindow;
using quorvex::testing::ScriptedDialogs;
using quorvex::testing::TestProgramFolder;

namespace {

// Bank sources written for these tests. Tree nodes carry explicit ids (not in walk order), so that a
// wrong id in nodeTreeIds shows.
QString chapter(int id, const QString& name) {
    // The first arg fills %1 with the id, the second fills both %2 places with the name, so each
    // chapter holds one qtype 3 group whose one question is the name plus 题干, with three options
    // and answer B.
    return QStringLiteral(R"({"id": %1, "name": "%2", "groups": [{"qtype": 3, "questions": [
        {"content": "%2 题干", "options": ["甲", "乙", "丙"], "answer": "B", "explain": "解析"}]}]})")
        .arg(id)
        .arg(name);
}

QString node(int id, const QString& name, const QStringList& children) {
    // The two-argument arg fills %2 and %3 in one pass; an empty children list gives "children":
    // [], which is how sections and roots without chapters are written.
    return QStringLiteral(R"({"id": %1, "name": "%2", "children": [%3]})")
        .arg(id)
        .arg(name, children.join(','));
}

// The count is kept as a string and reaches status panel 0 as written; the subject code zyb is
// what updateIniUrl builds its address from, and the one qtype id 3 matches the groups that
// chapter writes.
QByteArray bankJson(const QStringList& roots, const QString& count = QStringLiteral("1200")) {
    return QStringLiteral(R"({"format": "quorvex-bank/1",
        "subject": {"name": "职业病", "code": "zyb", "count": "%1"},
        "qtypes": [{"id": 3, "code": 1, "title": "A1型题：单句型最佳选择题"}],
        "examSettings": [30, 10, 2, 2],
        "tree": [%2]})")
        .arg(count, roots.join(','))
        .toUtf8();
}

// An unencrypted SQLite file with every bank table and a subject row.
void writePlainBank(const QString& path) {
    // Opened with no key, so the file is not encrypted; the tables carry the bank's names so the
    // window reaches the unencrypted-file reason rather than a missing-table one.
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // Each entry is appended to "create table ", for example "create table kemu (ID, mz)"; tables
    // that need no columns in this test get a single one.
    for (const char* table : {"kemu (ID, mz)", "geshu (kemugeshu)",
                              "tree (id, nodename, parentid, code, scbt, ct)", "readtext (id)", "qtype (id)",
                              "question (id)", "opinion (id)", "sj (tid)", "ts (txs)", "fenshu (tx)"}) {
        QCOMPARE(
            sqlite3_exec(db, (QByteArray("create table ") + table).constData(), nullptr, nullptr, nullptr),
            SQLITE_OK);
    }
    // A subject row is written so the file has the same shape as a bank; only the missing
    // encryption sets it apart.
    QCOMPARE(sqlite3_exec(db, "insert into kemu values ('x', 'y')", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Root 内科学 (100): section 基础知识 (110) with chapters 131 and 117, section 相关专业知识 (120) without
// chapters; root 外科学 (200) without sections.
QByteArray mainBank() {
    // The count string "1,200 题（含 A3/A4）" is checked verbatim after the 试题量： prefix in status
    // panel 0.
    return bankJson({node(100, QStringLiteral("内科学"),
                          {node(110, QStringLiteral("基础知识"),
                                {chapter(131, QStringLiteral("第一章 呼吸系统")),
                                 chapter(117, QStringLiteral("第二章 循环系统"))}),
                           node(120, QStringLiteral("相关专业知识"), {})}),
                     node(200, QStringLiteral("外科学"), {})},
                    QStringLiteral("1,200 题（含 A3/A4）"));
}

// The tree as "level:caption:treeId" per node, in absolute index order.
QStringList treeRows(const MainWindow& window) {
    // One entry per absolute node index; roots and sections carry tree id 0 in nodeTreeIds,
    // chapters their own id.
    QStringList rows;
    for (int k = 0; k < window.nodeCount(); ++k) {
        const QTreeWidgetItem* item = window.nodeAt(k);
        rows << QStringLiteral("%1:%2:%3")
                    .arg(MainWindow::nodeLevel(item))
                    .arg(item->text(0))
                    .arg(window.state().nodeTreeIds.value(k, -1));
    }
    return rows;
}

void runStatement(const TestProgramFolder& folder, const QString& sql) {
    // Its own connection on the folder's bank, closed before returning, so the change is on disk
    // and nothing of this connection is open when the window starts.
    quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder.path()));
    connection.execute(sql);
    connection.close();
}

// A program folder, the scripted dialogs and the window on them.
struct Session {
    explicit Session(const QByteArray& bankSource) : folder(bankSource) {}

    // Building the window is the whole startup reading; a second call replaces the earlier window.
    MainWindow& create() {
        window = std::make_unique<MainWindow>(folder.path(), dialogs);
        return *window;
    }
    // Shows the window (the tree build) and lets the activation that follows run.
    MainWindow& show() {
        // Tests may call create() first to preset state; show() then uses that same window.
        if (!window) {
            create();
        }
        window->show();
        window->activateWindow();
        // A window not exposed only gives a warning; the checks that follow still run.
        if (!QTest::qWaitForWindowExposed(window.get())) {
            qWarning("main window not exposed");
        }
        // The activation that opens node 2 runs from the event loop after show, so events are
        // processed before returning.
        settle();
        return *window;
    }
    // Five rounds of processing with a 10 ms wait each, about 50 ms; events posted while one round
    // is handled are handled in the next.
    static void settle() {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(10);
        }
    }

    // Members are destroyed in reverse order, so the window, made on the folder's path and the
    // dialogs, goes first.
    TestProgramFolder folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;
};

}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

  public:
    // QTest calls initMain before the application object is built, and this attribute takes effect
    // only if set before that.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

  private Q_SLOTS:
    // Set once before any test, so every window sees the same application name.
    void initTestCase() { QApplication::setApplicationName(quorvex::mainwindow::kApplicationTitle); }

    void startupReadsSubjectAndCount() {
        Session session(mainBank());
        MainWindow& window = session.create();

        // The title joins the design-time text, two spaces and the subject name read from the
        // bank.
        QCOMPARE(window.titleText(), QStringLiteral("Quorvex 中级职称  职业病"));
        QCOMPARE(window.windowTitle(), window.titleText());
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("titleLabel"))->text(), window.titleText());
        QCOMPARE(window.statusPanelText(0), QStringLiteral("试题量：1,200 题（含 A3/A4）"));
        QCOMPARE(window.statusPanelText(1), quorvex::mainwindow::kContactLine);
        QCOMPARE(window.subjectCode(), QStringLiteral("zyb"));
        // The address carries the subject code zyb read from the bank.
        QCOMPARE(window.updateIniUrl(), QStringLiteral("http://update.quorvex.cn/radazir/zyb/Predate.ini"));
        QVERIFY(!window.startupFailure());
        QVERIFY(session.dialogs.entries.isEmpty());
        // The view caption and the visible title differ until the first view switch.
        QCOMPARE(window.viewCaption(), QStringLiteral("高 级 试 题"));
        QCOMPARE(window.visibleViewTitle(), QStringLiteral("习 题 集"));
        // create() alone opens no page: nothing ready, no text size step, and the connection
        // closed after reading.
        QCOMPARE(window.state().pageReady, 0);
        QVERIFY(!window.state().textSizeStep.has_value());
        QVERIFY(!window.connection().isOpen());
    }

    void showBuildsTreeAndActivationOpensNodeTwo() {
        Session session(mainBank());
        MainWindow& window = session.create();
        // Both flags are set before show so the test can see the tree build clear them to 0.
        window.state().enteringExamRoom = 1;
        window.state().wasMaximizedBeforeFullScreen = 1;
        QSignalSpy opened(&window, &MainWindow::firstChapterOpened);
        // One second back because the stamp keeps only whole seconds; a build in the same second
        // would otherwise read as earlier than before.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        session.show();

        // Walk order is root, section, its chapters, next section, next root; chapters keep the
        // ids given (131 before 117), not a sorted order.
        QCOMPARE(treeRows(window), QStringList({
                                       QStringLiteral("0:内科学:0"),
                                       QStringLiteral("1:基础知识:0"),
                                       QStringLiteral("2:第一章 呼吸系统:131"),
                                       QStringLiteral("2:第二章 循环系统:117"),
                                       QStringLiteral("1:相关专业知识:0"),
                                       QStringLiteral("0:外科学:0"),
                                   }));
        // The 每日复习 and 我的笔记 nodes above the two roots, outside the node indexes.
        QCOMPARE(window.chapterTree()->topLevelItemCount(), 4);
        // The two extra top-level items stand before the roots and have index -1, so node indexes
        // count only bank nodes.
        QCOMPARE(window.chapterTree()->topLevelItem(0)->text(0), QStringLiteral("每日复习"));
        QCOMPARE(MainWindow::nodeIndex(window.chapterTree()->topLevelItem(0)), -1);
        QCOMPARE(window.chapterTree()->topLevelItem(1)->text(0), QStringLiteral("我的笔记"));
        QCOMPARE(MainWindow::nodeIndex(window.chapterTree()->topLevelItem(1)), -1);
        // Node 4 is 相关专业知识, written with no chapters.
        QCOMPARE(window.nodeAt(4)->childCount(), 0);
        QCOMPARE(MainWindow::nodeIndex(window.nodeAt(3)), 3);
        // The layout stamp equals the grading button's x; activationRules shows it follows the
        // button at each tree build.
        QCOMPARE(window.state().layoutStamp, 488);
        QCOMPARE(window.gradeButton()->x(), 488);
        QVERIFY(window.gradeButton()->isHidden());
        QCOMPARE(window.state().enteringExamRoom, 0);
        QCOMPARE(window.state().wasMaximizedBeforeFullScreen, 0);

        const QString stamp = window.statusPanelText(2);
        QVERIFY2(stamp.startsWith(QStringLiteral("现在的日期和时间是： ")), qPrintable(stamp));
        // The text after the first space is the date and time, for example 2024-05-01 08:30:00
        // read with the given format.
        const QDateTime built = QDateTime::fromString(stamp.mid(stamp.indexOf(QLatin1Char(' ')) + 1),
                                                      QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        QVERIFY2(built.isValid() && built >= before && built <= QDateTime::currentDateTime(),
                 qPrintable(stamp));

        // Showing the window activates it: node 2 is opened, every node expanded.
        QTRY_COMPARE(opened.count(), 1);
        QCOMPARE(window.chapterTree()->currentItem(), window.nodeAt(2));
        QVERIFY(window.nodeAt(0)->isExpanded() && window.nodeAt(1)->isExpanded());
        QCOMPARE(window.state().textSizeStep, std::optional<int>(2));
        QCOMPARE(window.state().skipActivateReload, 0);
        QVERIFY(!window.connection().isOpen());
        QVERIFY(session.dialogs.entries.isEmpty());
    }

    // The tree lists every root and section, and the chapters the view lets through.
    void treeFollowsView_data() {
        // The caption picks which chapters the tree lists; roots and sections always stay.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("chapterIds");
        QTest::newRow("start caption: every chapter")
            << QStringLiteral("高 级 试 题") << QStringList{"131", "117"};
        QTest::newRow("exercise") << QStringLiteral("习 题 集") << QStringList{"131", "117"};
        QTest::newRow("favourites") << QStringLiteral("收 藏 试 题") << QStringList{"117"};
        QTest::newRow("wrong questions") << QStringLiteral("错 题 题 库") << QStringList{"131"};
        // Only the spaced captions name the favourites and wrong-question views; without spaces
        // the exercise rule applies and both chapters show.
        QTest::newRow("caption without its spaces is the exercise view")
            << QStringLiteral("收藏试题") << QStringList{"131", "117"};
    }
    void treeFollowsView() {
        QFETCH(QString, caption);
        QFETCH(QStringList, chapterIds);
        Session session(mainBank());
        // Chapter marks: 117 holds favourites, 131 wrong questions; "0" and "" are not marks.
        runStatement(session.folder, QStringLiteral("update tree set scbt='1', ct='0' where id=117"));
        runStatement(session.folder, QStringLiteral("update tree set ct='1', scbt='' where id=131"));
        MainWindow& window = session.create();
        // The tree is built directly, without show, so no activation runs between the caption and
        // the check.
        window.setViewTitle(caption);
        QCOMPARE(window.visibleViewTitle(), caption);
        window.buildTree();

        QStringList ids;
        QStringList skeleton;
        for (int k = 0; k < window.nodeCount(); ++k) {
            const int id = window.state().nodeTreeIds.at(k);
            // Id 0 marks a root or section; any other id is a chapter and must sit at level 2.
            if (id != 0) {
                ids << QString::number(id);
                QCOMPARE(MainWindow::nodeLevel(window.nodeAt(k)), 2);
            } else {
                skeleton << window.nodeAt(k)->text(0);
            }
        }
        QCOMPARE(ids, chapterIds);
        // Sections stay even when the view leaves them without chapters.
        QCOMPARE(skeleton, QStringList({"内科学", "基础知识", "相关专业知识", "外科学"}));
    }

    void activationRules_data() {
        // Activation reopens node 2 only when the skip flag is 0 and the grading button still
        // stands at the layout stamp.
        QTest::addColumn<int>("skipActivateReload");
        QTest::addColumn<int>("buttonShift");
        QTest::addColumn<bool>("reopens");
        QTest::newRow("plain activation reopens node 2") << 0 << 0 << true;
        QTest::newRow("skipActivateReload keeps the page") << 1 << 0 << false;
        QTest::newRow("moved grading button stops reopening") << 0 << 300 << false;
        QTest::newRow("skip and moved button") << 1 << 300 << false;
    }
    void activationRules() {
        QFETCH(int, skipActivateReload);
        QFETCH(int, buttonShift);
        QFETCH(bool, reopens);
        Session session(mainBank());
        MainWindow& window = session.show();
        // The user has moved on to another node since start.
        window.chapterTree()->setCurrentItem(window.nodeAt(3));
        window.state().textSizeStep.reset();
        window.state().skipActivateReload = skipActivateReload;
        window.gradeButton()->move(window.gradeButton()->x() + buttonShift, window.gradeButton()->y());
        QSignalSpy opened(&window, &MainWindow::firstChapterOpened);

        // Called directly, as an activation would, after the window has been shown once.
        window.openFirstChapter();

        QCOMPARE(window.chapterTree()->currentItem(), window.nodeAt(reopens ? 2 : 3));
        QCOMPARE(opened.count(), reopens ? 1 : 0);
        QCOMPARE(window.state().textSizeStep.has_value(), reopens);
        // The skip flag is cleared whether or not node 2 was reopened.
        QCOMPARE(window.state().skipActivateReload, 0);

        // The next tree build takes the button's place as the new stamp: activation reopens again.
        window.buildTree();
        QCOMPARE(window.state().layoutStamp, 488 + buttonShift);
        window.openFirstChapter();
        QCOMPARE(window.chapterTree()->currentItem(), window.nodeAt(2));
    }

    // The focus coming back keeps the page: from another application, from a window beside the main
    // window (the error feedback), and from a modal window of the program that left the data as it was.
    void activationKeepsThePage_data() {
        // Real activation events after start, not direct calls, are checked to leave the current
        // node and emit nothing.
        QTest::addColumn<bool>("modal");
        QTest::newRow("a modal dialog") << true;
        QTest::newRow("a window beside the main window") << false;
    }
    void activationKeepsThePage() {
        QFETCH(bool, modal);
        Session session(mainBank());
        MainWindow& window = session.show();
        QTRY_COMPARE(window.chapterTree()->currentItem(), window.nodeAt(2));
        QSignalSpy opened(&window, &MainWindow::firstChapterOpened);

        window.chapterTree()->setCurrentItem(window.nodeAt(3));
        // Clearing the active window and setting it again imitates focus coming back from another
        // application.
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(&window);
        Session::settle();
        QCOMPARE(window.chapterTree()->currentItem(), window.nodeAt(3));

        QDialog dialog(&window);
        dialog.setModal(modal);
        dialog.show();
        QTRY_VERIFY(dialog.isActiveWindow());
        dialog.close();
        QApplication::setActiveWindow(&window);
        QTRY_VERIFY(window.isActiveWindow());
        Session::settle();
        QCOMPARE(window.chapterTree()->currentItem(), window.nodeAt(3));
        QCOMPARE(opened.count(), 0);
    }

    // Node 2 is whatever the walk puts third; a smaller tree opens nothing, without a word.
    void activationOnSmallTrees_data() {
        // Node 2 is taken by position, whether root, section or chapter; fewer than three nodes
        // opens nothing and shows no message.
        QTest::addColumn<QByteArray>("bank");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("nodes");
        QTest::addColumn<QString>("nodeTwo");
        // With code set to 0 on every row the walk finds no roots: 0 nodes.
        QTest::newRow("no roots") << mainBank() << QStringLiteral("update tree set code=0") << 0 << QString();
        // The bank tool builds only trees with a chapter; smaller trees are cut from one.
        const QByteArray oneChapter =
            bankJson({node(1, QStringLiteral("内科学"),
                           {node(2, QStringLiteral("基础知识"), {chapter(3, QStringLiteral("第一章"))})})});
        // Keeping only row 1 leaves the root alone: 1 node.
        QTest::newRow("one root") << oneChapter << QStringLiteral("delete from tree where id<>1") << 1
                                  << QString();
        // Removing the chapter leaves root and section: 2 nodes.
        QTest::newRow("root and empty section")
            << oneChapter << QStringLiteral("delete from tree where id=3") << 2 << QString();
        // Root, empty 基础知识, 专业知识 and its chapter make 4 nodes; node 2 is the section 专业知识.
        QTest::newRow("first section empty: the next section")
            << bankJson({node(1, QStringLiteral("内科学"),
                              {node(2, QStringLiteral("基础知识"), {}),
                               node(3, QStringLiteral("专业知识"), {chapter(4, QStringLiteral("第一章"))})})})
            << QString() << 4 << QStringLiteral("专业知识");
        // Removing ids above 3 leaves three roots with no sections, so node 2 is the third root 丙.
        QTest::newRow("roots without sections: the third root")
            << bankJson({node(1, QStringLiteral("甲"), {}), node(2, QStringLiteral("乙"), {}),
                         node(3, QStringLiteral("丙"),
                              {node(4, QStringLiteral("基础知识"), {chapter(5, QStringLiteral("第一章"))})})})
            << QStringLiteral("delete from tree where id>3") << 3 << QStringLiteral("丙");
    }
    void activationOnSmallTrees() {
        QFETCH(QByteArray, bank);
        QFETCH(QString, statement);
        QFETCH(int, nodes);
        QFETCH(QString, nodeTwo);
        Session session(bank);
        if (!statement.isEmpty()) {
            runStatement(session.folder, statement);
        }
        MainWindow& window = session.show();
        QCOMPARE(window.nodeCount(), nodes);
        // Cleared so the current item afterwards shows only what openFirstChapter chose.
        window.chapterTree()->setCurrentItem(nullptr);
        window.openFirstChapter();

        QCOMPARE(window.state().skipActivateReload, 0);
        QTreeWidgetItem* current = window.chapterTree()->currentItem();
        QCOMPARE(current ? current->text(0) : QString(), nodeTwo);
        // The text size step is set exactly when a node was opened.
        QCOMPARE(window.state().textSizeStep.has_value(), !nodeTwo.isEmpty());
        QVERIFY(session.dialogs.entries.isEmpty());
    }

    void treeGrowsPastThousandNodes() {
        QStringList sections;
        // Ids run from 11: each section's 400 chapters take ids before the section does, so
        // section 1 holds 11 to 410 and is 411, section 2 holds 412 to 811, section 3 holds 813 to
        // 1212.
        int id = 10;
        for (int s = 0; s < 3; ++s) {
            QStringList chapters;
            for (int c = 0; c < 400; ++c) {
                chapters
                    << QStringLiteral(R"({"id": %1, "name": "第%2章", "groups": []})").arg(++id).arg(c + 1);
            }
            sections << node(++id, QStringLiteral("第%1篇").arg(s + 1), chapters);
        }
        Session session(bankJson({node(1, QStringLiteral("内科学"), sections)}));
        MainWindow& window = session.show();

        // One root, three sections and 3 × 400 chapters: 1204 nodes, the last at index 1203.
        QCOMPARE(window.nodeCount(), 1 + 3 + 1200);
        QCOMPARE(window.state().nodeTreeIds.size(), 1204);
        QCOMPARE(window.state().nodeTreeIds.at(1203), 1212);  // the last chapter
        QCOMPARE(window.nodeAt(1203)->text(0), QStringLiteral("第400章"));
    }

    // One message naming the file and the reason; then the design-time texts and an empty tree.
    void startupFailure_data() {
        // File-level failures leave the design texts and no tree; a missing subject or count row
        // still lets the 6 tree nodes build.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("nodes");
        // The design-time title and count, shown when startup read nothing.
        const QString designTitle = QStringLiteral("Quorvex 中级职称");
        const QString designCount = QStringLiteral("试题量：XXX");
        QTest::newRow("missing file")
            << "remove" << QStringLiteral("文件不存在") << designTitle << designCount << 0;
        QTest::newRow("wrong password")
            << "other password" << QStringLiteral("密码不对，或者这不是数据库文件") << designTitle
            << designCount << 0;
        QTest::newRow("foreign file") << "text file" << QStringLiteral("密码不对，或者这不是数据库文件")
                                      << designTitle << designCount << 0;
        QTest::newRow("empty file") << "empty" << QStringLiteral("题库文件是空的") << designTitle
                                    << designCount << 0;
        QTest::newRow("plain SQLite file with the bank's tables")
            << "plain" << QStringLiteral("没有加密的数据库") << designTitle << designCount << 0;
        QTest::newRow("cut to half") << "half" << QStringLiteral("已损坏或不完整") << designTitle
                                     << designCount << 0;
        QTest::newRow("missing table") << "drop table tree" << QStringLiteral("这不是题库：缺少数据表")
                                       << designTitle << designCount << 0;
        QTest::newRow("no subject row") << "delete from kemu" << QStringLiteral("缺少科目或试题量记录")
                                        << designTitle << designCount << 6;
        // What was read before the failure stays.
        QTest::newRow("no count row") << "delete from geshu" << QStringLiteral("缺少科目或试题量记录")
                                      << QStringLiteral("Quorvex 中级职称  职业病") << designCount << 6;
    }
    void startupFailure() {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        QFETCH(QString, title);
        QFETCH(QString, count);
        QFETCH(int, nodes);
        Session session(mainBank());
        const QString path = session.folder.databasePath();
        if (damage == QLatin1String("remove")) {
            QVERIFY(QFile::remove(path));
        } else if (damage == QLatin1String("other password")) {
            QVERIFY(QFile::remove(path));
            quorvex::store::Connection::createDatabase(path, QStringLiteral("not-the-bank-password"));
        } else if (damage == QLatin1String("empty")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        } else if (damage == QLatin1String("plain")) {
            QVERIFY(QFile::remove(path));
            writePlainBank(path);
        } else if (damage == QLatin1String("half")) {
            QFile file(path);
            // Half the size rounded down to whole kilobytes, for example 100000 bytes gives 50000,
            // then 48 × 1024 = 49152.
            QVERIFY(file.resize(file.size() / 2 / 1024 * 1024));
        } else if (damage == QLatin1String("text file")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // 512 copies of a 16-byte line: 8192 bytes of text where the bank was.
            file.write(QByteArray("Standard Jet DB\n").repeated(512));
        } else {
            // Any other damage is an SQL statement run on the intact bank.
            runStatement(session.folder, damage);
        }

        MainWindow& window = session.create();
        // Exactly one warning, naming the bank's path and the reason.
        QCOMPARE(session.dialogs.entries.size(), 1);
        const ScriptedDialogs::Entry message = session.dialogs.entries.at(0);
        QCOMPARE(message.kind, ScriptedDialogs::Kind::Message);
        QVERIFY2(message.text.contains(path), qPrintable(message.text));
        QVERIFY2(message.text.contains(reason), qPrintable(message.text));
        QCOMPARE(message.icon, UserDialogs::Icon::Warning);
        QVERIFY(window.startupFailure().has_value());
        QCOMPARE(window.titleText(), title);
        QCOMPARE(window.windowTitle(), title);
        QCOMPARE(window.statusPanelText(0), count);
        // The update address is empty exactly when the title kept its design text, that is when
        // the subject was never read.
        QCOMPARE(window.updateIniUrl().isEmpty(), title == QStringLiteral("Quorvex 中级职称"));

        // The tree build and the activations after it add no second message.
        session.show();
        window.openFirstChapter();
        QCOMPARE(session.dialogs.entries.size(), 1);
        QCOMPARE(window.nodeCount(), nodes);
        QVERIFY(!window.connection().isOpen());
        // Checked only for the removed file, since every other case leaves a file at the path.
        if (damage == QLatin1String("remove")) {
            QVERIFY2(!QFile::exists(path), "opening must not create the missing file");
        }
    }

    // A bank that can be read but not written is told once at start, in Chinese; reading goes on.
    void readOnlyBankIsToldAtStart() {
        Session session(mainBank());
        const QString path = session.folder.databasePath();
        const QString data = QFileInfo(path).absolutePath();
        // The file loses write permission and its folder keeps only read and enter for the owner.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        QVERIFY(QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // Restores both on every exit, the skip included, so the temporary folder can still be
        // removed.
        const auto writable = qScopeGuard([&] {
            QFile::setPermissions(data,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        });
        // Checked after the change: a user who can still write cannot show the read-only warning.
        if (QFileInfo(path).isWritable()) {
            QSKIP("this user writes read-only files (root)");
        }
        MainWindow& window = session.create();
        QCOMPARE(session.dialogs.entries.size(), 1);
        const ScriptedDialogs::Entry message = session.dialogs.entries.at(0);
        QVERIFY2(message.text.contains(QStringLiteral("只读")), qPrintable(message.text));
        QVERIFY2(message.text.contains(QStringLiteral("收藏、错题库和答题成绩都无法保存")),
                 qPrintable(message.text));
        QVERIFY2(message.text.contains(path), qPrintable(message.text));
        QCOMPARE(message.icon, UserDialogs::Icon::Warning);
        // The read-only bank is not a startup failure; the subject is still read.
        QVERIFY(!window.startupFailure().has_value());
        QCOMPARE(window.titleText(), QStringLiteral("Quorvex 中级职称  职业病"));
    }

    // A bank on disk whose texts break the rules of bank text (an older tool, a hand-edited file) opens:
    // the start says so once, names the first problem, and shows the texts as text.
    void textsBreakingTheRulesAreToldOnceAndShownAsText() {
        Session session(quorvex::testing::sampleBankJson());
        // The subject name holds markup; the later checks show it stays text in the title label
        // and in the message.
        const QString subject = QStringLiteral("职业病<img src=\"/etc/hosts\" width=\"2000\">");
        runStatement(session.folder, QStringLiteral("update kemu set ID='%1'").arg(subject));
        // Every explanation gets markup, so each question adds one finding to the count.
        runStatement(
            session.folder,
            QStringLiteral("update question set \"explain\"='解析<img src=x onerror=\"alert(1)\">'"));
        MainWindow& window = session.create();
        QSignalSpy opened(&window, &MainWindow::firstChapterOpened);
        session.show();
        // The message comes after show, so the test waits up to 15 seconds for it.
        QTRY_COMPARE_WITH_TIMEOUT(session.dialogs.entries.size(), 1, 15000);
        QVERIFY(opened.size() == 1);
        const ScriptedDialogs::Entry message = session.dialogs.entries.at(0);
        QCOMPARE(message.icon, UserDialogs::Icon::Warning);
        QVERIFY2(message.text.contains(QStringLiteral("不符合题库文字的安全规则")), qPrintable(message.text));
        // The message is plain text: it quotes the name as written.
        QVERIFY2(message.text.contains(QStringLiteral("第一处：科目名称 职业病<img src=\"/etc/hosts\"")),
                 qPrintable(message.text));
        // Every explanation and the name: all of them counted, the name named first.
        int questions = 0;
        {
            // A separate connection counts the questions so the expected number of findings
            // follows the sample bank.
            quorvex::store::Connection connection(quorvex::store::connectionStringFor(session.folder.path()));
            quorvex::store::Query count(connection);
            count.setSql(QStringLiteral("select count(*) as n from question"));
            count.open();
            questions = int(count.integer(QStringLiteral("n")));
            count.close();
            connection.close();
        }
        QVERIFY(questions > 1);
        // One finding per explanation plus one for the name: questions + 1.
        QVERIFY2(message.text.startsWith(QStringLiteral("题库中有 %1 处").arg(questions + 1)),
                 qPrintable(message.text));
        // The name is text in the title bar, the explanations are text on the page: no picture of them.
        auto* title = window.findChild<QLabel*>(QStringLiteral("titleLabel"));
        // Plain text format keeps the markup in the name from being drawn.
        QCOMPARE(title->textFormat(), Qt::PlainText);
        QCOMPARE(title->text(), QStringLiteral("Quorvex 中级职称  ") + subject);
        // No img element inside the answer block, while its text content still holds the markup as
        // written.
        QCOMPARE(window.pageView()
                     ->runScript(QStringLiteral("document.querySelectorAll('div.Answer img').length"))
                     .toInt(),
                 0);
        QVERIFY(window.pageView()
                    ->runScript(QStringLiteral("document.querySelector('div.Answer').textContent"))
                    .toString()
                    .contains(QStringLiteral("<img src=x onerror=")));
        // Once: another chapter brings no second message.
        window.openChapter(window.nodeAt(3));
        QTest::qWait(500);
        QCOMPARE(session.dialogs.entries.size(), 1);
    }

    // An error in the tree build is shown; the tree stays as far as it was built.
    void treeBuildErrorIsShown() {
        Session session(mainBank());
        // The intact bank reads with no message; the damage comes after create() so only the tree
        // build meets it.
        MainWindow& window = session.create();
        QVERIFY(session.dialogs.entries.isEmpty());
        // A section whose id is not a number: the walk stops when it reads it.
        runStatement(session.folder, QStringLiteral("update tree set id='x120' where id=120"));
        session.show();

        QCOMPARE(session.dialogs.texts().size(), 1);
        QVERIFY(!session.dialogs.texts().at(0).isEmpty());
        // Five rows: the section with the bad id is still the fifth, and 外科学 after it is never
        // added.
        QCOMPARE(treeRows(window).size(), 5);
        QCOMPARE(window.nodeAt(4)->text(0), QStringLiteral("相关专业知识"));
        // The connection is closed even after the failed build.
        QVERIFY(!window.connection().isOpen());
    }
};

// Builds the application object, after calling initMain, and runs every slot of the test class.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"

// The start in the real window on a real bank: the chapter, view and question left at the end of one run
// come back at the next start; a first start, and a place that is gone, open the first chapter.

#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "bank_rows.h"
#include "mainwindow/main_window.h"
#include "mainwindow/main_window_texts.h"
#include "scripted_dialogs.h"
#include "started_window.h"
#include "study/page_view.h"
#include "study/study_view.h"
#include "test_program_folder.h"

using quorvex::UserDialogs;
using quorvex::mainwindow::MainWindow;
using namespace quorvex::testing;

namespace {

constexpr int kTimeoutMs = 20000;

// Chapter 3 (node 2) holds single choices 301 to 340, chapter 4 (node 3) 401 to 440: long enough pages
// for a question to be scrolled to the top.
QByteArray resumeBankJson() {
    const auto questions = [](int first) {
        QStringList list;
        for (int id = first; id < first + 40; ++id) {
            list.append(QStringLiteral(R"({"id": %1, "itemnum": "1", "content": "试题%1",
                "options": ["甲", "乙", "丙", "丁", "戊"], "answer": "A", "explain": "解析%1"})")
                            .arg(id));
        }
        return list.join(u',');
    };
    return QStringLiteral(R"({"format": "quorvex-bank/1",
      "subject": {"name": "职业病", "code": "zyb", "count": "80"},
      "qtypes": [{"id": 3, "code": 1, "title": "A1型题"}],
      "examSettings": [1, 1, 1, 1],
      "tree": [{"id": 1, "name": "基础知识", "children": [{"id": 2, "name": "第一篇", "children": [
        {"id": 3, "name": "第一章", "groups": [{"id": 10, "qtype": 3, "questions": [%1]}]},
        {"id": 4, "name": "第二章", "groups": [{"id": 20, "qtype": 3, "questions": [%2]}]}]}]}]})")
        .arg(questions(301), questions(401))
        .toUtf8();
}

struct Session {
    Session() : folder(resumeBankJson()) {}

    // Starts the program's window and waits until its start page is complete.
    MainWindow& start() {
        window = StartedWindow::start(folder.path(), dialogs);
        return *window;
    }
    bool idle() const { return StartedWindow::idle(*window); }
    void quit() { QVERIFY(StartedWindow::quit(window, dialogs)); }

    QVariant page(const QString& script) { return window->pageView()->runScript(script); }
    // The top of a question's stem against the top of the page's window, in pixels; a large number
    // when the page lacks it.
    int stemTop(int question) {
        return page(QStringLiteral("(function(e){return e?Math.round(e.getBoundingClientRect().top):99999;})"
                                   "(document.getElementById('fan%1'))")
                        .arg(question))
            .toInt();
    }
    void scrollTo(int question) {
        page(
            QStringLiteral("document.getElementById('fan%1').scrollIntoView({block:'start'})").arg(question));
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(stemTop(question)) <= 2, kTimeoutMs);
    }
    QStringList storedPlace() {
        return rowsOf(folder.databasePath(),
                      QStringLiteral("select value from program_option where name='resume_point'"));
    }
    void storePlace(const QString& text) {
        executeOn(
            folder.databasePath(),
            {QStringLiteral("create table if not exists program_option (name TEXT PRIMARY KEY, value TEXT)"),
             QStringLiteral("insert or replace into program_option values ('resume_point', '%1')")
                 .arg(text)});
    }
    QString treeName() {
        QTreeWidgetItem* item = window->chapterTree()->currentItem();
        return item != nullptr ? item->text(0) : QString();
    }

    TestProgramFolder folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;
};

}  // namespace

class TestResumeWindow : public QObject {
    Q_OBJECT

  public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

  private Q_SLOTS:
    void initTestCase() { QApplication::setApplicationName(quorvex::mainwindow::kApplicationTitle); }

    void comesBackToTheChapterAndQuestionLeft() {
        Session session;
        MainWindow& first = session.start();
        QCOMPARE(first.state().currentTreeId, QStringLiteral("3"));
        QCOMPARE(session.stemTop(301) < 200, true);

        first.openChapter(first.nodeAt(3));
        QTRY_VERIFY_WITH_TIMEOUT(first.state().currentTreeId == QLatin1String("4") && session.idle(),
                                 kTimeoutMs);
        session.scrollTo(425);
        session.quit();
        QCOMPARE(session.storedPlace(), QStringList{"exercise 4 425"});

        MainWindow& second = session.start();
        QCOMPARE(second.state().currentTreeId, QStringLiteral("4"));
        QCOMPARE(session.treeName(), QStringLiteral("第二章"));
        QCOMPARE(second.viewCaption(), quorvex::study::kStartCaption);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(session.stemTop(425)) <= 2, kTimeoutMs);
        QCOMPARE(session.dialogs.texts(), QStringList{QStringLiteral("确定退出系统？")});

        // Left at the top of the page: the place is its first question.
        session.scrollTo(401);
        session.quit();
        QCOMPARE(session.storedPlace(), QStringList{"exercise 4 401"});
    }

    void comesBackToAMarkView() {
        Session session;
        executeOn(session.folder.databasePath(),
                  {QStringLiteral("update question set scbt='1' where id between 405 and 436")});
        session.storePlace(QStringLiteral("favourites 4 420"));
        MainWindow& window = session.start();
        QCOMPARE(window.viewCaption(), quorvex::study::kFavouritesCaption);
        QCOMPARE(window.visibleViewTitle(), quorvex::study::kFavouritesCaption);
        QCOMPARE(window.state().currentTreeId, QStringLiteral("4"));
        QCOMPARE(session.treeName(), QStringLiteral("第二章"));
        // Only the marked questions are on the page, the one left at the top.
        QCOMPARE(session.stemTop(404), 99999);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(session.stemTop(420)) <= 2, kTimeoutMs);
        QCOMPARE(session.dialogs.texts(), QStringList());
        session.quit();
        QCOMPARE(session.storedPlace(), QStringList{"favourites 4 420"});
    }

    // A first start, and a place that cannot be opened, start on the first chapter of the exercise view
    // without a word.
    void startsOnTheFirstChapterWithoutAPlace_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("first start") << QString();
        QTest::newRow("chapter gone") << QStringLiteral("exercise 99 5");
        QTest::newRow("a section, not a chapter") << QStringLiteral("exercise 2 0");
        QTest::newRow("mark view emptied") << QStringLiteral("wrong 4 410");
        QTest::newRow("chapter without marks") << QStringLiteral("favourites 3 310");
        QTest::newRow("damaged") << QStringLiteral("exercise 4 <b>");
    }
    void startsOnTheFirstChapterWithoutAPlace() {
        QFETCH(QString, stored);
        Session session;
        executeOn(session.folder.databasePath(),
                  {QStringLiteral("update question set scbt='1' where id between 405 and 406")});
        if (!stored.isEmpty()) {
            session.storePlace(stored);
        }
        MainWindow& window = session.start();
        QCOMPARE(window.state().currentTreeId, QStringLiteral("3"));
        QCOMPARE(session.treeName(), QStringLiteral("第一章"));
        QCOMPARE(inExerciseView(window), true);
        QVERIFY(session.stemTop(301) < 200);
        QCOMPARE(session.dialogs.texts(), QStringList());
    }

  private:
    static bool inExerciseView(const MainWindow& window) {
        return quorvex::study::viewForCaption(window.viewCaption()) == quorvex::study::StudyView::Exercise;
    }
};

QTEST_MAIN(TestResumeWindow)
#include "test_resume_window.moc"

/*
 * Tests how the main window chooses, builds and replaces chapter pages, using a small test bank
 * and a generated bank with one chapter. Each test makes a Session, which writes a program folder
 * from the bank JSON and opens the MainWindow with scripted dialogs. Its modal runner records each
 * dialog's name and accepts it without showing it. A Session waits until pageReady is 1 and no
 * build is running. Tests pick tree nodes by index, read the page through scripts run in the page
 * view (stems are spans with id "fan<question id>"), and compare the window's state, tree captions
 * and dialog texts.
 */
#include <QAbstractButton>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "mainwindow/main_window.h"
#include "scripted_dialogs.h"
#include "store/connection.h"
#include "study/page_view.h"
#include "study/static_page.h"
#include "study/study_view.h"
#include "test_program_folder.h"

using quorvex::mainwindow::MainWindow;
using quorvex::testing::ScriptedDialogs;
using quorvex::testing::TestProgramFolder;

namespace {

// The small bank's tree: 0 基础知识, 1 第一篇, 2 第一章 (questions 1-3), 3 第二章 (case 4-6, matching 7-8),
// 4 第二篇 (no chapters), 5 相关专业知识 (no sections).
struct Session {
    // Every Session starts from the same small bank, so node indices and question ids mean the
    // same thing in every test.
    Session() : folder(quorvex::testing::smallBankJson()) {}

    MainWindow& show() {
        // The window is made only here, not in the constructor, so a test can change the database
        // with mark() before the bank is first read.
        window = std::make_unique<MainWindow>(folder.path(), dialogs);
        // Dialogs never open: the runner appends the dialog's object name, e.g.
        // "WrongBankManager", to shownDialogs and returns Accepted at once.
        window->setModalRunner([this](QDialog& dialog) {
            shownDialogs << dialog.objectName();
            return int(QDialog::Accepted);
        });
        window->show();
        // A window that is not exposed only warns; waitForPage still decides whether the test goes
        // on.
        if (!QTest::qWaitForWindowExposed(window.get())) {
            qWarning("main window not exposed");
        }
        waitForPage();
        return *window;
    }
    void waitForPage() {
        // The check runs twice with a pause between, because a build can start only once the event
        // loop turns, for example for a queued click; a single pass could return between two
        // builds.
        QTRY_VERIFY(window->state().pageReady == 1 && !window->isBuildingPage());
        QTest::qWait(20);
        QTRY_VERIFY(window->state().pageReady == 1 && !window->isBuildingPage());
    }
    void mark(const QString& field, const QString& ids) {
        // Opens its own connection on the folder's database; field and ids are pasted into the SQL
        // as given, so mark("ct", "5") runs "update question set ct='1' where id in (5)".
        quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder.path()));
        connection.execute(QStringLiteral("update question set ") + field +
                           QStringLiteral("='1' where id in (") + ids + QStringLiteral(")"));
    }
    // The text of a stem span, or "" when the page has none.
    QString stem(int questionId) const {
        // Looks the span up by id, so stem(4) reads the element "fan4"; a question not on the
        // current page gives "".
        return window->pageView()
            ->runScript(
                QStringLiteral(
                    "(function(){var e=document.getElementById('fan%1');return e?e.textContent:'';})()")
                    .arg(questionId))
            .toString();
    }
    QStringList treeCaptions() const {
        QStringList captions;
        // Captions come in node index order, column 0 only, so two lists compare equal only if
        // nodes and order match.
        for (int k = 0; k < window->nodeCount(); ++k) {
            captions << window->nodeAt(k)->text(0);
        }
        return captions;
    }
    bool buttonVisible(const char* name) const {
        // Reports only the hidden flag of the button with that object name, which must exist;
        // isHidden is true only after the button was hidden itself.
        return !window->findChild<QAbstractButton*>(QString::fromLatin1(name))->isHidden();
    }

    TestProgramFolder folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;
    QStringList shownDialogs;
};

// One chapter (node 2, tree id 3) of `questions` single-choice questions with five options each.
QByteArray oneChapterBankJson(int questions) {
    // Every question gets five options, answer B and an explanation, and its number n goes into
    // each text, so stems differ from one question to the next.
    QJsonArray rows;
    for (int n = 1; n <= questions; ++n) {
        QJsonArray options;
        for (int k = 1; k <= 5; ++k) {
            options.append(QStringLiteral("第%1题的备选答案%2").arg(n).arg(k));
        }
        rows.append(QJsonObject{{QStringLiteral("content"), QStringLiteral("第%1题的题干").arg(n)},
                                {QStringLiteral("options"), options},
                                {QStringLiteral("answer"), QStringLiteral("B")},
                                {QStringLiteral("explain"), QStringLiteral("第%1题的解析").arg(n)}});
    }
    // All questions go into one group of qtype 3; the qtypes entry below gives type 3 the code 1
    // and its title.
    const QJsonObject group{{QStringLiteral("qtype"), 3}, {QStringLiteral("questions"), rows}};
    const QJsonObject chapter{{QStringLiteral("name"), QStringLiteral("第一章")},
                              {QStringLiteral("groups"), QJsonArray{group}}};
    const QJsonObject section{{QStringLiteral("name"), QStringLiteral("第一篇")},
                              {QStringLiteral("children"), QJsonArray{chapter}}};
    const QJsonObject root{{QStringLiteral("name"), QStringLiteral("基础知识")},
                           {QStringLiteral("children"), QJsonArray{section}}};
    // The subject's count is the number of questions, written as a string; the exam settings are
    // fixed.
    const QJsonObject bank{
        {QStringLiteral("format"), QStringLiteral("quorvex-bank/1")},
        {QStringLiteral("subject"), QJsonObject{{QStringLiteral("name"), QStringLiteral("职业病")},
                                                {QStringLiteral("code"), QStringLiteral("zyb")},
                                                {QStringLiteral("count"), QString::number(questions)}}},
        {QStringLiteral("qtypes"),
         QJsonArray{QJsonObject{{QStringLiteral("id"), 3},
                                {QStringLiteral("code"), 1},
                                {QStringLiteral("title"), QStringLiteral("A1型题")}}}},
        {QStringLiteral("examSettings"), QJsonArray{30, 10, 2, 2}},
        {QStringLiteral("tree"), QJsonArray{root}}};
    // Compact JSON bytes, the form TestProgramFolder takes, as smallBankJson also gives them.
    return QJsonDocument(bank).toJson(QJsonDocument::Compact);
}

// Counts the spans whose id starts with "fan", one for each question stem on the page, whether or
// not it sits in a part.
int stemCount(quorvex::study::PageView& view) {
    return view.runScript(QStringLiteral("document.querySelectorAll('span[id^=fan]').length")).toInt();
}

}  // namespace

class TestChapterViews : public QObject {
    Q_OBJECT
  public:
    // QTest calls initMain before the application object exists, and context sharing can only be
    // set that early.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

  private Q_SLOTS:
    // At start the first chapter (node 2, tree id 3) is selected and built, so its three stems are
    // numbered from 1.
    void startOpensTheFirstChapter() {
        Session session;
        MainWindow& window = session.show();
        QCOMPARE(window.chapterTree()->currentItem(), window.nodeAt(2));
        QCOMPARE(window.state().currentTreeId, QStringLiteral("3"));
        QCOMPARE(session.stem(1), QStringLiteral("1. 下列属于职业性有害因素中物理因素的是"));
        QCOMPARE(session.stem(3), QStringLiteral("3. 下列属于化学性有害因素的有"));
        // After questions 1 to 3 the state's question number is 4, one past the last question on
        // the page.
        QCOMPARE(window.state().questionNo, 4);
    }

    // Case questions are numbered group.question ("1.1.", "1.3."); the matching group puts its
    // number "2.1." beside the stem, not inside it.
    void caseAndMatchingNumbering() {
        Session session;
        MainWindow& window = session.show();
        window.openChapter(window.nodeAt(3));
        session.waitForPage();
        QCOMPARE(window.state().currentTreeId, QStringLiteral("4"));
        QCOMPARE(session.stem(4), QStringLiteral("1.1. 最可能的诊断是"));
        QCOMPARE(session.stem(6), QStringLiteral("1.3. 应采取的措施有"));
        QCOMPARE(session.stem(7), QStringLiteral("可引起再生障碍性贫血的是"));
        const QString matching =
            window.pageView()
                ->runScript(QStringLiteral("document.getElementById('a7').parentNode.innerHTML"))
                .toString();
        QVERIFY2(matching.contains(QStringLiteral("2.1.")), qPrintable(matching));
        // The first chapter's stem is gone, so opening a chapter replaces the page rather than
        // appending to it.
        QVERIFY(session.stem(1).isEmpty());
    }

    // Only the section without chapters (node 4) reports a message; roots and a section that has
    // chapters open nothing and report nothing.
    void nodesWithoutAPage_data() {
        QTest::addColumn<int>("node");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("a section without chapters") << 4 << QStringList{QStringLiteral("本章节无试题!")};
        QTest::newRow("a root") << 0 << QStringList{};
        QTest::newRow("a section with chapters") << 1 << QStringList{};
        QTest::newRow("a root without sections") << 5 << QStringList{};
    }
    void nodesWithoutAPage() {
        QFETCH(int, node);
        QFETCH(QStringList, messages);
        Session session;
        MainWindow& window = session.show();
        // The answer buttons are swapped first, so the last check can see whether opening the node
        // reset them: after the message they stay swapped, after the other nodes the show button
        // is visible again.
        window.findChild<QAbstractButton*>(QStringLiteral("showAnswersButton"))->hide();
        window.findChild<QAbstractButton*>(QStringLiteral("hideAnswersButton"))->show();
        window.openChapter(window.nodeAt(node));
        session.waitForPage();
        QCOMPARE(session.dialogs.texts(), messages);
        // Nothing is built: the first chapter's page stays.
        QCOMPARE(session.stem(1), QStringLiteral("1. 下列属于职业性有害因素中物理因素的是"));
        // The page kept from before still counts as ready.
        QCOMPARE(window.state().pageReady, 1);
        QCOMPARE(session.buttonVisible("showAnswersButton"), messages.isEmpty());
    }

    void emptyFilteredViewsChangeNothing_data() {
        QTest::addColumn<bool>("wrongQuestions");
        QTest::addColumn<QString>("message");
        // The expected message for each empty filtered view.
        QTest::newRow("favourites") << false << "您没有收藏试题！";
        QTest::newRow("wrong questions") << true << "您没有错题！";
    }
    void emptyFilteredViewsChangeNothing() {
        QFETCH(bool, wrongQuestions);
        QFETCH(QString, message);
        Session session;
        MainWindow& window = session.show();
        // The captions from before the click, to show the tree did not change.
        const QStringList tree = session.treeCaptions();
        if (wrongQuestions) {
            // This button first runs the WrongBankManager dialog, which the runner accepts, and
            // only then reports that there are no wrong questions.
            window.findChild<QAbstractButton*>(QStringLiteral("wrongQuestionsButton"))->click();
            QCOMPARE(session.shownDialogs, QStringList{QStringLiteral("WrongBankManager")});
        } else {
            window.findChild<QAbstractButton*>(QStringLiteral("favouritesButton"))->click();
        }
        QCOMPARE(session.dialogs.texts(), QStringList{message});
        // The view caption stays the start caption, so the view was not switched.
        QCOMPARE(window.viewCaption(), quorvex::study::kStartCaption);
        QCOMPARE(session.treeCaptions(), tree);
        QCOMPARE(session.stem(1), QStringLiteral("1. 下列属于职业性有害因素中物理因素的是"));
    }

    void filteredViewsListOnlyMarkedChapters_data() {
        QTest::addColumn<bool>("wrongQuestions");
        QTest::newRow("favourites") << false;
        QTest::newRow("wrong questions") << true;
    }
    void filteredViewsListOnlyMarkedChapters() {
        QFETCH(bool, wrongQuestions);
        Session session;
        // ct marks a question wrong and scbt marks it a favourite; question 5 is the middle
        // question of the case in node 3 (第二章, tree id 4).
        session.mark(wrongQuestions ? QStringLiteral("ct") : QStringLiteral("scbt"), QStringLiteral("5"));
        MainWindow& window = session.show();
        if (wrongQuestions) {
            window.openWrongQuestionBank();
        } else {
            window.showFavouritesView();
        }
        session.waitForPage();
        const QString caption =
            wrongQuestions ? quorvex::study::kWrongQuestionsCaption : quorvex::study::kFavouritesCaption;
        QCOMPARE(window.viewCaption(), caption);
        QCOMPARE(window.visibleViewTitle(), caption);
        // Sections stay even without listed chapters; only the marked chapter is listed.
        QCOMPARE(session.treeCaptions(), (QStringList{"基础知识", "第一篇 职业卫生概论", "第二章 职业病诊断",
                                                      "第二篇 职业卫生法规", "相关专业知识"}));
        // Only the listed chapter keeps its tree id (4); the sections and roots carry 0, in the
        // same order as the captions above.
        QCOMPARE(window.state().nodeTreeIds, (QVector<int>{0, 0, 4, 0, 0}));
        // The third node is opened: the case's stem and its one marked question, numbered 1.
        QCOMPARE(session.stem(5), QStringLiteral("1.1. 诊断最需要的检查是"));
        QVERIFY(session.stem(4).isEmpty());
        QVERIFY(session.stem(7).isEmpty());
        QVERIFY(session.buttonVisible("showAnswersButton"));
        QVERIFY(session.buttonVisible("handInButton"));

        // Back in the exercise view, all six nodes and the first chapter's page come back.
        window.showExerciseView();
        session.waitForPage();
        QCOMPARE(window.viewCaption(), quorvex::study::kExerciseCaption);
        QCOMPARE(window.nodeCount(), 6);
        QCOMPARE(session.stem(1), QStringLiteral("1. 下列属于职业性有害因素中物理因素的是"));
    }

    // A click that arrives while a page is being built waits for it; only the latest one runs after.
    void aClickDuringABuildIsQueued() {
        Session session;
        MainWindow& window = session.show();
        bool sawBuild = false;
        // The zero timer fires inside the event loop that openChapter runs while it builds, so
        // both clicks arrive in the middle of a build.
        QTimer::singleShot(0, &window, [&] {
            sawBuild = window.isBuildingPage();
            window.openChapter(window.nodeAt(2));
            window.openChapter(window.nodeAt(3));
        });
        window.openChapter(window.nodeAt(2));
        // True only if the timer ran while the outer openChapter was still building.
        QVERIFY(sawBuild);
        session.waitForPage();
        // The queued open may begin after the first wait ends, so the check retries until tree id
        // 4 is current.
        QTRY_COMPARE(window.state().currentTreeId, QStringLiteral("4"));
        session.waitForPage();
        QCOMPARE(session.stem(4), QStringLiteral("1.1. 最可能的诊断是"));
        QVERIFY(session.stem(1).isEmpty());
        // One whole page: the case heading once.
        QCOMPARE(
            window.pageView()
                ->runScript(QStringLiteral("document.querySelectorAll('body > b, div.qvPart > b').length"))
                .toInt(),
            2);
    }

    // A big chapter shows its first questions while the rest is still to come, is ready only when all
    // are in, and ends as the same page as all its fragments appended in one go.
    void aBigChapterShowsItsFirstQuestionsFirst_data() {
        // 60 questions fill a few screens; 900 go past one batch of the view.
        QTest::addColumn<int>("questions");
        QTest::newRow("a few screens") << 60;
        QTest::newRow("more than one batch of the view") << 900;
    }
    void aBigChapterShowsItsFirstQuestionsFirst() {
        QFETCH(int, questions);
        // This test uses its own folder with the generated bank, not a Session, so that the number
        // of questions is known.
        TestProgramFolder folder(oneChapterBankJson(questions));
        ScriptedDialogs dialogs;
        MainWindow window(folder.path(), dialogs);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The first chapter is built at start, and with 900 questions that can take long, hence
        // the 60-second limit.
        QTRY_VERIFY_WITH_TIMEOUT(window.state().pageReady == 1 && !window.isBuildingPage(), 60000);
        quorvex::study::PageView& view = *window.pageView();

        int stemsAtFirstPaint = -1;
        int readyAtFirstPaint = -1;
        // The guard keeps only the first paint: the pageReady value and the stem count at that
        // moment.
        QObject::connect(&view, &quorvex::study::PageView::painted, &window, [&] {
            if (stemsAtFirstPaint < 0) {
                readyAtFirstPaint = window.state().pageReady;
                stemsAtFirstPaint = stemCount(view);
            }
        });
        // openChapter returns only after the build ends, so painting happened inside it and
        // pageReady is already 1 on the next line.
        window.openChapter(window.nodeAt(2));
        QCOMPARE(window.state().pageReady, 1);
        // The first paint must show some stems but not all of them, and while the page is not yet
        // ready.
        QVERIFY2(stemsAtFirstPaint > 0 && stemsAtFirstPaint < questions,
                 qPrintable(QString::number(stemsAtFirstPaint)));
        QCOMPARE(readyAtFirstPaint, 0);
        QCOMPARE(stemCount(view), questions);
        // In parts, so that the engine lays out only what is seen.
        QVERIFY(
            view.runScript(QStringLiteral("document.querySelectorAll('body > div.qvPart').length")).toInt() >
            1);
        // The flattened markup and the laid-out places are saved before the page is loaded again.
        const QString built = view.runScript(kFlatMarkup).toString();
        const QVariantList builtPlaces = view.runScript(kPlaces).toList();

        // The same fragments appended to a fresh page file in one go, loose in the body.
        QStringList fragments;
        {
            quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder.path()));
            // The fragments for tree id 3 in the exercise view; the connection lives only inside
            // this block.
            fragments = quorvex::study::chapterFragments(connection, 3, quorvex::study::StudyView::Exercise);
        }
        // A fresh load of the page file; appending without startPart leaves the fragments loose in
        // the body.
        QVERIFY(view.loadPageFile(folder.path() + QStringLiteral("ty.html")));
        view.appendFragments(fragments);
        view.flush();
        QCOMPARE(stemCount(view), questions);
        // kFlatMarkup unwraps the parts, so equality means the parts added nothing but their
        // wrappers.
        QVERIFY(built == view.runScript(kFlatMarkup).toString());
        // Laid out in full, every heading, stem, option, button and rule stands where it stands in one piece.
        const QVariantList places = view.runScript(kPlaces).toList();
        QCOMPARE(builtPlaces.size(), places.size());
        // Each question alone gives five option inputs, so fewer places than five per question
        // means elements were missed.
        QVERIFY(places.size() > questions * 5);
        // Compared one by one, so a failure names the first element that stands elsewhere and both
        // of its places.
        for (int i = 0; i < places.size(); ++i) {
            QVERIFY2(builtPlaces.at(i) == places.at(i),
                     qPrintable(QStringLiteral("element %1: %2 in parts, %3 in one piece")
                                    .arg(i)
                                    .arg(builtPlaces.at(i).toString(), places.at(i).toString())));
        }
    }

  private:
    // The body's markup with the parts' own tags left out.
    static inline const QString kFlatMarkup = QStringLiteral(
        "Array.from(document.body.childNodes).map(function(n){"
        "if(n.nodeName==='DIV'&&n.classList.contains('qvPart'))return n.innerHTML;"
        "var d=document.createElement('div');d.appendChild(n.cloneNode(true));return "
        "d.innerHTML;}).join('')");
    // Where each element stands on the page laid out in full ("left,top,width,height").
    static inline const QString kPlaces = QStringLiteral(
        "(function(){var s=document.createElement('style');"
        "s.textContent='div.qvPart{content-visibility:visible !important}';document.head.appendChild(s);"
        "var r=Array.from(document.querySelectorAll('b,span,input,br,hr,div.Answer')).map(function(e){"
        "var b=e.getBoundingClientRect();return [b.left,b.top+window.scrollY,b.width,b.height].join(',');});"
        "s.remove();return r;})()");
};

// QTEST_MAIN makes the application, calls initMain first, and runs the slots in order of
// declaration.
QTEST_MAIN(TestChapterViews)
#include "test_chapter_views.moc"

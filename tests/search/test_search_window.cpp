// Search in the real main window on a real bank: Ctrl+F and Enter show every matching question as one
// page, matches marked without touching the page's markup, each group under its chapter's path; the page
// is graded as a chapter page is; Esc goes back to the chapter; a chapter path opens its chapter.

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "bank_rows.h"
#include "mainwindow/main_window.h"
#include "mainwindow/main_window_texts.h"
#include "practice/page_grader.h"
#include "practice/result_report.h"
#include "practice/result_window.h"
#include "scripted_dialogs.h"
#include "search/search_field.h"
#include "started_window.h"
#include "study/page_view.h"
#include "test_program_folder.h"

using quorvex::UserDialogs;
using quorvex::mainwindow::MainWindow;
using namespace quorvex::testing;

namespace {

// Each QTRY wait below polls up to this many milliseconds for focus, an idle window, the report or
// a chapter switch, so a slow page build fails a test only after this long.
constexpr int kTimeoutMs = 20000;

// Chapter 3 (第一章): 301 (A) and 302 (B), single choices. Chapter 4 (第二章): 401 (A), whose match is in its
// explanation, and a case whose shared text holds the match, 411 (A) and 412 (B).
QByteArray searchBankJson() {
    // The word 高血压 sits in 301's stem inside the bank's own <b>, in 401's explanation only, and in
    // group 21's shared case text; 302 and the stems of 411 and 412 lack it. The expected stems,
    // paths and three hits below depend on this spread.
    return QStringLiteral(R"({"format": "quorvex-bank/1",
      "subject": {"name": "职业病", "code": "zyb", "count": "5"},
      "qtypes": [{"id": 3, "code": 1, "title": "A1型题"}, {"id": 10, "code": 8, "title": "A3型题"}],
      "examSettings": [1, 1, 1, 1],
      "tree": [{"id": 1, "name": "基础知识", "children": [{"id": 2, "name": "内科", "children": [
        {"id": 3, "name": "第一章", "groups": [{"id": 10, "qtype": 3, "questions": [
          {"id": 301, "itemnum": "1", "content": "原发性<b>高血压</b>的诊断标准", "options": ["甲", "乙"],
           "answer": "A", "explain": "见教材"},
          {"id": 302, "itemnum": "1", "content": "维生素B12缺乏引起", "options": ["甲", "乙"],
           "answer": "B", "explain": "贫血"}]}]},
        {"id": 4, "name": "第二章", "groups": [
          {"id": 20, "qtype": 3, "questions": [
            {"id": 401, "itemnum": "1", "content": "头痛的原因", "options": ["甲", "乙"], "answer": "A",
             "explain": "可见于继发性高血压"}]},
          {"id": 21, "qtype": 10, "content": "患者有高血压病史十年。", "questions": [
            {"id": 411, "itemnum": "1", "content": "首选检查", "options": ["甲", "乙"], "answer": "A",
             "explain": "无"},
            {"id": 412, "itemnum": "1", "content": "首选治疗", "options": ["甲", "乙"], "answer": "B",
             "explain": "无"}]}]}]}]}]})")
        .toUtf8();
}

// Each test builds its own Session, so one test's grading, history and dialogs never reach
// another.
struct Session {
    Session() : folder(searchBankJson()) {}

    // Call this before any other member: idle, onSearchPage, search and page all dereference
    // window.
    MainWindow& start() {
        window = StartedWindow::start(folder.path(), dialogs);
        return *window;
    }
    bool idle() const { return StartedWindow::idle(*window); }
    // True only while a chosen page exists and its source is "search"; after Esc or a path click
    // the chapter page makes it false.
    bool onSearchPage() const {
        return window->state().chosenPage && window->state().chosenPage->source == QLatin1String("search");
    }
    // Ctrl+F, the words, Enter; waits for the results page.
    void search(const QString& typed) {
        // The Find shortcut must put focus in the search field; the placeholder check confirms
        // that this is the field the user sees.
        QTest::keySequence(window.get(), QKeySequence::Find);
        QTRY_VERIFY_WITH_TIMEOUT(window->searchField()->hasFocus(), kTimeoutMs);
        QCOMPARE(window->searchField()->placeholderText(),
                 QStringLiteral("搜索全部试题：输入关键词，按回车"));
        window->searchField()->setText(typed);
        QTest::keyClick(window->searchField(), Qt::Key_Return);
        // Waits for idle rather than for the search page, so a blank search that only shows a
        // dialog and stays on the chapter still returns here.
        QTRY_VERIFY_WITH_TIMEOUT(idle(), kTimeoutMs);
    }
    QVariant page(const QString& script) { return window->pageView()->runScript(script); }
    // Joins the textContent of every element the selector matches with "|", so one comparison
    // checks both content and order; no match gives an empty string.
    QString texts(const QString& selector) {
        return page(QStringLiteral("Array.from(document.querySelectorAll('%1')).map(function(e){"
                                   "return e.textContent;}).join('|')")
                        .arg(selector))
            .toString();
    }
    // Stems have ids of "fan" followed by the question id, as #fan301 below shows, so this lists
    // the numbered stems in page order.
    QString stems() { return texts(QStringLiteral("[id^=\"fan\"]")); }
    // Reads the folder's database directly, so tests check what grading wrote rather than what the
    // window shows.
    QStringList rows(const QString& sql) { return rowsOf(folder.databasePath(), sql); }

    // Declared first, so it is built before the window and destroyed after it, once nothing uses
    // its files.
    TestProgramFolder folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;
};

}  // namespace

class TestSearchWindow : public QObject {
    Q_OBJECT

  public:
    // The attribute must be set before the application object exists, which is why it is set in
    // initMain, run by QTEST_MAIN before that object is made, and not in initTestCase.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

  private Q_SLOTS:
    void initTestCase() { QApplication::setApplicationName(quorvex::mainwindow::kApplicationTitle); }

    void findsMarksAndGradesLikeAChapterPage() {
        Session session;
        MainWindow& window = session.start();
        // Kept so that Esc can be shown to restore exactly this title after the search page
        // changed it.
        const QString subjectTitle = window.titleText();
        session.search(QStringLiteral("高血压"));
        QVERIFY(session.onSearchPage());

        // Stem, explanation and case text matched; the case comes whole, each group under its chapter.
        QCOMPARE(session.stems(),
                 QStringLiteral("1. 原发性高血压的诊断标准|2. 头痛的原因|3.1. 首选检查|3.2. 首选治疗"));
        // Groups 20 and 21 both belong to chapter 4, so its path appears once per group; paths
        // start below the top node 基础知识.
        QCOMPARE(session.texts(QStringLiteral(".qvGroupPath")),
                 QStringLiteral("内科 › 第一章|内科 › 第二章|内科 › 第二章"));
        // The count of 4 includes 412, whose own text lacks the word, because the case comes
        // whole.
        QVERIFY(session.texts(QStringLiteral(".qvChosenHead")).contains(QStringLiteral("共找到 4 题")));
        // Every mark holds the word; the bank's own bold stays around the marked word; answers untouched.
        QCOMPARE(session.texts(QStringLiteral("span.SearchHit")), QStringLiteral("高血压|高血压|高血压"));
        // The mark is placed inside the bank's <b>, not around it, so the original bold element
        // survives.
        QCOMPARE(session.page(QStringLiteral("document.querySelector('#fan301 b').innerHTML")).toString(),
                 QStringLiteral("<span class=\"SearchHit\">高血压</span>"));
        // 401 matched only in its explanation; its answer note still reads A, so marking left the
        // page's attributes alone.
        QCOMPARE(session.page(QStringLiteral("document.getElementById('ansnote401').getAttribute('value')"))
                     .toString(),
                 QStringLiteral("A"));
        QVERIFY(window.titleText().contains(QStringLiteral("搜索：高血压")));
        QVERIFY(window.statusPanelText(1).contains(QStringLiteral("搜索“高血压”：共找到 4 题")));

        // Graded like a chapter page: 301 and 411 right, 401 wrong, 412 unanswered.
        for (const auto& [question, letter] : {std::pair{301, 'A'}, {401, 'B'}, {411, 'A'}}) {
            // The script returns false when no radio exists for that question and letter, so a
            // renamed input fails here instead of silently skipping an answer; 401 gets B against
            // its answer A.
            QVERIFY(session
                        .page(QStringLiteral("(function(e){if(!e)return false;e.click();return true;})("
                                             "document.querySelector('input[name=\"%1\"][value=\"%2\"]'))")
                                  .arg(question)
                                  .arg(QChar::fromLatin1(letter)))
                        .toBool());
        }
        auto* handIn = window.findChild<QAbstractButton*>(QStringLiteral("handInButton"));
        QCOMPARE(handIn->text(), QStringLiteral("提交试卷"));
        handIn->click();
        QTRY_VERIFY_WITH_TIMEOUT(window.pageGrader()->report().isOpen(), kTimeoutMs);
        // 412, left blank, is no answer in the log.
        QCOMPARE(session.rows(QStringLiteral(
                     "select question_id, correct, source from answer_log order by question_id")),
                 (QStringList{"301|1|search", "401|0|search", "411|1|search"}));
        // One search page gives one history row per chapter it drew from: chapter 3 has 301 (1
        // question, 1 right), and chapter 4 has 401, 411 and 412 (3 questions, only 411 right),
        // the blank 412 counted as a question.
        QCOMPARE(session.rows(QStringLiteral("select chapter_id, view, questions, correct from history_page "
                                             "order by chapter_id")),
                 (QStringList{"3|search|1|1", "4|search|3|1"}));
        // Both the wrong 401 and the blank 412 are flagged ct='1', while 301 and 411, answered
        // right, are not.
        QCOMPARE(session.rows(QStringLiteral("select id from question where ct='1' order by id")),
                 (QStringList{"401", "412"}));
        // Queued before the close, because closing the result window asks the keep-or-clear
        // question through the scripted dialogs.
        session.dialogs.answers.enqueue(UserDialogs::Answer::Yes);
        window.pageGrader()->report().resultWindow()->closeButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window.pageGrader()->report().isOpen() && session.idle(), kTimeoutMs);

        // Esc in the field: back to the chapter that was on screen, the title and status line its own again.
        window.searchField()->setFocus();
        // Focus was set first so that Esc reaches the field and not the page.
        QTest::keyClick(window.searchField(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!session.onSearchPage() && session.idle(), kTimeoutMs);
        // Back on chapter 3, the chapter on screen before the search, and not chapter 4, where the
        // last group came from.
        QCOMPARE(window.state().currentTreeId, QStringLiteral("3"));
        QCOMPARE(window.searchField()->text(), QString());
        QCOMPARE(window.titleText(), subjectTitle);
        QCOMPARE(window.statusPanelText(1), quorvex::mainwindow::kContactLine);
    }

    // Each row gives the typed words and the stems expected on the search page, with an empty
    // string when nothing should match.
    void foldsWidthAndCaseAndNarrowsByEveryWord_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stems");
        // The full-width Ｂ must fold to B to match 302's stem.
        QTest::newRow("full-width letter")
            << QStringLiteral("维生素Ｂ12") << QStringLiteral("1. 维生素B12缺乏引起");
        QTest::newRow("lower case") << QStringLiteral("b12") << QStringLiteral("1. 维生素B12缺乏引起");
        // Both words must occur; 继发性 appears only in 401's explanation, so 301 and the case drop
        // out.
        QTest::newRow("every word must occur")
            << QStringLiteral("高血压 继发性") << QStringLiteral("1. 头痛的原因");
        // A chapter name counts as matched text: 第一章 matches through 301's chapter and 诊断 through
        // its stem, while 302 lacks 诊断.
        QTest::newRow("a chapter name")
            << QStringLiteral("第一章 诊断") << QStringLiteral("1. 原发性高血压的诊断标准");
        // The quoted phrase must match whole; only case 21's shared text holds it, so the whole
        // case comes back, renumbered 1.1 and 1.2.
        QTest::newRow("a quoted phrase")
            << QStringLiteral("\"高血压病史\"") << QStringLiteral("1.1. 首选检查|1.2. 首选治疗");
        // <b> is markup in 301's stored content, but typed text is searched as text, so nothing
        // matches.
        QTest::newRow("markup typed is only text") << QStringLiteral("<b>") << QString();
    }
    void foldsWidthAndCaseAndNarrowsByEveryWord() {
        QFETCH(QString, typed);
        QFETCH(QString, stems);
        Session session;
        session.start();
        session.search(typed);
        QVERIFY(session.onSearchPage());
        QCOMPARE(session.stems(), stems);
        if (stems.isEmpty()) {
            QVERIFY(session.texts(QStringLiteral(".qvEmptyPage")).startsWith(QStringLiteral("没有找到")));
            // The head echoes the typed <b> as literal text, so it shows up in textContent instead
            // of becoming an element.
            QVERIFY(session.texts(QStringLiteral(".qvChosenHead")).contains(QStringLiteral("搜索：<b>")));
            // Nothing to hand in: said, and no empty score sheet.
            auto* handIn = session.window->findChild<QAbstractButton*>(QStringLiteral("handInButton"));
            QCOMPARE(handIn->text(), QStringLiteral("提交试卷"));
            // Handing in an empty page must only say so and must open no report.
            handIn->click();
            QTRY_COMPARE_WITH_TIMEOUT(session.dialogs.texts(),
                                      QStringList{QStringLiteral("本页没有试题，无需提交。")}, kTimeoutMs);
            QVERIFY(!session.window->pageGrader()->report().isOpen());
        }
    }

    void aChapterPathOpensItsChapter() {
        Session session;
        MainWindow& window = session.start();
        session.search(QStringLiteral("首选治疗"));
        // Only 412's stem holds 首选治疗, so exactly one path, chapter 4's, is shown as a link.
        QCOMPARE(session.texts(QStringLiteral(".qvGroupPath a")), QStringLiteral("内科 › 第二章"));
        // Called before the scripted click so that the view treats the click as following user
        // input.
        session.window->pageView()->noteUserInput();
        session.page(QStringLiteral("document.querySelector('.qvGroupPath a').click()"));
        QTRY_VERIFY_WITH_TIMEOUT(
            window.state().currentTreeId == QLatin1String("4") && !session.onSearchPage() && session.idle(),
            kTimeoutMs);
        // The tree's selection follows the page to 第二章.
        QCOMPARE(window.chapterTree()->currentItem()->text(0), QStringLiteral("第二章"));
    }

    void aBlankSearchAsksForWords() {
        Session session;
        MainWindow& window = session.start();
        // ASCII spaces around a full-width space all count as blank.
        session.search(QStringLiteral("  　 "));
        QCOMPARE(session.dialogs.texts(), QStringList{QStringLiteral("请输入要查找的词。")});
        QVERIFY(!session.onSearchPage());
        // The blank search leaves the window on the chapter it started on.
        QCOMPARE(window.state().currentTreeId, QStringLiteral("3"));
    }
};

QTEST_MAIN(TestSearchWindow)
#include "test_search_window.moc"

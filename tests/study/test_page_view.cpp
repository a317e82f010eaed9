/*
 * Drives PageView, a widget that shows a question page from a content folder, by copying the
 * bundled ty.html and ty.js into a temporary folder and steering the page through scripts. The
 * tests check several behaviours: appended HTML fragments parse on their own and in order; queued
 * fragments reach the page before reads; control states that are written read back; navigations go
 * to an optional handler instead of leaving the page; only local files under the content root
 * load; and reloads, nested loads, loads racing a click and a spare document each end with a
 * working page. Most tests build a fresh view through openPage, which needs initTestCase to have
 * prepared the folders first.
 */
#include "study/page_view.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

using quorvex::study::ControlState;
using quorvex::study::PageView;

namespace {

// The answer block with its button row, as the question pages write it for question q.
QString answerBlock(int q, const QString& answer = QStringLiteral("A")) {
    // %1 in the template is the question number and %2 the answer letters. The favourite button's
    // id is sc whatever q is, so getElementById('sc') finds the first block's button.
    const QString id = QString::number(q);
    return QStringLiteral(
               "<div  style=\"cursor:hand;\"><tr><td width=\"100%\"> <div align=\"right\" > <input "
               "id=\"xs%1\" "
               "onclick=\"xsda(this,'ansnote%1')\" name=\"tolvanexsda\" type=\"button\" value=\"显示答案\"/>"
               "<input id=\"sc\"  onclick=\"scbt(this); window.location.href('http://scbt%1')\" "
               "name=\"tolvanescbt\" type=\"button\" value=\"收藏本题\"/><input  name=\"tolvanectfk\" "
               "onclick=\"window.location.href('http://ctfk%1')\" type=\"button\" value=\"错题反馈\" /> "
               "</div>"
               "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;</div><div  class=\"Answer\" "
               "id=\"ansnote%1\" "
               "value=\"%2\" style=\"display:none\">正确答案：%2 答案解析：无</div></td></tr> ")
        .arg(id, answer);
}

}  // namespace

// Each slot with a _data twin runs once per row added there, and every row gets its own view.
class TestPageView : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();

    void fragmentsParseOnTheirOwn_data();
    void fragmentsParseOnTheirOwn();
    void manyFragmentsStayInOrder();
    void queuedFragmentsGoWithTheNextRead();

    void readControls_data();
    void readControls();
    void writtenControlsReadBack();
    void bodyFontSizeAndZoom();

    void pageScripts_data();
    void pageScripts();

    void navigationReachesHandler_data();
    void navigationReachesHandler();
    void handlerMayLoadPagesItself();
    void localNavigationLetThroughLoadsTheFile();
    void withoutHandlerOnlyLocalNavigationsGo();

    void remoteContentNeverLoads_data();
    void remoteContentNeverLoads();

    void loadPageFileFailures();
    void failedLoadsKeepNoQueue();
    void reloadDiscardsOldPageAndQueue();
    void secondLoadWhileWaitingDoesNotCrash();
    void loadRacingPageNavigationEnds_data();
    void loadRacingPageNavigationEnds();

    void spareDocumentIsAFreshPage();

  private:
    // Returns null when the page file fails to load, so callers guard with QVERIFY(view). The view
    // is shown at a fixed size so the page has a layout for probes that use element positions.
    std::unique_ptr<PageView> openPage();
    QString pagePath() const { return root_.filePath(QStringLiteral("ty.html")); }

    // The folder name holds CJK characters and a space, so every path the view resolves contains
    // them; QTemporaryDir replaces the XXXXXX part with a unique suffix.
    QTemporaryDir root_{QDir::tempPath() + QStringLiteral("/题库 page-XXXXXX")};
    // A separate folder outside the content root, used for files the view must refuse.
    QTemporaryDir outside_;
};

void TestPageView::initTestCase() {
    QVERIFY(root_.isValid());
    QVERIFY(outside_.isValid());
    // The page and its script must sit side by side in the root, because the page refers to ty.js.
    QVERIFY(QFile::copy(QStringLiteral(QUORVEX_SOURCE_DIR "/resources/program/ty.html"), pagePath()));
    QVERIFY(QFile::copy(QStringLiteral(QUORVEX_SOURCE_DIR "/resources/program/ty.js"),
                        root_.filePath(QStringLiteral("ty.js"))));
    // The 4 by 4 size is what the spare document test expects back as naturalWidth for the picture
    // that is allowed to load.
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(root_.filePath(QStringLiteral("pic.png"))));
    // The same picture outside the root lets a test tell "refused because of where it is" apart
    // from "missing".
    QVERIFY(picture.save(outside_.filePath(QStringLiteral("pic.png"))));
    QFile other(root_.filePath(QStringLiteral("other.html")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    // The QFile is closed and flushed when it goes out of scope at the end of the function; the
    // otherPage id is what navigation tests look for after following a link.
    other.write("<!DOCTYPE html><html><body><p id=\"otherPage\">other</p></body></html>");
}

std::unique_ptr<PageView> TestPageView::openPage() {
    auto view = std::make_unique<PageView>();
    view->setContentRoot(root_.path());
    view->resize(900, 700);
    view->show();
    if (!view->loadPageFile(pagePath())) {
        return nullptr;
    }
    return view;
}

// Each row gives fragments to append, a JavaScript probe, and the string the probe must return.
void TestPageView::fragmentsParseOnTheirOwn_data() {
    QTest::addColumn<QStringList>("fragments");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QString>("expected");

    // If the fragments were joined into one HTML string, the unclosed b would become the parent of
    // the span; BODY as the parent shows each fragment is parsed separately.
    QTest::newRow("unclosed b does not swallow the next fragment")
        << QStringList{QStringLiteral("<b>bold"), QStringLiteral("<span id='x'>after</span>")}
        << QStringLiteral("document.getElementById('x').parentNode.nodeName") << QStringLiteral("BODY");
    QTest::newRow("unclosed div does not swallow the next fragment")
        << QStringList{QStringLiteral("<div id='d'>open"), QStringLiteral("<i id='x'>next</i>")}
        << QStringLiteral("document.getElementById('x').parentNode.nodeName") << QStringLiteral("BODY");
    // The leading </span> cannot close the first fragment's span, so the i element still lands
    // directly in the body.
    QTest::newRow("closing tags of another fragment are ignored")
        << QStringList{QStringLiteral("<span id='s'>in"), QStringLiteral("</span><i id='x'>out</i>")}
        << QStringLiteral("document.getElementById('x').parentNode.nodeName") << QStringLiteral("BODY");
    QTest::newRow("order of fragments")
        << QStringList{QStringLiteral("<i id='a'>1</i>"), QStringLiteral("<i id='b'>2</i>"),
                       QStringLiteral("<i id='c'>3</i>")}
        << QStringLiteral("Array.from(document.querySelectorAll('i')).map(function(e){return e.id;}).join()")
        << QStringLiteral("a,b,c");
    // The text mixes quotes, backslashes, a real newline and tab, U+2028 and U+2029, a character
    // outside the BMP, CJK, a closing tag and template literal syntax. The text must come back
    // unchanged, so the view has to quote a fragment into its script call without any of these
    // breaking it.
    const QString awkward = QStringLiteral("\"q\" 'a' \\n\\ \n\ttab \u2028\u2029 𝄞 中文 </x> ${v} `t`");
    QTest::newRow("any text survives the script call")
        << QStringList{QStringLiteral("<span id='t'>") + awkward.toHtmlEscaped() + QStringLiteral("</span>")}
        << QStringLiteral("document.getElementById('t').textContent") << awkward;
    // Under HTML parsing rules &nbsp without a semicolon still becomes U+00A0, which ends up as
    // the text node before the span.
    QTest::newRow("nbsp without semicolon")
        << QStringList{QStringLiteral("&nbsp<span id='x'>1</span>")}
        << QStringLiteral("document.getElementById('x').previousSibling.textContent")
        << QStringLiteral("\u00a0");
    // answerBlock puts tr and td tags outside any table. The expected result shows the ids xs7 and
    // sc survive, and that ansnote7 stays hidden with class Answer.
    QTest::newRow("answer block keeps its ids inside stray table tags")
        << QStringList{answerBlock(7)}
        << QStringLiteral(
               "[!!document.getElementById('xs7'), !!document.getElementById('sc'),"
               " getComputedStyle(document.getElementById('ansnote7')).display,"
               " document.getElementById('ansnote7').className].join()")
        << QStringLiteral("true,true,none,Answer");
    // location.href is a string in a standard engine, so calling it would throw. The view rewrites
    // these calls to location.assign inside onclick attributes, and both the window. and bare
    // forms are checked.
    QTest::newRow("location.href calls become assign")
        << QStringList{QStringLiteral(
               "<input id='b' onclick=\"scbt(this); window.location.href('http://scbt5')\">"
               "<input id='c' onclick=\"location.href('http://ctfk5')\">")}
        << QStringLiteral(
               "document.getElementById('b').getAttribute('onclick') + '|' +"
               " document.getElementById('c').getAttribute('onclick')")
        << QStringLiteral(
               "scbt(this); window.location.assign('http://scbt5')|location.assign('http://ctfk5')");
}

// runScript returns a QVariant that is compared as a string, so numbers and booleans in probes are
// compared in their string form.
void TestPageView::fragmentsParseOnTheirOwn() {
    QFETCH(QStringList, fragments);
    QFETCH(QString, probe);
    QFETCH(QString, expected);

    auto view = openPage();
    QVERIFY(view);
    view->appendFragments(fragments);
    QCOMPARE(view->runScript(probe).toString(), expected);
}

// With 5000 fragments of 600 filler characters each, the filler alone comes to 3,000,000
// characters.
void TestPageView::manyFragmentsStayInOrder() {
    // More text than one script call carries, sent one fragment at a time.
    auto view = openPage();
    QVERIFY(view);
    const QString filler(600, u'题');
    const int count = 5000;
    for (int i = 0; i < count; ++i) {
        view->appendFragment(QStringLiteral("<p class='f' id='p%1'>%2").arg(i).arg(filler));
    }
    // The probe returns the count only when every p.f has id p0, p1 and so on in turn, and body as
    // its parent. Otherwise it returns a message, which toInt turns into 0, so the comparison
    // fails.
    const QVariant checked = view->runScript(
        QStringLiteral("(function(){var ps=document.querySelectorAll('p.f');for(var i=0;i<ps.length;i++)"
                       "{if(ps[i].id!=='p'+i)return 'out of order at '+i;if(ps[i].parentNode!==document.body)"
                       "return 'nested at '+i;}return ps.length;})()"));
    QCOMPARE(checked.toInt(), count);
}

// The fragment is only queued when readControls is called, and reading c1 as checked shows the
// read sends the queue first.
void TestPageView::queuedFragmentsGoWithTheNextRead() {
    auto view = openPage();
    QVERIFY(view);
    view->appendFragment(QStringLiteral("<input type='checkbox' id='c1' value='A' checked>"));
    QVERIFY(view->readControls({QStringLiteral("c1")}).value(QStringLiteral("c1")).checked);
    // After an explicit flush, a count of exactly 1 also shows that the earlier send did not leave
    // the fragment to be added twice.
    view->appendFragment(QStringLiteral("<i id='late'>x</i>"));
    view->flush();
    QCOMPARE(view->runScript(QStringLiteral("document.querySelectorAll('#late').length")).toInt(), 1);
}

// exists, checked and value are the three fields of ControlState compared for each id.
void TestPageView::readControls_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("value");

    QTest::newRow("ticked radio") << "101" << true << true << "A";
    QTest::newRow("other radio of the group") << "102" << true << false << "B";
    QTest::newRow("ticked check box") << "201" << true << true << "C";
    QTest::newRow("free check box") << "202" << true << false << "D";
    // A select reports the value of its selected option, here the preset daan entry, and checked
    // stays false.
    QTest::newRow("select at its preset entry") << "a9" << true << false << "daan";
    QTest::newRow("select with a chosen letter") << "a10" << true << false << "B";
    // The answer div has no value property, yet its value attribute, ABD, is reported.
    QTest::newRow("answer block reports its value attribute") << "ansnote9" << true << false << "ABD";
    QTest::newRow("stem span without value") << "fan9" << true << false << "";
    // The element's id is q"'x, built from &quot; in the attribute, so the id must reach the
    // page's script intact.
    QTest::newRow("id with quotes") << "q\"'x" << true << true << "E";
    // A missing id still gets an entry, with exists false and an empty value.
    QTest::newRow("missing element") << "404" << false << false << "";
}

void TestPageView::readControls() {
    QFETCH(QString, id);
    QFETCH(bool, exists);
    QFETCH(bool, checked);
    QFETCH(QString, value);

    auto view = openPage();
    QVERIFY(view);
    view->appendFragments({
        QStringLiteral("&nbsp <input type=\"radio\" id=\"101\"  name=\"1\" value=\"A\" checked>A:甲<br>"),
        QStringLiteral("&nbsp <input type=\"radio\" id=\"102\"  name=\"1\" value=\"B\">B:乙<br>"),
        QStringLiteral("&nbsp <input type=\"checkbox\" id=\"201\" name=\"2\" value=\"C\" checked>C:丙<br>"),
        QStringLiteral("&nbsp <input type=\"checkbox\" id=\"202\" name=\"2\" value=\"D\">D:丁<br>"),
        QStringLiteral("&nbsp5.1.  <select name=\"cars\" id=\"a9\"> <option value=\"daan\" selected>答案 "
                       "<option value=\"A\">A <option value=\"B\">B </select><span id ='fan9'>题干</span>"),
        QStringLiteral("<select name=\"cars\" id=\"a10\"> <option value=\"daan\">答案 <option value=\"A\">A "
                       "<option value=\"B\" selected>B </select>"),
        answerBlock(9, QStringLiteral("ABD")),
        QStringLiteral("<input type=\"checkbox\" id=\"q&quot;'x\" value=\"E\" checked>"),
    });
    // All ids in one call, as grading reads them.
    const QStringList ids{"101", "102", "201", "202", "a9", "a10", "ansnote9", "fan9", "q\"'x", "404"};
    // Every requested id gets an entry, missing ones included, so the hash holds all 10 ids.
    const QHash<QString, ControlState> states = view->readControls(ids);
    QCOMPARE(states.size(), ids.size());
    const ControlState state = states.value(id);
    QCOMPARE(state.exists, exists);
    QCOMPARE(state.checked, checked);
    QCOMPARE(state.value, value);
}

// Writes go through the view's setters and are checked through readControls and direct style
// probes.
void TestPageView::writtenControlsReadBack() {
    auto view = openPage();
    QVERIFY(view);
    view->appendFragments({
        QStringLiteral("&nbsp <span  id ='fan1'>1. 甲</span><br>"),
        QStringLiteral("&nbsp <input type=\"radio\" id=\"101\"  name=\"1\" value=\"A\" checked>A:甲<br>"),
        QStringLiteral("&nbsp <input type=\"radio\" id=\"102\"  name=\"1\" value=\"B\">B:乙<br>"),
        QStringLiteral("&nbsp <input type=\"checkbox\" id=\"201\" name=\"2\" value=\"C\">C:丙<br>"),
        QStringLiteral("&nbsp <span  id ='fan2'>2. 乙</span><br>"),
        QStringLiteral("<select name=\"cars\" id=\"a9\"> <option value=\"daan\" selected>答案 "
                       "<option value=\"A\">A <option value=\"B\">B </select>"),
    });

    // Ticking 102 should untick 101, since both share name 1.
    view->setChecked(QStringLiteral("102"), true);
    view->setChecked(QStringLiteral("201"), true);
    view->setSelectValue(QStringLiteral("a9"), QStringLiteral("B"));
    // The id gone does not exist; fan1 and fan2 must still turn red, so one missing id does not
    // stop the rest.
    view->setColor({QStringLiteral("fan1"), QStringLiteral("fan2"), QStringLiteral("gone")},
                   QStringLiteral("red"));

    const auto states = view->readControls({"101", "102", "201", "a9"});
    QVERIFY(!states.value(QStringLiteral("101")).checked);  // same radio group
    QVERIFY(states.value(QStringLiteral("102")).checked);
    QVERIFY(states.value(QStringLiteral("201")).checked);
    QCOMPARE(states.value(QStringLiteral("a9")).value, QStringLiteral("B"));
    QCOMPARE(view->runScript(QStringLiteral("document.getElementById('fan1').style.color + ',' + "
                                            "document.getElementById('fan2').style.color"))
                 .toString(),
             QStringLiteral("red,red"));

    // Unticking a check box through setChecked must be read back as unticked as well.
    view->setChecked(QStringLiteral("201"), false);
    QVERIFY(!view->readControls({QStringLiteral("201")}).value(QStringLiteral("201")).checked);
}

void TestPageView::bodyFontSizeAndZoom() {
    auto view = openPage();
    QVERIFY(view);
    // The computed font size of the body must be exactly the pixel size given.
    view->setBodyFontSize(17);
    QCOMPARE(view->runScript(QStringLiteral("getComputedStyle(document.body).fontSize")).toString(),
             QStringLiteral("17px"));

    // Level 1 is the unscaled zoom of 1.0, so level 0 is smaller than 1.0.
    view->setZoomLevel(1);
    QCOMPARE(view->zoomFactor(), 1.0);
    double previous = 0;
    // Levels 0 to 4 must give strictly rising factors, and previous ends at level 4's factor.
    for (int level = 0; level <= 4; ++level) {
        view->setZoomLevel(level);
        QVERIFY2(view->zoomFactor() > previous, qPrintable(QString::number(level)));
        previous = view->zoomFactor();
    }
    // Levels above the top clamp to level 4's factor, and negative levels clamp to level 0's
    // factor.
    view->setZoomLevel(9);
    QCOMPARE(view->zoomFactor(), previous);
    view->setZoomLevel(0);
    const double smallest = view->zoomFactor();
    view->setZoomLevel(-2);
    QCOMPARE(view->zoomFactor(), smallest);
}

// Each row appends fragments, runs a script that acts on the page, then runs a probe.
void TestPageView::pageScripts_data() {
    QTest::addColumn<QStringList>("fragments");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QString>("expected");

    // The probe reads the toggle button's caption together with the answer div's computed display.
    const QString answer = QStringLiteral(
        "var b=document.getElementById('xs7');"
        "b.value + ',' + getComputedStyle(document.getElementById('ansnote7')).display");
    // One click on xs7 runs xsda, which swaps the caption to 隐藏答案 and shows the answer.
    QTest::newRow("xsda opens the answer")
        << QStringList{answerBlock(7)} << QStringLiteral("document.getElementById('xs7').click()") << answer
        << QStringLiteral("隐藏答案,block");
    // A second click swaps back to 显示答案 and hides the answer again.
    QTest::newRow("xsda closes it again")
        << QStringList{answerBlock(7)}
        << QStringLiteral("document.getElementById('xs7').click();document.getElementById('xs7').click()")
        << answer << QStringLiteral("显示答案,none");
    // The show-all command clicks every closed answer's button by its caption.
    QTest::newRow("show all opens closed answers only")
        << QStringList{answerBlock(3), answerBlock(4), answerBlock(7)}
        << QStringLiteral(
               "document.getElementById('xs4').click();"
               "function showallans(){var tmpd;  var allnum =10000; var i;  for (i=1;i<=allnum;i++) { "
               "tmpd=document.getElementById(\"xs\"+i);if ((tmpd!=null)&&(tmpd.value=='显示答案')) "
               "tmpd.click(); "
               "}\t} showallans();")
        << QStringLiteral(
               "['3','4','7'].map(function(q){return document.getElementById('xs'+q).value+':'+"
               "getComputedStyle(document.getElementById('ansnote'+q)).display;}).join()")
        << QStringLiteral("隐藏答案:block,隐藏答案:block,隐藏答案:block");
    const QString caption = QStringLiteral("document.getElementById('b').value");
    // scbt swaps the button between the 收藏本题 and 取消收藏 captions, in either direction.
    QTest::newRow("scbt marks") << QStringList{QStringLiteral(
                                       "<input id='b' type='button' value='收藏本题'>")}
                                << QStringLiteral("window.r = scbt(document.getElementById('b'))") << caption
                                << QStringLiteral("取消收藏");
    QTest::newRow("scbt unmarks") << QStringList{QStringLiteral(
                                         "<input id='b' type='button' value='取消收藏'>")}
                                  << QStringLiteral("scbt(document.getElementById('b'))") << caption
                                  << QStringLiteral("收藏本题");
    // A click dispatched on the option's underlined text, at a point inside it, must tick the
    // radio before it.
    QTest::newRow("click on an option's text ticks it")
        << QStringList{QStringLiteral("&nbsp <input type=\"radio\" id=\"101\"  name=\"1\" value=\"A\">"
                                      "A:<u id='t'>甲乙丙丁</u><br>")}
        << QStringLiteral(
               "var r=document.getElementById('t').getBoundingClientRect();"
               "document.getElementById('t').dispatchEvent(new MouseEvent('click',{bubbles:true,"
               "clientX:r.left+2,clientY:r.top+2}))")
        << QStringLiteral("document.getElementById('101').checked") << QStringLiteral("true");
}

void TestPageView::pageScripts() {
    QFETCH(QStringList, fragments);
    QFETCH(QString, script);
    QFETCH(QString, probe);
    QFETCH(QString, expected);

    auto view = openPage();
    QVERIFY(view);
    view->appendFragments(fragments);
    view->runScript(script);
    QCOMPARE(view->runScript(probe).toString(), expected);
}

// A cancel of true tells the view to keep the page. An expectedUrl without a colon is a file name
// that is resolved against the content root.
void TestPageView::navigationReachesHandler_data() {
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QString>("click");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("expectedUrl");

    const QString byId = QStringLiteral("document.getElementById('b').click()");
    // After the href call is rewritten to assign, the URL is reported in its normalised form,
    // which adds the trailing slash.
    QTest::newRow("onclick location.href call")
        << QStringLiteral("<input type='button' id='b' onclick=\"window.location.href('http://scbt5')\">")
        << byId << true << "http://scbt5/";
    QTest::newRow("favourite button")
        << answerBlock(12) << QStringLiteral("document.getElementById('sc').click()") << true
        << "http://scbt12/";
    QTest::newRow("feedback button") << answerBlock(12)
                                     << QStringLiteral("document.getElementsByName('tolvanectfk')[0].click()")
                                     << true << "http://ctfk12/";
    QTest::newRow("assignment to location.href")
        << QStringLiteral("<input type='button' id='b' onclick=\"location.href='http://scbt9'\">") << byId
        << true << "http://scbt9/";
    QTest::newRow("link in a stored text")
        << QStringLiteral("<a id='b' href='https://example.com/a?b=1'>link</a>") << byId << true
        << "https://example.com/a?b=1";
    // Here the handler lets the navigation through, yet a remote address still must not load,
    // which the checks after the click confirm.
    QTest::newRow("remote address not cancelled still never loads")
        << QStringLiteral("<a id='b' href='http://127.0.0.1:9/'>link</a>") << byId << false
        << "http://127.0.0.1:9/";
    // The relative link is reported as a file URL under the content root.
    QTest::newRow("local file cancelled")
        << QStringLiteral("<a id='b' href='other.html'>link</a>") << byId << true << "other.html";
}

void TestPageView::navigationReachesHandler() {
    QFETCH(QString, fragment);
    QFETCH(QString, click);
    QFETCH(bool, cancel);
    QFETCH(QString, expectedUrl);

    auto view = std::make_unique<PageView>();
    view->setContentRoot(root_.path());
    QStringList reported;
    // The lambda captures cancel by reference and returns it, so each row decides whether the
    // navigation is cancelled.
    view->setNavigationHandler([&](const QString& url) {
        reported.append(url);
        return cancel;
    });
    view->show();
    QVERIFY(view->loadPageFile(pagePath()));
    QVERIFY2(reported.isEmpty(), "the view's own load is not reported");

    view->appendFragments({QStringLiteral("<p id='marker'>page</p>"), fragment});
    const QUrl before = view->url();
    view->runScript(click);
    // The navigation reaches the handler after the click script returns, so the count is polled.
    QTRY_COMPARE(reported.size(), 1);
    if (expectedUrl.contains(u':')) {
        QCOMPARE(reported.first(), expectedUrl);
    } else {
        QCOMPARE(reported.first(), QUrl::fromLocalFile(root_.filePath(expectedUrl)).toString());
    }

    // The page is left as it was.
    QVERIFY(view->isReady());
    // The URL and the marker text are unchanged, and a count still at 1 shows no second report
    // came late.
    QCOMPARE(view->url(), before);
    QCOMPARE(view->runScript(QStringLiteral("document.getElementById('marker').textContent")).toString(),
             QStringLiteral("page"));
    QCOMPARE(reported.size(), 1);
}

// The handler loads a second view and runs scripts on both views while the first view's navigation
// is still being handled.
void TestPageView::handlerMayLoadPagesItself() {
    // A page command opens another page and reads it while the navigation is being handled.
    auto view = openPage();
    QVERIFY(view);
    PageView second;
    second.setContentRoot(root_.path());
    second.show();
    QStringList seen;
    view->setNavigationHandler([&](const QString& url) {
        if (!second.loadPageFile(pagePath())) {
            seen.append(QStringLiteral("load failed"));
            return true;
        }
        // Each round reloads the second view, so exactly one n element holds the URL of that
        // round.
        second.appendFragment(QStringLiteral("<i id='n'>") + url + QStringLiteral("</i>"));
        seen.append(second.runScript(QStringLiteral("document.getElementById('n').textContent")).toString());
        // scbt runs in the onclick before the location call, so the caption read here already
        // shows the toggle.
        seen.append(view->runScript(QStringLiteral("document.getElementById('sc').value")).toString());
        return true;
    });
    view->appendFragment(answerBlock(12));
    for (int round = 1; round <= 3; ++round) {
        view->runScript(QStringLiteral("document.getElementById('sc').click()"));
        // Each round adds two entries, the URL and then the caption, so round r ends with 2r
        // entries.
        QTRY_COMPARE(seen.size(), 2 * round);
        QCOMPARE(seen.at(2 * round - 2), QStringLiteral("http://scbt12/"));
    }
    // The caption alternates: 取消收藏 after round 1 and 收藏本题 after round 2.
    QCOMPARE(seen.at(1), QStringLiteral("取消收藏"));
    QCOMPARE(seen.at(3), QStringLiteral("收藏本题"));
}

void TestPageView::localNavigationLetThroughLoadsTheFile() {
    auto view = std::make_unique<PageView>();
    view->setContentRoot(root_.path());
    QStringList reported;
    // Returning false lets the navigation through, and since the link is local the view follows
    // it.
    view->setNavigationHandler([&](const QString& url) {
        reported.append(url);
        return false;
    });
    view->show();
    QVERIFY(view->loadPageFile(pagePath()));
    QSignalSpy loaded(view.get(), &PageView::pageLoaded);
    view->appendFragment(QStringLiteral("<a id='b' href='other.html'>link</a>"));
    view->runScript(QStringLiteral("document.getElementById('b').click()"));
    // pageLoaded carries true for the loaded file, and afterwards the view is ready and shows
    // other.html's content.
    QTRY_COMPARE(loaded.size(), 1);
    QCOMPARE(loaded.first().first().toBool(), true);
    QVERIFY(view->isReady());
    QCOMPARE(reported.size(), 1);
    QCOMPARE(view->runScript(QStringLiteral("document.getElementById('otherPage').textContent")).toString(),
             QStringLiteral("other"));
}

// With no handler set, the remote link is ignored and the local link is followed.
void TestPageView::withoutHandlerOnlyLocalNavigationsGo() {
    auto view = openPage();
    QVERIFY(view);
    QSignalSpy loaded(view.get(), &PageView::pageLoaded);
    view->appendFragments(
        {QStringLiteral("<p id='marker'>page</p>"),
         QStringLiteral("<a id='r' href='http://scbt3'>r</a><a id='l' href='other.html'>l</a>")});
    // The marker is read right after the remote click, so a page that had been replaced would show
    // up at once.
    view->runScript(QStringLiteral("document.getElementById('r').click()"));
    QCOMPARE(view->runScript(QStringLiteral("document.getElementById('marker').textContent")).toString(),
             QStringLiteral("page"));
    view->runScript(QStringLiteral("document.getElementById('l').click()"));
    QTRY_COMPARE(loaded.size(), 1);
    QVERIFY(view->isReady());
    // The local link loads other.html from the content root.
    QVERIFY(view->url().toLocalFile().endsWith(QStringLiteral("/other.html")));
}

void TestPageView::remoteContentNeverLoads_data() {
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QString>("probe");  // a script of the program that sets window.settled
    QTest::addColumn<QString>("expected");

    // {server}: an address on a local server; {outside}: a file outside the program folder; {inside}: one in
    // it. The page runs no handler of its own text, so the program's script looks at the outcome.
    const QString picture = QStringLiteral(
        "(function w(){var e=document.getElementById('t');if(!e.complete){setTimeout(w,20);return;}"
        "window.settled=e.naturalWidth>0?'load':'error';})();0");
    // An image from the local server must fail to load.
    QTest::newRow("picture") << QStringLiteral("<img id='t' src='{server}/x.png'>") << picture << "error";
    // A style sheet's outcome is not told to a script; that the server was never asked is the test.
    QTest::newRow("style sheet") << QStringLiteral("<link id='t' rel='stylesheet' href='{server}/x.css'>")
                                 << QStringLiteral("setTimeout(function(){window.settled='error';},500);0")
                                 << "error";
    // A page script's fetch to the server must be rejected.
    QTest::newRow("fetch from a page script")
        << QStringLiteral("<p>x</p>")
        << QStringLiteral(
               "fetch('{server}/f').then(function(){window.settled='load';},"
               "function(){window.settled='error';});0")
        << "error";
    QTest::newRow("file outside the program folder")
        << QStringLiteral("<img id='t' src='{outside}'>") << picture << "error";
    // ./pic.png resolves against the page file inside the root, so this image loads.
    QTest::newRow("file inside the program folder")
        << QStringLiteral("<img id='t' src='{inside}'>") << picture << "load";
}

void TestPageView::remoteContentNeverLoads() {
    QFETCH(QString, fragment);
    QFETCH(QString, probe);
    QFETCH(QString, expected);

    // The server listens on a port the system picks and never accepts a connection, so any
    // connection attempt would stay pending.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    auto view = openPage();
    QVERIFY(view);
    // The placeholders are replaced in both the fragment and the probe, because the fetch row
    // names the server in its probe.
    for (QString* text : {&fragment, &probe}) {
        text->replace(QStringLiteral("{server}"),
                      QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
        text->replace(QStringLiteral("{outside}"),
                      QUrl::fromLocalFile(outside_.filePath(QStringLiteral("pic.png"))).toString());
        text->replace(QStringLiteral("{inside}"), QStringLiteral("./pic.png"));
    }
    view->appendFragment(fragment);
    view->runScript(probe);
    QTRY_COMPARE(view->runScript(QStringLiteral("window.settled || ''")).toString(), expected);
    // No pending connection means the view never even asked the server, beyond the failed outcome
    // seen in the page.
    QVERIFY(!server.hasPendingConnections());
}

void TestPageView::loadPageFileFailures() {
    auto view = openPage();
    QVERIFY(view);
    view->appendFragment(QStringLiteral("<p id='marker'>page</p>"));
    view->flush();
    // Neither a missing file nor a file outside the root, which is also not a page, may load; both
    // return false.
    QVERIFY(!view->loadPageFile(root_.filePath(QStringLiteral("missing.html"))));
    QVERIFY(!view->loadPageFile(outside_.filePath(QStringLiteral("pic.png"))));
    // The failed loads leave the view ready with its old page, so the flushed marker is still
    // there.
    QVERIFY(view->isReady());
    QCOMPARE(view->runScript(QStringLiteral("document.getElementById('marker').textContent")).toString(),
             QStringLiteral("page"));
}

// A view whose page file never loads: the pages built into it one after another do not pile up.
void TestPageView::failedLoadsKeepNoQueue() {
    PageView view;
    view.setContentRoot(root_.path());
    const QString missing = root_.filePath(QStringLiteral("missing.html"));
    for (int page = 0; page < 3; ++page) {
        QVERIFY(!view.loadPageFile(missing));
        // Each failed load leaves the view not ready and empties the queue. Fragments flushed
        // without a ready page stay queued, so the count rises above 0 and the next load must drop
        // them.
        QVERIFY(!view.isReady());
        QCOMPARE(view.queuedCharacters(), qsizetype(0));
        view.appendFragment(QStringLiteral("<p>a fragment of the page</p>"));
        view.flush();
        QVERIFY(view.queuedCharacters() > 0);
    }
    // A successful load also starts with an empty queue.
    QVERIFY(view.loadPageFile(pagePath()));
    QCOMPARE(view.queuedCharacters(), qsizetype(0));
}

void TestPageView::reloadDiscardsOldPageAndQueue() {
    auto view = openPage();
    QVERIFY(view);
    QSignalSpy loaded(view.get(), &PageView::pageLoaded);
    view->appendFragment(QStringLiteral("<p id='sent'>1</p>"));
    view->flush();
    view->appendFragment(QStringLiteral("<p id='queued'>2</p>"));
    // Reloading drops both the fragment already sent and the one only queued. pageLoaded has fired
    // once by the time loadPageFile returns, with no wait needed.
    QVERIFY(view->loadPageFile(pagePath()));
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(loaded.first().first().toBool(), true);
    QCOMPARE(view->runScript(QStringLiteral("document.querySelectorAll('#sent, #queued').length")).toInt(),
             0);
    // xsda being a function shows ty.js ran again on the new page.
    QCOMPARE(view->runScript(QStringLiteral("typeof xsda")).toString(), QStringLiteral("function"));
}

void TestPageView::secondLoadWhileWaitingDoesNotCrash() {
    PageView view;
    view.setContentRoot(root_.path());
    view.show();
    bool innerLoaded = false;
    // The zero-delay timer can only fire once the outer loadPageFile processes events while it
    // waits, so the inner load starts in the middle of the outer one. Both loads must then report
    // success.
    QTimer::singleShot(0, &view, [&] { innerLoaded = view.loadPageFile(pagePath()); });
    const bool outerLoaded = view.loadPageFile(pagePath());
    QVERIFY(innerLoaded);
    QVERIFY(outerLoaded);
    QVERIFY(view.isReady());
    view.appendFragment(QStringLiteral("<i id='x'>after</i>"));
    QCOMPARE(view.runScript(QStringLiteral("document.getElementById('x').textContent")).toString(),
             QStringLiteral("after"));
}

// A click on the page's favourite button while a new page load starts: the engine may drop the load
// (it reports a failure, or nothing at all). The load is asked for again, its wait ends, and the view
// ends with a working page each time.
void TestPageView::loadRacingPageNavigationEnds_data() {
    QTest::addColumn<int>("delayMs");
    // The delays move the click to different points before the load starts.
    for (int delay : {0, 1, 3, 6, 10, 20}) {
        QTest::addRow("click %d ms before the load", delay) << delay;
    }
}

// The handler cancels every navigation, so only the view's own load can change the page.
void TestPageView::loadRacingPageNavigationEnds() {
    QFETCH(int, delayMs);
    auto view = openPage();
    QVERIFY(view);
    view->setNavigationHandler([](const QString&) { return true; });
    // If loadPageFile never returns, the watchdog fires during its event processing and aborts the
    // run with a message rather than hanging. It is stopped as soon as the load returns.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] { qFatal("a page load never ended"); });
    for (int round = 0; round < 8; ++round) {
        view->appendFragment(answerBlock(12));
        // The answer block is flushed first so that sc exists when the unawaited click runs.
        view->flush();
        // Not waited for, as a click in the page is not.
        view->page()->runJavaScript(QStringLiteral("document.getElementById('sc').click()"));
        if (delayMs > 0) {
            QTest::qWait(delayMs);
        }
        watchdog.start(60000);
        const bool loaded = view->loadPageFile(pagePath());
        watchdog.stop();
        QVERIFY2(loaded, qPrintable(QStringLiteral("round %1").arg(round)));
        QVERIFY(view->isReady());
        // Across all 8 rounds the new page must be ready and have ty.js loaded.
        QCOMPARE(view->runScript(QStringLiteral("typeof xsda")).toString(), QStringLiteral("function"));
    }
}

// A view that keeps a spare document gives the next load of the page file a fresh page at once, which
// answers scripts, hands its navigations to the handler, keeps the zoom and loads only local content.
void TestPageView::spareDocumentIsAFreshPage() {
    auto view = std::make_unique<PageView>();
    view->setContentRoot(root_.path());
    // Each round waits up to 20 s for the spare document to be prepared, then loads the page file,
    // which must use the spare up.
    view->setSpareDocument(true);
    QStringList reported;
    view->setNavigationHandler([&](const QString& url) {
        reported.append(url);
        return true;
    });
    view->resize(900, 700);
    view->show();
    QVERIFY(view->loadPageFile(pagePath()));
    for (int round = 1; round <= 2; ++round) {
        view->appendFragment(QStringLiteral("<p id='old'>the page before</p>"));
        // Level 3 is set on the old page. The factor of 1.3 read after the load shows the zoom
        // carries over to the spare page.
        view->setZoomLevel(3);
        view->flush();
        QTRY_VERIFY_WITH_TIMEOUT(view->hasSpareDocument(), 20000);

        QVERIFY(view->loadPageFile(pagePath()));
        QVERIFY(view->isReady());
        QVERIFY(!view->hasSpareDocument());
        // The old paragraph is gone, and the title set in ty.html shows the fresh page is the page
        // file.
        QCOMPARE(view->runScript(QStringLiteral("document.getElementById('old')===null")).toBool(), true);
        QCOMPARE(view->runScript(QStringLiteral("document.title")).toString(), QStringLiteral("试题"));
        QCOMPARE(view->zoomFactor(), 1.3);

        const QString inside = QUrl::fromLocalFile(root_.filePath(QStringLiteral("pic.png"))).toString();
        const QString outside = QUrl::fromLocalFile(outside_.filePath(QStringLiteral("pic.png"))).toString();
        view->appendFragments({QStringLiteral("<img id='in' src='%1'>").arg(inside),
                               QStringLiteral("<img id='out' src='%1'>").arg(outside)});
        QTRY_VERIFY_WITH_TIMEOUT(view->runScript(QStringLiteral("document.getElementById('in').complete&&"
                                                                "document.getElementById('out').complete"))
                                     .toBool(),
                                 5000);
        // The inside picture loads at its full width of 4, while the outside one stays at 0.
        QCOMPARE(view->runScript(QStringLiteral("document.getElementById('in').naturalWidth")).toInt(), 4);
        QCOMPARE(view->runScript(QStringLiteral("document.getElementById('out').naturalWidth")).toInt(), 0);

        reported.clear();
        // A navigation started by the page's script on the fresh page still reaches the handler,
        // which cancels it, so the view stays ready. The second round repeats all of this with a
        // spare made again.
        view->runScript(QStringLiteral("location.assign('http://scbt5/');0"));
        QTRY_COMPARE(reported, QStringList{QStringLiteral("http://scbt5/")});
        QVERIFY(view->isReady());
    }
}

QTEST_MAIN(TestPageView)
#include "test_page_view.moc"

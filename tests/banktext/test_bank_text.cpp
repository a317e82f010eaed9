// The one sanitizer of bank text: the markup rules, the pictures' names and bytes, the way a text reaches
// the page, and the walk over a whole bank file.

#include "banktext/bank_content_check.h"
#include "banktext/markup_rules.h"
#include "banktext/page_text.h"
#include "banktext/picture_rules.h"
#include "store/connection.h"
#include "support/hostile_fragments.h"
#include "support/test_program_folder.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace quorvex;
using namespace quorvex::banktext;

namespace {

// A 3x2 GIF, as Qt writes none.
const QByteArray kGif = QByteArray::fromHex(
    "47494638396103000200f00000ff000000000021f90400000000002c0000000003000200000202845f003b");

// Tests the bank-text sanitizer by calling it directly. Markup is scanned and sent to the page as
// single strings, names and picture paths are judged on their own, picture files are written into
// temporary folders, and a whole program folder is walked. Most tests are data-driven, each row
// pairing an input with an English or Chinese fragment the reported problem must contain, or with
// nothing when the input must pass. Accepted markup must also reach the page unchanged, while
// refused markup reaches it fully escaped. The two helpers at the top write the picture files that
// the byte checks read back.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Qt encodes a 3x2 single-colour image in the named format, so the PNG, JPEG and BMP rows carry
// real encoder output rather than stored bytes.
QByteArray encodedPicture(const char* format) {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

}  // namespace

// QtTest runs each private slot in turn and first calls a slot's name_data companion to supply the
// rows it fetches.
class TestBankText : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void allowedMarkup_data();
    void allowedMarkup();
    void refusedMarkup_data();
    void refusedMarkup();
    void hostileFragmentsAreRefused();
    void pageHtmlEscapesWhatIsRefused();
    void plainNames_data();
    void plainNames();
    void pictureBytes_data();
    void pictureBytes();
    void picturePaths_data();
    void picturePaths();
    void bankWalkNamesTheFirstProblem();
};

// Every row must scan clean. They include edge cases such as a bare less-than before a digit or a
// space, void tags closed and unclosed, a stray </br>, white space between table rows, upper-case
// tags and a class not reserved by the page.
void TestBankText::allowedMarkup_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("plain text") << "下列属于物理因素的是";
    QTest::newRow("less-than before a digit and a space") << "5<6 且 a < b";
    QTest::newRow("formatting") << "<b>粗</b><i>斜</i><u>下</u><sub>2</sub><sup>3</sup><br>H<sub>2</sub>O";
    QTest::newRow("void tags, closed or not") << "a<br>b<br/>c<hr><img src=\"p/a.png\" width=\"20\">";
    QTest::newRow("stray closing of a void tag") << "a</br>b";
    QTest::newRow("table")
        << "<table border=\"1\"><caption>表</caption><colgroup><col width=\"20\"></colgroup>"
           "<thead><tr><th>剂量</th></tr></thead><tbody><tr><td>1<b>mg</b></td></tr>"
           "</tbody></table>";
    QTest::newRow("table with white space between rows") << "<table>\n <tr>\n  <td>x</td>\n </tr>\n</table>";
    QTest::newRow("allowed styles") << "<span style=\"color:red; font-weight:bold; margin: 0 2px; "
                                       "background-color: rgb(1,2,3)\">x</span>";
    QTest::newRow("font with face") << "<font face='宋体' color=red size=3>x</font>";
    QTest::newRow("upper-case tags") << "<B>x</B><SPAN STYLE=\"color:red\">y</SPAN>";
    QTest::newRow("entity in text") << "a &lt;b&gt; &amp; &nbsp;";
    QTest::newRow("own class") << "<span class=\"key\">x</span>";
}

// Passing the scan is not enough: accepted text must come out of pageHtml character for character,
// entities included, so allowed markup is neither escaped nor rewritten.
void TestBankText::allowedMarkup() {
    QFETCH(QString, text);
    const MarkupScan scan = scanMarkup(text);
    QVERIFY2(scan.problem.isEmpty(), qPrintable(scan.problem.english));
    QCOMPARE(pageHtml(text), text);
}

// Each row gives text the scan must refuse, plus a fragment of the English reason and a fragment
// of the Chinese one. Checking both shows every problem carries a message in each language.
void TestBankText::refusedMarkup_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("chinese");
    QTest::newRow("script") << "<script>x</script>"
                            << "element <script>"
                            << "不允许元素 <script>";
    QTest::newRow("link") << "<a href=\"x\">x</a>"
                          << "element <a>"
                          << "不允许元素";
    QTest::newRow("handler") << "<b onclick=\"x\">x</b>"
                             << "event-handler attribute onclick"
                             << "事件属性";
    QTest::newRow("id") << "<span id=\"fan1\">x</span>"
                        << "attribute id"
                        << "不允许属性 id";
    QTest::newRow("left open") << "<b>x"
                               << "left open"
                               << "没有关闭";
    QTest::newRow("unclosed table") << "<table><tr><td>x"
                                    << "<td> is left open"
                                    << "没有关闭";
    QTest::newRow("closed out of order") << "<b><i>x</b></i>"
                                         << "comes before </i>"
                                         << "之前";
    QTest::newRow("stray closing") << "x</span>"
                                   << "no open <span>"
                                   << "前面没有";
    QTest::newRow("cell outside a row") << "<td>x</td>"
                                        << "may not stand outside a table"
                                        << "位置不对";
    QTest::newRow("row outside a table") << "<div><tr><td>x</td></tr></div>"
                                         << "<tr> may not stand inside <div>"
                                         << "位置不对";
    QTest::newRow("div in a table") << "<table><div>x</div></table>"
                                    << "<div> may not stand inside <table>"
                                    << "位置不对";
    QTest::newRow("text in a row") << "<table><tr>x<td>y</td></tr></table>"
                                   << "text directly inside <tr>"
                                   << "单元格";
    QTest::newRow("position") << "<div style=\"position:fixed;top:0\">本题答案：A</div>"
                              << "style property \"position\""
                              << "样式属性";
    QTest::newRow("z-index") << "<div style=\"z-index:9\">x</div>"
                             << "\"z-index\""
                             << "样式属性";
    QTest::newRow("display") << "<div style=\"display:none\">x</div>"
                             << "\"display\""
                             << "样式属性";
    QTest::newRow("url") << "<div style=\"background:url(a.png)\">x</div>"
                         << "url("
                         << "不能加载";
    QTest::newRow("escaped url") << "<div style=\"background:u\\72l(a.png)\">x</div>"
                                 << "\\"
                                 << "不能加载";
    QTest::newRow("comment in a style") << "<div style=\"posi/**/tion:fixed\">x</div>"
                                        << "/*"
                                        << "不能加载";
    QTest::newRow("negative margin") << "<div style=\"margin-top:-400px\">x</div>"
                                     << "negative"
                                     << "负的尺寸";
    QTest::newRow("computed size") << "<div style=\"margin-top:calc(0px - 400px)\">x</div>"
                                   << "calc("
                                   << "不能加载";
    QTest::newRow("function that is no colour") << "<div style=\"width:min(1px,2px)\">x</div>"
                                                << "only colours"
                                                << "颜色";
    // Classes the page uses for itself are refused even when listed among other classes, as the
    // verdict row shows.
    QTest::newRow("the page's answer class") << "<div class=\"Answer\">本题答案：A</div>"
                                             << "page's own"
                                             << "页面自己的";
    QTest::newRow("a verdict of the page's own") << "<p class=\"x QvVerdict qvRight\">回答正确</p>"
                                                 << "page's own"
                                                 << "页面自己的";
    QTest::newRow("a search match of the page's own") << "<span class=\"SearchHit\">高血压</span>"
                                                      << "page's own"
                                                      << "页面自己的";
    QTest::newRow("comment") << "x<!-- y -->"
                             << "comments"
                             << "注释";
    QTest::newRow("script address in img") << "<img src=\"javascript:x\">"
                                           << "script address"
                                           << "脚本地址";
    QTest::newRow("data address in img") << "<img src=\"data:image/png;base64,AA\">"
                                         << "data address"
                                         << "data:";
    QTest::newRow("remote img") << "<img src=\"http://x/a.png\">"
                                << "must name a picture file"
                                << "相对路径";
    QTest::newRow("unclosed quote") << "<b title=\"x>y</b>"
                                    << "not closed with its quote"
                                    << "引号";
}

// Only containment is checked, so a row's reason can be any distinctive part of the message.
void TestBankText::refusedMarkup() {
    QFETCH(QString, text);
    QFETCH(QString, reason);
    QFETCH(QString, chinese);
    const MarkupScan scan = scanMarkup(text);
    QVERIFY2(scan.problem.english.contains(reason), qPrintable(scan.problem.english));
    QVERIFY2(scan.problem.chinese.contains(chinese), qPrintable(scan.problem.chinese));
}

// Each hostile fragment is built into HTML that points at a local address. It must be refused by
// the scan, and after pageHtml it must hold no < at all, so refused text is escaped whole rather
// than partly stripped.
void TestBankText::hostileFragmentsAreRefused() {
    for (const testing::HostileFragment& fragment : testing::hostileFragments()) {
        const QString html = testing::hostileHtml(fragment, QStringLiteral("http://127.0.0.1:9"));
        QVERIFY2(!scanMarkup(html).problem.isEmpty(), fragment.name);
        QVERIFY2(!pageHtml(html).contains(u'<'), fragment.name);
    }
}

// Refused text is escaped in full, including the valid &amp;, which becomes &amp;amp;.
// pageAttribute turns each double quote into &quot;, so a value cannot close its attribute and
// start another.
void TestBankText::pageHtmlEscapesWhatIsRefused() {
    const QString text = QStringLiteral("题干<img src=x onerror=\"alert(1)\">&amp;");
    QCOMPARE(pageHtml(text), text.toHtmlEscaped());
    QCOMPARE(pageAttribute(QStringLiteral("A\" onclick=\"x")), QStringLiteral("A&quot; onclick=&quot;x"));
}

// Names must be text only. Digits, spaces, full-width brackets and a colon pass, while tags, an
// entity or a line break are refused.
void TestBankText::plainNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    QTest::newRow("subject") << "职业病" << true;
    QTest::newRow("count") << "1200" << true;
    QTest::newRow("chapter with punctuation") << "第一章 职业性有害因素（一）：概论" << true;
    QTest::newRow("picture markup") << "<img src=\"/etc/hosts\" width=2000>" << false;
    QTest::newRow("link markup") << "职业病<a href=x>x</a>" << false;
    QTest::newRow("entity") << "职业病&nbsp;" << false;
    QTest::newRow("new line") << "职业\n病" << false;
}

void TestBankText::plainNames() {
    QFETCH(QString, name);
    QFETCH(bool, plain);
    QCOMPARE(plainNameProblem(name).isEmpty(), plain);
}

// The two problem columns hold the Chinese fragments expected from the header level and the decode
// level. The rows here expect the same verdict from both.
void TestBankText::pictureBytes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("headerProblem");  // empty: allowed
    QTest::addColumn<QString>("decodeProblem");
    const QByteArray png = encodedPicture("PNG");
    QTest::newRow("PNG") << "a.png" << png << ""
                         << "";
    QTest::newRow("JPEG") << "a.jpg" << encodedPicture("JPG") << ""
                          << "";
    QTest::newRow("BMP") << "a.bmp" << encodedPicture("BMP") << ""
                         << "";
    QTest::newRow("GIF") << "a.gif" << kGif << ""
                         << "";
    // The suffix does not decide the verdict: PNG bytes under a .jpg name pass both levels.
    QTest::newRow("PNG named .jpg") << "b.jpg" << png << ""
                                    << "";
    QTest::newRow("page named .png") << "page.png"
                                     << QByteArray("<html><script>location='http://scbt1/'</script></html>")
                                     << "不是 PNG、JPEG、GIF 或 BMP"
                                     << "不是 PNG";
    QTest::newRow("SVG named .png")
        << "s.png" << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><script>x</script></svg>")
        << "不是 PNG"
        << "不是 PNG";
    QTest::newRow("SVG with a byte order mark") << "s2.png" << QByteArray("\xef\xbb\xbf<svg/>") << "不是 PNG"
                                                << "不是 PNG";
    // A PNG cut to 40 bytes, or to just its 8-byte signature, is refused even by the header check.
    QTest::newRow("PNG cut short") << "cut.png" << png.left(40) << "无法作为 PNG"
                                   << "无法作为 PNG";
    QTest::newRow("PNG signature only") << "sig.png" << png.left(8) << "无法作为 PNG"
                                        << "无法作为 PNG";
    QTest::newRow("empty") << "e.png" << QByteArray() << "不是 PNG"
                           << "不是 PNG";
}

// Each row's file is written into a fresh temporary folder and checked at both levels against the
// same path.
void TestBankText::pictureBytes() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, headerProblem);
    QFETCH(QString, decodeProblem);
    QTemporaryDir dir;
    writeBytes(dir.filePath(name), bytes);
    const MarkupProblem header = pictureBytesProblem(dir.filePath(name), PictureCheck::Header);
    const MarkupProblem decode = pictureBytesProblem(dir.filePath(name), PictureCheck::Decode);
    QVERIFY2(headerProblem.isEmpty() ? header.isEmpty() : header.chinese.contains(headerProblem),
             qPrintable(header.chinese));
    QVERIFY2(decodeProblem.isEmpty() ? decode.isEmpty() : decode.chinese.contains(decodeProblem),
             qPrintable(decode.chinese));
}

// Picture names must be relative and plainly written, end in an allowed picture suffix in any
// letter case, and stay out of the Data and help folders. HELP/a.png is refused with help/ in the
// message, so that folder is matched without regard to case.
void TestBankText::picturePaths_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("problem");
    QTest::newRow("plain") << "pictures/a.png"
                           << "";
    QTest::newRow("upper-case suffix") << "A.JPEG"
                                       << "";
    QTest::newRow("svg") << "a.svg"
                         << "must be a picture file";
    QTest::newRow("webp") << "a.webp"
                          << "must be a picture file";
    QTest::newRow("page") << "ty.html"
                          << "must be a picture file";
    QTest::newRow("up and out") << "../a.png"
                                << "relative path";
    QTest::newRow("absolute") << "/etc/a.png"
                              << "relative path";
    QTest::newRow("not plain") << "./a.png"
                               << "written plainly";
    QTest::newRow("quote") << "a\" onerror=\"x.png"
                           << "may not hold";
    QTest::newRow("scheme") << "javascript:x.png"
                            << "may not hold";
    QTest::newRow("database folder") << "Data/a.png"
                                     << "Data/";
    QTest::newRow("help folder") << "HELP/a.png"
                                 << "help/";
}

// Only the English message is checked, by containment, and an empty expected problem requires an
// empty message.
void TestBankText::picturePaths() {
    QFETCH(QString, name);
    QFETCH(QString, problem);
    const QString found = picturePathProblem(name).english;
    QVERIFY2(problem.isEmpty() ? found.isEmpty() : found.contains(problem), qPrintable(found));
}

// The untouched sample bank must pass even the stricter decode walk. The first connection ends
// with its scope before a second one edits the bank.
void TestBankText::bankWalkNamesTheFirstProblem() {
    testing::TestProgramFolder folder(testing::sampleBankJson());
    {
        store::Connection connection(store::connectionStringFor(folder.path()));
        const BankContentReport sound = checkBankContent(connection, folder.path(), PictureCheck::Decode);
        QVERIFY2(sound.isSound(), qPrintable(sound.firstProblem));
    }
    // What a hand-edited backup brings: a handler in an explanation, markup in the subject name, a page
    // saved as a question's picture, a script in the last paper's copied stem.
    writeBytes(folder.path() + QStringLiteral("fake.png"), "<html><body>x</body></html>");
    store::Connection connection(store::connectionStringFor(folder.path()));
    // The question with the lowest id gets an event handler in its explanation.
    connection.execute(
        QStringLiteral("update question set \"explain\"='解析<img src=x onerror=alert(1)>' "
                       "where id=(select min(id) from question)"));
    // The markup placed in kemu's ID is what the walk later reports under 科目名称.
    connection.execute(QStringLiteral("update kemu set ID='职业病<img src=\"/etc/passwd\" width=2000>'"));
    // The walk below uses only the header level, which is enough to refuse HTML saved as fake.png.
    connection.execute(
        QStringLiteral("update question set picurl='fake.png' where id=(select max(id) from question)"));
    // The fourth offending text is a new sj row whose tg holds a script.
    connection.execute(
        QStringLiteral("insert into sj (tid, lx, tg) values ('1', 'a1', '<script>x</script>')"));
    const BankContentReport report = checkBankContent(connection, folder.path(), PictureCheck::Header);
    // One offending text per edit gives 4, so the count covers every problem even though only the
    // first is spelled out.
    QCOMPARE(report.offendingTexts, 4);
    // The subject's name is looked at first; the problem says where and what, in Chinese.
    QVERIFY2(report.firstProblem.startsWith(QStringLiteral("科目名称")), qPrintable(report.firstProblem));
    QVERIFY2(report.firstProblem.contains(QStringLiteral("纯文字")), qPrintable(report.firstProblem));
}

QTEST_GUILESS_MAIN(TestBankText)
#include "test_bank_text.moc"

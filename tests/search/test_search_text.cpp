// Search's text rules without a bank: folding for comparison, the query's terms, and highlighting in page
// text, each as a table of cases.

#include <QtTest>

#include "banktext/markup_rules.h"
#include "banktext/page_text.h"
#include "search/search_highlight.h"
#include "search/search_query.h"
#include "search/search_text.h"

using namespace quorvex::search;

namespace {

// The mark placed around each match, with the page's own SearchHit class.
QString hit(const QString& text) {
    return QStringLiteral("<span class=\"SearchHit\">") + text + QStringLiteral("</span>");
}

}  // namespace

// Each slot pairs with a _data table, and QtTest runs the slot once per row.
class TestSearchText : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void foldsPlainText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("full-width letter") << QStringLiteral("维生素Ｂ12") << QStringLiteral("维生素b12");
        QTest::newRow("full-width digits") << QStringLiteral("０１２３") << QStringLiteral("0123");
        QTest::newRow("full-width punctuation")
            << QStringLiteral("（甲）：乙，丙；") << QStringLiteral("(甲):乙,丙;");
        QTest::newRow("case") << QStringLiteral("ABC def ＡＢＣ") << QStringLiteral("abc def abc");
        // Greek capitals fold to lowercase like Latin ones.
        QTest::newRow("greek case") << QStringLiteral("ΣΑ σα") << QStringLiteral("σα σα");
        // Any run of spaces, ideographic and half-width mixed, becomes one half-width space.
        QTest::newRow("ideographic spaces collapse")
            << QStringLiteral("高血压　　 病") << QStringLiteral("高血压 病");
        QTest::newRow("tabs and line breaks") << QStringLiteral("a\t\r\n b") << QStringLiteral("a b");
        QTest::newRow("no-break space") << QStringLiteral("a\u00A0b") << QStringLiteral("a b");
        // A control character counts as a space, not as nothing.
        QTest::newRow("control character") << QStringLiteral("a\u0001b") << QStringLiteral("a b");
        // Compatibility characters are replaced by their plain letters, so ㎎ folds to "mg".
        QTest::newRow("compatibility unit") << QStringLiteral("5㎎") << QStringLiteral("5mg");
        QTest::newRow("roman numeral") << QStringLiteral("Ⅱ型") << QStringLiteral("ii型");
        // The micro sign folds to the Greek small mu, so both spellings of microgram meet.
        QTest::newRow("micro sign as mu") << QStringLiteral("µg") << QStringLiteral("μg");
        // Zero-width characters are dropped without a space, so a word they split still matches.
        QTest::newRow("zero-width space dropped")
            << QStringLiteral("高\u200B血压") << QStringLiteral("高血压");
        QTest::newRow("soft hyphen dropped")
            << QStringLiteral("hyper\u00ADtension") << QStringLiteral("hypertension");
        // Chinese punctuation and curly quotes stay as they are; only the forms in the rows above
        // fold.
        QTest::newRow("chinese as it is")
            << QStringLiteral("原发性高血压。“是”") << QStringLiteral("原发性高血压。“是”");
        // A letter written as a surrogate pair folds as one character, to "a".
        QTest::newRow("mathematical letter outside the basic plane")
            << QString::fromUcs4(U"\U0001D400x") << QStringLiteral("ax");
        // An ideograph outside the basic plane passes through unchanged, both halves of its pair
        // kept.
        QTest::newRow("ideograph outside the basic plane")
            << QString::fromUcs4(U"\U00020000病") << QString::fromUcs4(U"\U00020000病");
        // foldText treats its input as plain text: tags and references stay, and only the case
        // folds.
        QTest::newRow("markup is text here")
            << QStringLiteral("<b>A&amp;B</b>") << QStringLiteral("<b>a&amp;b</b>");
    }
    void foldsPlainText() {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(foldText(text), folded);
    }

    void foldsWhatThePageShows_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("folded");
        // Inline tags leave nothing behind, so the pieces join into one word.
        QTest::newRow("inline tags are not text")
            << QStringLiteral("<b>高</b>血<i>压</i>") << QStringLiteral("高血压");
        QTest::newRow("subscript joins") << QStringLiteral("H<sub>2</sub>O") << QStringLiteral("h2o");
        QTest::newRow("line break is a space")
            << QStringLiteral("第一行<br>第二行") << QStringLiteral("第一行 第二行");
        // Table cells are set apart by spaces, at the ends too, and those ends are not trimmed.
        QTest::newRow("cells apart") << QStringLiteral("<table><tr><td>甲</td><td>乙</td></tr></table>")
                                     << QStringLiteral(" 甲 乙 ");
        QTest::newRow("attributes are not text")
            << QStringLiteral("<span style=\"color:red\" title='标题'>红</span>") << QStringLiteral("红");
        // A > inside a quoted attribute value does not end the tag.
        QTest::newRow("> inside a quoted value")
            << QStringLiteral("<span title=\"a>b\">x</span>") << QStringLiteral("x");
        // A picture stands as a space, and its alt text is not read.
        QTest::newRow("picture") << QStringLiteral("见<img src=\"a.png\" alt=\"图\">图")
                                 << QStringLiteral("见 图");
        QTest::newRow("ampersand") << QStringLiteral("A&amp;B") << QStringLiteral("a&b");
        QTest::newRow("no-break spaces") << QStringLiteral("a&nbsp;&nbsp; b") << QStringLiteral("a b");
        QTest::newRow("escaped markup") << QStringLiteral("&lt;b&gt;") << QStringLiteral("<b>");
        QTest::newRow("numeric references") << QStringLiteral("&#66;&#x31;2") << QStringLiteral("b12");
        QTest::newRow("full-width by reference") << QStringLiteral("&#xFF22;12") << QStringLiteral("b12");
        QTest::newRow("greek by name") << QStringLiteral("&alpha;&Beta;") << QStringLiteral("αβ");
        // Legacy names such as copy and amp decode without their semicolon.
        QTest::newRow("legacy name without semicolon")
            << QStringLiteral("&copyx &amp") << QStringLiteral("©x &");
        // An unknown named reference becomes a single U+FFFC, one character, not its letters.
        QTest::newRow("unknown name is one sign") << QStringLiteral("&zzz;x") << QStringLiteral("\uFFFCx");
        // An & with no reference after it stays a plain ampersand.
        QTest::newRow("plain ampersand") << QStringLiteral("AT&T & co") << QStringLiteral("at&t & co");
        // Numbers 128 to 159 are read as windows-1252, so 150 gives an en dash.
        QTest::newRow("number of the windows-1252 range")
            << QStringLiteral("&#150;") << QStringLiteral("\u2013");
        // Zero and numbers past the last code point become U+FFFD.
        QTest::newRow("number zero") << QStringLiteral("&#0;") << QStringLiteral("\uFFFD");
        QTest::newRow("number out of range") << QStringLiteral("&#x110000;x") << QStringLiteral("\uFFFDx");
        // A < followed by a digit or a space opens no tag and stays text.
        QTest::newRow("< before a digit or space")
            << QStringLiteral("1 < 2 <3") << QStringLiteral("1 < 2 <3");
        QTest::newRow("comment") << QStringLiteral("a<!-- b -->c") << QStringLiteral("ac");
        // A script's content is not text; it leaves one space.
        QTest::newRow("script content")
            << QStringLiteral("a<script>var x</script>b") << QStringLiteral("a b");
        // A tag still open at the end is dropped along with the rest of the input.
        QTest::newRow("tag left open at the end")
            << QStringLiteral("a<span title=\"x") << QStringLiteral("a");
    }
    void foldsWhatThePageShows() {
        QFETCH(QString, html);
        QFETCH(QString, folded);
        QCOMPARE(foldPageHtml(html), folded);
        // The mapped fold reads the same text, and each character comes from within the source.
        const MappedFold mapped = foldPageHtmlMapped(html);
        QCOMPARE(mapped.text, folded);
        // One source per folded character, so text and sources can be indexed together.
        QCOMPARE(qsizetype(mapped.sources.size()), mapped.text.size());
        for (const FoldedSource& source : mapped.sources) {
            QVERIFY(source.begin >= 0 && source.begin <= source.end && source.end <= html.size());
        }
    }

    void parsesQueries_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("terms");
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("blank") << QStringLiteral("  　 \t") << QStringList();
        QTest::newRow("words") << QStringLiteral("高血压 糖尿病") << QStringList{"高血压", "糖尿病"};
        QTest::newRow("ideographic space")
            << QStringLiteral("高血压　糖尿病") << QStringList{"高血压", "糖尿病"};
        QTest::newRow("many spaces") << QStringLiteral("  高血压   糖尿病 ")
                                     << QStringList{"高血压", "糖尿病"};
        // Terms are folded the same way as the text they are compared with.
        QTest::newRow("folded") << QStringLiteral("维生素Ｂ１２") << QStringList{"维生素b12"};
        // A quoted phrase is one term with its inner space kept, and it is folded too.
        QTest::newRow("straight quotes")
            << QStringLiteral("\"维生素 B12\" 缺乏") << QStringList{"维生素 b12", "缺乏"};
        QTest::newRow("curly quotes")
            << QStringLiteral("“维生素 B12”缺乏") << QStringList{"维生素 b12", "缺乏"};
        QTest::newRow("corner brackets") << QStringLiteral("「急性 心梗」") << QStringList{"急性 心梗"};
        QTest::newRow("white corner brackets") << QStringLiteral("『急性 心梗』") << QStringList{"急性 心梗"};
        QTest::newRow("full-width quotes") << QStringLiteral("＂全角 引号＂") << QStringList{"全角 引号"};
        // Inside a phrase, spaces collapse to one and its ends are trimmed.
        QTest::newRow("phrase spaces folded, ends trimmed")
            << QStringLiteral("\"  a　　b \"") << QStringList{"a b"};
        // A quote left open runs to the end of the input.
        QTest::newRow("quote left open") << QStringLiteral("甲 \"乙 丙") << QStringList{"甲", "乙 丙"};
        // A curly opening quote closes only with its curly pair, so the straight quote and the
        // rest stay inside the phrase.
        QTest::newRow("curly quote closes only with its pair")
            << QStringLiteral("“乙 丙\" 丁") << QStringList{"乙 丙\" 丁"};
        // Quotes split a word even without spaces around them, giving three terms.
        QTest::newRow("quote inside a word")
            << QStringLiteral("abc\"def gh\"ij") << QStringList{"abc", "def gh", "ij"};
        // Empty phrases, straight or curly, give no term.
        QTest::newRow("empty phrase") << QStringLiteral("\"\" “ ” x") << QStringList{"x"};
        // a, A, ａ and "a" all fold to "a", which is kept once.
        QTest::newRow("repeated terms once") << QStringLiteral("a A ａ \"a\"") << QStringList{"a"};
    }
    void parsesQueries() {
        QFETCH(QString, typed);
        QFETCH(QStringList, terms);
        const SearchQuery query = parseSearchQuery(typed);
        QCOMPARE(query.terms, terms);
        // isEmpty() agrees with the term list, including for blank input.
        QCOMPARE(query.isEmpty(), terms.isEmpty());
    }

    void highlights_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("highlighted");
        QTest::newRow("substring") << QStringLiteral("原发性高血压") << QStringLiteral("高血压")
                                   << QStringLiteral("原发性") + hit(QStringLiteral("高血压"));
        QTest::newRow("every match") << QStringLiteral("ab ab") << QStringLiteral("ab")
                                     << hit(QStringLiteral("ab")) + QStringLiteral(" ") +
                                            hit(QStringLiteral("ab"));
        // The term is folded for matching, but the page keeps its own "B12" inside the mark.
        QTest::newRow("full-width term, original kept")
            << QStringLiteral("维生素B12缺乏") << QStringLiteral("ｂ12")
            << QStringLiteral("维生素") + hit(QStringLiteral("B12")) + QStringLiteral("缺乏");
        QTest::newRow("full-width text") << QStringLiteral("维生素Ｂ１２") << QStringLiteral("b12")
                                         << QStringLiteral("维生素") + hit(QStringLiteral("Ｂ１２"));
        QTest::newRow("no match") << QStringLiteral("<b>高血压</b>") << QStringLiteral("糖尿病")
                                  << QStringLiteral("<b>高血压</b>");
        // The word in the attribute value is left alone; only the element's text is marked.
        QTest::newRow("inside an attribute value")
            << QStringLiteral("<span style=\"color:red\">red</span>") << QStringLiteral("red")
            << QStringLiteral("<span style=\"color:red\">") + hit(QStringLiteral("red")) +
                   QStringLiteral("</span>");
        QTest::newRow("inside a title")
            << QStringLiteral("<span title=\"高血压\">x</span>") << QStringLiteral("高血压")
            << QStringLiteral("<span title=\"高血压\">x</span>");
        // Tag names are not text even when the query names them.
        QTest::newRow("inside a tag name")
            << QStringLiteral("<span>x</span><strong>y</strong>") << QStringLiteral("span strong")
            << QStringLiteral("<span>x</span><strong>y</strong>");
        // "class" is marked where it is text, while the same word as an attribute name is not.
        QTest::newRow("the word class")
            << QStringLiteral("<span class=\"x\">class</span>") << QStringLiteral("class")
            << QStringLiteral("<span class=\"x\">") + hit(QStringLiteral("class")) +
                   QStringLiteral("</span>");
        QTest::newRow("a phrase of markup")
            << QStringLiteral("<span class=\"x\">a</span>") << QStringLiteral("\"span class\"")
            << QStringLiteral("<span class=\"x\">a</span>");
        QTest::newRow("inside &amp;")
            << QStringLiteral("A &amp; B") << QStringLiteral("amp") << QStringLiteral("A &amp; B");
        // A match on a decoded character marks the whole reference in the source.
        QTest::newRow("the ampersand itself")
            << QStringLiteral("A &amp; B") << QStringLiteral("&")
            << QStringLiteral("A ") + hit(QStringLiteral("&amp;")) + QStringLiteral(" B");
        QTest::newRow("less-than by reference")
            << QStringLiteral("1 &lt; 2") << QStringLiteral("<")
            << QStringLiteral("1 ") + hit(QStringLiteral("&lt;")) + QStringLiteral(" 2");
        QTest::newRow("plain less-than")
            << QStringLiteral("1 < 2") << QStringLiteral("<")
            << QStringLiteral("1 ") + hit(QStringLiteral("<")) + QStringLiteral(" 2");
        // pageHtml escapes the input, so the script tags are shown as text and the word is marked
        // twice.
        QTest::newRow("escaped hostile text")
            << quorvex::banktext::pageHtml(QStringLiteral("<script>x</script>")) << QStringLiteral("script")
            << QStringLiteral("&lt;") + hit(QStringLiteral("script")) + QStringLiteral("&gt;x&lt;/") +
                   hit(QStringLiteral("script")) + QStringLiteral("&gt;");
        // A match across a tag is marked piece by piece, so each mark sits within one element.
        QTest::newRow("across a tag, piece by piece")
            << QStringLiteral("高<b>血压</b>") << QStringLiteral("高血压")
            << hit(QStringLiteral("高")) + QStringLiteral("<b>") + hit(QStringLiteral("血压")) +
                   QStringLiteral("</b>");
        // The space between cells serves the phrase, but only the cells' text is marked and the
        // table tags stay untouched.
        QTest::newRow("phrase over cells leaves the frame alone")
            << QStringLiteral("<table><tr><td>左</td> <td>右</td></tr></table>")
            << QStringLiteral("\"左 右\"")
            << QStringLiteral("<table><tr><td>") + hit(QStringLiteral("左")) + QStringLiteral("</td> <td>") +
                   hit(QStringLiteral("右")) + QStringLiteral("</td></tr></table>");
        // The no-break space is inside one piece of text, so one mark covers the whole phrase,
        // reference included.
        QTest::newRow("phrase over a no-break space")
            << QStringLiteral("维生素&nbsp;B12") << QStringLiteral("\"维生素 b12\"")
            << hit(QStringLiteral("维生素&nbsp;B12"));
        // The spaces the phrase spans are left outside both marks.
        QTest::newRow("spaces at a match's ends stay out")
            << QStringLiteral("甲 <b> 乙</b>") << QStringLiteral("\"甲 乙\"")
            << hit(QStringLiteral("甲")) + QStringLiteral(" <b> ") + hit(QStringLiteral("乙")) +
                   QStringLiteral("</b>");
        QTest::newRow("a space opening a piece stays out")
            << QStringLiteral("甲<b> 乙</b>") << QStringLiteral("\"甲 乙\"")
            << hit(QStringLiteral("甲")) + QStringLiteral("<b> ") + hit(QStringLiteral("乙")) +
                   QStringLiteral("</b>");
        // Ⅱ folds to "ii"; matching part of it marks the whole source character.
        QTest::newRow("part of a compatibility character takes it whole")
            << QStringLiteral("Ⅱ型") << QStringLiteral("i")
            << hit(QStringLiteral("Ⅱ")) + QStringLiteral("型");
        // ㎉ folds to "kcal", holding both k and l, and the two matches share a single mark.
        QTest::newRow("two matches inside one character, one span")
            << QStringLiteral("5㎉") << QStringLiteral("k l")
            << QStringLiteral("5") + hit(QStringLiteral("㎉"));
        // Overlapping matches merge into a single mark.
        QTest::newRow("overlapping terms together")
            << QStringLiteral("高血压病") << QStringLiteral("高血 血压")
            << hit(QStringLiteral("高血压")) + QStringLiteral("病");
        // Matches that touch merge as well.
        QTest::newRow("touching terms together")
            << QStringLiteral("高血压病") << QStringLiteral("高血 压病") << hit(QStringLiteral("高血压病"));
        // The unknown reference folds to one character, so the letters of its name are never
        // matched inside it.
        QTest::newRow("unknown reference never split")
            << QStringLiteral("&zzz;zzz") << QStringLiteral("zzz")
            << QStringLiteral("&zzz;") + hit(QStringLiteral("zzz"));
        // The reference ends after "copy", so the x right after it is text and is marked.
        QTest::newRow("legacy reference without semicolon")
            << QStringLiteral("&copyx") << QStringLiteral("x")
            << QStringLiteral("&copy") + hit(QStringLiteral("x"));
        QTest::newRow("picture's alt")
            << QStringLiteral("<img src=\"a.png\" alt=\"高血压\">高血压") << QStringLiteral("高血压")
            << QStringLiteral("<img src=\"a.png\" alt=\"高血压\">") + hit(QStringLiteral("高血压"));
        QTest::newRow("text that says SearchHit")
            << QStringLiteral("SearchHit 文字") << QStringLiteral("searchhit")
            << hit(QStringLiteral("SearchHit")) + QStringLiteral(" 文字");
        // 高血压 is already marked; only 病 gets a new mark, and no mark is put inside the existing
        // one.
        QTest::newRow("an earlier highlight is not nested into")
            << hit(QStringLiteral("高血压")) + QStringLiteral("病") << QStringLiteral("血压病")
            << hit(QStringLiteral("高血压")) + hit(QStringLiteral("病"));
        // Text inside a drop-down's option is left unmarked, while the same word after it is
        // marked.
        QTest::newRow("inside a drop-down")
            << QStringLiteral("<select><option>高血压</option></select>高血压") << QStringLiteral("高血压")
            << QStringLiteral("<select><option>高血压</option></select>") + hit(QStringLiteral("高血压"));
        QTest::newRow("term over the whole text across an entity")
            << QStringLiteral("A&amp;B") << QStringLiteral("a&b") << hit(QStringLiteral("A&amp;B"));
    }
    void highlights() {
        QFETCH(QString, html);
        QFETCH(QString, typed);
        QFETCH(QString, highlighted);
        // The terms come from the query parser, so each row's "typed" column is read as the search
        // box would read it.
        const QStringList terms = parseSearchQuery(typed).terms;
        const QString out = highlightSearchTerms(html, terms);
        QCOMPARE(out, highlighted);
        // The page shows the same text; allowed markup stays allowed around the marks (whose class is the
        // page's own, refused in bank text); a second pass changes nothing.
        QCOMPARE(foldPageHtml(out), foldPageHtml(html));
        // The markup check runs only for input that passes the scan itself.
        if (quorvex::banktext::scanMarkup(html).problem.isEmpty()) {
            QString unmarked = out;
            // The SearchHit class is refused in bank text, so the marks are reduced to bare spans
            // before the scan.
            unmarked.replace(QStringLiteral("<span class=\"SearchHit\">"), QStringLiteral("<span>"));
            QCOMPARE(quorvex::banktext::scanMarkup(unmarked).problem.english, QString());
        }
        // Highlighting its own output again changes nothing.
        QCOMPARE(highlightSearchTerms(out, terms), out);
    }
};

QTEST_GUILESS_MAIN(TestSearchText)
#include "test_search_text.moc"

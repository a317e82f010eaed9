/*
 * Builds night mode's two style sheets from fixed templates: one is laid over every web page, the
 * other over the main window's widgets. Each template names colours as {name}. withColours
 * replaces each placeholder with the hex name of the colour that namedColours maps it to. The same
 * NightColours that give the palette and the contrast pairs therefore also colour the pages. For
 * the same colours, each call yields the same text.
 */
#include "nightmode/night_page_style.h"

#include <QHash>
#include <QRegularExpression>

namespace quorvex::nightmode {

namespace {

// Replaces each {name} of `text` by the colour of that name.
QString withColours(QString text, const QHash<QString, QColor>& named) {
    // Static, so the pattern is compiled once. Only letters may stand between the braces. A CSS
    // rule block such as "{ color: x; }" has blanks and other characters inside, so it never
    // matches.
    static const QRegularExpression placeholder(QStringLiteral("\\{([a-zA-Z]+)\\}"));
    QString out;
    qsizetype from = 0;
    // Copies the text before each match, then the replacement, and after the loop the tail after
    // the last match. For example, "a {ink} b" becomes "a " + "#e4e8eb" + " b".
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(text).mid(from, match.capturedStart() - from);
        // A name missing from the table becomes magenta instead of empty text, so the rule still
        // parses. name() gives "#rrggbb" and drops alpha.
        out += named.value(match.captured(1), QColor(Qt::magenta)).name();
        from = match.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

// Built anew on each call from the given colours. The keys are the placeholder names, matched with
// case. disabledText and roomSurface have no key here, so a template naming them gets magenta.
QHash<QString, QColor> namedColours(const NightColours& c) {
    return {
        {QStringLiteral("paper"), c.paper},
        {QStringLiteral("sheet"), c.sheet},
        {QStringLiteral("ink"), c.ink},
        {QStringLiteral("inkSoft"), c.inkSoft},
        {QStringLiteral("stem"), c.stem},
        {QStringLiteral("accent"), c.accent},
        {QStringLiteral("accentSoft"), c.accentSoft},
        {QStringLiteral("accentLine"), c.accentLine},
        {QStringLiteral("answer"), c.answer},
        {QStringLiteral("answerLine"), c.answerLine},
        {QStringLiteral("answerInk"), c.answerInk},
        {QStringLiteral("wrongMark"), c.wrongMark},
        {QStringLiteral("rightMark"), c.rightMark},
        {QStringLiteral("control"), c.control},
        {QStringLiteral("searchHit"), c.searchHit},
        {QStringLiteral("evenRow"), c.evenRow},
        {QStringLiteral("totalRow"), c.totalRow},
        {QStringLiteral("pictureBacking"), c.pictureBacking},
        {QStringLiteral("window"), c.window},
        {QStringLiteral("windowText"), c.windowText},
        {QStringLiteral("base"), c.base},
        {QStringLiteral("button"), c.button},
        {QStringLiteral("highlight"), c.highlight},
        {QStringLiteral("highlightedText"), c.highlightedText},
        {QStringLiteral("frame"), c.frame},
        {QStringLiteral("frameText"), c.frameText},
        {QStringLiteral("statusText"), c.statusText},
    };
}

// The question page (ty.html) and the help (help.css) name their colours as custom properties; the rest
// is coloured by hand in them, or on the element by the program (a wrong stem's color: red).
constexpr char kPageStyle[] = R"css(
:root {
    color-scheme: dark;
    --paper: {paper}; --sheet: {sheet}; --ink: {ink}; --ink-soft: {inkSoft}; --rule: {accentLine};
    --accent: {accent}; --accent-deep: {accent}; --accent-soft: {accentSoft}; --accent-line: {accentLine};
    --answer: {answer}; --answer-line: {answerLine}; --answer-ink: {answerInk};
    --note: {answer}; --note-line: {answerLine}; --warn: {control}; --warn-line: {wrongMark};
}
html { background: {paper} !important; }
body { background: {sheet} !important; color: {ink} !important; box-shadow: none !important; }
span[id^="fan"] { color: {stem}; }
::selection { background: {highlight}; color: {highlightedText}; }
select, input[type="button"], input[type="submit"], button, kbd, code, nav.contents, th {
    background: {control} !important; color: {ink} !important; border-color: {accentLine} !important;
}
input[name="tolvanexsda"], input[name="tolvanescbt"], input[name="tolvanectfk"] { color: {inkSoft} !important; }
input[name="tolvanexsda"]:hover, input[name="tolvanescbt"]:hover, input[name="tolvanectfk"]:hover {
    background: {accentSoft} !important; color: {accent} !important;
}
input[name="tolvanescbt"][value="取消收藏"] { color: {accent} !important; border-color: {accent} !important; }
input.qvConfirm { background: {accentSoft} !important; color: {accent} !important; border-color: {accent} !important; }
input.qvConfirm:disabled { color: {inkSoft} !important; border-color: {accentLine} !important; }
.qvVerdict.qvRight, span.qvKey { color: {rightMark} !important; }
.qvVerdict.qvWrong { color: {wrongMark} !important; }
[style*="color: red"], [style*="color:red"], [style*="color: rgb(255, 0, 0)"], font[color="red"],
font[color="#FF0000"], font[color="#ff0000"] { color: {wrongMark} !important; }
[style*="color: blue"], [style*="color:blue"], [style*="color: rgb(0, 0, 255)"], font[color="blue"],
font[color="#0000FF"], font[color="#0000ff"] { color: {accent} !important; }
span.SearchHit { background: {searchHit} !important; color: {ink} !important; }
table, .table1, td { background: {sheet} !important; color: {ink}; border-color: {accentLine} !important; }
.table1 tr:nth-child(even) td { background: {evenRow} !important; }
.table1 tr:last-child td { background: {totalRow} !important; }
.table3, .table4 { background: {accentSoft} !important; color: {accent} !important; }
header.masthead { background: {frame} !important; color: {frameText} !important; }
.note, .warn { color: {ink}; }
img {
    background: {pictureBacking};
    padding: 2px;
    border-radius: 3px;
    filter: brightness(0.93);
}
)css";

// Each #name selector reaches only the widget with that object name, so a renamed widget keeps its
// day colours at night. These rules use the window roles (base, button, highlight), so the chrome
// matches the palette NightMode sets.
constexpr char kChromeStyle[] = R"css(
#windowFrame { background: {frame}; }
#titleLabel { color: {frameText}; }
#viewTitlePanel { background: {frame}; }
#viewTitleLabel { color: {frameText}; }
#chapterTree { background: {base}; color: {windowText}; }
#chapterTree::item:hover { background: {button}; }
#chapterTree::item:selected { background: {highlight}; color: {highlightedText}; }
#chapterTree QScrollBar::handle:vertical { background: {button}; }
#chapterTree QScrollBar::handle:vertical:hover { background: {accentLine}; }
#paneSplitter::handle { background: {button}; }
#statusBar { background: {base}; color: {statusText}; }
#questionCountPanel, #contactPanel { border-right: 1px solid {button}; }
)css";

}  // namespace

// fromUtf8 is needed because the template holds Chinese text in an attribute selector's value;
// another decoding would make that selector match nothing.
QString nightPageStyleSheet(const NightColours& colours) {
    return withColours(QString::fromUtf8(kPageStyle), namedColours(colours));
}

// The same substitution over the chrome template; the result depends only on the colours passed
// in.
QString nightChromeStyleSheet(const NightColours& colours) {
    return withColours(QString::fromUtf8(kChromeStyle), namedColours(colours));
}

}  // namespace quorvex::nightmode

/*
 * Checks one bank text's HTML-like markup against fixed allow-lists and reports the first breach
 * as an English and a Chinese message, plus the picture sources that `img` tags name.
 * MarkupScanner reads the text once, left to right, alternating between text runs and tags. A
 * stack of open element names lets it check each element's placement, the text allowed inside
 * table frames, and closing order. Attribute values go to styleProblem, sourceProblem or the class
 * check. The lookup tables are built once on first use and are also queried directly by
 * isAllowedElement and isAllowedAttribute.
 */
#include "banktext/markup_rules.h"

#include <QHash>
#include <QSet>
#include <QVector>

namespace quorvex::banktext {

namespace {

// The element and where it may stand. Elements of the table's frame hold only the elements named for
// them (and white space); the others hold any allowed element and text.
struct ElementRule {
    bool isVoid = false;       // never closed (br, hr, img, col)
    QStringList parents;       // the only elements it may stand in; empty: anywhere but a table's frame
    QStringList onlyChildren;  // the only elements it may hold; empty: anything
};

// Built once on first call as a function-local static. Keys are lower case; tag() lowers names
// before looking them up.
const QHash<QString, ElementRule>& elementRules() {
    static const QHash<QString, ElementRule> rules = [] {
        QHash<QString, ElementRule> r;
        // Text-level elements take the default rule: closed normally, allowed anywhere outside a
        // table's frame, and able to hold anything.
        for (const char* name :
             {"b", "i", "u", "s", "em", "strong", "sub", "sup", "p", "span", "div", "font", "center"}) {
            r.insert(QLatin1String(name), ElementRule{});
        }
        // Void elements are checked for placement but never pushed on the open stack, and their
        // closing tags are ignored.
        r.insert(QStringLiteral("br"), ElementRule{true, {}, {}});
        r.insert(QStringLiteral("hr"), ElementRule{true, {}, {}});
        r.insert(QStringLiteral("img"), ElementRule{true, {}, {}});
        const QStringList tableSections = {QStringLiteral("thead"), QStringLiteral("tbody"),
                                           QStringLiteral("tfoot")};
        // Because table lists only-children, only whitespace may stand directly inside it. An
        // unrestricted element such as b cannot open directly in it either.
        r.insert(QStringLiteral("table"),
                 ElementRule{false,
                             {},
                             {QStringLiteral("caption"), QStringLiteral("colgroup"), QStringLiteral("col"),
                              QStringLiteral("thead"), QStringLiteral("tbody"), QStringLiteral("tfoot"),
                              QStringLiteral("tr")}});
        // A caption must sit in a table but holds anything, so text and inline elements are fine
        // inside it.
        r.insert(QStringLiteral("caption"), ElementRule{false, {QStringLiteral("table")}, {}});
        r.insert(QStringLiteral("colgroup"),
                 ElementRule{false, {QStringLiteral("table")}, {QStringLiteral("col")}});
        r.insert(QStringLiteral("col"),
                 ElementRule{true, {QStringLiteral("table"), QStringLiteral("colgroup")}, {}});
        for (const QString& section : tableSections) {
            r.insert(section, ElementRule{false, {QStringLiteral("table")}, {QStringLiteral("tr")}});
        }
        // Rows may sit directly in table as well as in a section, so `<table><tr>` without tbody
        // passes.
        r.insert(QStringLiteral("tr"), ElementRule{false,
                                                   QStringList{QStringLiteral("table")} + tableSections,
                                                   {QStringLiteral("td"), QStringLiteral("th")}});
        // Cells have no only-children, so they reopen free content;
        // `<td><b>x</b><table>…</table></td>` passes, since a nested table needs only a parent
        // without only-children.
        r.insert(QStringLiteral("td"), ElementRule{false, {QStringLiteral("tr")}, {}});
        r.insert(QStringLiteral("th"), ElementRule{false, {QStringLiteral("tr")}, {}});
        return r;
    }();
    return rules;
}

// Presentation only: none of them names an address or runs anything. src is allowed on img alone.
const QSet<QString>& allowedAttributes() {
    // src is deliberately absent; checkAttribute accepts it on img alone, and any attribute
    // starting with "on" is refused before this set is consulted.
    static const QSet<QString> attributes = {
        QStringLiteral("class"),   QStringLiteral("style"),       QStringLiteral("align"),
        QStringLiteral("valign"),  QStringLiteral("width"),       QStringLiteral("height"),
        QStringLiteral("border"),  QStringLiteral("cellpadding"), QStringLiteral("cellspacing"),
        QStringLiteral("colspan"), QStringLiteral("rowspan"),     QStringLiteral("bgcolor"),
        QStringLiteral("color"),   QStringLiteral("face"),        QStringLiteral("size"),
        QStringLiteral("title"),   QStringLiteral("alt"),         QStringLiteral("dir"),
        QStringLiteral("nowrap"),
    };
    return attributes;
}

// Style properties that shape text and boxes where they stand. Left out on purpose: whatever places a
// box elsewhere or over others (position, top, left, z-index, transform, float ...), hides or shows
// (display, visibility, opacity, content), or runs over time (animation, transition).
const QSet<QString>& allowedStyleProperties() {
    static const QSet<QString> properties = [] {
        QSet<QString> set;
        for (const char* name : {"color",
                                 "background-color",
                                 "background",
                                 "font",
                                 "font-family",
                                 "font-size",
                                 "font-weight",
                                 "font-style",
                                 "font-variant",
                                 "text-decoration",
                                 "text-decoration-line",
                                 "text-decoration-color",
                                 "text-decoration-style",
                                 "text-align",
                                 "text-indent",
                                 "text-transform",
                                 "vertical-align",
                                 "line-height",
                                 "letter-spacing",
                                 "word-spacing",
                                 "white-space",
                                 "word-break",
                                 "width",
                                 "height",
                                 "min-width",
                                 "max-width",
                                 "min-height",
                                 "max-height",
                                 "border",
                                 "border-collapse",
                                 "border-spacing",
                                 "border-color",
                                 "border-style",
                                 "border-width",
                                 "border-top",
                                 "border-right",
                                 "border-bottom",
                                 "border-left",
                                 "border-top-color",
                                 "border-right-color",
                                 "border-bottom-color",
                                 "border-left-color",
                                 "border-top-style",
                                 "border-right-style",
                                 "border-bottom-style",
                                 "border-left-style",
                                 "border-top-width",
                                 "border-right-width",
                                 "border-bottom-width",
                                 "border-left-width",
                                 "padding",
                                 "padding-top",
                                 "padding-right",
                                 "padding-bottom",
                                 "padding-left",
                                 "margin",
                                 "margin-top",
                                 "margin-right",
                                 "margin-bottom",
                                 "margin-left",
                                 "table-layout",
                                 "caption-side",
                                 "empty-cells"}) {
            set.insert(QLatin1String(name));
        }
        return set;
    }();
    return properties;
}

// Classes the program's own page styles (lower case): a bank text wearing one would pass for the page's
// own parts (the answer block, a verdict, a search match). Every class of the page's own features starts
// with "qv".
bool isPageClass(const QString& word) {
    // Callers pass lower-cased words, so the "qv" prefix catches any class the page's features
    // use, e.g. "qvverdict".
    return word == QLatin1String("answer") || word == QLatin1String("searchhit") ||
           word.startsWith(QLatin1String("qv"));
}

// ASCII only: "<é" or "<中" does not start a tag and stays plain text.
bool isAsciiLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

// Whitespace as the page's HTML tokenizer sees it between attributes.
bool isSpace(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r' || u == u'\f';
}

// Folds only A–Z; every other character is left as it is, so a name matches only through its ASCII
// spelling.
QString asciiLower(const QString& text) {
    QString lower = text;
    for (QChar& c : lower) {
        if (c.unicode() >= u'A' && c.unicode() <= u'Z') {
            c = QChar(c.unicode() + (u'a' - u'A'));
        }
    }
    return lower;
}

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Three passes, stopping at the first problem: banned substrings anywhere in the case-folded
// value, then each declaration's property against the allow-list, then each value's characters.
// Example: "color: red; margin:-2px" passes the first two passes, then fails on "-2".
MarkupProblem styleProblem(const QString& value) {
    const QString lower = asciiLower(value);
    // Escapes and references could spell any of the words below; comments could split them.
    for (const char* word :
         {"\\", "&", "/*", "@", "url(", "expression", "javascript:", "vbscript:", "behavior", "binding",
          "image-set", "image(", "var(", "attr(", "env(", "calc("}) {
        if (lower.contains(QLatin1String(word))) {
            return {QStringLiteral("the style %1 is not allowed: it holds \"%2\" (styles may not load or run "
                                   "anything)")
                        .arg(quoted(value), QLatin1String(word)),
                    QStringLiteral("样式 %1 含有“%2”，题库文字的样式不能加载或运行任何东西")
                        .arg(quoted(value), QLatin1String(word))};
        }
    }
    // Empty declarations, such as the one after a trailing ";", are skipped.
    for (const QString& declaration : lower.split(u';')) {
        if (declaration.trimmed().isEmpty()) {
            continue;
        }
        // With no colon, left(-1) yields the whole declaration, so a colon-less declaration is
        // refused with its full text as the property name.
        const qsizetype colon = declaration.indexOf(u':');
        const QString property = declaration.left(colon).trimmed();
        if (colon < 0 || !allowedStyleProperties().contains(property)) {
            return {
                QStringLiteral("the style property %1 is not allowed in bank texts (styles may shape text "
                               "and boxes where they stand, not place, hide or cover anything)")
                    .arg(quoted(property)),
                QStringLiteral(
                    "样式属性 %1 不允许出现在题库文字中（只能设置文字和框的样子，不能移动、隐藏或遮盖内容）")
                    .arg(quoted(property))};
        }
        const QString propertyValue = declaration.mid(colon + 1);
        for (qsizetype i = 0; i < propertyValue.size(); ++i) {
            const QChar c = propertyValue.at(i);
            // The trimmed text before "(" must end in a colour function name; "1px solid
            // rgb(0,0,0)" passes because "1px solid rgb" ends with "rgb".
            if (c == u'(') {
                const QString before = propertyValue.left(i).trimmed();
                if (!before.endsWith(QLatin1String("rgb")) && !before.endsWith(QLatin1String("rgba")) &&
                    !before.endsWith(QLatin1String("hsl")) && !before.endsWith(QLatin1String("hsla"))) {
                    return {QStringLiteral("the style %1 is not allowed: only colours may be written as "
                                           "functions (rgb, rgba, hsl, hsla)")
                                .arg(quoted(value)),
                            QStringLiteral("样式 %1 不允许：只有颜色可以写成函数（rgb、rgba、hsl、hsla）")
                                .arg(quoted(value))};
                }
            }
            // A minus before a digit or "." is a negative number ("-2px", "-.5em"). A minus before
            // a letter, as in "line-through", passes.
            if (c == u'-' && i + 1 < propertyValue.size() &&
                (propertyValue.at(i + 1).isDigit() || propertyValue.at(i + 1) == u'.')) {
                return {QStringLiteral("the style %1 is not allowed: negative sizes move text over other "
                                       "text")
                            .arg(quoted(value)),
                        QStringLiteral("样式 %1 不允许：负的尺寸会把文字移到别的文字上").arg(quoted(value))};
            }
        }
    }
    return {};
}

// Works on the trimmed, ASCII-lowered value. Script schemes and data: get their own messages
// before the general colon rule would also catch them.
MarkupProblem sourceProblem(const QString& value) {
    const QString lower = asciiLower(value.trimmed());
    if (lower.startsWith(QLatin1String("javascript:")) || lower.startsWith(QLatin1String("vbscript:"))) {
        return {QStringLiteral("the script address %1 is not allowed in img src").arg(value),
                QStringLiteral("图片地址 %1 是脚本地址，不允许").arg(value)};
    }
    if (lower.startsWith(QLatin1String("data:"))) {
        return {QStringLiteral("a data address is not allowed in img src; name a picture file of the bank"),
                QStringLiteral("图片地址不能是 data: 地址，只能是题库中的图片文件")};
    }
    // Any remaining colon (a scheme or drive letter), a leading "/", a backslash, an "&" that a
    // character reference could use to spell one of these, or an empty value is refused.
    // "pics/a.png" passes.
    if (value.trimmed().isEmpty() || lower.contains(u':') || lower.startsWith(u'/') ||
        lower.contains(u'\\') || lower.contains(u'&')) {
        return {QStringLiteral("img src %1 must name a picture file of the bank, relative to the source")
                    .arg(quoted(value)),
                QStringLiteral("图片地址 %1 必须是题库中的图片文件（相对路径）").arg(quoted(value))};
    }
    return {};
}

// Holds a reference to the text, so the text must outlive the scanner; scanMarkup builds and uses
// it in one expression.
class MarkupScanner {
  public:
    explicit MarkupScanner(const QString& text) : text_(text) {}

    // Traced on "a<b>x</b>": nextTag(0)=1 and the run "a" is checked with nothing open. tag(2)
    // opens b and returns 4. nextTag(4)=5 and "x" is checked. tag(7,true) closes b and returns 9.
    // No tag follows, the stack is empty, and the scan is clean.
    MarkupScan scan() {
        qsizetype i = 0;
        while (scan_.problem.isEmpty()) {
            const qsizetype tagStart = nextTag(i);
            checkText(i, tagStart < 0 ? text_.size() : tagStart);
            if (tagStart < 0 || !scan_.problem.isEmpty()) {
                break;
            }
            // tagStart+1 is always inside the text, since nextTag returns a position only when a
            // character follows it.
            const QChar next = text_.at(tagStart + 1);
            if (isAsciiLetter(next)) {
                i = tag(tagStart + 1, false);
            } else if (next == u'/' && tagStart + 2 < text_.size() && isAsciiLetter(text_.at(tagStart + 2))) {
                i = tag(tagStart + 2, true);
            } else {
                // The page reads these as comments or declarations, which may hide anything.
                refuse(
                    QStringLiteral("comments and declarations (\"<!\", \"<?\", \"</\" without a tag name) "
                                   "are not allowed; write &lt; for a plain \"<\""),
                    QStringLiteral("不允许注释和声明（“<!”“<?”或没有标签名的“</”）；单独的“<”请写成 &lt;"));
            }
        }
        // Only the innermost unclosed element is named; closing it may reveal further unclosed
        // ones on the next check.
        if (scan_.problem.isEmpty() && !open_.isEmpty()) {
            refuse(QStringLiteral("the tag <%1> is left open at the end of the text; close it with </%1>")
                       .arg(open_.last()),
                   QStringLiteral("标签 <%1> 在文字结尾没有关闭，请用 </%1> 关闭").arg(open_.last()));
        }
        return scan_;
    }

  private:
    // Where the next "<" that the page reads as markup starts, from i; -1 when none. A "<" before a
    // digit, a space or the end is plain text.
    qsizetype nextTag(qsizetype i) const {
        for (;;) {
            i = text_.indexOf(u'<', i);
            if (i < 0 || i + 1 >= text_.size()) {
                return -1;
            }
            const QChar next = text_.at(i + 1);
            if (isAsciiLetter(next) || next == u'/' || next == u'!' || next == u'?') {
                return i;
            }
            ++i;
        }
    }

    // Text between tags. Inside a table's frame the page moves text out in front of the table.
    void checkText(qsizetype from, qsizetype to) {
        // Only the frame elements (table, colgroup, sections, tr) have only-children, so text
        // elsewhere is never checked. "<table>x<tr>" is refused, while "<table>\n  <tr>" passes.
        if (open_.isEmpty() || elementRules().value(open_.last()).onlyChildren.isEmpty()) {
            return;
        }
        for (qsizetype k = from; k < to; ++k) {
            if (!isSpace(text_.at(k))) {
                refuse(
                    QStringLiteral("text directly inside <%1> is not allowed; put it into a cell (td or th)")
                        .arg(open_.last()),
                    QStringLiteral("文字不能直接写在 <%1> 里，请放进单元格（td 或 th）").arg(open_.last()));
                return;
            }
        }
    }

    // Reads one tag from its name at i; returns where the text goes on.
    qsizetype tag(qsizetype i, bool closing) {
        // The name ends at whitespace, "/", ">" or the end of the text; an unknown name stops the
        // scan there.
        const qsizetype nameStart = i;
        while (i < text_.size() && !isSpace(text_.at(i)) && text_.at(i) != u'/' && text_.at(i) != u'>') {
            ++i;
        }
        const QString name = asciiLower(text_.mid(nameStart, i - nameStart));
        const auto rule = elementRules().constFind(name);
        if (rule == elementRules().constEnd()) {
            refuse(QStringLiteral("the element <%1> is not allowed in bank texts (allowed: b, i, u, s, em, "
                                  "strong, sub, sup, br, p, span, div, font, center, hr, tables, img); write "
                                  "&lt; for a plain \"<\"")
                       .arg(name),
                   QStringLiteral("题库文字中不允许元素 <%1>（允许：b、i、u、s、em、strong、sub、sup、br、p、"
                                  "span、div、font、center、hr、表格、img）；单独的“<”请写成 &lt;")
                       .arg(name));
            return i;
        }
        for (;;) {
            // Slashes are skipped like spaces, so "<br/>" and "<br />" read as br with no
            // attributes. "<b/>" still opens b and needs a "</b>".
            while (i < text_.size() && (isSpace(text_.at(i)) || text_.at(i) == u'/')) {
                ++i;
            }
            // The text ended inside the tag.
            if (i >= text_.size()) {
                refuse(QStringLiteral("the tag <%1> is not closed with \">\"").arg(name),
                       QStringLiteral("标签 <%1> 没有用“>”结束").arg(name));
                return i;
            }
            if (text_.at(i) == u'>') {
                closing ? closeElement(name, *rule) : openElement(name, *rule);
                return i + 1;
            }
            // "</b >" and "</b/>" pass because spaces and slashes were skipped; "</b x>" is
            // refused.
            if (closing) {
                refuse(QStringLiteral("the closing tag </%1> holds more than its name").arg(name),
                       QStringLiteral("结束标签 </%1> 里除了名字还有别的内容").arg(name));
                return i;
            }
            i = attribute(i, name);
            if (!scan_.problem.isEmpty()) {
                return i;
            }
        }
    }

    // At top level the parent is empty, and value("") gives a default rule with no only-children.
    // So "<tr>" at top level is refused as outside a table, "<b>" directly in tr is refused
    // because tr allows only td and th, and "<td>" in tr is placed.
    void openElement(const QString& name, const ElementRule& rule) {
        const QString parent = open_.isEmpty() ? QString() : open_.last();
        const QStringList parentOnly = elementRules().value(parent).onlyChildren;
        // An element that names its parents stands only in them; any other anywhere but a table's frame.
        const bool placed = rule.parents.isEmpty() ? parentOnly.isEmpty() : rule.parents.contains(parent);
        if (!placed) {
            const QString where = parent.isEmpty() ? QStringLiteral("outside a table")
                                                   : QStringLiteral("inside <%1>").arg(parent);
            refuse(QStringLiteral("<%1> may not stand %2 (a table holds rows, a row holds cells)")
                       .arg(name, where),
                   QStringLiteral("<%1> 的位置不对：%2（表格里是行，行里是单元格）")
                       .arg(name, parent.isEmpty() ? QStringLiteral("不在表格里")
                                                   : QStringLiteral("在 <%1> 里").arg(parent)));
            return;
        }
        if (!rule.isVoid) {
            open_.append(name);
        }
    }

    // Only the innermost open element may be closed: "<b><i></b>" is refused, naming i as the
    // expected one.
    void closeElement(const QString& name, const ElementRule& rule) {
        if (rule.isVoid) {
            return;  // </br> and the like: the page makes nothing of them that is not allowed
        }
        if (open_.isEmpty() || open_.last() != name) {
            const QString expected = open_.isEmpty() ? QString() : open_.last();
            refuse(expected.isEmpty()
                       ? QStringLiteral("the closing tag </%1> has no open <%1> before it").arg(name)
                       : QStringLiteral("the closing tag </%1> comes before </%2>; close tags in the order "
                                        "they were opened")
                             .arg(name, expected),
                   expected.isEmpty()
                       ? QStringLiteral("结束标签 </%1> 前面没有对应的 <%1>").arg(name)
                       : QStringLiteral("结束标签 </%1> 出现在 </%2> 之前；标签要按打开的顺序关闭")
                             .arg(name, expected));
            return;
        }
        open_.removeLast();
    }

    // Reads one attribute from its name at i (the page's rules: a name runs to a space, "/", ">" or "=",
    // a value is quoted or runs to a space or ">").
    qsizetype attribute(qsizetype i, const QString& element) {
        // An attribute with no "=" keeps an empty value, which checkAttribute still judges: bare
        // "nowrap" passes, while a bare "src" on img is refused as empty.
        const qsizetype nameStart = i;
        // Example: "<b =x>" reads the name "=x", which the allow-list then refuses.
        ++i;  // the first character belongs to the name, even "="
        while (i < text_.size() && !isSpace(text_.at(i)) && text_.at(i) != u'/' && text_.at(i) != u'>' &&
               text_.at(i) != u'=') {
            ++i;
        }
        const QString name = asciiLower(text_.mid(nameStart, i - nameStart));
        qsizetype after = i;
        while (after < text_.size() && isSpace(text_.at(after))) {
            ++after;
        }
        QString value;
        if (after < text_.size() && text_.at(after) == u'=') {
            i = after + 1;
            while (i < text_.size() && isSpace(text_.at(i))) {
                ++i;
            }
            // A quoted value runs to the next matching quote, even across ">". With no matching
            // quote the scan gives up at the text's end.
            if (i < text_.size() && (text_.at(i) == u'"' || text_.at(i) == u'\'')) {
                const qsizetype end = text_.indexOf(text_.at(i), i + 1);
                if (end < 0) {
                    refuse(QStringLiteral("the value of %1 on <%2> is not closed with its quote")
                               .arg(name, element),
                           QStringLiteral("<%2> 的属性 %1 的值没有用引号结束").arg(name, element));
                    return text_.size();
                }
                value = text_.mid(i + 1, end - i - 1);
                i = end + 1;
            } else {
                const qsizetype valueStart = i;
                while (i < text_.size() && !isSpace(text_.at(i)) && text_.at(i) != u'>') {
                    ++i;
                }
                value = text_.mid(valueStart, i - valueStart);
            }
        }
        checkAttribute(name, value, element);
        return i;
    }

    void checkAttribute(const QString& name, const QString& value, const QString& element) {
        // Checked first, so any handler gets this message rather than the generic one.
        if (name.startsWith(QLatin1String("on"))) {
            refuse(QStringLiteral("the event-handler attribute %1 on <%2> is not allowed (a bank holds no "
                                  "page scripts)")
                       .arg(name, element),
                   QStringLiteral("<%2> 上的事件属性 %1 不允许（题库不能带脚本）").arg(name, element));
            return;
        }
        // src on any other element falls through to the allow-list and is refused. Accepted
        // sources are kept trimmed for the content walk's picture check.
        if (name == QLatin1String("src") && element == QLatin1String("img")) {
            const MarkupProblem problem = sourceProblem(value);
            if (problem.isEmpty()) {
                scan_.pictures.append(value.trimmed());
            } else {
                scan_.problem = problem;
            }
            return;
        }
        if (!allowedAttributes().contains(name)) {
            refuse(
                QStringLiteral("the attribute %1 on <%2> is not allowed in bank texts (allowed: %3)")
                    .arg(name, element,
                         QStringLiteral("class, style, align, valign, width, height, border, cellpadding, "
                                        "cellspacing, colspan, rowspan, bgcolor, color, face, size, title, "
                                        "alt, dir, nowrap; src on img")),
                QStringLiteral("题库文字中 <%2> 上不允许属性 %1").arg(name, element));
            return;
        }
        if (name == QLatin1String("style")) {
            const MarkupProblem problem = styleProblem(value);
            if (!problem.isEmpty()) {
                scan_.problem = problem;
            }
        } else if (name == QLatin1String("class")) {
            // The value is lower-cased first, so "Answer" or "QVHit" are caught too.
            for (const QString& word : asciiLower(value).split(u' ', Qt::SkipEmptyParts)) {
                if (isPageClass(word.trimmed())) {
                    refuse(QStringLiteral("the class %1 is the page's own (the answer block and page parts); "
                                          "a bank text may not wear it")
                               .arg(quoted(word)),
                           QStringLiteral("类名 %1 是页面自己的（答案框等），题库文字不能使用")
                               .arg(quoted(word)));
                    return;
                }
            }
        }
    }

    // Each check returns right after refusing, and the scan loop stops on any problem, so the
    // first problem found is the one reported.
    void refuse(const QString& english, const QString& chinese) { scan_.problem = {english, chinese}; }

    const QString& text_;
    MarkupScan scan_;
    // Only non-void elements are pushed; a closing tag must match the last entry.
    QVector<QString> open_;  // elements opened and not closed yet, innermost last
};

}  // namespace

// Matches the table's lower-case names exactly.
bool isAllowedElement(const QString& name) {
    return elementRules().contains(name);
}

// Applies only the name rules; the checks on style and class values and on src content happen only
// while scanning.
bool isAllowedAttribute(const QString& element, const QString& attribute) {
    return allowedAttributes().contains(attribute) ||
           (attribute == QLatin1String("src") && element == QLatin1String("img"));
}

// A text with no "<" needs no scan and yields no problem and no pictures. A text whose "<" is only
// plain text, such as "a<5", still goes through the scanner.
MarkupScan scanMarkup(const QString& text) {
    if (!text.contains(u'<')) {
        return {};
    }
    return MarkupScanner(text).scan();
}

}  // namespace quorvex::banktext

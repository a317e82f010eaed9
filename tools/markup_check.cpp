/*
 * Checks the HTML in a bank text against fixed lists of elements and attributes and gathers the
 * picture names its img tags point at. scanMarkup passes texts without "<" at once. Otherwise
 * MarkupScanner walks the text a single time, reading each tag and its attributes by a page
 * tokenizer's rules. It stops at the first problem and returns it in the MarkupScan along with the
 * pictures found up to that point; an empty problem means the text passed.
 */
#include "markup_check.h"

#include <QSet>

namespace quorvex::tools {

namespace {

// Names are compared after ASCII lowercasing, so <B> matches b. The set is built once, on the
// first call.
const QSet<QString>& allowedElements() {
    static const QSet<QString> elements = {
        QStringLiteral("b"),     QStringLiteral("i"),       QStringLiteral("u"),
        QStringLiteral("s"),     QStringLiteral("em"),      QStringLiteral("strong"),
        QStringLiteral("sub"),   QStringLiteral("sup"),     QStringLiteral("br"),
        QStringLiteral("p"),     QStringLiteral("span"),    QStringLiteral("div"),
        QStringLiteral("font"),  QStringLiteral("center"),  QStringLiteral("hr"),
        QStringLiteral("table"), QStringLiteral("caption"), QStringLiteral("colgroup"),
        QStringLiteral("col"),   QStringLiteral("thead"),   QStringLiteral("tbody"),
        QStringLiteral("tfoot"), QStringLiteral("tr"),      QStringLiteral("th"),
        QStringLiteral("td"),    QStringLiteral("img"),
    };
    return elements;
}

// Presentation only: none of them names an address or runs anything. src is allowed on img alone.
const QSet<QString>& allowedAttributes() {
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

// Only an ASCII letter after "<" starts a tag, so "<" before any other character stays plain text.
bool isAsciiLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

// Whitespace as the page's HTML tokenizer sees it between attributes.
bool isSpace(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r' || u == u'\f';
}

// Lowercases A to Z only and leaves every other character as it is, following HTML's ASCII case
// rules without any locale folding.
QString asciiLower(const QString& text) {
    QString lower = text;
    for (QChar& c : lower) {
        if (c.unicode() >= u'A' && c.unicode() <= u'Z') {
            c = QChar(c.unicode() + (u'a' - u'A'));
        }
    }
    return lower;
}

// What a style rule may not hold: addresses (url(), @import), scripts and old script hooks. Backslashes and
// character references are refused too, so that none of these can be spelt in escapes.
QString styleProblem(const QString& value) {
    // The match is a plain substring test on the lowercased value. For example, "background:
    // URL(x.png)" is refused for url( while "color: red" passes, and a listed word inside a longer
    // one is refused as well.
    const QString lower = asciiLower(value);
    for (const char* word : {"url(", "@import", "expression", "javascript:", "vbscript:", "behavior",
                             "binding", "image-set", "image(", "\\", "&"}) {
        if (lower.contains(QLatin1String(word))) {
            return QStringLiteral(
                       "the style %1 is not allowed: it holds \"%2\" (styles may not load or run "
                       "anything)")
                .arg(QLatin1Char('"') + value + QLatin1Char('"'), QLatin1String(word));
        }
    }
    return QString();
}

// A script or data scheme gets its own message. After that, an empty value, any colon (a scheme or
// a drive letter), a leading slash, a backslash or an ampersand is refused, which leaves relative
// names such as pics/q1.png.
QString sourceProblem(const QString& value) {
    const QString lower = asciiLower(value.trimmed());
    if (lower.startsWith(QLatin1String("javascript:")) || lower.startsWith(QLatin1String("vbscript:"))) {
        return QStringLiteral("the script address %1 is not allowed in img src").arg(value);
    }
    if (lower.startsWith(QLatin1String("data:"))) {
        return QStringLiteral("a data address is not allowed in img src; name a picture file of the bank");
    }
    if (value.trimmed().isEmpty() || lower.contains(u':') || lower.startsWith(u'/') ||
        lower.contains(u'\\') || lower.contains(u'&')) {
        return QStringLiteral("img src %1 must name a picture file of the bank, relative to the source")
            .arg(QLatin1Char('"') + value + QLatin1Char('"'));
    }
    return QString();
}

class MarkupScanner {
  public:
    explicit MarkupScanner(const QString& text) : text_(text) {}

    // Finds each "<" in turn, then jumps i to where the tag reader stopped, so text inside a tag
    // is never searched for another "<". The loop ends at the first problem, or when no "<" with a
    // character after it is left; a "<" as the last character counts as plain text.
    MarkupScan scan() {
        qsizetype i = 0;
        while (scan_.problem.isEmpty()) {
            i = text_.indexOf(u'<', i);
            if (i < 0 || i + 1 >= text_.size()) {
                break;
            }
            const QChar next = text_.at(i + 1);
            if (isAsciiLetter(next)) {
                i = tag(i + 1, false);
            } else if (next == u'/' && i + 2 < text_.size() && isAsciiLetter(text_.at(i + 2))) {
                i = tag(i + 2, true);
            } else if (next == u'/' || next == u'!' || next == u'?') {
                // The page reads these as comments or declarations, which may hide anything.
                refuse(
                    QStringLiteral("comments and declarations (\"<!\", \"<?\", \"</\" without a tag name) "
                                   "are not allowed; write &lt; for a plain \"<\""));
            } else {
                ++i;  // "<" before a digit, a space ...: plain text
            }
        }
        return scan_;
    }

  private:
    // Reads one tag from its name at i; returns where the text goes on.
    qsizetype tag(qsizetype i, bool closing) {
        // The name runs to a space, "/" or ">". For example, "<br/>" gives br, then the loop skips
        // the "/" and ends at ">". A closing tag may hold only spaces and slashes after its name.
        const qsizetype nameStart = i;
        while (i < text_.size() && !isSpace(text_.at(i)) && text_.at(i) != u'/' && text_.at(i) != u'>') {
            ++i;
        }
        const QString name = asciiLower(text_.mid(nameStart, i - nameStart));
        if (!allowedElements().contains(name)) {
            refuse(QStringLiteral("the element <%1> is not allowed in bank texts (allowed: b, i, u, s, em, "
                                  "strong, sub, sup, br, p, span, div, font, center, hr, tables, img); write "
                                  "&lt; for a plain \"<\"")
                       .arg(name));
            return i;
        }
        for (;;) {
            while (i < text_.size() && (isSpace(text_.at(i)) || text_.at(i) == u'/')) {
                ++i;
            }
            if (i >= text_.size()) {
                refuse(QStringLiteral("the tag <%1> is not closed with \">\"").arg(name));
                return i;
            }
            if (text_.at(i) == u'>') {
                return i + 1;
            }
            if (closing) {
                refuse(QStringLiteral("the closing tag </%1> holds more than its name").arg(name));
                return i;
            }
            i = attribute(i, name);
            // attribute() may have refused, so stop at once and let scan() see the problem.
            if (!scan_.problem.isEmpty()) {
                return i;
            }
        }
    }

    // Reads one attribute from its name at i (the page's rules: a name runs to a space, "/", ">" or "=",
    // a value is quoted or runs to a space or ">").
    qsizetype attribute(qsizetype i, const QString& element) {
        const qsizetype nameStart = i;
        ++i;  // the first character belongs to the name, even "="
        while (i < text_.size() && !isSpace(text_.at(i)) && text_.at(i) != u'/' && text_.at(i) != u'>' &&
               text_.at(i) != u'=') {
            ++i;
        }
        // For example, "<b =x>" yields the name "=x", which the allow list then refuses.
        const QString name = asciiLower(text_.mid(nameStart, i - nameStart));
        qsizetype after = i;
        while (after < text_.size() && isSpace(text_.at(after))) {
            ++after;
        }
        QString value;
        // Without "=", the value stays empty and i stays just after the name, so tag() skips the
        // following spaces.
        if (after < text_.size() && text_.at(after) == u'=') {
            i = after + 1;
            while (i < text_.size() && isSpace(text_.at(i))) {
                ++i;
            }
            if (i < text_.size() && (text_.at(i) == u'"' || text_.at(i) == u'\'')) {
                // The value runs to the next matching quote only; an unclosed quote ends the scan
                // at the end of the text.
                const qsizetype end = text_.indexOf(text_.at(i), i + 1);
                if (end < 0) {
                    refuse(QStringLiteral("the value of %1 on <%2> is not closed with its quote")
                               .arg(name, element));
                    return text_.size();
                }
                value = text_.mid(i + 1, end - i - 1);
                i = end + 1;
            } else {
                // Only a space or ">" ends an unquoted value, so it may hold "/" and quotes, as in
                // src=pics/a.png>.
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

    // Checks run in a fixed order: any name starting with on, then src on img (which is not in the
    // attribute list), then the list itself, then the style contents. src on any other element
    // fails at the list check.
    void checkAttribute(const QString& name, const QString& value, const QString& element) {
        if (name.startsWith(QLatin1String("on"))) {
            refuse(QStringLiteral("the event-handler attribute %1 on <%2> is not allowed (a bank holds no "
                                  "page scripts)")
                       .arg(name, element));
            return;
        }
        if (name == QLatin1String("src") && element == QLatin1String("img")) {
            const QString problem = sourceProblem(value);
            if (problem.isEmpty()) {
                // Stored trimmed, so " a.png " is recorded as a.png.
                scan_.pictures.append(value.trimmed());
            } else {
                refuse(problem);
            }
            return;
        }
        if (!allowedAttributes().contains(name)) {
            refuse(
                QStringLiteral("the attribute %1 on <%2> is not allowed in bank texts (allowed: %3)")
                    .arg(name, element,
                         QStringLiteral("class, style, align, valign, width, height, border, cellpadding, "
                                        "cellspacing, colspan, rowspan, bgcolor, color, face, size, title, "
                                        "alt, dir, nowrap; src on img")));
            return;
        }
        if (name == QLatin1String("style")) {
            const QString problem = styleProblem(value);
            if (!problem.isEmpty()) {
                refuse(problem);
            }
        }
    }

    // Keeps only the latest reason. Every caller returns at once after a refusal, so the first
    // problem is the one that stands.
    void refuse(const QString& reason) { scan_.problem = reason; }

    // A reference, so the text given to the constructor must outlive the scanner, as in scanMarkup
    // where both end within one expression.
    const QString& text_;
    MarkupScan scan_;
};

}  // namespace

MarkupScan scanMarkup(const QString& text) {
    // A text without "<" holds no tags, so it passes with no pictures and no scanner is built.
    if (!text.contains(u'<')) {
        return {};
    }
    return MarkupScanner(text).scan();
}

}  // namespace quorvex::tools

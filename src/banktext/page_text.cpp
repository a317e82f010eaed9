/*
 * Decides how bank text and names reach the page: text with a '<' goes in raw only when scanMarkup
 * finds no problem and is otherwise escaped whole, attribute text is always escaped, and
 * plainNameProblem screens names one character at a time.
 */
#include "banktext/page_text.h"

#include "banktext/markup_rules.h"

namespace quorvex::banktext {

QString pageHtml(const QString& bankText) {
    if (!bankText.contains(u'<') || scanMarkup(bankText).problem.isEmpty()) {
        return bankText;
    }
    return bankText.toHtmlEscaped();
}

QString pageAttribute(const QString& bankText) {
    return bankText.toHtmlEscaped();
}

QString plainNameProblem(const QString& name) {
    for (const QChar c : name) {
        if (c == u'<' || c == u'>' || c == u'&') {
            return QStringLiteral("holds \"%1\": names are plain text, without markup").arg(c);
        }
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            return QStringLiteral("holds a control character: names are one line of plain text");
        }
    }
    return QString();
}

}  // namespace quorvex::banktext

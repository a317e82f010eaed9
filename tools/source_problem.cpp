/*
 * Builds the JSON paths that say where a problem lies in a bank source, and writes text as JSON
 * string literals. childPath uses isPlainName to choose between a dotted member and a bracketed,
 * quoted key, and the quoting comes from jsonQuoted. Because jsonQuoted escapes every control
 * character and line separator, a path always stays on one line.
 */
#include "source_problem.h"

namespace quorvex::tools {

namespace {

// The key must look like an identifier: ASCII letters and '_', with digits allowed anywhere but
// first. "a1" and "_x" are plain; "1a", "a-b" and "" are not.
bool isPlainName(const QString& key) {
    if (key.isEmpty()) {
        return false;
    }
    for (qsizetype i = 0; i < key.size(); ++i) {
        const char16_t c = key.at(i).unicode();
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        if (!letter && !(digit && i > 0)) {
            return false;
        }
    }
    return true;
}

}  // namespace

QString jsonQuoted(const QString& text) {
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += u'"';
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        switch (c) {
            case u'"':
                quoted += QStringLiteral("\\\"");
                break;
            case u'\\':
                quoted += QStringLiteral("\\\\");
                break;
            case u'\n':
                quoted += QStringLiteral("\\n");
                break;
            case u'\r':
                quoted += QStringLiteral("\\r");
                break;
            case u'\t':
                quoted += QStringLiteral("\\t");
                break;
            default:
                // Control characters, and the line and paragraph separators that would split a line.
                if (c < 0x20 || c == 0x7f || c == 0x2028 || c == 0x2029) {
                    quoted += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
                } else {
                    quoted += ch;
                }
        }
    }
    quoted += u'"';
    return quoted;
}

QString childPath(const QString& path, const QString& key) {
    if (isPlainName(key)) {
        // A member of the top level gets no leading dot: "" with "tree" gives "tree", and
        // "tree[0]" with "name" gives "tree[0].name".
        return path.isEmpty() ? key : path + u'.' + key;
    }
    // A key such as "a.b" under "subject" gives subject["a.b"]. With an empty path the result
    // starts with the bracket: ["a.b"].
    return path + u'[' + jsonQuoted(key) + u']';
}

QString elementPath(const QString& path, qsizetype index) {
    return path + u'[' + QString::number(index) + u']';
}

}  // namespace quorvex::tools

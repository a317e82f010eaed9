#pragma once

#include <QString>

namespace quorvex::tools {

// One thing wrong with a bank source: where (a JSON path such as
// "tree[0].children[1].children[2].groups[0].questions[3].answer") and why.
struct SourceProblem {
    QString path;
    QString reason;
    QString toString() const { return path + QStringLiteral(": ") + reason; }
};

// The path used for problems of the document as a whole (not JSON, unreadable file).
inline const QString kDocumentPath = QStringLiteral("(document)");

// The path of a member of the object at path. A key that is a plain name is written ".key"; any other key
// is written as a quoted, escaped JSON string in brackets (["a.b"], ["\n"]), so every path reads back
// unambiguously and stays on one line.
QString childPath(const QString& path, const QString& key);

// The path of an array element: path[index].
QString elementPath(const QString& path, qsizetype index);

// text as a JSON string literal: quoted, with quotes, backslashes and control characters escaped.
QString jsonQuoted(const QString& text);

}  // namespace quorvex::tools

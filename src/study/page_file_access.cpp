/*
 * Decides which local files the page view may load. The constructor fixes two roots: the cleaned
 * absolute path of the program folder, and its canonical path with links followed. allowsPath
 * checks the cleaned path against the first root, then follows links and checks the real target
 * against the canonical root. Both checks go through allowsInside, which applies the folder's
 * rules to the path relative to the root.
 */
#include "study/page_file_access.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace quorvex::study {

namespace {

bool hasSuffix(const QString& path, const QStringList& suffixes) {
    // The suffix is compared in lower case, so "PIC.PNG" counts as a picture.
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

const QStringList& pageSuffixes() {
    static const QStringList suffixes = {QStringLiteral("html"), QStringLiteral("htm")};
    return suffixes;
}

const QStringList& pictureSuffixes() {
    static const QStringList suffixes = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                         QStringLiteral("gif"), QStringLiteral("bmp"), QStringLiteral("ico")};
    return suffixes;
}

}  // namespace

PageFileAccess::PageFileAccess(const QString& programFolder)
    : root_(QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath())),
      canonicalRoot_(QFileInfo(programFolder).canonicalFilePath()) {}

bool PageFileAccess::allows(const QUrl& url) const {
    return url.isLocalFile() && allowsPath(url.toLocalFile());
}

bool PageFileAccess::allowsPath(const QString& path) const {
    // cleanPath removes ".." steps, so "root/help/../Data/x.db" becomes "root/Data/x.db" and is
    // refused.
    const QString cleaned = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!allowsInside(root_, cleaned)) {
        return false;
    }
    // A link inside the folder must not lead to what the folder's own rules keep out.
    const QString target = QFileInfo(cleaned).canonicalFilePath();
    // An empty target means the file does not exist, and then the cleaned-path check alone
    // decides. An existing file must also lie inside the canonical root under the same rules, so
    // when the folder itself does not exist, no existing file passes.
    return target.isEmpty() || (!canonicalRoot_.isEmpty() && allowsInside(canonicalRoot_, target));
}

bool PageFileAccess::allowsInside(const QString& root, const QString& path) const {
    // Adding the "/" stops "/prog2/a.html" from matching the root "/prog"; a root of "/" already
    // ends in one.
    if (root.isEmpty() || !path.startsWith(root == QLatin1String("/") ? root : root + u'/')) {
        return false;
    }
    const QString relative = path.mid(root == QLatin1String("/") ? 1 : root.size() + 1);
    const QString first = relative.section(u'/', 0, 0);
    // The first path component is compared without case, so "data" and "DATA" are refused too.
    if (first.compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0) {
        return false;
    }
    // The path needs a "/" after "help", so a file named just "help" is not let through by this
    // rule; a file of any type below help/ is.
    if (first.compare(QLatin1String("help"), Qt::CaseInsensitive) == 0 && relative.contains(u'/')) {
        return true;
    }
    // The question page's own script; no picture of a bank can take its name.
    if (relative == QLatin1String("ty.js")) {
        return true;
    }
    // Everything else is judged by suffix alone, at any depth, so "sub/a.htm" is allowed.
    return hasSuffix(relative, pageSuffixes()) || hasSuffix(relative, pictureSuffixes());
}

}  // namespace quorvex::study

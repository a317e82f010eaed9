/*
 * Checks a bank's picture names and picture files before they are copied into the program folder.
 * pictureNameProblem applies the shared banktext name rules first, then refuses any name that
 * matches, without regard to case, one of the button pictures under tp/ listed by the artwork
 * table. pictureFileProblem runs the name checks, resolves the file under the source folder,
 * follows links to make sure it stays inside that folder, and only then has banktext decode the
 * bytes. Each function returns an English reason, or an empty string when the picture is accepted.
 */
#include "picture_rules.h"

#include "artwork_table.h"
#include "banktext/picture_rules.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace quorvex::tools {

namespace {

// The button pictures the program draws into tp/, compared without case (as the file systems the program
// also runs on do).
const QSet<QString>& programPictures() {
    // The set is built once, on the first call, from the artwork table, and later calls reuse it.
    // Only the stored file name is lowered, and the literal "tp/" prefix is already lower case.
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (const artwork::ArtworkFile& file : artwork::artworkFiles()) {
            set.insert(QStringLiteral("tp/") + file.fileName.toLower());
        }
        return set;
    }();
    return names;
}

}  // namespace

QString pictureNameProblem(const QString& name) {
    const banktext::MarkupProblem problem = banktext::picturePathProblem(name);
    if (!problem.isEmpty()) {
        return problem.english;
    }
    // Both sides are lowered, so "TP/Ok.PNG" and "tp/ok.png" name the same entry.
    if (programPictures().contains(name.toLower())) {
        return QStringLiteral("picture \"%1\" would replace one of the program's own button pictures")
            .arg(name);
    }
    return QString();
}

QString pictureFileProblem(const QString& folder, const QString& name) {
    const QString nameProblem = pictureNameProblem(name);
    if (!nameProblem.isEmpty()) {
        return nameProblem;
    }
    const QString quoted = QLatin1Char('"') + name + QLatin1Char('"');
    const QFileInfo file(QDir(folder).filePath(name));
    if (!file.isFile()) {
        return QStringLiteral("picture file %1 does not exist (looked for %2)")
            .arg(quoted, file.absoluteFilePath());
    }
    // canonicalFilePath resolves links and returns an empty string for a folder that does not
    // exist, and the empty case is refused. The added '/' keeps a sibling such as "/bank2/x.png"
    // from passing for the root "/bank".
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString target = file.canonicalFilePath();
    if (root.isEmpty() || !target.startsWith(root + u'/')) {
        return QStringLiteral("picture %1 leads outside the source's folder (to %2)").arg(quoted, target);
    }
    // The bytes are checked last, once name and location have passed. An empty english text means
    // the picture is accepted.
    return banktext::pictureBytesProblem(target, banktext::PictureCheck::Decode).english;
}

}  // namespace quorvex::tools

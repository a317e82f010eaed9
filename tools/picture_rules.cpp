#include "picture_rules.h"

#include "artwork_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace quorvex::tools {

namespace {

// An SVG picture larger than this is not searched for scripts; it is refused.
constexpr qint64 kMaxSvgBytes = qint64(16) << 20;

const QStringList& pictureSuffixes() {
    static const QStringList suffixes = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                         QStringLiteral("gif"), QStringLiteral("bmp"), QStringLiteral("webp"),
                                         QStringLiteral("svg")};
    return suffixes;
}

// The button pictures the program draws into tp/, compared without case (as the file systems the program
// also runs on do).
const QSet<QString>& programPictures() {
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (const artwork::ArtworkFile& file : artwork::artworkFiles()) {
            set.insert(QStringLiteral("tp/") + file.fileName.toLower());
        }
        return set;
    }();
    return names;
}

QString svgProblem(const QString& path) {
    QFile file(path);
    if (file.size() > kMaxSvgBytes) {
        return QStringLiteral("the SVG picture is larger than %1 MB").arg(kMaxSvgBytes >> 20);
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("cannot read the picture: %1").arg(file.errorString());
    }
    const QString text = QString::fromUtf8(file.readAll()).toLower();
    static const QRegularExpression handler(QStringLiteral(R"([\s"'/]on[a-z]+\s*=)"));
    for (const char* word : {"<script", "<foreignobject", "javascript:", "<iframe", "<embed", "<object"}) {
        if (text.contains(QLatin1String(word))) {
            return QStringLiteral("the SVG picture holds active content (\"%1\")").arg(QLatin1String(word));
        }
    }
    if (handler.match(text).hasMatch()) {
        return QStringLiteral("the SVG picture holds an event-handler attribute");
    }
    return QString();
}

}  // namespace

QString pictureNameProblem(const QString& name) {
    const QString quoted = QLatin1Char('"') + name + QLatin1Char('"');
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || QStringLiteral("\"'<>&\\?#%:").contains(c)) {
            return QStringLiteral(
                       "picture %1 holds a character a picture name may not hold (quotes, <, >, &, "
                       "\\, ?, #, %, :, control characters)")
                .arg(quoted);
        }
    }
    if (QDir::isAbsolutePath(name) || name.startsWith(u'/')) {
        return QStringLiteral("picture %1 must be a relative path inside the source's folder").arg(quoted);
    }
    const QString cleaned = QDir::cleanPath(name);
    if (cleaned == QLatin1String("..") || cleaned.startsWith(QLatin1String("../"))) {
        return QStringLiteral("picture %1 must be a relative path inside the source's folder").arg(quoted);
    }
    if (cleaned != name || name.trimmed() != name) {
        return QStringLiteral("picture %1 must be written plainly, as %2")
            .arg(quoted, QLatin1Char('"') + cleaned.trimmed() + QLatin1Char('"'));
    }
    if (!pictureSuffixes().contains(QFileInfo(name).suffix().toLower())) {
        return QStringLiteral("picture %1 must be a picture file (%2)")
            .arg(quoted, QStringLiteral(".png, .jpg, .jpeg, .gif, .bmp, .webp or .svg"));
    }
    const QString lower = name.toLower();
    if (lower.startsWith(QLatin1String("data/"))) {
        return QStringLiteral("picture %1 would go into Data/, the folder of the program's database")
            .arg(quoted);
    }
    if (lower.startsWith(QLatin1String("help/"))) {
        return QStringLiteral("picture %1 would go into help/, the folder of the program's help").arg(quoted);
    }
    if (programPictures().contains(lower)) {
        return QStringLiteral("picture %1 would replace one of the program's own button pictures")
            .arg(quoted);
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
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString target = file.canonicalFilePath();
    if (root.isEmpty() || !target.startsWith(root + u'/')) {
        return QStringLiteral("picture %1 leads outside the source's folder (to %2)").arg(quoted, target);
    }
    if (file.suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
        const QString problem = svgProblem(target);
        if (!problem.isEmpty()) {
            return QStringLiteral("picture %1: %2").arg(quoted, problem);
        }
    }
    return QString();
}

}  // namespace quorvex::tools

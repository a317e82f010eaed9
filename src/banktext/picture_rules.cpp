/*
 * Checks question pictures in two stages. picturePathProblem judges the name the bank gives, and
 * pictureBytesProblem opens the file and judges its bytes. Each returns a MarkupProblem worded in
 * English and Chinese, and it is empty when the picture passes, so callers test isEmpty. The byte
 * check takes the format from the file's leading signature rather than its suffix, then holds the
 * image reader to that one format. How far the reader goes depends on the PictureCheck passed in.
 */
#include "banktext/picture_rules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace quorvex::banktext {

namespace {

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The format the first bytes name, or nothing.
QByteArray formatOfBytes(const QByteArray& head) {
    if (head.startsWith("\x89PNG\r\n\x1a\n")) {
        return QByteArrayLiteral("png");
    }
    if (head.startsWith("\xff\xd8\xff")) {
        return QByteArrayLiteral("jpeg");
    }
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) {
        return QByteArrayLiteral("gif");
    }
    if (head.startsWith("BM")) {
        return QByteArrayLiteral("bmp");
    }
    return QByteArray();
}

}  // namespace

// The checks run in order and the first failure is returned, so a name with a forbidden character
// is reported for that before any path rule; "./tp/a.png" passes the character and relative-path
// checks, then is refused as not plain, with "tp/a.png" suggested.
MarkupProblem picturePathProblem(const QString& name) {
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || QStringLiteral("\"'<>&\\?#%:").contains(c)) {
            return {
                QStringLiteral("picture %1 holds a character a picture name may not hold (quotes, <, >, &, "
                               "\\, ?, #, %, :, control characters)")
                    .arg(quoted(name)),
                QStringLiteral("图片名 %1 含有不允许的字符（引号、<、>、&、\\、?、#、%、:、控制字符）")
                    .arg(quoted(name))};
        }
    }
    // cleanPath folds ".", ".." and doubled slashes, so one comparison catches escapes such as
    // "tp/../../a.png" (cleaned to "../a.png") and, below, any name not already written in its
    // clean form.
    const QString cleaned = QDir::cleanPath(name);
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.startsWith(u'/') ||
        cleaned == QLatin1String("..") || cleaned.startsWith(QLatin1String("../"))) {
        return {
            QStringLiteral("picture %1 must be a relative path inside the source's folder").arg(quoted(name)),
            QStringLiteral("图片 %1 必须是题库文件夹里的相对路径").arg(quoted(name))};
    }
    // trimmed() catches leading or trailing spaces, which cleanPath keeps as they are.
    if (cleaned != name || name.trimmed() != name) {
        return {QStringLiteral("picture %1 must be written plainly, as %2")
                    .arg(quoted(name), quoted(cleaned.trimmed())),
                QStringLiteral("图片名 %1 应写成 %2").arg(quoted(name), quoted(cleaned.trimmed()))};
    }
    static const QStringList suffixes = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                         QStringLiteral("gif"), QStringLiteral("bmp")};
    // suffix() is the text after the last dot, compared in lower case, so "a.PNG" passes while
    // "a.png.svg" or a name without a dot fails.
    if (!suffixes.contains(QFileInfo(name).suffix().toLower())) {
        return {QStringLiteral("picture %1 must be a picture file (.png, .jpg, .jpeg, .gif or .bmp)")
                    .arg(quoted(name)),
                QStringLiteral("图片 %1 必须是 .png、.jpg、.jpeg、.gif 或 .bmp 图片").arg(quoted(name))};
    }
    // The lower-case compare refuses "DATA/x.png" and "Help/x.png" as well; only the start of the
    // name is tested, which is enough because the name is already known to be clean and relative.
    const QString lower = name.toLower();
    if (lower.startsWith(QLatin1String("data/"))) {
        return {QStringLiteral("picture %1 would go into Data/, the folder of the program's database")
                    .arg(quoted(name)),
                QStringLiteral("图片 %1 位于程序的数据库文件夹 Data/ 中").arg(quoted(name))};
    }
    if (lower.startsWith(QLatin1String("help/"))) {
        return {QStringLiteral("picture %1 would go into help/, the folder of the program's help")
                    .arg(quoted(name)),
                QStringLiteral("图片 %1 位于程序的帮助文件夹 help/ 中").arg(quoted(name))};
    }
    return {};
}

MarkupProblem pictureBytesProblem(const QString& filePath, PictureCheck how) {
    const QString name = quoted(QFileInfo(filePath).fileName());
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        return {QStringLiteral("cannot read the picture %1: %2").arg(name, file.errorString()),
                QStringLiteral("无法读取图片 %1：%2").arg(name, file.errorString())};
    }
    // peek reads the first 16 bytes without moving the read position, so the image reader built
    // next still starts at the file's beginning.
    const QByteArray format = formatOfBytes(file.peek(16));
    if (format.isEmpty()) {
        return {
            QStringLiteral("picture %1 is not a PNG, JPEG, GIF or BMP picture (its bytes are something "
                           "else: an SVG picture, a page ...)")
                .arg(name),
            QStringLiteral("图片 %1 不是 PNG、JPEG、GIF 或 BMP 图片（文件内容是别的东西，例如 SVG 或网页）")
                .arg(name)};
    }
    QImageReader reader(&file, format);
    // With content detection off, the reader must use the format found from the signature and
    // cannot switch to another image handler.
    reader.setDecideFormatFromContent(false);
    // canRead and a valid size need only the header. Only Decode adds a full read, and a null
    // image from that read counts as unreadable. Any other PictureCheck value stops at the header.
    bool readable = reader.canRead() && reader.size().isValid();
    if (readable && how == PictureCheck::Decode) {
        readable = !reader.read().isNull();
    }
    if (!readable) {
        return {QStringLiteral("picture %1 cannot be read as a %2 picture (%3)")
                    .arg(name, QString::fromLatin1(format.toUpper()), reader.errorString()),
                QStringLiteral("图片 %1 无法作为 %2 图片读取（%3）")
                    .arg(name, QString::fromLatin1(format.toUpper()), reader.errorString())};
    }
    return {};
}

}  // namespace quorvex::banktext

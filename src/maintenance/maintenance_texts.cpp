/*
 * Composes the restore messages and turns the text of the path box into a restore source. It
 * refuses blank, relative or control-character input and any path without a backup marker.
 */
#include "maintenance_texts.h"

#include <QDir>

namespace quorvex::maintenance {

QString restoreRefusedMessage(const QString& path, const QString& reason) {
    return QStringLiteral("不能用这个文件恢复数据：\n%1\n\n%2\n\n现有的数据没有改动。").arg(path, reason);
}

QString otherSubjectQuestion(const QString& backupSubject, const QString& installedSubject) {
    return QStringLiteral(
               "这个备份是“%1”科目的数据，现在安装的是“%2”科目。\n\n"
               "恢复后，题库、收藏、错题和成绩都将换成“%1”的，现在“%2”的数据会另存一份安全副本。\n\n"
               "确定要恢复吗？")
        .arg(backupSubject, installedSubject);
}

bool hasBackupMarker(const QString& path) {
    return path.contains(kBackupMarker) || path.contains(kEarlierBackupMarker);
}

QString restoreSourceFromBox(const QString& boxText, QString* refusal) {
    // Backslashes become slashes first, so every later check sees one kind of separator.
    const QString typed = QDir::fromNativeSeparators(boxText.trimmed());
    if (typed.isEmpty()) {
        *refusal = kChooseRestorePath;
        return QString();
    }
    bool controlCharacter = false;
    for (const QChar c : typed) {
        controlCharacter = controlCharacter || c.unicode() < 0x20 || c.unicode() == 0x7f;
    }
    if (controlCharacter || !QDir::isAbsolutePath(typed)) {
        *refusal = kTypeFullPath;
        return QString();
    }
    // Cleaning removes "." and ".." parts before the marker test, so the marker must be in the
    // path that will actually be opened.
    const QString path = QDir::cleanPath(typed);
    if (!hasBackupMarker(path)) {
        *refusal = kNotABackupName;
        return QString();
    }
    // The refusal is cleared on success, so it is empty whenever a path is returned.
    refusal->clear();
    return path;
}

}  // namespace quorvex::maintenance

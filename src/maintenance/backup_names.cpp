#include "backup_names.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "maintenance/maintenance_texts.h"

namespace quorvex::maintenance {

namespace {

const QString kBackupExtension = QStringLiteral(".bak");

QString backupBaseName(const QDate& day) {
    return kBackupMarker + QLatin1Char('-') + day.toString(Qt::ISODate);
}

bool isFolder(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

}  // namespace

QString proposedBackupName(const QDate& day) {
    return backupBaseName(day) + kBackupExtension;
}

QString freeBackupName(const QString& folder, const QDate& day) {
    const QDir dir(folder);
    QString name = proposedBackupName(day);
    // exists() also sees a folder or a dangling link of that name: none of them is free either.
    for (int number = 2; QFileInfo(dir.filePath(name)).exists() || QFileInfo(dir.filePath(name)).isSymLink();
         ++number) {
        name = backupBaseName(day) + QLatin1Char('-') + QString::number(number) + kBackupExtension;
    }
    return name;
}

QString documentsOrHomeFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return isFolder(documents) ? QDir::cleanPath(documents) : QDir::homePath();
}

QString offeredFolder(const QString& lastFile) {
    if (!lastFile.isEmpty()) {
        const QString folder = QFileInfo(lastFile).absolutePath();
        if (isFolder(folder)) {
            return folder;
        }
    }
    return documentsOrHomeFolder();
}

}  // namespace quorvex::maintenance

/*
 * Builds the proposed backup file name from the marker and an ISO date, and adds a number until
 * nothing of that name is in the target folder. It also picks the folder a file dialog opens in:
 * the last file's folder while it exists, else the documents folder, else home.
 */
#include "backup_names.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "maintenance/maintenance_texts.h"

namespace quorvex::maintenance {

namespace {

const QString kBackupExtension = QStringLiteral(".bak");

QString backupBaseName(const QDate& day) {
    // For 5 March 2024 this gives the marker followed by "-2024-03-05"; callers append the
    // extension and any number.
    return kBackupMarker + QLatin1Char('-') + day.toString(Qt::ISODate);
}

// A file, a folder or a dangling link of that name: a save there would replace or write through it.
bool isTaken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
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
    // Numbering starts at 2 and only the suffix changes. With X.bak and X-2.bak both taken, the
    // loop returns X-3.bak, where X is the marker plus the date.
    for (int number = 2; isTaken(dir.filePath(name)); ++number) {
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

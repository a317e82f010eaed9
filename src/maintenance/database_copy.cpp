#include "database_copy.h"

#include <sqlcipher/sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "maintenance/work_file.h"
#include "store/connection.h"
#include "store/shared_handle.h"
#include "store/store_error.h"

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#endif

namespace quorvex::maintenance {

namespace {

using store::Connection;
using store::StoreError;

const QString kSafetyCopyInfix = QStringLiteral(".before-restore-");

const QRegularExpression& datedSafetyCopyPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("\\.before-restore-([0-9]{8}-[0-9]{6})(?:-([0-9]+))?\\z"));
    return pattern;
}

// Connection string values go in double quotes, so that a path may hold ";".
QString quoted(QString value) {
    value.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + value + QLatin1Char('"');
}

QString connectionStringForFile(const QString& path) {
    return QStringLiteral("Data Source=") + quoted(path) + QStringLiteral(";Jet OLEDB:Database Password=") +
           quoted(store::kDatabasePassword);
}

// The data reaches the disk before the rename that makes it the database.
bool syncToDisk(QFile& file) {
    if (!file.flush()) {
        return false;
    }
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

bool copyBytes(QFile& in, QFileDevice& out, QString* error, QCryptographicHash* hash) {
    constexpr qint64 kChunk = 1 << 20;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            *error = QStringLiteral("cannot read %1: %2").arg(in.fileName(), in.errorString());
            return false;
        }
        if (hash != nullptr) {
            hash->addData(chunk);
        }
        if (out.write(chunk) != chunk.size()) {
            *error = QStringLiteral("cannot write %1: %2").arg(out.fileName(), out.errorString());
            return false;
        }
    }
    return true;
}

bool isSameFile(const QString& a, const QString& b) {
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

// Copies every page of `source` into the (empty) keyed file `targetPath` under the engine's read lock.
void copyPages(Connection& source, const QString& targetPath) {
    const std::shared_ptr<store::SharedHandle> target =
        store::SharedHandle::open(targetPath, store::kDatabasePassword, true);
    const QString context = QStringLiteral("Cannot copy the database to %1").arg(targetPath);
    sqlite3_backup* backup = sqlite3_backup_init(target->db(), "main", source.engineHandle(), "main");
    if (backup == nullptr) {
        throw StoreError(context, target->errorMessage(), target->errorCode());
    }
    const int stepResult = sqlite3_backup_step(backup, -1);
    const int finishResult = sqlite3_backup_finish(backup);
    if (stepResult != SQLITE_DONE) {
        throw StoreError(context, QString::fromUtf8(sqlite3_errstr(stepResult)), stepResult & 0xff);
    }
    if (finishResult != SQLITE_OK) {
        throw StoreError(context, target->errorMessage(), target->errorCode());
    }
}

}  // namespace

CopyResult backupDatabase(const QString& databasePath, const QString& targetPath) {
    if (targetPath.trimmed().isEmpty()) {
        return CopyResult::failure(QStringLiteral("no backup file was chosen"));
    }
    if (QFileInfo(targetPath).isDir()) {
        return CopyResult::failure(QStringLiteral("%1 is a folder").arg(targetPath));
    }
    if (isSameFile(targetPath, databasePath)) {
        return CopyResult::failure(QStringLiteral("the backup file is the database itself"));
    }

    WorkFile work(targetPath, QFileInfo(databasePath).absolutePath());
    QString error;
    if (!work.create(targetPath, &error)) {
        return CopyResult::failure(error);
    }
    try {
        Connection source(connectionStringForFile(databasePath));
        source.open();
        copyPages(source, work.path());
    } catch (const StoreError& failure) {
        return CopyResult::failure(failure.message());
    }
    // What is written is read back before anyone is told it is a backup.
    const BackupReport written = checkBackupFile(work.path());
    if (!written.sound()) {
        return CopyResult::failure(QStringLiteral("the written backup does not check out: ") +
                                   refusalReason(written));
    }
    if (!work.commit(&error)) {
        return CopyResult::failure(error);
    }
    return CopyResult::success();
}

bool isBankFile(const QString& path) {
    return checkBackupFile(path).sound();
}

QString safetyCopyPathFor(const QString& databasePath, const QDateTime& when) {
    const QString stamp = when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = databasePath + kSafetyCopyInfix + stamp;
    // Go above the highest number taken in this second, never into a gap: once the oldest copies of
    // the second are pruned, a free lower number would sort as the oldest copy and be pruned next.
    int highest = 0;
    for (const QString& path : safetyCopiesOf(databasePath)) {
        const QRegularExpressionMatch match = datedSafetyCopyPattern().match(QFileInfo(path).fileName());
        if (match.hasMatch() && match.captured(1) == stamp) {
            highest = std::max(highest, match.captured(2).isEmpty() ? 1 : match.captured(2).toInt());
        }
    }
    QString path = highest == 0 ? base : base + QStringLiteral("-%1").arg(highest + 1);
    for (int n = highest + 2; QFileInfo::exists(path); ++n) {
        path = base + QStringLiteral("-%1").arg(n);
    }
    return path;
}

QStringList safetyCopiesOf(const QString& databasePath) {
    const QFileInfo database(databasePath);
    const QString prefix = database.fileName() + kSafetyCopyInfix;
    // (time, n) of each dated copy: yyyyMMdd-HHmmss sorts by time, "-n" orders copies of one second.
    QVector<std::pair<std::pair<QString, int>, QString>> dated;
    for (const QString& name : database.absoluteDir().entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = datedSafetyCopyPattern().match(name);
        if (match.hasMatch() && name.startsWith(prefix) &&
            match.capturedStart(0) == database.fileName().size()) {
            const int n = match.captured(2).isEmpty() ? 1 : match.captured(2).toInt();
            dated.append({{match.captured(1), n}, database.absoluteDir().filePath(name)});
        }
    }
    std::sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList copies;
    for (const auto& entry : dated) {
        copies.append(entry.second);
    }
    const QString undated = databasePath + QStringLiteral(".before-restore");
    if (QFileInfo(undated).isFile()) {
        copies.append(undated);
    }
    return copies;
}

CopyResult restoreCheckedFile(const QString& sourcePath, const BackupReport& checked,
                              const QString& databasePath) {
    if (!checked.sound()) {
        return CopyResult::failure(refusalReason(checked));
    }
    const QString dataFolder = QFileInfo(databasePath).absolutePath();

    // 1. The source, copied beside the database with the database's mode, hashed on the way.
    WorkFile copy(databasePath, dataFolder);
    QString error;
    if (!copy.create(databasePath, &error)) {
        return CopyResult::failure(error);
    }
    {
        QFile in(sourcePath);
        if (!in.open(QIODevice::ReadOnly)) {
            return CopyResult::failure(
                QStringLiteral("cannot open %1: %2").arg(sourcePath, in.errorString()));
        }
        QFile out(copy.path());
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return CopyResult::failure(
                QStringLiteral("cannot write %1: %2").arg(copy.path(), out.errorString()));
        }
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!copyBytes(in, out, &error, &hash)) {
            return CopyResult::failure(error);
        }
        if (!syncToDisk(out)) {
            return CopyResult::failure(QStringLiteral("cannot write %1").arg(copy.path()));
        }
        out.close();
        if (hash.result() != checked.sha256) {
            return CopyResult::failure(QStringLiteral("%1 changed after it was checked").arg(sourcePath));
        }
    }

    // 2. The file about to be replaced stays beside it under a name of its own. No engine lock is held
    // between actions (each connection works and returns), so the file alone is the whole database.
    if (QFileInfo::exists(databasePath)) {
        const QString safetyCopy = safetyCopyPathFor(databasePath, QDateTime::currentDateTime());
        WorkFile kept(safetyCopy, dataFolder);
        if (!kept.create(databasePath, &error)) {
            return CopyResult::failure(error);
        }
        QFile in(databasePath);
        QFile out(kept.path());
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return CopyResult::failure(QStringLiteral("cannot keep a copy of %1").arg(databasePath));
        }
        if (!copyBytes(in, out, &error, nullptr) || !syncToDisk(out)) {
            return CopyResult::failure(error.isEmpty() ? QStringLiteral("cannot write %1").arg(kept.path())
                                                       : error);
        }
        out.close();
        if (!kept.commit(&error)) {
            return CopyResult::failure(error);
        }
    }

    // 3. One rename. Kept engine handles are released first (a file held open cannot be replaced on
    // every platform) and again after, so that no connection goes on reading the old file.
    Connection::releaseFile(databasePath);
    if (!copy.commit(&error)) {
        return CopyResult::failure(error);
    }
    Connection::releaseFile(databasePath);

    // Older dated copies go only once the new one is in place; the newest ones always stay.
    const QStringList copies = safetyCopiesOf(databasePath);
    int dated = 0;
    for (const QString& path : copies) {
        if (datedSafetyCopyPattern().match(QFileInfo(path).fileName()).hasMatch() &&
            ++dated > kSafetyCopiesKept) {
            QFile::remove(path);
        }
    }
    return CopyResult::success();
}

CopyResult restoreDatabase(const QString& sourcePath, const QString& databasePath) {
    return restoreCheckedFile(sourcePath, checkBackupFile(sourcePath), databasePath);
}

}  // namespace quorvex::maintenance

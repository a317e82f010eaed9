#include "database_copy.h"

#include <sqlcipher/sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <algorithm>

#include "maintenance/content_digest.h"
#include "maintenance/work_file.h"
#include "store/connection.h"
#include "store/file_writes.h"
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

// True when a write into `folder` that failed did so for want of room: the system said so, or less
// room is left there than the `stillNeeded` bytes the write had yet to put down.
bool outOfRoom(const QString& folder, qint64 stillNeeded, int systemError) {
#ifndef Q_OS_WIN
    if (systemError == ENOSPC || systemError == EDQUOT) {
        return true;
    }
#else
    Q_UNUSED(systemError);
#endif
    const QStorageInfo storage(folder);
    return storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < stillNeeded;
}

// The failure of a write of `what` into `folder`, the disk full or not.
CopyResult writeFailure(const QString& what, const QString& folder, qint64 stillNeeded, int systemError) {
    if (outOfRoom(folder, stillNeeded, systemError)) {
        return CopyResult::diskFullFailure(QStringLiteral("no room left for %1").arg(what));
    }
    return CopyResult::failure(what);
}

// Copies `in` to `out` (in the folder `outFolder`) whole and flushes it to the disk.
CopyResult copyBytes(QFile& in, QFile& out, const QString& outFolder, QCryptographicHash* hash) {
    constexpr qint64 kChunk = 1 << 20;
    const qint64 total = in.size();
    qint64 written = 0;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            return CopyResult::failure(
                QStringLiteral("cannot read %1: %2").arg(in.fileName(), in.errorString()));
        }
        if (hash != nullptr) {
            hash->addData(chunk);
        }
        errno = 0;
        if (store::refusedFileStep(store::FileStep::Write, out.fileName()) != 0 ||
            out.write(chunk) != chunk.size()) {
            const int systemError = errno;
            return writeFailure(QStringLiteral("cannot write %1: %2").arg(out.fileName(), out.errorString()),
                                outFolder, total - written, systemError);
        }
        written += chunk.size();
    }
    errno = 0;
    if (store::refusedFileStep(store::FileStep::Sync, out.fileName()) != 0 || !syncToDisk(out)) {
        const int systemError = errno;
        return writeFailure(QStringLiteral("cannot write %1: %2").arg(out.fileName(), out.errorString()),
                            outFolder, total - written + 1, systemError);
    }
    return CopyResult::success();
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

CopyResult backupDatabase(const QString& databasePath, const QString& targetPath,
                          const std::function<void(const QString& writtenFile)>& beforeReadBack) {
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
    QByteArray bankDigest;
    try {
        Connection source(connectionStringForFile(databasePath));
        // One read transaction around the copy and the digest: both see the same state of the bank.
        source.beginTransaction();
        copyPages(source, work.path());
        bankDigest = contentDigest(source.engineHandle(), &error);
        source.rollback();
    } catch (const StoreError& failure) {
        if ((failure.engineCode() & 0xff) == SQLITE_FULL ||
            outOfRoom(QFileInfo(work.path()).absolutePath(), QFileInfo(databasePath).size(), 0)) {
            return CopyResult::diskFullFailure(failure.message());
        }
        return CopyResult::failure(failure.message());
    }
    if (bankDigest.isEmpty()) {
        return CopyResult::failure(QStringLiteral("cannot read the bank through: ") + error);
    }
    if (beforeReadBack) {
        beforeReadBack(work.path());
    }
    // What is written is read back before anyone is told it is a backup: a sound bank file that holds
    // exactly what the bank holds.
    const BackupReport written = checkBackupFile(work.path(), false);
    if (!written.sound()) {
        return CopyResult::failure(QStringLiteral("the written backup does not check out: ") +
                                   refusalReason(written));
    }
    error.clear();
    if (contentDigestOfFile(work.path(), store::kDatabasePassword, &error) != bankDigest) {
        return CopyResult::failure(error.isEmpty()
                                       ? QStringLiteral("the written backup differs from the bank")
                                       : QStringLiteral("cannot read the written backup through: ") + error);
    }
    if (!work.commit(&error)) {
        return CopyResult::failure(error);
    }
    return CopyResult::success();
}

bool isBankFile(const QString& path) {
    return checkBackupFile(path, false).sound();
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

CopyResult copyIntoWorkFile(const QString& sourcePath, WorkFile& work, const QString& modeFrom) {
    QString error;
    if (!work.create(modeFrom, &error)) {
        return CopyResult::failure(error);
    }
    QFile in(sourcePath);
    if (!in.open(QIODevice::ReadOnly)) {
        return CopyResult::failure(QStringLiteral("cannot read %1: %2").arg(sourcePath, in.errorString()));
    }
    QFile out(work.path());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return CopyResult::failure(QStringLiteral("cannot write %1: %2").arg(work.path(), out.errorString()));
    }
    return copyBytes(in, out, QFileInfo(work.path()).absolutePath(), nullptr);
}

CopyResult keepCopyOf(const QString& databasePath, const QString& copyPath, const QString& dataFolder) {
    WorkFile kept(copyPath, dataFolder);
    const CopyResult copied = copyIntoWorkFile(databasePath, kept, databasePath);
    if (!copied.ok) {
        return copied;
    }
    QString error;
    if (!kept.commit(&error)) {
        return CopyResult::failure(error);
    }
    return CopyResult::success();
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
        const CopyResult copied = copyBytes(in, out, dataFolder, &hash);
        if (!copied.ok) {
            return copied;
        }
        out.close();
        if (hash.result() != checked.sha256) {
            return CopyResult::failure(QStringLiteral("%1 changed after it was checked").arg(sourcePath));
        }
    }

    // 2. The file about to be replaced stays beside it under a name of its own. No engine lock is held
    // between actions (each connection works and returns), so the file alone is the whole database.
    if (QFileInfo::exists(databasePath)) {
        const CopyResult kept = keepCopyOf(
            databasePath, safetyCopyPathFor(databasePath, QDateTime::currentDateTime()), dataFolder);
        if (!kept.ok) {
            return kept;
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

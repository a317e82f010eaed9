#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

#include "maintenance/backup_check.h"
#include "maintenance/work_file.h"

namespace quorvex::maintenance {

// The outcome of a backup or restore; `error` says what went wrong, for diagnosis (the user sees the
// dialog's fixed message). `diskFull` says that the disk being written had no room left, which the
// dialogs tell the user in words of their own.
struct CopyResult {
    bool ok = false;
    QString error;
    bool diskFull = false;

    static CopyResult success() { return {true, QString(), false}; }
    static CopyResult failure(const QString& why) { return {false, why, false}; }
    static CopyResult diskFullFailure(const QString& why) { return {false, why, true}; }
};

// Writes a consistent copy of the bank at `databasePath` to `targetPath`, replacing a file of that
// name. The copy is taken through the engine's online backup under its read lock, so a write by
// another program cannot tear it; it goes to a work file beside the target (WorkFile: the mode of the
// file it replaces, else the user's usual mode), keyed with the database password, is checked like a
// restore candidate (checkBackupFile), must hold what the bank holds (sameContent) and is renamed over
// the target only then. A failure leaves no file under the target's name (an existing one keeps its
// old content) and never touches the database. `beforeReadBack`, when given, is called with the written
// work file before it is read back: it stands for a disk that does not keep what it was given.
CopyResult backupDatabase(const QString& databasePath, const QString& targetPath,
                          const std::function<void(const QString& writtenFile)>& beforeReadBack = {});

// True when the file is a whole bank of this program (checkBackupFile says Sound).
bool isBankFile(const QString& path);

// Where a restore keeps the database file it replaces: databasePath + ".before-restore-" + the time
// (yyyyMMdd-HHmmss), with "-2", "-3" ... added when that name is taken.
QString safetyCopyPathFor(const QString& databasePath, const QDateTime& when);
// The safety copies beside the database, newest first (an undated ".before-restore" of older
// versions last).
QStringList safetyCopiesOf(const QString& databasePath);
// How many dated safety copies a restore leaves: those of the latest restores.
constexpr int kSafetyCopiesKept = 3;

// Copies the bytes of `sourcePath` into `work` (created here with the mode of `modeFrom`) and syncs
// them; the caller commits or drops the work file. A full disk is told as diskFull.
CopyResult copyIntoWorkFile(const QString& sourcePath, WorkFile& work, const QString& modeFrom);
// Keeps a copy of the database file under `copyPath`, written through a work file and renamed into
// place whole, so that no half copy ever carries the name.
CopyResult keepCopyOf(const QString& databasePath, const QString& copyPath, const QString& dataFolder);

// Replaces the bank at `databasePath` by the file `sourcePath`, which `checked` (the report of
// checkBackupFile on it) found sound:
// 1. the source is copied to a work file beside the database, with the database file's mode, and the
//    copy must hash to what was checked (a file changed after its check is refused);
// 2. the current database file, if any, is copied to a new safety copy (safetyCopyPathFor); only the
//    dated copies beyond the newest kSafetyCopiesKept are removed;
// 3. the copy is renamed over the database file, and the kept engine handles of the file are released,
//    so that every connection reads the restored file from its next open on.
// Until step 3 the database file is untouched; step 3 is a single rename.
CopyResult restoreCheckedFile(const QString& sourcePath, const BackupReport& checked,
                              const QString& databasePath);

// Checks `sourcePath` (checkBackupFile) and restores it when it is sound; `error` says why not.
CopyResult restoreDatabase(const QString& sourcePath, const QString& databasePath);

}  // namespace quorvex::maintenance

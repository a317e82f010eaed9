/*
 * Sends the program's file writes past a settable check that can refuse a step with an errno
 * value, and writes whole files through QSaveFile. setFileStepCheck stores the check under a
 * mutex, and refusedFileStep reads it under the same mutex, so a check may be replaced while
 * another thread writes. writeWholeFile asks the check before creating, writing and renaming, and
 * any refusal or failure cancels the temporary file.
 */
#include "file_writes.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

namespace quorvex::store {

namespace {

QMutex& checkMutex() {
    static QMutex mutex;
    return mutex;
}

FileStepCheck& currentCheck() {
    static FileStepCheck check;
    return check;
}

QString systemErrorText(int systemError) {
    return QString::fromLocal8Bit(std::strerror(systemError));
}

}  // namespace

void setFileStepCheck(FileStepCheck check) {
    const QMutexLocker lock(&checkMutex());
    currentCheck() = std::move(check);
}

int refusedFileStep(FileStep step, const QString& path) {
    FileStepCheck check;
    {
        const QMutexLocker lock(&checkMutex());
        // Copied under the lock and called outside it, so a check that itself calls
        // setFileStepCheck does not block on the non-recursive mutex.
        check = currentCheck();
    }
    const int refused = check ? check(step, path) : 0;
    if (refused != 0) {
        errno = refused;
    }
    return refused;
}

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    const auto failed = [&](const QString& why) {
        // Cancelling drops the temporary file, so the file at path keeps its old bytes.
        file.cancelWriting();
        if (error != nullptr) {
            *error = why;
        }
        return false;
    };
    if (const int refused = refusedFileStep(FileStep::Create, path); refused != 0) {
        return failed(systemErrorText(refused));
    }
    if (!file.open(QIODevice::WriteOnly)) {
        return failed(file.errorString());
    }
    if (const int refused = refusedFileStep(FileStep::Write, path); refused != 0) {
        return failed(systemErrorText(refused));
    }
    if (file.write(bytes) != bytes.size()) {
        return failed(file.errorString());
    }
    // Sync is never asked here; Rename is asked just before commit, which performs the rename.
    if (const int refused = refusedFileStep(FileStep::Rename, path); refused != 0) {
        return failed(systemErrorText(refused));
    }
    if (!file.commit()) {
        if (error != nullptr) {
            *error = file.errorString();
        }
        return false;
    }
    return true;
}

}  // namespace quorvex::store

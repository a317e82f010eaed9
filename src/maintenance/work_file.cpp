/*
 * Creates, commits and clears away hidden work files whose names carry the creating process id.
 * WorkFile::create tries random names beside the target and creates one exclusively. A work file
 * outside the data folder is first added to a list file in that folder, and forget drops it from
 * the list after commit or destruction. commit renames the work file over the target through
 * replaceFile. removeStaleWorkFiles deletes the work files of ended processes, both those in the
 * data folder and those at listed paths, and rewrites the list with entries whose processes still
 * run.
 */
#include "work_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "store/file_writes.h"

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#endif

namespace quorvex::maintenance {

namespace {

const QString kWorkListName = QStringLiteral(".quorvex-work-files");
const QString kJournalSuffix = QStringLiteral("-journal");

// Matches the whole name, with the 1–10 digit process id in group 1. For example,
// ".med.mdb.quorvex-tmp-4242-aB3xQ9-journal" matches and yields 4242.
const QRegularExpression& workFilePattern() {
    static const QRegularExpression pattern(
        QStringLiteral("\\A\\..+\\.quorvex-tmp-([0-9]{1,10})-[A-Za-z0-9]{6}(?:-journal)?\\z"));
    return pattern;
}

// What older versions left in Data/ while replacing med.mdb.
const QRegularExpression& unmarkedDataWorkFilePattern() {
    static const QRegularExpression pattern(
        QStringLiteral("\\A\\.med\\.mdb\\.[A-Za-z0-9]{6}(?:-journal)?\\z"));
    return pattern;
}

// bounded(62) gives indexes 0..61, the 62 letters and digits, never the array's terminating NUL.
QString randomTag() {
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString tag;
    for (int i = 0; i < 6; ++i) {
        tag += QLatin1Char(kAlphabet[QRandomGenerator::global()->bounded(62)]);
    }
    return tag;
}

// On POSIX, signal 0 only tests whether the id exists; EPERM means it exists under another user
// and so counts as running. On Windows, an id that cannot be opened counts as ended, and
// WAIT_TIMEOUT on a zero wait means the process is not yet signalled, that is, still running.
bool processIsRunning(qint64 processId) {
    if (processId == QCoreApplication::applicationPid()) {
        return false;  // before this process wrote any: one of an earlier process with the same id
    }
#ifdef Q_OS_WIN
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(processId));
    if (process == nullptr) {
        return false;
    }
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
#else
    return ::kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM;
#endif
}

// A missing list gives an empty list. Entries are one path per line, and blank lines are skipped.
QStringList readWorkList(const QString& dataFolder) {
    QFile list(QDir(dataFolder).filePath(kWorkListName));
    if (!list.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// An empty list removes the file rather than leaving it empty.
void writeWorkList(const QString& dataFolder, const QStringList& paths) {
    const QString listPath = QDir(dataFolder).filePath(kWorkListName);
    if (paths.isEmpty()) {
        QFile::remove(listPath);
        return;
    }
    QFile list(listPath);
    if (list.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        list.write(paths.join(QLatin1Char('\n')).toUtf8() + '\n');
    }
}

// The result reports only the main file. An absent journal is normal.
bool removeWithJournal(const QString& path) {
    const bool removed = QFile::remove(path);
    QFile::remove(path + kJournalSuffix);
    return removed;
}

// A name outside the pattern is never stale, so other files are left alone.
bool isStale(const QString& fileName) {
    qint64 processId = 0;
    if (isWorkFileName(fileName, &processId)) {
        return !processIsRunning(processId);
    }
    return false;
}

}  // namespace

QString workFileNameFor(const QString& targetFileName, qint64 processId, const QString& tag) {
    return QStringLiteral(".%1.quorvex-tmp-%2-%3").arg(targetFileName).arg(processId).arg(tag);
}

bool isWorkFileName(const QString& fileName, qint64* processId) {
    const QRegularExpressionMatch match = workFilePattern().match(fileName);
    if (!match.hasMatch()) {
        return false;
    }
    if (processId != nullptr) {
        *processId = match.captured(1).toLongLong();
    }
    return true;
}

WorkFile::WorkFile(const QString& target, const QString& dataFolder)
    : target_(QFileInfo(target).absoluteFilePath()), dataFolder_(QDir(dataFolder).absolutePath()) {}

// After a successful commit, forget has already cleared noted_. Otherwise the created file and its
// journal go, and then the list entry.
WorkFile::~WorkFile() {
    if (!path_.isEmpty() && !committed_) {
        removeWithJournal(path_);
    }
    forget();
}

bool WorkFile::create(const QString& modeFrom, QString* error) {
    const QFileInfo target(target_);
    // Each try uses a fresh tag. Only a name collision (any open failure on Windows) moves on to
    // the next of the 16 tries.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString candidate = target.absoluteDir().filePath(
            workFileNameFor(target.fileName(), QCoreApplication::applicationPid(), randomTag()));
        // Files inside the data folder need no list entry, because removeStaleWorkFiles finds them
        // there by pattern.
        const bool outsideData = QFileInfo(candidate).absolutePath() != dataFolder_;
        if (outsideData && !noted_) {
            // Noted before it exists, so that no crash can leave it unlisted.
            QStringList list = readWorkList(dataFolder_);
            list.append(candidate);
            writeWorkList(dataFolder_, list);
        }
#ifdef Q_OS_WIN
        QFile file(candidate);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            continue;
        }
        file.close();
        Q_UNUSED(modeFrom);
#else
        // 0666 passes through the umask: the user's usual mode for a new file.
        const int fd = store::refusedFileStep(store::FileStep::Create, candidate) != 0
                           ? -1
                           : ::open(QFile::encodeName(candidate).constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Any error other than EEXIST gives up at once and takes the candidate back out of the
        // list.
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            *error = QStringLiteral("cannot create %1: %2")
                         .arg(candidate, QString::fromLocal8Bit(std::strerror(errno)));
            if (outsideData) {
                QStringList list = readWorkList(dataFolder_);
                list.removeAll(candidate);
                writeWorkList(dataFolder_, list);
            }
            return false;
        }
        struct stat model {};
        // Copies every permission bit of modeFrom. If it is empty or stat fails, the umask-derived
        // mode from open stays.
        if (!modeFrom.isEmpty() && ::stat(QFile::encodeName(modeFrom).constData(), &model) == 0) {
            ::fchmod(fd, model.st_mode & 07777);
        }
        ::close(fd);
#endif
        // Set only on success, so the destructor and forget act only on a file that was created.
        path_ = candidate;
        noted_ = outsideData;
        return true;
    }
    *error = QStringLiteral("cannot create a work file beside %1").arg(target_);
    return false;
}

// If the rename fails, committed_ stays false and the destructor removes the work file.
bool WorkFile::commit(QString* error) {
    if (!replaceFile(path_, target_, error)) {
        return false;
    }
    committed_ = true;
    QFile::remove(path_ + kJournalSuffix);
    forget();
    return true;
}

// The list is read, edited and rewritten whole, and is removed when this was its last entry.
void WorkFile::forget() {
    if (!noted_) {
        return;
    }
    noted_ = false;
    QStringList list = readWorkList(dataFolder_);
    list.removeAll(path_);
    writeWorkList(dataFolder_, list);
}

// Both branches replace the target in one step because the work file lies in the target's folder.
// MOVEFILE_WRITE_THROUGH returns only once the move has been flushed to disk.
bool replaceFile(const QString& from, const QString& to, QString* error) {
#ifdef Q_OS_WIN
    if (MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                    reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    *error = QStringLiteral("cannot rename %1 to %2 (error %3)").arg(from, to).arg(GetLastError());
    return false;
#else
    if (store::refusedFileStep(store::FileStep::Rename, to) == 0 &&
        std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) {
        return true;
    }
    *error = QStringLiteral("cannot rename %1 to %2: %3")
                 .arg(from, to, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
#endif
}

// Unmarked older names carry no process id and are removed whenever found.
QStringList removeStaleWorkFiles(const QString& dataFolder) {
    QStringList removed;
    const QDir data(dataFolder);
    for (const QString& name : data.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (isStale(name) || unmarkedDataWorkFilePattern().match(name).hasMatch()) {
            if (QFile::remove(data.filePath(name))) {
                removed.append(data.filePath(name));
            }
        }
    }
    QStringList kept;
    for (const QString& path : readWorkList(dataFolder)) {
        const QString name = QFileInfo(path).fileName();
        if (!isWorkFileName(name)) {
            continue;  // not one of ours: never touched, and dropped from the list
        }
        // Entries of a running process stay listed.
        if (!isStale(name)) {
            kept.append(path);
            continue;
        }
        // When the work file is already gone, a journal left beside it is still removed and
        // reported.
        if (QFileInfo::exists(path)) {
            removeWithJournal(path);
            removed.append(path);
        } else if (QFile::remove(path + kJournalSuffix)) {
            removed.append(path + kJournalSuffix);
        }
    }
    writeWorkList(dataFolder, kept);
    return removed;
}

}  // namespace quorvex::maintenance

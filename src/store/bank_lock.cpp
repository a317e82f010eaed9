#include "store/bank_lock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QSysInfo>

namespace quorvex::store {

namespace {

// The lock files held by this process. QLockFile takes a lock file naming a dead process over, but
// one naming this process's own id counts as live; it is a leftover of an earlier process that had
// the same id (after a restart the ids begin again) unless a BankLock here holds it.
QMutex heldMutex;
QSet<QString>& heldHere() {
    static QSet<QString> held;
    return held;
}

QString keyFor(const QString& lockPath) {
    return QDir::cleanPath(QFileInfo(lockPath).absoluteFilePath());
}

QString heldMessage(const QString& bankPath, qint64 pid, const QString& host) {
    const QString retry = QStringLiteral("\n请先关闭它，再试一次。");
    if (pid <= 0) {
        return QStringLiteral("题库文件正被另一个 Quorvex 程序使用：%1").arg(bankPath) + retry;
    }
    if (pid == QCoreApplication::applicationPid() && host.isEmpty()) {
        return QStringLiteral("题库文件已在本程序中打开（进程 %1）：%2").arg(pid).arg(bankPath);
    }
    if (!host.isEmpty()) {
        return QStringLiteral("题库文件正被另一台计算机（%1）上的 Quorvex 程序使用（进程 %2）：%3")
                   .arg(host)
                   .arg(pid)
                   .arg(bankPath) +
               retry;
    }
    return QStringLiteral("题库文件正被另一个 Quorvex 程序使用（进程 %1）：%2").arg(pid).arg(bankPath) +
           retry;
}

}  // namespace

BankLock::BankLock(const QString& bankPath)
    : bankPath_(bankPath), lock_(std::make_unique<QLockFile>(lockPathFor(bankPath))) {
    // A bank stays open for hours: age says nothing, only a dead holder makes a lock stale.
    lock_->setStaleLockTime(0);
}

bool BankLock::isHeldHere(const QString& bankPath) {
    const QMutexLocker locker(&heldMutex);
    return heldHere().contains(keyFor(lockPathFor(bankPath)));
}

BankLock::~BankLock() {
    unlock();
}

bool BankLock::tryLock() {
    // Under the mutex, so that two BankLocks of this process see each other's claim whole.
    const QMutexLocker locker(&heldMutex);
    if (lock_->isLocked()) {
        return true;
    }
    holder_ = 0;
    error_.clear();
    const QString key = keyFor(lock_->fileName());
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (lock_->tryLock(0)) {
            heldHere().insert(key);
            return true;
        }
        if (lock_->error() != QLockFile::LockFailedError) {
            break;
        }
        qint64 pid = 0;
        QString host;
        lock_->getLockInfo(&pid, &host, nullptr);
        if (attempt == 0 && pid == QCoreApplication::applicationPid() && !heldHere().contains(key) &&
            (host.isEmpty() || host == QSysInfo::machineHostName()) && lock_->removeStaleLockFile()) {
            continue;
        }
        holder_ = pid;
        const QString otherHost = host.isEmpty() || host == QSysInfo::machineHostName() ? QString() : host;
        error_ = heldMessage(bankPath_, pid, otherHost);
        return false;
    }
    const QString lockPath = QDir::toNativeSeparators(lock_->fileName());
    const QString folder = QDir::toNativeSeparators(QFileInfo(lock_->fileName()).absolutePath());
    if (lock_->error() == QLockFile::PermissionError) {
        error_ = QStringLiteral(
                     "无法在题库文件所在的文件夹中创建锁文件：%1\n"
                     "文件夹是只读的，或者您没有在其中写入的权限：%2\n"
                     "请把题库放到可以写入的文件夹中，再试一次。")
                     .arg(lockPath, folder);
    } else {
        error_ = QStringLiteral(
                     "无法创建题库文件的锁文件：%1\n"
                     "请确认文件夹存在并且可以写入：%2")
                     .arg(lockPath, folder);
    }
    return false;
}

bool BankLock::isLocked() const {
    return lock_->isLocked();
}

void BankLock::unlock() {
    const QMutexLocker locker(&heldMutex);
    if (lock_->isLocked()) {
        lock_->unlock();
        heldHere().remove(keyFor(lock_->fileName()));
    }
}

qint64 BankLock::holderProcessId() const {
    return holder_;
}

QString BankLock::error() const {
    return error_;
}

QString BankLock::lockPathFor(const QString& bankPath) {
    return bankPath + QStringLiteral(".lock");
}

}  // namespace quorvex::store

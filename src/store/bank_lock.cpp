#include "store/bank_lock.h"

#include <QFileInfo>
#include <QLockFile>

namespace quorvex::store {

BankLock::BankLock(const QString& bankPath) : bankPath_(QFileInfo(bankPath).absoluteFilePath()) {}

BankLock::~BankLock() = default;

QString BankLock::lockPathFor(const QString& bankPath) {
    return QFileInfo(bankPath).absoluteFilePath() + QStringLiteral(".lock");
}

bool BankLock::tryLock() {
    if (isLocked()) {
        return true;
    }
    lock_ = std::make_unique<QLockFile>(lockPathFor(bankPath_));
    if (lock_->tryLock(0)) {
        return true;
    }
    qint64 pid = 0;
    QString host;
    QString application;
    holder_ = lock_->getLockInfo(&pid, &host, &application) ? pid : 0;
    error_ =
        lock_->error() == QLockFile::LockFailedError
            ? QStringLiteral("题库文件正被另一个 Quorvex 程序使用（进程 %1）：%2\n请先关闭它，再试一次。")
                  .arg(holder_)
                  .arg(bankPath_)
            : QStringLiteral("无法在题库文件旁建立锁文件（文件夹不可写？）：%1").arg(lockPathFor(bankPath_));
    lock_.reset();
    return false;
}

bool BankLock::isLocked() const {
    return lock_ && lock_->isLocked();
}

void BankLock::unlock() {
    lock_.reset();
}

qint64 BankLock::holderProcessId() const {
    return holder_;
}

QString BankLock::error() const {
    return error_;
}

}  // namespace quorvex::store

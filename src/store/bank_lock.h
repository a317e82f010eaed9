#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace quorvex::store {

// The lock a Quorvex process (the program or the bank tool) holds on a bank file while it uses the
// file: a lock file "<bank file>.lock" beside it (QLockFile), so that a second process refuses to
// touch a file another one has open. A lock left by a process that died is taken over; a lock is
// never taken over for its age alone. Two BankLocks of one process on one file exclude each other too.
class BankLock {
  public:
    explicit BankLock(const QString& bankPath);
    ~BankLock();  // unlocks
    BankLock(const BankLock&) = delete;
    BankLock& operator=(const BankLock&) = delete;

    // Takes the lock at once or fails, without waiting: false when another live process holds it (or
    // the lock file cannot be made, e.g. in a read-only folder; error() says which). True when this
    // object holds it already.
    bool tryLock();
    bool isLocked() const;
    void unlock();

    // After a failed tryLock: the process id of the holder, 0 when unknown.
    qint64 holderProcessId() const;
    // After a failed tryLock: why, in Chinese, naming the file and what to do.
    QString error() const;

    // "<bankPath>.lock".
    static QString lockPathFor(const QString& bankPath);
    // True when a BankLock of this process holds the file's lock (the program holds its own file's
    // lock for its whole run).
    static bool isHeldHere(const QString& bankPath);

  private:
    QString bankPath_;
    std::unique_ptr<QLockFile> lock_;
    qint64 holder_ = 0;
    QString error_;
};

}  // namespace quorvex::store

#pragma once

#include "store/bank_lock.h"

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace quorvex::instance {

// One program per data folder. The first process holds the lock of the bank file and listens on a
// local socket named after the data folder and the user; a later start on the same folder finds the
// lock taken, asks the holder through that socket to bring its window to the front, and ends without
// opening the file.
class SingleInstance : public QObject {
    Q_OBJECT
  public:
    enum class Claim {
        Owned,         // this process holds the bank and answers later starts: go on
        HandedOver,    // the running program was asked to the front and said so: end quietly
        NotAnswering,  // a running program holds the bank but did not answer in time: message()
        Unavailable,   // the bank is held by a process that answers no starts (the bank tool, another
                       // user's program), or the lock file cannot be made: message()
    };

    // Long enough for a program that is still starting up to reach its event loop.
    static constexpr int kDefaultTimeoutMs = 5000;

    // `bankPath` is the bank file of the data folder (its folder is made when missing).
    SingleInstance(const QString& dataFolder, const QString& bankPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Call before the bank is opened; again after Owned, it stays Owned. Waits at most `timeoutMs` for
    // a running program to answer.
    Claim claim(int timeoutMs = kDefaultTimeoutMs);
    // Why the claim failed, in Chinese, naming the bank file; empty after Owned and HandedOver.
    QString message() const { return message_; }
    // True after Owned while the socket listens (a folder for sockets may be missing).
    bool isListening() const;

    // The socket's name: a hash of the user and the data folder's canonical path.
    static QString serverNameFor(const QString& dataFolder);

  Q_SIGNALS:
    // A later start asked this process to bring its window to the front.
    void showRequested();

  private:
    enum class Answer { Shown, Silent, Gone };

    void listen();
    void serve(QLocalSocket* socket);
    Answer askToShow(QLocalSocket& socket, int timeoutMs) const;

    QString bankPath_;
    QString serverName_;
    store::BankLock lock_;
    QLocalServer* server_ = nullptr;
    QString message_;
};

}  // namespace quorvex::instance

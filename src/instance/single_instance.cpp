#include "instance/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace quorvex::instance {

namespace {

// The whole conversation: a later start sends the request, the running program answers once its
// window is in front.
const QByteArray kShowRequest = QByteArrayLiteral("show\n");
const QByteArray kShownAnswer = QByteArrayLiteral("shown\n");
constexpr qint64 kMaxLine = 64;
// Between connection attempts while the holder is not listening yet (it may be starting up).
constexpr int kRetryMs = 50;
// A client that says nothing is dropped after this long, so that no connection lingers.
constexpr int kIdleClientMs = 10000;

QString userId() {
#ifdef Q_OS_UNIX
    return QString::number(::getuid());
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

int remainingMs(const QDeadlineTimer& deadline) {
    return static_cast<int>(qMax<qint64>(0, deadline.remainingTime()));
}

QString notAnsweringMessage(qint64 pid, const QString& bankPath) {
    const QString who = pid > 0 ? QStringLiteral("Quorvex 已在运行（进程 %1），但没有响应。").arg(pid)
                                : QStringLiteral("Quorvex 已在运行，但没有响应。");
    return who + QStringLiteral(
                     "\n它正在使用题库文件：%1\n"
                     "请等它恢复响应，或者先结束它，再启动一次。")
                     .arg(QDir::toNativeSeparators(bankPath));
}

}  // namespace

SingleInstance::SingleInstance(const QString& dataFolder, const QString& bankPath, QObject* parent)
    : QObject(parent), bankPath_(bankPath), serverName_(serverNameFor(dataFolder)), lock_(bankPath) {}

SingleInstance::~SingleInstance() {
    // The socket goes before the lock: whoever takes the lock next may listen at once.
    delete server_;
}

SingleInstance::Claim SingleInstance::claim(int timeoutMs) {
    message_.clear();
    if (lock_.isLocked()) {
        return Claim::Owned;  // claimed before, and listening since
    }
    QDir().mkpath(QFileInfo(bankPath_).absolutePath());
    const QString lockPath = store::BankLock::lockPathFor(bankPath_);
    const QDeadlineTimer deadline(timeoutMs);
    bool reached = false;
    int unmade = 0;
    for (;;) {
        if (lock_.tryLock()) {
            listen();
            return Claim::Owned;
        }
        // No holder and no lock file: it could not be made, unless the holder let go just now.
        if (lock_.holderProcessId() == 0 && !QFileInfo::exists(lockPath)) {
            if (++unmade < 2) {
                continue;
            }
            message_ = lock_.error();
            return Claim::Unavailable;
        }
        unmade = 0;
        QLocalSocket socket;
        socket.connectToServer(serverName_);
        if (socket.waitForConnected(remainingMs(deadline))) {
            reached = true;
            if (askToShow(socket, remainingMs(deadline)) == Answer::Shown) {
                return Claim::HandedOver;
            }
        }
        if (deadline.hasExpired()) {
            // Reached but silent: hung (or busy beyond the time-out). Never reached: a holder that
            // does not listen.
            message_ = reached ? notAnsweringMessage(lock_.holderProcessId(), bankPath_) : lock_.error();
            return reached ? Claim::NotAnswering : Claim::Unavailable;
        }
        QThread::msleep(static_cast<unsigned long>(qMin(kRetryMs, remainingMs(deadline))));
    }
}

bool SingleInstance::isListening() const {
    return server_ != nullptr && server_->isListening();
}

QString SingleInstance::serverNameFor(const QString& dataFolder) {
    const QFileInfo folder(dataFolder);
    QString path = folder.canonicalFilePath();
    if (path.isEmpty()) {
        path = QDir::cleanPath(folder.absoluteFilePath());
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData((userId() + QLatin1Char('\n') + path).toUtf8());
    return QStringLiteral("quorvex-") + QString::fromLatin1(hash.result().toHex().left(32));
}

void SingleInstance::listen() {
    // Only the lock's holder listens: a socket of this name is a leftover of one that died. (With an
    // access option Qt binds elsewhere and renames over it; removing it keeps listen() from depending
    // on that.)
    QLocalServer::removeServer(serverName_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(serverName_)) {
        // The bank is ours all the same; later starts then report that they got no answer.
        qWarning("Quorvex: cannot listen for later starts on %s: %s", qPrintable(serverName_),
                 qPrintable(server_->errorString()));
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            serve(socket);
        }
    });
}

void SingleInstance::serve(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kIdleClientMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kMaxLine) {
                socket->abort();
            }
            return;
        }
        if (socket->readLine(kMaxLine + 1) == kShowRequest) {
            Q_EMIT showRequested();
            socket->write(kShownAnswer);
            // Out at once, whatever this process does next.
            socket->flush();
        }
        socket->disconnectFromServer();
    });
}

SingleInstance::Answer SingleInstance::askToShow(QLocalSocket& socket, int timeoutMs) const {
    const QDeadlineTimer deadline(timeoutMs);
    socket.write(kShowRequest);
    socket.flush();
    QByteArray answer;
    while (!answer.contains('\n') && answer.size() <= kMaxLine) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(remainingMs(deadline))) {
            return socket.state() == QLocalSocket::ConnectedState ? Answer::Silent : Answer::Gone;
        }
        answer += socket.readAll();
    }
    return answer.startsWith(kShownAnswer) ? Answer::Shown : Answer::Gone;
}

}  // namespace quorvex::instance

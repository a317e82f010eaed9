#pragma once

#include <signal.h>
#include <sys/types.h>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QProcess>
#include <QStringList>

namespace quorvex::testing {

// A real child process whose stdout the test reads line by line. Every wait is bounded; the process
// is ended when the object goes, also when a test fails half-way.
class ChildProcess {
  public:
    ChildProcess() { process_.setProcessChannelMode(QProcess::ForwardedErrorChannel); }
    ~ChildProcess() { stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool start(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
        process_.setProcessEnvironment(environment);
        process_.start(program, arguments);
        if (!process_.waitForStarted(10000)) {
            return false;
        }
        pid_ = process_.processId();
        return true;
    }

    // True once the process has printed `line` (now or before); false after the time-out or when it
    // ended without printing it.
    bool waitForLine(const QByteArray& line, int timeoutMs) {
        const QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            out_ += process_.readAllStandardOutput();
            if (hasLine(line)) {
                return true;
            }
            if (process_.state() == QProcess::NotRunning || deadline.hasExpired()) {
                return false;
            }
            process_.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
        }
    }

    bool hasLine(const QByteArray& line) const { return out_.split('\n').contains(line); }

    // Everything printed so far.
    QByteArray output() {
        out_ += process_.readAllStandardOutput();
        return out_;
    }

    // True when the process ended (by itself) within the time-out.
    bool waitForExit(int timeoutMs) {
        const bool ended = process_.state() == QProcess::NotRunning || process_.waitForFinished(timeoutMs);
        out_ += process_.readAllStandardOutput();
        return ended;
    }

    bool isRunning() const { return process_.state() != QProcess::NotRunning; }
    int exitCode() const { return process_.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return process_.exitStatus(); }
    // Also after the process ended.
    qint64 pid() const { return pid_; }

    void write(const QByteArray& data) {
        process_.write(data);
        process_.waitForBytesWritten(5000);
    }

    // SIGSTOP, SIGCONT ...
    void signal(int number) {
        if (isRunning()) {
            ::kill(static_cast<pid_t>(pid_), number);
        }
    }

    // SIGKILL, and the process reaped: its id is then free, as after a crash.
    void killHard() {
        if (isRunning()) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }

    // Ends the process politely, and for certain after a while.
    void stop() {
        if (!isRunning()) {
            return;
        }
        signal(SIGCONT);
        process_.terminate();
        if (!process_.waitForFinished(10000)) {
            killHard();
        }
    }

  private:
    QProcess process_;
    QByteArray out_;
    qint64 pid_ = 0;
};

}  // namespace quorvex::testing

#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>
#include <optional>

#include "study/feedback_outbox.h"

namespace quorvex::store {
class Connection;
}

namespace quorvex::study {

class FeedbackSend;

// Sends the reports kept in the outbox by themselves: one after another, oldest first, each on a worker
// (FeedbackSend), so the windows keep answering. A report that reaches the server leaves the outbox; the
// first one that does not ends the round (the server is not there) and keeps its reason. Rounds start
// when asked (a report just went through, so the server is there) and, once retrying is started, a little
// after start and then every quarter of an hour while reports wait.
class FeedbackOutboxSender : public QObject {
    Q_OBJECT
  public:
    FeedbackOutboxSender(store::Connection& connection, QString programFolder, QObject* parent = nullptr);
    ~FeedbackOutboxSender() override;

    // One round now, unless one runs or nothing waits.
    void sendWaiting();
    // The first round after `firstDelayMs`, then one every `intervalMs`.
    void startRetrying(int firstDelayMs, int intervalMs = 15 * 60 * 1000);
    bool isSending() const { return sending_ != nullptr; }
    // Reports waiting, as last read (reads the table when nothing was read yet).
    int waiting();

    // For tests: a shorter wait for the server than the settings' one.
    void setTimeoutSeconds(int seconds) { timeoutSeconds_ = seconds; }

  Q_SIGNALS:
    // The number waiting has changed (kept, sent).
    void waitingChanged(int waiting);
    // A round ended: how many went through and how many still wait.
    void roundFinished(int sent, int waiting);

  public Q_SLOTS:
    // Reads the number waiting again and tells whoever shows it.
    void refresh();

  private:
    void sendNext();
    void sendFinished(bool sent, FeedbackFailure failure, const QString& error);
    void endRound();

    store::Connection& connection_;
    QString programFolder_;
    std::optional<int> timeoutSeconds_;
    std::optional<int> waiting_;
    QVector<OutboxReport> queue_;
    FeedbackSend* sending_ = nullptr;
    qint64 sendingId_ = 0;
    int sentThisRound_ = 0;
    QTimer retry_;
    int retryIntervalMs_ = 15 * 60 * 1000;
};

}  // namespace quorvex::study

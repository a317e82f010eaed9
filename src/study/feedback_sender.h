#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <memory>

#include "study/feedback_outbox.h"
#include "study/feedback_settings.h"

namespace quorvex::study {

// Sends one report: opens a connection of its own with the settings, runs the insert of
// feedbackInsertStatement() with the values bound, closes the connection. Returns false on any failure
// (no driver, no server, refused login, failed statement, time-out) and then puts the driver's message,
// with the password taken out, into `error` and the kind of failure into `failure`. Blocks the calling
// thread for as long as the driver does.
bool sendFeedbackRow(const FeedbackSettings& settings, const QVariantList& values, QString* error = nullptr,
                     FeedbackFailure* failure = nullptr);

// One report sent on a thread of its own, so that the window that asked keeps answering. The worker
// makes and uses its own Qt SQL connection. The whole send (connect, login, insert) is bounded on this
// side by the settings' time-out: when it runs out, finished() reports the failure at once, whatever the
// driver is still waiting for. No driver can be stopped midway, so the worker is then left to end by
// itself (the server's own statement time-out usually ends it soon) and what it finds is dropped.
//
// finished() comes exactly once per start(), on the thread that called start().
class FeedbackSend : public QObject {
    Q_OBJECT
  public:
    FeedbackSend(FeedbackSettings settings, QVariantList values, QObject* parent = nullptr);
    ~FeedbackSend() override;

    void start();
    bool isRunning() const { return current_ != nullptr; }

  Q_SIGNALS:
    void finished(bool sent, quorvex::study::FeedbackFailure failure, const QString& error);

  private:
    struct Job;
    void finish(bool sent, FeedbackFailure failure, const QString& error);

    FeedbackSettings settings_;
    QVariantList values_;
    std::shared_ptr<Job> current_;  // the running send's job, or none
    QTimer deadline_;
};

}  // namespace quorvex::study

/*
 * Drains the reports kept in the bank file toward the feedback server, one at a time, each on a
 * FeedbackSend worker. sendWaiting reads the whole outbox into queue_ and sendNext takes the
 * oldest and starts its send. sendFinished removes the row or counts the failed try, then calls
 * sendNext again, and endRound recounts and emits roundFinished. A failure clears queue_, so a
 * round stops at the first report the server does not take. The bank connection is closed after
 * every read or write, and the retry timer starts rounds on its own once startRetrying has been
 * called.
 */
#include "study/feedback_outbox_sender.h"

#include <QLoggingCategory>
#include <exception>
#include <utility>

#include "store/connection.h"
#include "study/feedback_sender.h"
#include "study/feedback_settings.h"

Q_LOGGING_CATEGORY(lcOutbox, "quorvex.feedback.outbox")

namespace quorvex::study {

FeedbackOutboxSender::FeedbackOutboxSender(store::Connection& connection, QString programFolder,
                                           QObject* parent)
    : QObject(parent), connection_(connection), programFolder_(std::move(programFolder)) {
    // Repeating timer: each timeout starts a round, which sendWaiting skips while a send is still
    // in flight.
    connect(&retry_, &QTimer::timeout, this, [this] {
        // After the first round the timer keeps the longer interval.
        if (retry_.interval() != retryIntervalMs_) {
            retry_.setInterval(retryIntervalMs_);
        }
        sendWaiting();
    });
}

FeedbackOutboxSender::~FeedbackOutboxSender() = default;

void FeedbackOutboxSender::startRetrying(int firstDelayMs, int intervalMs) {
    retryIntervalMs_ = intervalMs;
    // start(ms) makes firstDelayMs the interval, and the timeout handler then switches to
    // intervalMs. For example, startRetrying(5000) gives a round after 5 s and then one every 15
    // minutes.
    retry_.start(firstDelayMs);
}

int FeedbackOutboxSender::waiting() {
    // waiting_ stays empty until a read succeeds. After a failed first read this returns 0, and
    // the next call reads again.
    if (!waiting_) {
        refresh();
    }
    return waiting_.value_or(0);
}

void FeedbackOutboxSender::refresh() {
    try {
        const int now = outboxSize(connection_);
        // Closed at once so the bank file is not held open between rounds.
        connection_.close();
        // An empty optional differs from any int, so the first successful read always emits. Later
        // reads emit only on a change.
        if (waiting_ != now) {
            waiting_ = now;
            Q_EMIT waitingChanged(now);
        }
    } catch (const std::exception& error) {
        connection_.close();
        qCWarning(lcOutbox, "the outbox could not be read: %s", error.what());
    }
}

void FeedbackOutboxSender::sendWaiting() {
    // A second round would overwrite queue_ and sendingId_ while a send still depends on them.
    if (sending_ != nullptr) {
        return;
    }
    try {
        queue_ = readOutbox(connection_);
        connection_.close();
    } catch (const std::exception& error) {
        connection_.close();
        qCWarning(lcOutbox, "the outbox could not be read: %s", error.what());
        return;
    }
    sentThisRound_ = 0;
    // With nothing waiting, no round runs and roundFinished is not emitted; only the count is
    // refreshed.
    if (queue_.isEmpty()) {
        refresh();
        return;
    }
    sendNext();
}

void FeedbackOutboxSender::sendNext() {
    if (queue_.isEmpty()) {
        endRound();
        return;
    }
    // readOutbox returns the oldest first, so taking the front keeps that order.
    const OutboxReport report = queue_.takeFirst();
    // The settings are read again for each report, so an edited settings file applies to the next
    // send.
    FeedbackSettings settings = readFeedbackSettings(programFolder_ + kFeedbackSettingsFile);
    if (timeoutSeconds_) {
        settings.timeoutSeconds = *timeoutSeconds_;
    }
    // finished carries no id, so the row to remove or count is remembered here.
    sendingId_ = report.id;
    sending_ = new FeedbackSend(settings, report.values, this);
    connect(sending_, &FeedbackSend::finished, this, &FeedbackOutboxSender::sendFinished);
    sending_->start();
}

void FeedbackOutboxSender::sendFinished(bool sent, FeedbackFailure failure, const QString& error) {
    // deleteLater because this slot runs inside the FeedbackSend's own finished signal.
    sending_->deleteLater();
    sending_ = nullptr;
    try {
        if (sent) {
            removeFromOutbox(connection_, sendingId_);
            ++sentThisRound_;
        } else {
            noteOutboxAttempt(connection_, sendingId_, failure);
        }
        connection_.close();
    } catch (const std::exception& storeError) {
        connection_.close();
        // Sent but still listed: it goes again next time, which is better than a report lost.
        qCWarning(lcOutbox, "the outbox could not be updated: %s", storeError.what());
    }
    // This runs whether or not the outbox update above threw.
    if (!sent) {
        qCInfo(lcOutbox, "a kept report is still waiting: %s", qPrintable(error));
        queue_.clear();  // the server is not there: the others wait for the next round
    }
    // After a failure queue_ is empty, so this goes straight to endRound.
    sendNext();
}

void FeedbackOutboxSender::endRound() {
    // Recounting first makes roundFinished carry the count after this round's removals, or the
    // last known count if the read fails.
    refresh();
    Q_EMIT roundFinished(sentThisRound_, waiting_.value_or(0));
}

}  // namespace quorvex::study

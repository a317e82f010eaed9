#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <QVector>

namespace quorvex::store {
class Connection;
}

namespace quorvex::study {

// Why a report did not reach the feedback server, as far as this side can tell.
enum class FeedbackFailure {
    None,
    NoDriver,      // the database driver for the server is not installed
    NoConnection,  // the server could not be reached, or refused the login
    NoAnswer,      // no answer within the time-out
    NotStored,     // the server was reached but did not take the report
};

// The reason in the user's words, for example "无法连接反馈服务器".
QString feedbackFailureText(FeedbackFailure failure);

// A report that could not be sent, kept in the bank file until the server can be reached.
struct OutboxReport {
    qint64 id = 0;
    QDateTime keptAt;
    QVariantList values;  // feedbackValues(): the fourteen texts of the insert
    int attempts = 0;     // sends tried since it was kept
    QString lastReason;   // feedbackFailureText() of the last failed try
};

// Keeps one report; on disk when this returns. Returns the row's id. Throws StoreError.
qint64 keepInOutbox(store::Connection& connection, const QVariantList& values, FeedbackFailure failure,
                    const QDateTime& keptAt = QDateTime::currentDateTime());

// The reports waiting, oldest first. A row whose report text cannot be read as fourteen values is
// left out (and left in the table) rather than sent damaged.
QVector<OutboxReport> readOutbox(store::Connection& connection);
int outboxSize(store::Connection& connection);

// A report has reached the server: it leaves the outbox.
void removeFromOutbox(store::Connection& connection, qint64 id);
// Another try failed: counts it and keeps the reason.
void noteOutboxAttempt(store::Connection& connection, qint64 id, FeedbackFailure failure);

// What the user hears when a report could not be sent and was kept for later: the reason, and that it
// goes by itself.
QString feedbackKeptMessage(FeedbackFailure failure);
// ... and when it could not even be kept: the reason, and that the window still holds it.
QString feedbackNotKeptMessage(FeedbackFailure failure);

// The line the feedback window shows while reports wait, empty when none does.
QString outboxWaitingLine(int waiting);

}  // namespace quorvex::study

/*
 * Keeps feedback reports that could not be sent in a feedback_outbox table of the bank file, and
 * supplies the user texts about them. A report's values are stored as one compact JSON array of
 * strings. readOutbox parses them back, skipping any row that is not an array of exactly
 * feedbackColumns().size() strings. In this file only keepInOutbox creates the table; reading,
 * removing and noting an attempt check first that it exists, so they never add a table to a file
 * that has kept nothing.
 */
#include "study/feedback_outbox.h"

#include <sqlcipher/sqlite3.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <optional>

#include "store/connection.h"
#include "store/query.h"
#include "store/schema.h"
#include "study/feedback_report.h"

namespace quorvex::study {

namespace {

// kept_at is written and parsed with this same format; text in another format reads back as an
// invalid QDateTime.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString reportText(const QVariantList& values) {
    QJsonArray array;
    for (const QVariant& value : values) {
        // Each value is stored in its string form, so types are lost: an integer 5 comes back as
        // "5".
        array.append(value.toString());
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// The fourteen texts of a kept report, or nothing when the text is not that.
std::optional<QVariantList> reportValues(const QString& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        return std::nullopt;
    }
    const QJsonArray array = document.array();
    // If feedbackColumns() holds 14 names, an array of 13 is rejected, so values never shift
    // against the columns.
    if (array.size() != feedbackColumns().size()) {
        return std::nullopt;
    }
    QVariantList values;
    for (const QJsonValue& value : array) {
        // A number or null anywhere rejects the whole report; reportText writes only strings.
        if (!value.isString()) {
            return std::nullopt;
        }
        values.append(value.toString());
    }
    return values;
}

bool outboxTableExists(store::Connection& connection) {
    store::Query query(connection);
    query.setSql(
        QStringLiteral("select name from sqlite_master where type='table' and name='feedback_outbox'"));
    query.open();
    // Looks the name up in sqlite_master, which creates nothing.
    return query.recordCount() > 0;
}

}  // namespace

QString feedbackFailureText(FeedbackFailure failure) {
    // None has a general not-sent text; the empty return after the switch only serves values
    // outside the enum.
    switch (failure) {
        case FeedbackFailure::None:
            return QStringLiteral("反馈没有发送成功");
        case FeedbackFailure::NoDriver:
            return QStringLiteral("本机缺少连接反馈服务器所需的数据库驱动");
        case FeedbackFailure::NoConnection:
            return QStringLiteral("无法连接反馈服务器（网络未连通，或服务器拒绝连接）");
        case FeedbackFailure::NoAnswer:
            return QStringLiteral("反馈服务器在规定时间内没有应答");
        case FeedbackFailure::NotStored:
            return QStringLiteral("反馈服务器未能保存这条反馈");
    }
    return {};
}

qint64 keepInOutbox(store::Connection& connection, const QVariantList& values, FeedbackFailure failure,
                    const QDateTime& keptAt) {
    // The table is created on the first keep, and the insert counts the failed send that led here,
    // so attempts starts at 1.
    store::ensureFeedbackOutboxTable(connection);
    connection.execute(
        QStringLiteral(
            "insert into feedback_outbox (kept_at, report, attempts, last_reason) values (?, ?, 1, ?)"),
        {keptAt.toString(kTimeFormat), reportText(values), feedbackFailureText(failure)});
    // The rowid of the row just inserted through this connection's engine handle.
    return sqlite3_last_insert_rowid(connection.engineHandle());
}

QVector<OutboxReport> readOutbox(store::Connection& connection) {
    // Reading writes nothing: a file that never kept a report has no table.
    if (!outboxTableExists(connection)) {
        return {};
    }
    store::Query query(connection);
    query.setSql(
        QStringLiteral("select id, kept_at, report, attempts, last_reason from feedback_outbox order by id"));
    query.open();
    QVector<OutboxReport> reports;
    // Rows come in id order; unreadable ones are skipped without error, so they stay in the table
    // but are never returned.
    for (query.first(); !query.eof(); query.next()) {
        const std::optional<QVariantList> values = reportValues(query.text(QStringLiteral("report")));
        if (!values) {
            continue;
        }
        OutboxReport report;
        report.id = query.integer(QStringLiteral("id"));
        report.keptAt = QDateTime::fromString(query.text(QStringLiteral("kept_at")), kTimeFormat);
        report.values = *values;
        report.attempts = static_cast<int>(query.integer(QStringLiteral("attempts")));
        report.lastReason = query.text(QStringLiteral("last_reason"));
        reports.append(report);
    }
    return reports;
}

int outboxSize(store::Connection& connection) {
    // Counts only readable reports, since it goes through readOutbox, so it can be less than the
    // table's row count.
    return static_cast<int>(readOutbox(connection).size());
}

void removeFromOutbox(store::Connection& connection, qint64 id) {
    if (!outboxTableExists(connection)) {
        // Without the table there is nothing to delete; returning early avoids a "no such table"
        // failure.
        return;
    }
    connection.execute(QStringLiteral("delete from feedback_outbox where id = ?"), {id});
}

void noteOutboxAttempt(store::Connection& connection, qint64 id, FeedbackFailure failure) {
    if (!outboxTableExists(connection)) {
        return;
    }
    connection.execute(
        QStringLiteral("update feedback_outbox set attempts = attempts + 1, last_reason = ? where id = ?"),
        {feedbackFailureText(failure), id});
}

QString feedbackKeptMessage(FeedbackFailure failure) {
    return QStringLiteral(
               "反馈暂时没有发送出去：%1。\n\n您的反馈已保存在本机，下次能连接反馈服务器时会自动发送，"
               "无需再次填写。")
        .arg(feedbackFailureText(failure));
}

QString feedbackNotKeptMessage(FeedbackFailure failure) {
    return QStringLiteral(
               "反馈失败！%1，也未能保存在本机。\n\n您填写的内容仍在窗口中，请稍后再点“确 定”发送。")
        .arg(feedbackFailureText(failure));
}

QString outboxWaitingLine(int waiting) {
    // Zero or a negative count gives an empty text, so a caller can show the line only when it is
    // non-empty.
    if (waiting <= 0) {
        return {};
    }
    return QStringLiteral("有 %1 条反馈保存在本机，等待发送（能连接反馈服务器时会自动发送）。").arg(waiting);
}

}  // namespace quorvex::study

#include "study/feedback_sender.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>
#include <atomic>
#include <utility>

#include "study/feedback_report.h"

namespace quorvex::study {

namespace {

// Workers still running, and whether the application is being torn down.
std::atomic<int> workersRunning{0};
std::atomic<bool> applicationLeaving{false};

// Runs as the application object goes: gives running workers a moment to end, then leaves the rest
// alone. A worker still waiting on its driver is never destroyed (that would abort); it touches nothing
// shared once it wakes (see sendFeedbackRow), and ends with the process.
void letWorkersGo() {
    applicationLeaving = true;
    const QDeadlineTimer deadline(2000);
    while (workersRunning.load() > 0 && !deadline.hasExpired()) {
        QThread::msleep(10);
    }
}

}  // namespace

bool sendFeedbackRow(const FeedbackSettings& settings, const QVariantList& values, QString* error,
                     FeedbackFailure* failure) {
    // A fresh named connection per report: nothing is kept open between reports.
    static std::atomic<int> sendCount{0};
    const QString connectionName = QStringLiteral("quorvex-feedback-%1").arg(++sendCount);
    bool sent = false;
    QString problem;
    FeedbackFailure kind = FeedbackFailure::None;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(settings.driver, connectionName);
        if (!database.isValid()) {
            problem = QStringLiteral("the database driver %1 is not available").arg(settings.driver);
            kind = FeedbackFailure::NoDriver;
        } else {
            database.setHostName(settings.host);
            database.setPort(settings.port);
            database.setDatabaseName(driverDatabaseName(settings));
            database.setUserName(settings.user);
            database.setPassword(settings.password);
            database.setConnectOptions(driverConnectOptions(settings));
            if (!database.open()) {
                problem = database.lastError().text();
                kind = FeedbackFailure::NoConnection;
            } else {
                QSqlQuery insert(database);
                if (!insert.prepare(feedbackInsertStatement())) {
                    problem = insert.lastError().text();
                    kind = FeedbackFailure::NotStored;
                } else {
                    for (const QVariant& value : values) {
                        insert.addBindValue(value.toString());
                    }
                    sent = insert.exec();
                    if (!sent) {
                        problem = insert.lastError().text();
                        kind = FeedbackFailure::NotStored;
                    }
                }
                insert.finish();
            }
            database.close();
        }
    }
    // After the application object has gone the registry of connections may be gone too.
    if (!applicationLeaving) {
        QSqlDatabase::removeDatabase(connectionName);
    }
    if (!sent && error != nullptr) {
        *error = redactPassword(problem, settings);
    }
    if (failure != nullptr) {
        *failure = sent ? FeedbackFailure::None : kind;
    }
    return sent;
}

// What the worker needs and what it finds; shared by the worker and the FeedbackSend that started it,
// so either may end first.
struct FeedbackSend::Job {
    FeedbackSettings settings;
    QVariantList values;
    bool sent = false;
    FeedbackFailure failure = FeedbackFailure::None;
    QString error;
};

FeedbackSend::FeedbackSend(FeedbackSettings settings, QVariantList values, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), values_(std::move(values)) {
    deadline_.setSingleShot(true);
    deadline_.setInterval(qMax(1, settings_.timeoutSeconds) * 1000);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        finish(
            false, FeedbackFailure::NoAnswer,
            QStringLiteral("no answer from the feedback server within %1 s").arg(settings_.timeoutSeconds));
    });
}

FeedbackSend::~FeedbackSend() = default;

void FeedbackSend::start() {
    if (current_) {
        return;
    }
    static const bool exitHookAdded = [] {
        qAddPostRoutine(letWorkersGo);
        return true;
    }();
    Q_UNUSED(exitHookAdded);

    // A job per start: a worker given up on keeps its own, and what it writes there is never read.
    auto job = std::make_shared<Job>();
    job->settings = settings_;
    job->values = values_;
    current_ = job;
    ++workersRunning;
    QThread* worker = QThread::create([job] {
        job->sent = sendFeedbackRow(job->settings, job->values, &job->error, &job->failure);
        --workersRunning;
    });
    worker->setObjectName(QStringLiteral("feedback-send"));
    // The thread object is deleted only once its thread has ended, never while it waits on the driver.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &QThread::finished, this, [this, job] {
        if (job == current_) {
            finish(job->sent, job->failure, job->error);
        }
    });
    deadline_.start();
    worker->start();
}

void FeedbackSend::finish(bool sent, FeedbackFailure failure, const QString& error) {
    if (!current_) {
        return;
    }
    current_.reset();
    deadline_.stop();
    Q_EMIT finished(sent, failure, error);
}

}  // namespace quorvex::study

// review.states: the memory state of every question read from an answer log of 200,000 answers to
// 20,000 questions over a year (what a daily review plan starts from), in one ordered pass.
// review.plan: today's 每日复习 page worked out from that log over a bank of those 20,000 questions (plain
// questions and cases of four): the states, the bank's groups, the order and the limit.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

#include "bench_common.h"
#include "review/answer_history.h"
#include "review/daily_review.h"
#include "stats/answer_log.h"
#include "stats/history_schema.h"
#include "store/connection.h"

namespace {

constexpr int kRuns = 11;
constexpr int kQuestions = 20000;
constexpr int kAnswersEach = 10;
constexpr int kQuestionsPerSitting = 250;
const QDateTime kStart(QDate(2025, 7, 1), QTime(8, 0));

int fail(const char* why) {
    std::fprintf(stderr, "bench_review: %s\n", why);
    return 1;
}

// Sittings of 250 questions, each question answered ten times a few days apart, as gradings write them.
void fillLog(quorvex::store::Connection& connection) {
    QRandomGenerator random(20250701);
    quorvex::stats::ensureHistoryTables(connection);
    connection.beginTransaction();
    for (int first = 1; first <= kQuestions; first += kQuestionsPerSitting) {
        QDateTime when = kStart.addSecs(static_cast<qint64>(random.bounded(30 * 24 * 3600)));
        for (int round = 0; round < kAnswersEach; ++round) {
            QVector<quorvex::stats::AnsweredQuestion> answers;
            for (int id = first; id < first + kQuestionsPerSitting; ++id) {
                answers.append({id, random.bounded(100) < 80});
            }
            quorvex::stats::appendAnswerLog(connection, answers, when, quorvex::stats::kChapterSource);
            when =
                when.addSecs(static_cast<qint64>(random.bounded(1, 30)) * 24 * 3600 + random.bounded(3600));
        }
    }
    connection.commit();
}

// The rows of the bank tables the plan reads: 16,000 plain questions of one group each, then cases of four
// questions.
void fillBank(quorvex::store::Connection& connection) {
    connection.execute(
        QStringLiteral("insert into qtype (id, code, title) values (1, '1', 'A1'), (8, '8', 'A3')"));
    connection.beginTransaction();
    constexpr int kPlain = 16000;
    for (int id = 1; id <= kQuestions; ++id) {
        const int group = id <= kPlain ? id : kPlain + 1 + (id - kPlain - 1) / 4;
        if (id <= kPlain || (id - kPlain - 1) % 4 == 0) {
            connection.execute(QStringLiteral("insert into readtext (id, treeid, qtypeid) values (?, ?, ?)"),
                               {group, 1 + group / 100, id <= kPlain ? 1 : 8});
        }
        connection.execute(
            QStringLiteral(
                "insert into question (id, readtextid, answer, ct, ct1) values (?, ?, 'A', '', '')"),
            {id, group});
    }
    connection.commit();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        return fail("no temporary folder");
    }
    const QString path = dir.filePath(QStringLiteral("med.mdb"));
    quorvex::store::Connection::createDatabase(path);
    quorvex::store::Connection connection(quorvex::store::connectionStringForFile(path));
    fillLog(connection);
    if (quorvex::stats::readHistorySize(connection).answers != kQuestions * kAnswersEach) {
        return fail("the log was not filled");
    }

    const quorvex::review::ReviewScheduler scheduler;
    qsizetype states = 0;
    std::vector<double> runs;
    for (int i = 0; i <= kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        states = quorvex::review::readMemoryStates(connection, scheduler).size();
        if (i > 0) {  // the first run warms the file's pages
            runs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
    }
    if (states != kQuestions) {
        return fail("not every question has a state");
    }
    quorvex::bench::printMeasure(QStringLiteral("review.states"), runs);

    fillBank(connection);
    const quorvex::review::ReviewOptions options;
    const QDate today(2026, 8, 1);
    int planned = 0;
    runs.clear();
    for (int i = 0; i <= kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        planned = quorvex::review::readReviewPlan(connection, options, today).planned;
        if (i > 0) {
            runs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
    }
    if (planned < options.dailyLimit) {
        return fail("the plan is not full");
    }
    quorvex::bench::printMeasure(QStringLiteral("review.plan"), runs);
    return 0;
}

// stats.open: the statistics window made and shown (every figure read, every chart laid out and
// painted once) on a history of 10,000 graded pages over 100 chapters and 500 exam papers in a year.
// Floor: the same figures read without a window. Also stats.record.page and stats.record.exam: one
// graded page (three type lines, with the wrong-question bank's sample) or one paper added to that
// history, as the grading and the hand-in do it.

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <ctime>

#include "bench_bank.h"
#include "bench_common.h"
#include "bench_fixtures.h"
#include "stats/history_recorder.h"
#include "stats/history_schema.h"
#include "stats/statistics_window.h"
#include "stats/study_statistics.h"
#include "store/connection.h"
#include "store/query.h"
#include "synthetic_bank.h"

namespace {

// Eleven timed runs follow one untimed warm-up in timeRuns, and the same count is passed to the
// paired plan for stats.open.
constexpr int kRuns = 11;
constexpr int kPages = 10000;
constexpr int kExams = 500;
// A fixed clock, so the filled history, the window and the record runs all date from the same
// moment. Pages count back from it and records count forward from it.
const QDateTime kNow(QDate(2026, 6, 30), QTime(21, 0));

// Prints the reason and returns 1, so main can hand the result straight back as its exit code.
int fail(const char* why) {
    std::fprintf(stderr, "bench_stats: %s\n", why);
    return 1;
}

// Lists every distinct treeid that has rows in readtext, in ascending order. main expects exactly
// 100 of them.
QList<qint64> chapterIds(quorvex::store::Connection& connection) {
    quorvex::store::Query query(connection);
    query.setSql(QStringLiteral("select distinct treeid from readtext order by treeid"));
    query.open();
    QList<qint64> ids;
    for (query.first(); !query.eof(); query.next()) {
        ids << query.integer(QStringLiteral("treeid"));
    }
    return ids;
}

// A year of history written in one transaction (the recorder's own transaction per page would spend
// the benchmark's time on filling).
void fillHistory(quorvex::store::Connection& connection, const QList<qint64>& chapters) {
    // A fixed seed makes every run of the benchmark fill the same history, so timings from
    // different runs can be compared.
    QRandomGenerator random(20260630);
    // The history tables must exist before the transaction below inserts into them.
    quorvex::stats::ensureHistoryTables(connection);
    connection.beginTransaction();
    const QStringList titles{QStringLiteral("A1型题"), QStringLiteral("X型题"),
                             QStringLiteral("B型题配伍选择题")};
    int bank = 0;
    for (int i = 0; i < kPages; ++i) {
        // Spreads the pages evenly over the year before kNow. Page i lies (kPages - i) *
        // 31,536,000 / kPages seconds back, so i = 0 is a full year back and i = 9999 is 3,153 s
        // back. The cast to qint64 comes before the multiply because 10,000 * 31,536,000 does not
        // fit in 32 bits.
        const QDateTime when = kNow.addSecs(-static_cast<qint64>(kPages - i) * 365 * 24 * 3600 / kPages);
        const qint64 chapter = chapters.at(static_cast<int>(random.bounded(chapters.size())));
        int questions = 0;
        int correct = 0;
        QList<QPair<int, int>> lines;
        for (int t = 0; t < titles.size(); ++t) {
            // Each type line holds 2 to 9 questions, since bounded(8) gives 0 to 7, and has 0 to n
            // of them right.
            const int n = 2 + static_cast<int>(random.bounded(8));
            const int right = static_cast<int>(random.bounded(n + 1));
            lines << qMakePair(n, right);
            questions += n;
            correct += right;
        }
        connection.execute(
            QStringLiteral("insert into history_page (graded_at, chapter_id, chapter_name, view, questions, "
                           "correct) values (?, ?, ?, 'exercise', ?, ?)"),
            {quorvex::stats::historyTime(when), chapter, QStringLiteral("第%1章").arg(chapter), questions,
             correct});
        // The type lines refer to their page as i + 1, counting pages from 1 in the order they
        // were inserted.
        const qint64 page = static_cast<qint64>(i + 1);
        for (int t = 0; t < titles.size(); ++t) {
            connection.execute(
                QStringLiteral(
                    "insert into history_page_type (page_id, title, questions, correct) values (?, ?, ?, ?)"),
                {page, titles.at(t), lines.at(t).first, lines.at(t).second});
        }
        // A random walk for the size of the wrong-question bank. It grows by a third of the wrong
        // answers, shrinks by 0 to 4, and never drops below 0. For example, 12 wrong with a draw
        // of 3 gives 4 - 3 = +1.
        bank = std::max(0, bank + (questions - correct) / 3 - static_cast<int>(random.bounded(5)));
        connection.execute(QStringLiteral("insert into history_wrong_bank (taken_at, size) values (?, ?)"),
                           {quorvex::stats::historyTime(when), bank});
    }
    // The exam papers go into the same transaction, so the commit below writes the whole year at
    // once.
    quorvex::bench::addExamHistory(connection, kExams, kNow);
    connection.commit();
    connection.execute(QStringLiteral("update question set ct='1' where id % 7 = 0"));
}

// Processor time of the calling thread in milliseconds: tv_sec * 1e3 + tv_nsec / 1e6.
double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Wall-clock times of the runs; the processor time of this thread goes to stderr, which tells a slow
// machine (other work on the cores) from slow code.
template <typename Work>
std::vector<double> timeRuns(const char* what, Work work) {
    std::vector<double> times;
    std::vector<double> cpu;
    // The warm-up run is neither timed nor counted.
    work();  // warm-up
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        const double cpuStart = threadCpuMilliseconds();
        timer.start();
        work();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        cpu.push_back(threadCpuMilliseconds() - cpuStart);
    }
    // Only the median processor time is printed; the wall-clock times are what the caller gets
    // back.
    std::fprintf(stderr, "%s: processor time %.2f ms (median)\n", what, quorvex::bench::median(cpu));
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    // QApplication is needed because the statistics window is a widget.
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/");
    // This shape is expected to give 100 chapters, and the count is checked once the bank has been
    // read.
    const quorvex::tools::SyntheticBankShape shape{2, 5, 10, 20};
    // isValid is tested first, so the bank is never built into a folder that failed to be created.
    if (!dir.isValid() ||
        !quorvex::bench::buildBankFromJson(
            quorvex::tools::generateSyntheticBank(shape).toJson(QJsonDocument::Compact), folder)) {
        return fail("cannot build the bank");
    }
    // The main window's connection is open for the life of the program; the window borrows it.
    quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder));
    const QList<qint64> chapters = chapterIds(connection);
    if (chapters.size() != 100) {
        return fail("the bank does not have 100 chapters");
    }
    // The history is filled once, before any timing. Every measured piece below ends by closing
    // the connection, so each run starts from the same closed state.
    fillHistory(connection, chapters);
    connection.close();

    quorvex::bench::ConsoleDialogs dialogs;
    // Set by the last window run, then checked against 100 so that a window showing nothing fails
    // instead of timing fast.
    int chapterBars = 0;
    quorvex::bench::PairedRuns open;
    const bool ran = quorvex::bench::runPairs(
        [&] {
            QElapsedTimer timer;
            timer.start();
            quorvex::stats::StatisticsWindow window(connection, dialogs, {}, nullptr, kNow);
            window.show();
            window.repaint();  // laid out and painted once, charts included
            // Lets the events posted by show, repaint and close run inside the timed span.
            QCoreApplication::processEvents();
            chapterBars = static_cast<int>(window.snapshot().chapters.size());
            window.close();
            return quorvex::bench::elapsedMs(timer);
        },
        [&] {
            QElapsedTimer timer;
            timer.start();
            quorvex::stats::readStatistics(connection, kNow);
            connection.close();
            return quorvex::bench::elapsedMs(timer);
        },
        quorvex::bench::PairPlan{kRuns, 60, 30000, 0.025}, open);
    if (!ran || chapterBars != 100) {
        return fail("the window did not show 100 chapters");
    }

    // Every page record goes to the first chapter.
    qint64 chapter = chapters.first();
    // Shared by both record benchmarks. Each call moves the time one second on: the twelve page
    // runs, warm-up included, land at kNow + 1 s to + 12 s, and the exam runs continue from + 13
    // s.
    int run = 0;
    const std::vector<double> recordPage = timeRuns("stats.record.page", [&] {
        // Three type lines, 20 questions in all, 15 of them right.
        quorvex::stats::StudyPageRecord page{kNow.addSecs(++run),
                                             chapter,
                                             quorvex::stats::kExerciseView,
                                             {{QStringLiteral("A1型题"), 10, 7},
                                              {QStringLiteral("X型题"), 5, 3},
                                              {QStringLiteral("B型题配伍选择题"), 5, 5}}};
        quorvex::stats::recordStudyPage(connection, page);
        connection.close();
    });
    const std::vector<double> recordExam = timeRuns("stats.record.exam", [&] {
        quorvex::stats::ExamPaperRecord paper;
        paper.handedInAt = kNow.addSecs(++run);
        // Started 85 minutes before hand-in, which matches minutesUsed.
        paper.startedAt = paper.handedInAt.addSecs(-85 * 60);
        paper.minutesUsed = 85;
        paper.countsSet = {50, 30, 5, 5};
        paper.questions = {50, 30, 15, 10};
        paper.correct = {40, 20, 10, 6};
        quorvex::stats::recordExamPaper(connection, paper);
        connection.close();
    });

    // Results are printed only after all timings, so printing takes no time from any run.
    quorvex::bench::printMeasureWithFloor(QStringLiteral("stats.open"), open);
    quorvex::bench::printMeasure(QStringLiteral("stats.record.page"), recordPage);
    quorvex::bench::printMeasure(QStringLiteral("stats.record.exam"), recordExam);
    return 0;
}

// draw.200: a paper of 50 questions of each type drawn from a generated bank of 20,000 questions: the
// relabelling of the bank, the walk, the sj rows and the palette's buttons (the notice's deliberate
// 500 ms not included).
// draw.200.weak: the same paper drawn by 薄弱章节 on that bank with a history of 10,000 graded pages over
// its chapters: the chapters' rates read from the history and every candidate weighted by its chapter.
// exam.show: one move to the next question in the exam room (the answer on screen stored, the question
// shown by the step variant), until the page holds it.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cstdio>

#include "bench_bank.h"
#include "bench_common.h"
#include "examroom/exam_clock.h"
#include "examroom/exam_room.h"
#include "examroom/palette_layout.h"
#include "examroom/palette_square.h"
#include "examroom/paper_drawer.h"
#include "examroom/paper_walk.h"
#include "stats/history_recorder.h"
#include "stats/history_schema.h"
#include "store/connection.h"
#include "store/query.h"
#include "synthetic_bank.h"

namespace {

constexpr int kRuns = 11;

constexpr int kHistoryPages = 10000;

int fail(const char* why) {
    std::fprintf(stderr, "bench_exam: %s\n", why);
    return 1;
}

// Draws a paper of 50 of each type and its palette; returns the milliseconds, or -1 when the paper does
// not have the 300 rows expected.
double timedDraw(quorvex::store::Connection& connection, quorvex::examroom::RandomSource& random,
                 quorvex::examroom::PaperAim aim) {
    QWidget canvas;
    QElapsedTimer timer;
    timer.start();
    const QVector<quorvex::examroom::PaperRow> paper = quorvex::examroom::PaperDrawer(connection, random)
                                                           .draw({50, 50, 50, 50}, aim, QDate::currentDate())
                                                           .rows;
    const quorvex::examroom::PaletteLayout palette = quorvex::examroom::layoutPalette(paper);
    for (const quorvex::examroom::PaletteButton& button : palette.buttons) {
        auto* square = new quorvex::examroom::PaletteSquare(button.name, button.caption, &canvas);
        square->setGeometry(button.rect);
    }
    const double elapsed = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (palette.buttons.size() != 300) {
        std::fprintf(stderr, "bench_exam: %d rows drawn, expected 300\n",
                     static_cast<int>(palette.buttons.size()));
        return -1;
    }
    return elapsed;
}

// A year of graded pages spread over the bank's chapters, each chapter with a rate of its own, written in
// one transaction.
void fillStudyHistory(quorvex::store::Connection& connection) {
    QList<qint64> chapters;
    {
        quorvex::store::Query query(connection);
        query.setSql(QStringLiteral("select distinct treeid from readtext order by treeid"));
        query.open();
        for (query.first(); !query.eof(); query.next()) {
            chapters << query.integer(QStringLiteral("treeid"));
        }
    }
    QRandomGenerator random(20260630);
    const QDateTime now = QDateTime::currentDateTime();
    quorvex::stats::ensureHistoryTables(connection);
    connection.beginTransaction();
    for (int i = 0; i < kHistoryPages; ++i) {
        const int at = static_cast<int>(random.bounded(chapters.size()));
        const int questions = 5 + static_cast<int>(random.bounded(20));
        // Chapters further down the list do worse.
        const int correct =
            questions - static_cast<int>(random.bounded(questions * (at + 1) / chapters.size() + 1));
        connection.execute(
            QStringLiteral("insert into history_page (graded_at, chapter_id, chapter_name, view, questions, "
                           "correct) values (?, ?, ?, 'exercise', ?, ?)"),
            {quorvex::stats::historyTime(now.addSecs(-static_cast<qint64>(kHistoryPages - i) * 3000)),
             chapters.at(at), QStringLiteral("第%1章").arg(chapters.at(at)), questions,
             std::max(0, correct)});
    }
    connection.commit();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);

    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/");
    const quorvex::tools::SyntheticBankShape shape;  // 20,000 questions
    if (!dir.isValid() ||
        !quorvex::bench::buildBankFromJson(
            quorvex::tools::generateSyntheticBank(shape).toJson(QJsonDocument::Compact), folder)) {
        return fail("the generated bank could not be built");
    }
    const QString build = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    for (const char* page : {"ty.html", "ty.js"}) {
        if (!QFile::copy(QDir(build).absoluteFilePath(QStringLiteral("program/") + QLatin1String(page)),
                         folder + QLatin1String(page))) {
            return fail("no page file in the build's program folder");
        }
    }

    // draw.200
    {
        quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder));
        quorvex::examroom::SeededRandom random;
        std::vector<double> times;
        for (int run = 0; run <= kRuns; ++run) {
            const double elapsed = timedDraw(connection, random, quorvex::examroom::PaperAim::Random);
            if (elapsed < 0) {
                return 1;
            }
            if (run > 0) {
                times.push_back(elapsed);
            }
        }
        connection.close();
        quorvex::bench::printMeasure(QStringLiteral("draw.200"), quorvex::bench::median(times));
    }

    // draw.200.weak
    {
        quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder));
        fillStudyHistory(connection);
        quorvex::examroom::SeededRandom random;
        std::vector<double> times;
        for (int run = 0; run <= kRuns; ++run) {
            const double elapsed = timedDraw(connection, random, quorvex::examroom::PaperAim::WeakChapters);
            if (elapsed < 0) {
                return 1;
            }
            if (run > 0) {
                times.push_back(elapsed);
            }
        }
        connection.close();
        quorvex::bench::printMeasure(QStringLiteral("draw.200.weak"), quorvex::bench::median(times));
    }

    // exam.show, on a paper of 50 single-choice questions.
    {
        quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder));
        connection.execute(QStringLiteral("update ts set txs='50', fg='50'"));
        connection.execute(QStringLiteral("update ts set txs='0' where rowid<>(select min(rowid) from ts)"));
        connection.close();
        quorvex::bench::ConsoleDialogs dialogs;
        quorvex::examroom::ExamRoom room(folder, folder, dialogs, 1, nullptr,
                                         std::make_unique<quorvex::examroom::ManualExamClock>());
        QSignalSpy ready(&room, &quorvex::examroom::ExamRoom::paperReady);
        room.show();
        if (!ready.wait(60000) || room.session() == nullptr || room.session()->paper().size() != 50) {
            return fail("the exam room did not show its first question");
        }
        std::vector<double> times;
        for (int run = 0; run <= kRuns * 2; ++run) {
            QElapsedTimer timer;
            timer.start();
            room.nextQuestion();
            const double elapsed = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            if (run > 0) {
                times.push_back(elapsed);
            }
            QCoreApplication::processEvents();
        }
        if (room.session()->currentTid() != QString::number(kRuns * 2 + 2)) {
            return fail("the moves did not reach the expected question");
        }
        quorvex::bench::printMeasure(QStringLiteral("exam.show"), quorvex::bench::median(times));
    }
    return 0;
}

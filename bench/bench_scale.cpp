// The same measures on generated banks of 1,000, 10,000 and 100,000 questions (every question type,
// texts of the lengths real banks have), printed as <name>.<size>, and <name>.growth: the 100,000 figure
// over the 10,000 one.
//
//   start.process.N      the program launched on that bank, up to its first chapter's first screenful
//                        painted; floor: a bare engine start on that page saved as one file
//   tree.N               the chapter tree built and laid out
//   page.5000.first.N    from the click to the first screenful of a chapter of 5,000 questions (10,000
//                        and 100,000 only: the bank of 1,000 has no such chapter)
//   grade.1000.N         grading a chapter page of 1,000 questions (10,000 and 100,000 only)
//   draw.200.N           a paper of 50 questions of each type
//   stats.open.N         学习统计 on a year of history (10,000 graded pages over the chapters, 500 papers)
//   search.index.N       the bank's folded copy read for 搜索 (search.index.floor.N: the same rows read,
//   nothing
//                        folded); search.N: a two-term query over it
//
// Memory, on the bank of 100,000 questions: the peak of the summed proportional set size (Pss of
// /proc/PID/smaps_rollup) of the process and every process below it (the engine's processes), in MB:
//   mem.start            the program up to its first chapter open; floor: the bare engine showing ty.html
//                        (mem.start.firstpage: showing the first chapter's page as one file instead)
//   mem.page.5000        the chapter of 5,000 questions opened and laid out; floor: the bare engine showing
//                        the same page as one static file
//   mem.soak.5, mem.soak.50, mem.soak.ratio
//                        the summed size (not the peak) after the 5th and the 50th of 50 chapters opened
//                        one after another in one window, each the least of five samples from the 5th on
//                        and up to the 50th (the engine's garbage collection moves single samples by a
//                        tenth); their ratio
//
// The banks are built once into BUILD/bench/scale-banks/ and taken again while the generated source is
// the same; every run works on a copy.
//
//   bench_scale BUILD_FOLDER [SIZE ...]   every measure (the sizes: default 1000 10000 100000)
//   bench_scale --measure SIZE FOLDER     the in-process measures on a run folder
//   bench_scale --floor-paint HTML        a bare start up to the page's first frame; prints "first-screen"
//   bench_scale --hold-page FOLDER ID     the main window with chapter ID open and laid out; "laid-out"
//   bench_scale --hold-static HTML        a bare view with the file laid out; prints "laid-out"
//   bench_scale --soak FOLDER [N]         opens 50 (N) chapters; prints "opened K CACHE_BYTES" after each,
//                                         waits for a line

#include <sqlcipher/sqlite3.h>
#include <unistd.h>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>
#include <cstdio>
#include <functional>

#include "bench_bank.h"
#include "bench_common.h"
#include "bench_fixtures.h"
#include "examroom/paper_drawer.h"
#include "examroom/paper_walk.h"
#include "mainwindow/chapter_tree.h"
#include "mainwindow/main_window.h"
#include "practice/page_grader.h"
#include "search/bank_search.h"
#include "search/search_query.h"
#include "source_json.h"
#include "stats/history_schema.h"
#include "stats/statistics_window.h"
#include "store/connection.h"
#include "store/query.h"
#include "store/row_reader.h"
#include "study/page_view.h"
#include "study/static_page.h"
#include "synthetic_bank.h"

namespace {

using quorvex::bench::elapsedMs;
using quorvex::bench::median;

constexpr int kTimeoutMs = 120000;
constexpr int kLongChapter = 5000;
constexpr int kGradedChapter = 1000;
constexpr int kSoakChapters = 50;
const QDateTime kNow(QDate(2026, 6, 30), QTime(21, 0));

int fail(const QString& why) {
    std::fprintf(stderr, "bench_scale: %s\n", qPrintable(why));
    return 1;
}

// The bank of about `size` questions: 1,000 as 50 chapters of 20; 10,000 as 100 chapters, the last two of
// 5,000 and 1,000 questions, the rest of 40; 100,000 as 1,000 chapters, the last two the same, the rest
// of 94.
quorvex::tools::SyntheticBankShape shapeFor(int size) {
    quorvex::tools::SyntheticBankShape shape;
    shape.realisticTexts = true;
    if (size <= 1000) {
        shape.roots = 1;
        shape.sections = 5;
        shape.chapters = 10;
        shape.questionsPerChapter = 20;
        return shape;
    }
    const int chapters = size <= 10000 ? 100 : 1000;
    shape.roots = chapters / 100;
    shape.sections = 10;
    shape.chapters = chapters / shape.roots / shape.sections;
    shape.trailingChapters = {kLongChapter, kGradedChapter};
    shape.questionsPerChapter = (size - kLongChapter - kGradedChapter) / (chapters - 2);
    return shape;
}

// ---- process trees and their memory

// Every process below `root` (its children, theirs ...), with `root` first.
QList<qint64> processTree(qint64 root) {
    QHash<qint64, QList<qint64>> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid) {
            continue;
        }
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');  // state, ppid, ...
        if (fields.size() > 1) {
            children[fields.at(1).toLongLong()].append(pid);
        }
    }
    QList<qint64> tree{root};
    for (qsizetype i = 0; i < tree.size(); ++i) {
        tree += children.value(tree.at(i));
    }
    return tree;
}

// The summed Pss of the tree in kB; 0 when the root is gone.
qint64 treePssKb(qint64 root) {
    qint64 total = 0;
    for (const qint64 pid : processTree(root)) {
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (!rollup.open(QIODevice::ReadOnly)) {
            continue;
        }
        for (const QByteArray& line : rollup.readAll().split('\n')) {
            if (line.startsWith("Pss:")) {
                total += line.mid(4).trimmed().split(' ').value(0).toLongLong();
                break;
            }
        }
    }
    return total;
}

double megabytes(qint64 kb) {
    return static_cast<double>(kb) / 1024.0;
}

QProcessEnvironment benchEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUORVEX_REPORT_FIRST_SCREEN"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QUORVEX_DATA"), QStringLiteral("program"));
    return environment;
}

// Runs a process to its end, sampling the memory of its tree all along. `onLine` sees each line it prints
// and may write to it. Returns the peak in kB, negative on failure.
qint64 peakOfRun(const QString& program, const QStringList& arguments,
                 const std::function<void(QProcess&, const QByteArray&)>& onLine = {}) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setProcessEnvironment(benchEnvironment());
    process.start(program, arguments);
    if (!process.waitForStarted(kTimeoutMs)) {
        return -1;
    }
    qint64 peak = 0;
    QElapsedTimer bound;
    bound.start();
    QByteArray pending;
    while (process.state() != QProcess::NotRunning && bound.elapsed() < kTimeoutMs) {
        peak = std::max(peak, treePssKb(process.processId()));
        if (process.waitForReadyRead(20)) {
            pending += process.readAllStandardOutput();
            qsizetype end = 0;
            while ((end = pending.indexOf('\n')) >= 0) {
                const QByteArray line = pending.left(end);
                pending.remove(0, end + 1);
                if (onLine) {
                    onLine(process, line);
                }
            }
        }
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitCode() == 0 ? peak : -1;
}

// ---- banks and run folders

struct Bank {
    QString folder;  // the cached bank: Data/med.mdb
    qint64 sourceBytes = 0;
    qint64 textBytes = 0;
};

// The UTF-8 bytes of every text of the source: names, stems, options, answers, explanations.
qint64 textBytesOf(const quorvex::tools::BankSource& source) {
    qint64 bytes = 0;
    quorvex::tools::forEachNode(source.tree, [&bytes](const quorvex::tools::SourceNode& node, int) {
        bytes += node.name.toUtf8().size();
        for (const quorvex::tools::SourceGroup& group : node.groups) {
            bytes += group.content.toUtf8().size();
            for (const quorvex::tools::SourceQuestion& question : group.questions) {
                bytes += question.content.toUtf8().size() + question.answer.toUtf8().size() +
                         question.explain.toUtf8().size();
                for (const quorvex::tools::SourceOption& option : question.options) {
                    bytes += option.content.toUtf8().size();
                }
            }
        }
    });
    return bytes;
}

// Builds the bank of `size` questions, or takes the one built before from the same source.
bool ensureBank(const QString& build, int size, Bank& bank) {
    bank.folder = QDir(build).absoluteFilePath(QStringLiteral("bench/scale-banks/%1/").arg(size));
    const quorvex::tools::BankSource source = quorvex::tools::generateSyntheticSource(shapeFor(size));
    const QByteArray json =
        quorvex::tools::toJson(source, quorvex::tools::SourceIds::Omit).toJson(QJsonDocument::Compact);
    bank.sourceBytes = json.size();
    bank.textBytes = textBytesOf(source);
    // Raised when what the bank tool makes of the same source changes (its tables or indexes).
    constexpr char kBuildVersion[] = ":3";
    const QByteArray stamp =
        QCryptographicHash::hash(json, QCryptographicHash::Sha256).toHex() + kBuildVersion;
    QFile stampFile(bank.folder + QStringLiteral("source.sha256"));
    const QString database = bank.folder + QStringLiteral("Data/med.mdb");
    if (QFileInfo::exists(database) && stampFile.open(QIODevice::ReadOnly) && stampFile.readAll() == stamp) {
        std::fprintf(stderr, "bank of %d: taken from %s\n", size, qPrintable(bank.folder));
    } else {
        stampFile.close();
        QDir(bank.folder).removeRecursively();
        QDir().mkpath(bank.folder);
        QElapsedTimer timer;
        timer.start();
        if (!quorvex::bench::buildBankFromJson(json, bank.folder)) {
            return false;
        }
        quorvex::bench::printMeasure(QStringLiteral("bank.build.%1").arg(size), elapsedMs(timer));
        if (!stampFile.open(QIODevice::WriteOnly) || stampFile.write(stamp) != stamp.size()) {
            return false;
        }
    }
    const qint64 fileBytes = QFileInfo(database).size();
    std::fprintf(stderr, "bank of %d: %lld questions, file %lld bytes, source %lld bytes, texts %lld bytes\n",
                 size, static_cast<long long>(quorvex::tools::questionCountOf(shapeFor(size))),
                 static_cast<long long>(fileBytes), static_cast<long long>(bank.sourceBytes),
                 static_cast<long long>(bank.textBytes));
    // The file against the texts it holds (names, stems, options, answers, explanations in UTF-8).
    std::printf("bank.file.%d.ratio %.2f\n", size, static_cast<double>(fileBytes) / bank.textBytes);
    std::fflush(stdout);
    return true;
}

// A program folder of its own for one run: the bank copied, the page files and the program linked.
bool makeRunFolder(const QString& build, const Bank& bank, const QString& folder) {
    const QString program = QDir(build).absoluteFilePath(QStringLiteral("program/"));
    QDir().mkpath(folder + QStringLiteral("Data"));
    if (!QFile::copy(bank.folder + QStringLiteral("Data/med.mdb"), folder + QStringLiteral("Data/med.mdb"))) {
        return false;
    }
    for (const char* page : {"ty.html", "ty.js"}) {
        if (!QFile::copy(program + QLatin1String(page), folder + QLatin1String(page))) {
            return false;
        }
    }
    // A hard link, so that the program takes this folder as its own.
    const QByteArray from = QFile::encodeName(program + QStringLiteral("quorvex"));
    const QByteArray to = QFile::encodeName(folder + QStringLiteral("quorvex"));
    return ::link(from.constData(), to.constData()) == 0 ||
           QFile::copy(QString::fromLocal8Bit(from), QString::fromLocal8Bit(to));
}

// The chapters holding the most questions, most first.
QList<qint64> largestChapters(quorvex::store::Connection& connection, int count) {
    quorvex::store::Query query(connection);
    query.setSql(
        QStringLiteral("select r.treeid as treeid from question q join readtext r on "
                       "q.readtextid = r.id group by r.treeid order by count(*) desc, r.treeid limit ?"));
    query.setParams({count});
    query.open();
    QList<qint64> ids;
    for (query.first(); !query.eof(); query.next()) {
        ids << query.integer(QStringLiteral("treeid"));
    }
    return ids;
}

qint64 questionsOf(quorvex::store::Connection& connection, qint64 treeId) {
    quorvex::store::Query query(connection);
    query.setSql(
        QStringLiteral("select count(*) as n from question q join readtext r on q.readtextid = r.id "
                       "where r.treeid = ?"));
    query.setParams({treeId});
    query.open();
    return query.integer(QStringLiteral("n"));
}

// Writes a chapter's final HTML as one static file (the page benchmarks' floor).
bool writeStaticPage(quorvex::store::Connection& connection, const QString& folder, qint64 treeId,
                     const QString& path) {
    QFile page(folder + QStringLiteral("ty.html"));
    QFile file(path);
    if (!page.open(QIODevice::ReadOnly) || !file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const QStringList fragments =
        quorvex::study::chapterFragments(connection, treeId, quorvex::study::StudyView::Exercise);
    file.write(quorvex::study::pageWithFragments(QString::fromUtf8(page.readAll()), fragments).toUtf8());
    return true;
}

void waitFor(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// Waits (bounded) until the window's page is built; false on the time-out.
bool waitForPage(quorvex::mainwindow::MainWindow& window) {
    QElapsedTimer bound;
    bound.start();
    QCoreApplication::processEvents();
    while ((window.isBuildingPage() || window.state().pageReady != 1) && bound.elapsed() < kTimeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return !window.isBuildingPage() && window.state().pageReady == 1;
}

int layOut(quorvex::study::PageView& view) {
    return view.runScript(QStringLiteral("document.body.offsetHeight")).toInt();
}

void ready(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

template <typename Work>
std::vector<double> timeRuns(int runs, Work work) {
    std::vector<double> times;
    for (int i = 0; i <= runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!work()) {
            return {};
        }
        if (i > 0) {  // the first run warms up
            times.push_back(elapsedMs(timer));
        }
    }
    return times;
}

// A year of history: graded pages spread over the bank's chapters and papers, in one transaction.
void fillHistory(quorvex::store::Connection& connection) {
    QList<qint64> chapters;
    {
        quorvex::store::Query query(connection);
        query.setSql(QStringLiteral("select distinct treeid from readtext order by treeid"));
        query.open();
        for (query.first(); !query.eof(); query.next()) {
            chapters << query.integer(QStringLiteral("treeid"));
        }
    }
    constexpr int kPages = 10000;
    constexpr int kExams = 500;
    QRandomGenerator random(20260630);
    quorvex::stats::ensureHistoryTables(connection);
    connection.beginTransaction();
    for (int i = 0; i < kPages; ++i) {
        const QDateTime when = kNow.addSecs(-static_cast<qint64>(kPages - i) * 365 * 24 * 3600 / kPages);
        const qint64 chapter = chapters.at(static_cast<int>(random.bounded(chapters.size())));
        const int questions = 10 + static_cast<int>(random.bounded(20));
        const int correct = static_cast<int>(random.bounded(questions + 1));
        connection.execute(
            QStringLiteral("insert into history_page (graded_at, chapter_id, chapter_name, view, questions, "
                           "correct) values (?, ?, ?, 'exercise', ?, ?)"),
            {quorvex::stats::historyTime(when), chapter, QStringLiteral("第%1章").arg(chapter), questions,
             correct});
        connection.execute(
            QStringLiteral(
                "insert into history_page_type (page_id, title, questions, correct) values (?, ?, ?, ?)"),
            {static_cast<qint64>(i + 1), QStringLiteral("A1型题"), questions, correct});
        connection.execute(QStringLiteral("insert into history_wrong_bank (taken_at, size) values (?, ?)"),
                           {quorvex::stats::historyTime(when), i / 10});
    }
    quorvex::bench::addExamHistory(connection, kExams, kNow);
    connection.commit();
    connection.execute(QStringLiteral("update question set ct='1' where id % 7 = 0"));
}

// Answers every question from its answer block, every third one wrongly; returns how many.
int answerPage(quorvex::study::PageView* view) {
    return view->runScript(quorvex::bench::answerEveryThirdWronglyScript()).toInt();
}

void printFigure(const QString& name, double ms) {
    quorvex::bench::printMeasure(name, ms);
}

// ---- the in-process measures on one run folder

int runMeasure(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QString size = QString::fromLocal8Bit(argv[2]);
    const QString folder = QString::fromLocal8Bit(argv[3]);
    quorvex::bench::ConsoleDialogs dialogs;
    quorvex::mainwindow::MainWindow window(folder, dialogs);
    if (window.startupFailure()) {
        return fail(QStringLiteral("the bank of %1 cannot be read").arg(size));
    }
    window.resize(1024, 720);
    window.show();
    if (!waitForPage(window)) {
        return fail(QStringLiteral("the first chapter of %1 did not open").arg(size));
    }
    waitFor(300);
    quorvex::store::Connection& connection = window.connection();
    const QList<qint64> largest = largestChapters(connection, 2);
    const bool hasLong = largest.size() == 2 && questionsOf(connection, largest.at(0)) == kLongChapter &&
                         questionsOf(connection, largest.at(1)) == kGradedChapter;
    connection.close();

    // tree.N
    const std::vector<double> tree = timeRuns(7, [&] {
        window.buildTree();
        QCoreApplication::processEvents();
        return true;
    });
    printFigure(QStringLiteral("tree.") + size, median(tree));
    std::fprintf(stderr, "tree.%s: %d nodes\n", qPrintable(size), window.nodeCount());

    quorvex::study::PageView& view = *window.pageView();
    if (hasLong) {
        // page.5000.first.N
        QElapsedTimer click;
        double firstAt = -1;
        QObject::connect(&view, &quorvex::study::PageView::painted, &view, [&] {
            if (firstAt < 0) {
                firstAt = elapsedMs(click);
            }
        });
        std::vector<double> first;
        for (int run = 0; run <= 4; ++run) {
            window.openChapterInExerciseView(largest.at(1));  // away, so that the next open builds anew
            if (!waitForPage(window)) {
                return fail(QStringLiteral("the chapter of 1,000 did not open"));
            }
            firstAt = -1;
            click.start();
            window.openChapterInExerciseView(largest.at(0));
            if (firstAt < 0 && !view.waitForPaint(kTimeoutMs)) {
                return fail(QStringLiteral("the chapter of 5,000 painted nothing"));
            }
            if (run > 0) {
                first.push_back(firstAt);
            }
            if (!waitForPage(window)) {
                return fail(QStringLiteral("the chapter of 5,000 did not open"));
            }
        }
        printFigure(QStringLiteral("page.5000.first.") + size, median(first));

        // grade.1000.N
        window.openChapterInExerciseView(largest.at(1));
        if (!waitForPage(window) || answerPage(&view) != kGradedChapter) {
            return fail(QStringLiteral("the chapter of 1,000 was not answered"));
        }
        quorvex::practice::PageGrader& grader = *window.pageGrader();
        const std::vector<double> grade = timeRuns(7, [&] {
            const bool complete = grader.grade();
            QCoreApplication::processEvents();
            return complete;
        });
        if (grade.empty()) {
            return fail(QStringLiteral("grading stopped before the end of the page"));
        }
        printFigure(QStringLiteral("grade.1000.") + size, median(grade));
        connection.close();
    }

    // draw.200.N
    {
        quorvex::examroom::SeededRandom random;
        int rows = 0;
        const std::vector<double> draw = timeRuns(7, [&] {
            rows = static_cast<int>(
                quorvex::examroom::PaperDrawer(connection, random)
                    .draw({50, 50, 50, 50}, quorvex::examroom::PaperAim::Random, QDate::currentDate())
                    .rows.size());
            return rows > 0;
        });
        connection.close();
        if (draw.empty()) {
            return fail(QStringLiteral("no paper drawn"));
        }
        std::fprintf(stderr, "draw.200.%s: %d rows\n", qPrintable(size), rows);
        printFigure(QStringLiteral("draw.200.") + size, median(draw));
    }

    // stats.open.N
    {
        fillHistory(connection);
        connection.close();
        const std::vector<double> open = timeRuns(7, [&] {
            quorvex::stats::StatisticsWindow statistics(connection, dialogs, {}, nullptr, kNow);
            statistics.show();
            statistics.repaint();
            QCoreApplication::processEvents();
            statistics.close();
            return true;
        });
        connection.close();
        printFigure(QStringLiteral("stats.open.") + size, median(open));
    }

    // search.index.N, search.N
    {
        quorvex::search::BankSearchIndex index;
        const std::vector<double> read = timeRuns(3, [&] {
            index = quorvex::search::BankSearchIndex::read(connection);
            return index.questionCount() > 0;
        });
        connection.close();
        printFigure(QStringLiteral("search.index.") + size, median(read));
        // What bounds it: the same rows read with the same selects, their texts made strings, nothing
        // folded (as the floor of bench_search).
        const std::vector<double> plain = timeRuns(3, [&] {
            qsizetype characters = 0;
            for (const char* sql :
                 {"select id, nodename, parentid, code from tree order by rowid",
                  "select id, code from qtype", "select id, treeid, qtypeid, content from readtext",
                  "select id, readtextid, content, \"explain\" from question order by rowid",
                  "select questionid, content from opinion order by rowid"}) {
                quorvex::store::forEachRow(
                    connection.engineHandle(), QByteArray(sql),
                    [&](sqlite3_stmt* stmt) {
                        for (int column = 0; column < sqlite3_column_count(stmt); ++column) {
                            characters += quorvex::store::columnText(stmt, column).size();
                        }
                    },
                    nullptr);
            }
            return characters > 0;
        });
        connection.close();
        printFigure(QStringLiteral("search.index.floor.") + size, median(plain));
        const quorvex::search::SearchQuery typical =
            quorvex::search::parseSearchQuery(QStringLiteral("高血压 并发症"));
        quorvex::search::SearchResult result;
        const std::vector<double> search = timeRuns(11, [&] {
            result = index.search(typical);
            return true;
        });
        std::fprintf(stderr, "search.%s: %d of %d questions found\n", qPrintable(size),
                     result.matchedQuestions, index.questionCount());
        printFigure(QStringLiteral("search.") + size, median(search));
    }
    return 0;
}

// ---- the floors and the held pages

int runFloorPaint(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QWebEngineView view;
    view.resize(1024, 720);
    QTimer poll;
    QObject::connect(&view, &QWebEngineView::loadFinished, &app, [&](bool ok) {
        if (!ok) {
            QCoreApplication::exit(1);
            return;
        }
        view.page()->runJavaScript(
            QStringLiteral("window.qvPainted=false;requestAnimationFrame(function(){"
                           "setTimeout(function(){window.qvPainted=true;},0);});"));
        poll.start(2);
    });
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        view.page()->runJavaScript(QStringLiteral("window.qvPainted===true"), [&](const QVariant& painted) {
            if (painted.toBool() && poll.isActive()) {
                poll.stop();
                ready("first-screen");
                QCoreApplication::exit(0);
            }
        });
    });
    QTimer::singleShot(kTimeoutMs, &app, [] { QCoreApplication::exit(2); });
    view.show();
    view.load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[2])));
    return QApplication::exec();
}

// Blocks until the parent writes a line (it measures meanwhile); false when it closed the channel.
bool waitForParent() {
    char line[16];
    return std::fgets(line, sizeof line, stdin) != nullptr;
}

int runHoldStatic(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QWebEngineView view;
    view.resize(1024, 720);
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, &app, [&](bool ok) { loaded = ok; });
    view.show();
    view.load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[2])));
    QElapsedTimer bound;
    bound.start();
    while (!loaded && bound.elapsed() < kTimeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    if (!loaded) {
        return 1;
    }
    bool laidOut = false;
    view.page()->runJavaScript(QStringLiteral("document.body.offsetHeight"),
                               [&](const QVariant&) { laidOut = true; });
    while (!laidOut && bound.elapsed() < kTimeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    waitFor(500);
    ready("laid-out");
    return waitForParent() ? 0 : 1;
}

int runHoldPage(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const qint64 treeId = QByteArray(argv[3]).toLongLong();
    quorvex::bench::ConsoleDialogs dialogs;
    quorvex::mainwindow::MainWindow window(folder, dialogs);
    window.resize(1024, 720);
    window.show();
    if (window.startupFailure() || !waitForPage(window)) {
        return 1;
    }
    window.openChapterInExerciseView(treeId);
    if (!waitForPage(window)) {
        return 1;
    }
    layOut(*window.pageView());
    const int stems = window.pageView()
                          ->runScript(QStringLiteral("document.querySelectorAll('span[id^=fan]').length"))
                          .toInt();
    std::fprintf(stderr, "hold-page: %d questions on the page\n", stems);
    if (stems == 0) {
        return 1;
    }
    waitFor(500);
    ready("laid-out");
    return waitForParent() ? 0 : 1;
}

int runSoak(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const int count = argc > 3 ? QByteArray(argv[3]).toInt() : kSoakChapters;  // more, to see a trend
    quorvex::bench::ConsoleDialogs dialogs;
    quorvex::mainwindow::MainWindow window(folder, dialogs);
    window.resize(1024, 720);
    window.show();
    if (window.startupFailure() || !waitForPage(window)) {
        return 1;
    }
    // Ordinary chapters, in the tree's order.
    QList<qint64> chapters;
    {
        quorvex::store::Query query(window.connection());
        query.setSql(QStringLiteral("select distinct treeid from readtext order by treeid limit ?"));
        query.setParams({count});
        query.open();
        for (query.first(); !query.eof(); query.next()) {
            chapters << query.integer(QStringLiteral("treeid"));
        }
        window.connection().close();
    }
    if (chapters.size() < count) {
        return 1;
    }
    // One chapter per turn of the application's event loop, as clicks come: what a page let go of
    // (the page replaced, deleted later) goes there between two chapters. Opening them all from one
    // call would keep every replaced page alive until the end.
    int k = 0;
    std::function<void()> step = [&] {
        window.openChapterInExerciseView(chapters.at(k));
        if (!waitForPage(window)) {
            QCoreApplication::exit(1);
            return;
        }
        layOut(*window.pageView());
        // A view whose page never loads would measure nothing (and keep what it was given): the page must
        // show the chapter.
        if (window.pageView()
                ->runScript(QStringLiteral("document.querySelectorAll('span[id^=fan]').length"))
                .toInt() == 0) {
            std::fprintf(stderr, "soak: chapter %lld shows no question\n",
                         static_cast<long long>(chapters.at(k)));
            QCoreApplication::exit(1);
            return;
        }
        ++k;
        QTimer::singleShot(200, &app, [&] {
            // The bank's page cache grows with what was read, up to its set size: said beside the figure.
            int cacheUsed = 0;
            int highWater = 0;
            sqlite3_db_status(window.connection().engineHandle(), SQLITE_DBSTATUS_CACHE_USED, &cacheUsed,
                              &highWater, 0);
            window.connection().close();
            std::printf("opened %d %d\n", k, cacheUsed);
            std::fflush(stdout);
            if (!waitForParent()) {
                QCoreApplication::exit(1);
            } else if (k == count) {
                QCoreApplication::exit(0);
            } else {
                QTimer::singleShot(0, &app, step);
            }
        });
    };
    QTimer::singleShot(0, &app, step);
    return QApplication::exec();
}

// ---- the parent

// Starts one process and returns the milliseconds until it printed `marker`; negative on failure.
double timeProcess(const QString& program, const QStringList& arguments, const QByteArray& marker) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setProcessEnvironment(benchEnvironment());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    QByteArray output;
    double elapsed = -1;
    while (elapsed < 0 && process.waitForReadyRead(kTimeoutMs)) {
        output += process.readAllStandardOutput();
        if (output.contains(marker)) {
            elapsed = elapsedMs(timer);
        }
    }
    if (!process.waitForFinished(kTimeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    return process.exitCode() == 0 ? elapsed : -1;
}

// Runs the in-process measures in a process of their own; collects "<name> <value> ms" lines.
bool measureInChild(const QString& size, const QString& folder, QMap<QString, double>& figures) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--measure"), size, folder});
    if (!child.waitForFinished(600000)) {
        child.kill();
        child.waitForFinished();
        return false;
    }
    const QByteArray output = child.readAllStandardOutput();
    for (const QByteArray& line : output.split('\n')) {
        if (line.isEmpty()) {
            continue;
        }
        std::printf("%s\n", line.constData());
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() >= 2) {
            figures.insert(QString::fromUtf8(parts.at(0)), parts.at(1).toDouble());
        }
    }
    std::fflush(stdout);
    return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

// Saves the first chapter's page as one file for the start's floor.
bool saveFirstPage(const QString& folder, const QString& path) {
    quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder));
    quorvex::store::Query query(connection);
    query.setSql(QStringLiteral("select min(treeid) as treeid from readtext"));
    query.open();
    return writeStaticPage(connection, folder, query.integer(QStringLiteral("treeid")), path);
}

void printMemory(const QString& name, const std::vector<double>& measured, const std::vector<double>& floor) {
    std::printf("%s %.1f MB\n%s.floor %.1f MB\n%s.ratio %.2f\n", qPrintable(name), median(measured),
                qPrintable(name), median(floor), qPrintable(name), median(measured) / median(floor));
    std::fflush(stdout);
}

bool measureMemory(const QString& build, const Bank& bank) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/");
    if (!dir.isValid() || !makeRunFolder(build, bank, folder)) {
        return false;
    }
    const QString self = QCoreApplication::applicationFilePath();
    const QString program = folder + QStringLiteral("quorvex");
    constexpr int kMemoryRuns = 3;

    const auto release = [](QProcess& process, const QByteArray& line) {
        if (line == "laid-out") {
            process.write("go\n");
            process.closeWriteChannel();
        }
    };

    // mem.start; and, to tell the program's own part from its first page's, the bare engine showing
    // that page (the first chapter's) as one file: mem.start.firstpage.
    const QString firstPage = folder + QStringLiteral("first-page.html");
    if (!saveFirstPage(folder, firstPage)) {
        return false;
    }
    std::vector<double> start;
    std::vector<double> startFloor;
    std::vector<double> startPage;
    for (int run = 0; run < kMemoryRuns; ++run) {
        const qint64 measured = peakOfRun(program, {});
        const qint64 floor =
            peakOfRun(self, {QStringLiteral("--floor-paint"), folder + QStringLiteral("ty.html")});
        const qint64 page = peakOfRun(self, {QStringLiteral("--hold-static"), firstPage}, release);
        if (measured < 0 || floor < 0 || page < 0) {
            return false;
        }
        start.push_back(megabytes(measured));
        startFloor.push_back(megabytes(floor));
        startPage.push_back(megabytes(page));
    }
    printMemory(QStringLiteral("mem.start"), start, startFloor);
    std::printf("mem.start.firstpage %.1f MB\nmem.start.firstpage.ratio %.2f\n", median(startPage),
                median(start) / median(startPage));
    std::fflush(stdout);

    // mem.page.5000
    qint64 longChapter = 0;
    const QString staticPage = folder + QStringLiteral("static.html");
    {
        quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder));
        const QList<qint64> largest = largestChapters(connection, 1);
        if (largest.isEmpty() || !writeStaticPage(connection, folder, largest.first(), staticPage)) {
            return false;
        }
        longChapter = largest.first();
    }
    std::vector<double> page;
    std::vector<double> pageFloor;
    for (int run = 0; run < kMemoryRuns; ++run) {
        const qint64 measured =
            peakOfRun(self, {QStringLiteral("--hold-page"), folder, QString::number(longChapter)}, release);
        const qint64 floor = peakOfRun(self, {QStringLiteral("--hold-static"), staticPage}, release);
        if (measured < 0 || floor < 0) {
            return false;
        }
        page.push_back(megabytes(measured));
        pageFloor.push_back(megabytes(floor));
    }
    printMemory(QStringLiteral("mem.page.5000"), page, pageFloor);

    // mem.soak: the size now (not the peak) after the 5th and the 50th chapter. The engine's processes
    // grow and shrink with their garbage collection by a tenth and more from one chapter to the next:
    // each figure is the least of five samples (the 5th to the 9th chapter, the 46th to the 50th), what
    // stays held between collections, which is what a leak raises. Before the 5th the engine is still
    // starting processes of its own.
    constexpr int kSoakWindow = 5;
    QMap<int, qint64> after;
    QMap<int, qint64> cacheAfter;  // kB of the bank's page cache
    const auto keepLeast = [](QMap<int, qint64>& figures, int mark, qint64 value) {
        if (!figures.contains(mark) || value < figures[mark]) {
            figures[mark] = value;
        }
    };
    const qint64 soakPeak =
        peakOfRun(self, {QStringLiteral("--soak"), folder}, [&](QProcess& process, const QByteArray& line) {
            if (line.startsWith("opened ")) {
                const QList<QByteArray> parts = line.split(' ');
                const int k = parts.value(1).toInt();
                const int mark = k >= 5 && k < 5 + kSoakWindow     ? 5
                                 : k > kSoakChapters - kSoakWindow ? kSoakChapters
                                                                   : 0;
                if (mark != 0) {
                    keepLeast(after, mark, treePssKb(process.processId()));
                    keepLeast(cacheAfter, mark, parts.value(2).toLongLong() / 1024);
                }
                process.write("go\n");
            }
        });
    if (soakPeak < 0 || !after.contains(5) || !after.contains(kSoakChapters)) {
        return false;
    }
    std::printf("mem.soak.5 %.1f MB\nmem.soak.50 %.1f MB\nmem.soak.ratio %.2f\n", megabytes(after[5]),
                megabytes(after[kSoakChapters]),
                static_cast<double>(after[kSoakChapters]) / static_cast<double>(after[5]));
    // The same without the bank's page cache, which fills with what was read up to its set size.
    std::printf("mem.soak.cache.5 %.1f MB\nmem.soak.cache.50 %.1f MB\nmem.soak.nocache.ratio %.2f\n",
                megabytes(cacheAfter[5]), megabytes(cacheAfter[kSoakChapters]),
                static_cast<double>(after[kSoakChapters] - cacheAfter[kSoakChapters]) /
                    static_cast<double>(after[5] - cacheAfter[5]));
    std::fflush(stdout);
    return true;
}

int runBenchmark(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString build =
        QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath()).absolutePath();
    QList<int> sizes;
    for (int i = 2; i < argc; ++i) {
        sizes << QByteArray(argv[i]).toInt();
    }
    if (sizes.isEmpty()) {
        sizes = {1000, 10000, 100000};
    }
    const QString program = build + QStringLiteral("/program/quorvex");
    if (!QFileInfo(program).isExecutable()) {
        return fail(QStringLiteral("no program at ") + program);
    }
    QMap<QString, double> figures;
    Bank largest;
    for (const int size : sizes) {
        Bank bank;
        if (!ensureBank(build, size, bank)) {
            return fail(QStringLiteral("the bank of %1 could not be built").arg(size));
        }
        largest = bank;
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/");
        const QString sizeText = QString::number(size);
        if (!dir.isValid() || !makeRunFolder(build, bank, folder)) {
            return fail(QStringLiteral("no run folder for ") + sizeText);
        }
        // start.process.N, on a folder of its own: the runs of the in-process measures change the bank.
        {
            QTemporaryDir startDir;
            const QString startFolder = startDir.path() + QStringLiteral("/");
            const QString firstPage = startFolder + QStringLiteral("first-page.html");
            if (!makeRunFolder(build, bank, startFolder) || !saveFirstPage(startFolder, firstPage)) {
                return fail(QStringLiteral("no start folder for ") + sizeText);
            }
            const QString self = QCoreApplication::applicationFilePath();
            timeProcess(startFolder + QStringLiteral("quorvex"), {}, "first-screen\n");  // warms the caches
            quorvex::bench::PairedRuns process;
            if (!quorvex::bench::runPairs(
                    [&] {
                        return timeProcess(startFolder + QStringLiteral("quorvex"), {}, "first-screen\n");
                    },
                    [&] {
                        return timeProcess(self, {QStringLiteral("--floor-paint"), firstPage},
                                           "first-screen\n");
                    },
                    quorvex::bench::PairPlan{5, 12, 60000, 0.025}, process)) {
                return fail(QStringLiteral("a start on the bank of %1 failed").arg(size));
            }
            quorvex::bench::printMeasureWithFloor(QStringLiteral("start.process.") + sizeText, process);
            figures.insert(QStringLiteral("start.process.") + sizeText, median(process.measured));
        }
        if (!measureInChild(sizeText, folder, figures)) {
            return fail(QStringLiteral("the measures on the bank of %1 failed").arg(size));
        }
    }
    // <name>.growth: the 100,000 figure over the 10,000 one.
    for (auto it = figures.constBegin(); it != figures.constEnd(); ++it) {
        if (!it.key().endsWith(QStringLiteral(".100000"))) {
            continue;
        }
        const QString name = it.key().chopped(7);
        const double base = figures.value(name + QStringLiteral(".10000"), -1);
        if (base > 0) {
            std::printf("%s.growth %.2f\n", qPrintable(name), it.value() / base);
        }
    }
    std::fflush(stdout);
    if (sizes.contains(100000) && !measureMemory(build, largest)) {
        return fail(QStringLiteral("the memory measures failed"));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "--measure" && argc > 3) {
        return runMeasure(argc, argv);
    }
    if (mode == "--floor-paint" && argc > 2) {
        return runFloorPaint(argc, argv);
    }
    if (mode == "--hold-page" && argc > 3) {
        return runHoldPage(argc, argv);
    }
    if (mode == "--hold-static" && argc > 2) {
        return runHoldStatic(argc, argv);
    }
    if (mode == "--soak" && argc > 2) {
        return runSoak(argc, argv);
    }
    return runBenchmark(argc, argv);
}

// start: a new program process up to its first chapter page loaded, on the sample bank of the build's
// program folder (the same steps as the program: application, the bank opened in the background, main
// window, show, tree, activation).
// Floor: a new process that loads the same first page, saved as one static file, into a bare web view.
//
//   bench_start BUILD_FOLDER                       runs both a few times, prints the measures
//   bench_start --child PROGRAM_FOLDER [SAVE_TO]   one start; prints "ready"; saves the page's HTML
//   bench_start --floor HTML_FILE                  one bare start on the saved page; prints "ready"
//   bench_start --floor-paint HTML_FILE            the same in a window of the main window's size, up to
//                                                  the page's first frame painted; prints "first-screen"
//
// start.process: the build's real program (program/quorvex) launched as a process, up to its first
// chapter's first screenful painted (it says so when QUORVEX_REPORT_FIRST_SCREEN is set). Floor: the
// --floor-paint start on that first page.

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>
#include <cstdio>

#include "bench_common.h"
#include "mainwindow/main_window.h"
#include "mainwindow/main_window_texts.h"
#include "store/connection.h"
#include "study/page_view.h"

namespace {

constexpr int kRuns = 5;
constexpr int kTimeoutMs = 60000;

void ready() {
    std::printf("ready\n");
    std::fflush(stdout);
}

int fail(const char* why) {
    std::fprintf(stderr, "bench_start: %s\n", why);
    return 1;
}

// Saves the page as one file that loads on its own: its address base is the program folder.
void savePage(quorvex::study::PageView* view, const QString& programFolder, const QString& path) {
    QString html = view->runScript(QStringLiteral("document.documentElement.outerHTML")).toString();
    const QString base = QStringLiteral("<base href=\"") + QUrl::fromLocalFile(programFolder).toString() +
                         QStringLiteral("\">");
    const int head = html.indexOf(QStringLiteral("<head>"), 0, Qt::CaseInsensitive);
    html.insert(head >= 0 ? head + 6 : 0, base);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write((QStringLiteral("<!DOCTYPE html>\n<html>") + html + QStringLiteral("</html>")).toUtf8());
    }
}

int runChild(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(quorvex::mainwindow::kApplicationTitle);
    const QString programFolder = QString::fromLocal8Bit(argv[2]);
    const QString saveTo = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();

    quorvex::bench::ConsoleDialogs dialogs;
    // As the program does: the bank's key derivation on another thread while the window is made.
    quorvex::store::Connection::openInBackground(quorvex::store::connectionStringFor(programFolder));
    quorvex::mainwindow::MainWindow window(programFolder, dialogs);
    if (window.startupFailure()) {
        return fail("the program folder has no readable bank");
    }
    QObject::connect(&window, &quorvex::mainwindow::MainWindow::firstChapterOpened, &app, [&] {
        quorvex::study::PageView* view = window.pageView();
        if (view->isReady()) {
            view->flush();
        }
        ready();
        if (!saveTo.isEmpty()) {
            savePage(view, programFolder, saveTo);
        }
        QCoreApplication::exit(0);
    });
    QTimer::singleShot(kTimeoutMs, &app, [] {
        std::fprintf(stderr, "bench_start: no first chapter within the time-out\n");
        QCoreApplication::exit(2);
    });
    window.show();
    if (window.nodeCount() < 3) {
        return fail("the tree has fewer than three nodes: activation opens nothing");
    }
    return QApplication::exec();
}

int runFloor(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QWebEngineView view;
    view.resize(1024, 720);
    QObject::connect(&view, &QWebEngineView::loadFinished, &app, [](bool ok) {
        if (ok) {
            ready();
        }
        QCoreApplication::exit(ok ? 0 : 1);
    });
    view.show();
    view.load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[2])));
    return QApplication::exec();
}

// The bare engine in a window of the main window's size, up to the page's first frame painted.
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
                std::printf("first-screen\n");
                std::fflush(stdout);
                QCoreApplication::exit(0);
            }
        });
    });
    QTimer::singleShot(kTimeoutMs, &app, [] { QCoreApplication::exit(2); });
    view.show();
    view.load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[2])));
    return QApplication::exec();
}

// Starts one process and returns the milliseconds until it printed `marker`; negative on failure.
double timeProcess(const QStringList& arguments, const QString& program = QString(),
                   const QByteArray& marker = "ready\n") {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!program.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUORVEX_REPORT_FIRST_SCREEN"), QStringLiteral("1"));
        process.setProcessEnvironment(environment);
    }
    QElapsedTimer timer;
    timer.start();
    process.start(program.isEmpty() ? QCoreApplication::applicationFilePath() : program, arguments);
    QByteArray output;
    double elapsed = -1;
    while (elapsed < 0 && process.waitForReadyRead(kTimeoutMs)) {
        output += process.readAllStandardOutput();
        if (output.contains(marker)) {
            elapsed = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        }
    }
    if (!process.waitForFinished(kTimeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    return process.exitCode() == 0 ? elapsed : -1;
}

int runBenchmark(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString build = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const QString programFolder =
        QDir(build).absoluteFilePath(QStringLiteral("program")) + QStringLiteral("/");
    if (!QFileInfo::exists(programFolder + QStringLiteral("Data/med.mdb"))) {
        return fail(qPrintable(QStringLiteral("no sample bank at ") + programFolder +
                               QStringLiteral("Data/med.mdb")));
    }
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("first-page.html"));

    // The first run warms the file cache and saves the page for the floor; it is not counted.
    if (timeProcess({QStringLiteral("--child"), programFolder, page}) < 0) {
        return fail("the program did not start");
    }
    quorvex::bench::PairedRuns start;
    if (!quorvex::bench::runPairs(
            [&] {
                return timeProcess({QStringLiteral("--child"), programFolder});
            },
            [&] {
                return timeProcess({QStringLiteral("--floor"), page});
            },
            quorvex::bench::PairPlan{kRuns, 20, 60000, 0.025}, start)) {
        return fail("a run failed");
    }
    quorvex::bench::printMeasureWithFloor(QStringLiteral("start"), start);

    const QString program = programFolder + QStringLiteral("quorvex");
    if (!QFileInfo(program).isExecutable()) {
        return fail(qPrintable(QStringLiteral("no program at ") + program));
    }
    quorvex::bench::PairedRuns process;
    if (!quorvex::bench::runPairs(
            [&] { return timeProcess({}, program, "first-screen\n"); },
            [&] {
                return timeProcess({QStringLiteral("--floor-paint"), page}, QString(), "first-screen\n");
            },
            quorvex::bench::PairPlan{kRuns, 20, 90000, 0.025}, process)) {
        return fail("a run of the program failed");
    }
    quorvex::bench::printMeasureWithFloor(QStringLiteral("start.process"), process);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "--child" && argc > 2) {
        return runChild(argc, argv);
    }
    if (mode == "--floor" && argc > 2) {
        return runFloor(argc, argv);
    }
    if (mode == "--floor-paint" && argc > 2) {
        return runFloorPaint(argc, argv);
    }
    return runBenchmark(argc, argv);
}

// page.200, page.1000, page.5000: a chapter of that many questions (five options each) built by the
// main window and shown in its page view, up to a laid-out page. Floor: the same final HTML loaded as
// one static file in the same engine, also up to a laid-out page; the two alternate run by run.
// page.N.first: from the click to the first screenful of that chapter laid out and painted.
// page.5000.input: while that page fills, clicks on a tree node posted (from another thread, as the window
// system delivers them) at moments spread over the filling; each counts from its posting to the tree
// receiving it. The spread shows the worst quarter.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>
#include <thread>

#include "bench_bank.h"
#include "bench_common.h"
#include "database_writer.h"
#include "mainwindow/main_window.h"
#include "source_reader.h"
#include "store/connection.h"
#include "study/page_view.h"
#include "study/static_page.h"

namespace {

constexpr int kGroupSize = 50;

// One root, one section, one chapter (tree id 3) of `questions` questions in groups of single and
// multiple choice.
QByteArray chapterBank(int questions) {
    QJsonArray groups;
    for (int first = 0; first < questions; first += kGroupSize) {
        const bool multiple = (first / kGroupSize) % 2 == 1;
        QJsonArray rows;
        for (int n = first; n < qMin(questions, first + kGroupSize); ++n) {
            QJsonArray options;
            for (int k = 0; k < 5; ++k) {
                options.append(
                    QStringLiteral("第%1题的备选答案%2，内容长度与真实题目相近").arg(n + 1).arg(k + 1));
            }
            rows.append(QJsonObject{
                {QStringLiteral("content"),
                 QStringLiteral("第%1题：下列关于职业性有害因素的说法，正确的是").arg(n + 1)},
                {QStringLiteral("options"), options},
                {QStringLiteral("answer"), multiple ? QStringLiteral("ACD") : QStringLiteral("B")},
                {QStringLiteral("explain"),
                 QStringLiteral("解析：这是第%1题的解析文字，说明正确答案的依据。").arg(n + 1)}});
        }
        groups.append(
            QJsonObject{{QStringLiteral("qtype"), multiple ? 6 : 3}, {QStringLiteral("questions"), rows}});
    }
    const QJsonObject chapter{{QStringLiteral("name"), QStringLiteral("第一章")},
                              {QStringLiteral("groups"), groups}};
    const QJsonObject section{{QStringLiteral("name"), QStringLiteral("第一篇")},
                              {QStringLiteral("children"), QJsonArray{chapter}}};
    const QJsonObject root{{QStringLiteral("name"), QStringLiteral("基础知识")},
                           {QStringLiteral("children"), QJsonArray{section}}};
    const QJsonObject bank{
        {QStringLiteral("format"), QStringLiteral("quorvex-bank/1")},
        {QStringLiteral("subject"), QJsonObject{{QStringLiteral("name"), QStringLiteral("职业病")},
                                                {QStringLiteral("code"), QStringLiteral("zyb")},
                                                {QStringLiteral("count"), QString::number(questions)}}},
        {QStringLiteral("qtypes"),
         QJsonArray{QJsonObject{{QStringLiteral("id"), 3},
                                {QStringLiteral("code"), 1},
                                {QStringLiteral("title"), QStringLiteral("A1型题")}},
                    QJsonObject{{QStringLiteral("id"), 6},
                                {QStringLiteral("code"), 4},
                                {QStringLiteral("title"), QStringLiteral("X型题")}}}},
        {QStringLiteral("examSettings"), QJsonArray{30, 10, 2, 2}},
        {QStringLiteral("tree"), QJsonArray{root}}};
    return QJsonDocument(bank).toJson(QJsonDocument::Compact);
}

bool buildFolder(const QString& folder, int questions, const QString& pageFile) {
    if (!quorvex::bench::buildBankFromJson(chapterBank(questions), folder)) {
        return false;
    }
    QFile::remove(folder + QStringLiteral("ty.html"));
    return QFile::copy(pageFile, folder + QStringLiteral("ty.html"));
}

void waitFor(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// Reading the page's height makes the engine lay it out.
int layOut(quorvex::study::PageView& view) {
    return view.runScript(QStringLiteral("document.body.offsetHeight")).toInt();
}

// Writes the chapter's final HTML as one static file: the floor's page.
bool writeStaticPage(const QString& folder, const QString& pageFile, const QString& staticPage) {
    quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder));
    QFile file(staticPage);
    QFile page(pageFile);
    if (!page.open(QIODevice::ReadOnly) || !file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const QStringList fragments =
        quorvex::study::chapterFragments(connection, 3, quorvex::study::StudyView::Exercise);
    file.write(quorvex::study::pageWithFragments(QString::fromUtf8(page.readAll()), fragments).toUtf8());
    return true;
}

using Clock = std::chrono::steady_clock;

// Times the tree's mouse presses against the moments they were posted.
class PressTimer : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            const std::lock_guard<std::mutex> lock(mutex);
            if (!posted.empty()) {
                const double ms =
                    std::chrono::duration<double, std::milli>(Clock::now() - posted.front()).count();
                posted.erase(posted.begin());
                latencies.push_back(ms);
            }
        }
        return QObject::eventFilter(watched, event);
    }
    std::mutex mutex;
    std::vector<Clock::time_point> posted;
    std::vector<double> latencies;
};

// Fills the chapter's page `fills` times while another thread clicks the tree's first node (a page
// request queued behind the fill) every 40 to 200 ms. Returns the latencies of those clicks.
std::vector<double> inputLatencies(quorvex::mainwindow::MainWindow& window, int fills) {
    QTreeWidget* tree = window.chapterTree();
    QWidget* target = tree->viewport();
    const QPoint at = tree->visualItemRect(window.nodeAt(0)).center();
    PressTimer timer;
    target->installEventFilter(&timer);
    std::mt19937 random(12345);
    for (int fill = 0; fill < fills; ++fill) {
        std::atomic<bool> filling{true};
        std::thread clicker([&] {
            std::uniform_int_distribution<int> gap(40, 200);
            while (true) {
                std::this_thread::sleep_for(std::chrono::milliseconds(gap(random)));
                if (!filling) {
                    return;
                }
                {
                    const std::lock_guard<std::mutex> lock(timer.mutex);
                    timer.posted.push_back(Clock::now());
                }
                QCoreApplication::postEvent(
                    target, new QMouseEvent(QEvent::MouseButtonPress, at, target->mapToGlobal(at),
                                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
                QCoreApplication::postEvent(
                    target, new QMouseEvent(QEvent::MouseButtonRelease, at, target->mapToGlobal(at),
                                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
            }
        });
        window.openChapter(window.nodeAt(2));
        filling = false;
        clicker.join();
        // The clicks' own page requests run now.
        waitFor(300);
        QElapsedTimer bound;
        bound.start();
        while (window.isBuildingPage() && bound.elapsed() < 60000) {
            waitFor(50);
        }
    }
    target->removeEventFilter(&timer);
    return timer.latencies;
}

bool measure(int questions, const quorvex::bench::PairPlan& plan, const QString& pageFile) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/");
    if (!dir.isValid() || !buildFolder(folder, questions, pageFile)) {
        return false;
    }
    const QString staticPage = folder + QStringLiteral("static.html");
    if (!writeStaticPage(folder, pageFile, staticPage)) {
        return false;
    }
    quorvex::bench::ConsoleDialogs dialogs;
    quorvex::mainwindow::MainWindow window(folder, dialogs);
    window.resize(1024, 720);
    window.show();
    waitFor(500);
    quorvex::study::PageView& view = *window.pageView();

    // The first screenful: the first frame the page view paints after the click. A build that paints
    // nothing before its end counts up to its page's first frame.
    QElapsedTimer click;
    double firstAt = -1;
    QObject::connect(&view, &quorvex::study::PageView::painted, &view, [&] {
        if (firstAt < 0) {
            firstAt = quorvex::bench::elapsedMs(click);
        }
    });
    std::vector<double> first;
    quorvex::bench::PairedRuns pairs;
    const bool ran = quorvex::bench::runPairs(
        [&] {
            firstAt = -1;
            click.start();
            window.openChapter(window.nodeAt(2));
            layOut(view);
            const double whole = quorvex::bench::elapsedMs(click);
            if (firstAt < 0 && !view.waitForPaint(5000)) {
                return -1.0;
            }
            first.push_back(firstAt);
            return whole;
        },
        [&] {
            QElapsedTimer timer;
            timer.start();
            view.loadPageFile(staticPage);
            layOut(view);
            return quorvex::bench::elapsedMs(timer);
        },
        plan, pairs);
    if (!ran) {
        std::fprintf(stderr, "page.%d: a run failed\n", questions);
        return false;
    }
    first.erase(first.begin());  // the warm-up pair's

    window.openChapter(window.nodeAt(2));
    const int stems =
        view.runScript(QStringLiteral("document.querySelectorAll('span[id^=fan]').length")).toInt();
    if (stems != questions) {
        std::fprintf(stderr, "page.%d: %d stems on the page\n", questions, stems);
        return false;
    }
    quorvex::bench::printMeasureWithFloor(QStringLiteral("page.%1").arg(questions), pairs);
    quorvex::bench::printMeasure(QStringLiteral("page.%1.first").arg(questions), first);
    if (questions == 5000) {
        const std::vector<double> latencies = inputLatencies(window, 3);
        if (latencies.empty()) {
            std::fprintf(stderr, "page.%d.input: no click arrived\n", questions);
            return false;
        }
        quorvex::bench::printMeasure(QStringLiteral("page.%1.input").arg(questions), latencies);
        quorvex::bench::printMeasure(QStringLiteral("page.%1.input.p90").arg(questions),
                                     quorvex::bench::quantile(latencies, 0.9));
        std::fprintf(stderr, "page.%d.input: %zu clicks, longest %.1f ms\n", questions, latencies.size(),
                     *std::max_element(latencies.begin(), latencies.end()));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QString build = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("build");
    const QString pageFile = build + QStringLiteral("/program/ty.html");
    if (!QFile::exists(pageFile)) {
        std::fprintf(stderr, "no page file at %s\n", qPrintable(pageFile));
        return 1;
    }
    using Plan = quorvex::bench::PairPlan;
    const bool ok = measure(200, Plan{9, 40, 40000, 0.025}, pageFile) &&
                    measure(1000, Plan{7, 30, 60000, 0.025}, pageFile) &&
                    measure(5000, Plan{5, 15, 90000, 0.025}, pageFile);
    return ok ? 0 : 1;
}

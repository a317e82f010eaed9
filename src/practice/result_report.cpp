#include "practice/result_report.h"

#include <QStringList>
#include <exception>
#include <stdexcept>

#include "common/page_host.h"
#include "common/user_dialogs.h"
#include "practice/grading_store.h"
#include "practice/result_window.h"
#include "practice/score_sheet.h"
#include "store/connection.h"
#include "study/page_commands.h"
#include "study/page_view.h"
#include "study/study_view.h"

namespace quorvex::practice {

namespace {

constexpr int kSheetDelayMs = 100;

}  // namespace

ResultReport::ResultReport(store::Connection& connection, UserDialogs& dialogs, const QString& programFolder,
                           PageHost& host, study::PageCommands& commands, QWidget& window, QObject* parent)
    : QObject(parent),
      connection_(connection),
      dialogs_(dialogs),
      programFolder_(programFolder),
      host_(host),
      commands_(commands),
      window_(window) {
    sheetTimer_.setInterval(kSheetDelayMs);
    // One tick per activation: whatever happens in the build, the timer does not fire again by itself.
    sheetTimer_.setSingleShot(true);
    connect(&sheetTimer_, &QTimer::timeout, this, &ResultReport::buildScoreSheet);
}

ResultReport::~ResultReport() {
    delete resultWindow_;
}

void ResultReport::open() {
    if (windowOpen_) {
        return;
    }
    releaseClosedWindow();
    auto* resultWindow = new ResultWindow(programFolder_, &window_);
    resultWindow->setWindowModality(Qt::ApplicationModal);
    resultWindow_ = resultWindow;
    windowOpen_ = true;
    answersRevealed_ = false;
    connect(resultWindow, &ResultWindow::activated, &sheetTimer_, qOverload<>(&QTimer::start));
    connect(resultWindow, &ResultWindow::statisticsRequested, this,
            [this, resultWindow] { Q_EMIT statisticsRequested(resultWindow); });
    connect(resultWindow, &QDialog::finished, this, &ResultReport::afterClose);
    resultWindow->show();
    // Shown without being activated (some window systems), the sheet still comes.
    sheetTimer_.start();
}

void ResultReport::buildScoreSheet() {
    if (building_ || !windowOpen_ || resultWindow_.isNull()) {
        return;
    }
    building_ = true;
    store::Connection& connection = connection_;
    try {
        study::PageView* view = resultWindow_->pageView();
        const QString pageFile = programFolder_ + QStringLiteral("ty.html");
        if (!view->loadPageFile(pageFile)) {
            throw std::runtime_error(QStringLiteral("无法打开页面文件 %1").arg(pageFile).toStdString());
        }
        connection.close();
        removeEmptyScoreRows(connection);
        const QVector<StoredScoreRow> rows = readScoreRows(connection);
        // The table goes in as one fragment: rows appended on their own would land outside it.
        QStringList fragments{scoreSheetHeading(), scoreSheetTable(rows, unanswered_)};
        for (const QString& note : notes_) {
            fragments << QStringLiteral("<p class=\"qvReportNote\">") + note.toHtmlEscaped() +
                             QStringLiteral("</p>");
        }
        view->appendFragments(fragments);
        view->flush();
        resultWindow_->fitToSheet();
        connection.close();
        sheetTimer_.stop();
        answersRevealed_ = false;  // every sheet reveals them afresh
        revealAnswers();
        building_ = false;
        releaseClosedWindow();
        Q_EMIT sheetBuilt();
    } catch (const std::exception& error) {
        connection.close();
        sheetTimer_.stop();
        building_ = false;
        if (!windowOpen_) {
            revealAnswers();  // closed while the sheet was being built
        }
        releaseClosedWindow();
        QWidget* owner = windowOpen_ ? static_cast<QWidget*>(resultWindow_.data()) : &window_;
        dialogs_.showMessage(owner, QString::fromUtf8(error.what()));
    }
}

void ResultReport::afterClose() {
    sheetTimer_.stop();
    windowOpen_ = false;
    // However soon the window was closed, the page ends with its answers open and ready; a sheet build
    // still running reveals them when done.
    if (!building_) {
        revealAnswers();
    }
    releaseClosedWindow();
    if (host_.visibleViewTitle() != study::kWrongQuestionsCaption) {
        const UserDialogs::Answer answer = dialogs_.ask(
            &window_, QStringLiteral("提示"), QStringLiteral("您是否把这次的错题放到错题题库中？"),
            UserDialogs::Buttons::YesNo, UserDialogs::Icon::Question);
        if (answer != UserDialogs::Answer::Yes) {
            try {
                dropLatestWrongQuestions(connection_);
                connection_.close();
            } catch (const std::exception& error) {
                connection_.close();
                dialogs_.showMessage(&window_, QString::fromUtf8(error.what()));
            }
        }
    }
    Q_EMIT finished();
}

void ResultReport::revealAnswers() {
    if (answersRevealed_) {
        return;
    }
    answersRevealed_ = true;
    // Directly, not as a new action on the page: the hand-in holds the page until this report is done.
    commands_.showAllAnswers();
}

void ResultReport::releaseClosedWindow() {
    // A build waiting in the window's page view must not lose the view under it.
    if (!windowOpen_ && !building_ && !resultWindow_.isNull()) {
        resultWindow_->deleteLater();
        resultWindow_.clear();
    }
}

}  // namespace quorvex::practice

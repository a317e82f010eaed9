#include "practice/page_grader.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <exception>
#include <memory>

#include "common/page_host.h"
#include "common/page_state.h"
#include "common/user_dialogs.h"
#include "practice/grading.h"
#include "practice/grading_history.h"
#include "practice/grading_store.h"
#include "practice/result_report.h"
#include "store/connection.h"
#include "study/page_view.h"
#include "study/study_view.h"

namespace quorvex::practice {

PageSnapshot readPageSnapshot(study::PageView& pageView, const QStringList& ids) {
    const QHash<QString, study::ControlState> controls = pageView.readControls(ids);
    PageSnapshot snapshot;
    snapshot.reserve(controls.size());
    for (auto it = controls.constBegin(); it != controls.constEnd(); ++it) {
        snapshot.insert(it.key(), PageControl{it->exists, it->checked, it->value});
    }
    return snapshot;
}

PageGrader::PageGrader(store::Connection& connection, study::PageView& pageView, UserDialogs& dialogs,
                       PageState& state, const QString& programFolder, PageHost& host,
                       study::PageCommands& commands, QWidget& window, QObject* parent)
    : QObject(parent),
      connection_(connection),
      pageView_(pageView),
      dialogs_(dialogs),
      state_(state),
      host_(host),
      window_(window),
      report_(new ResultReport(connection, dialogs, programFolder, host, commands, window, this)) {
    // The keep-or-clear question may have changed the wrong-question bank's size.
    connect(report_, &ResultReport::finished, this, [this] {
        recordWrongBankAfterReport(connection_);
        connection_.close();
    });
}

PageGrader::~PageGrader() = default;

namespace {

// The steps of grading, as the progress window counts them.
enum GradingStep { ReadBank = 1, ReadPage, Grade, WriteWrong, Colour, WriteScores, Steps };

// A progress window that appears only once grading has lasted its delay. It is not modal: showing it
// must not run the event loop in the middle of grading; the page reads that wait let it paint.
class GradingProgress {
  public:
    GradingProgress(QWidget& window, int delayMs) : delayMs_(delayMs), window_(window) { clock_.start(); }

    void reached(int step) {
        if (!dialog_ && clock_.elapsed() >= delayMs_) {
            dialog_ =
                std::make_unique<QProgressDialog>(QStringLiteral("正在评分…"), QString(), 0, Steps, &window_);
            dialog_->setObjectName(QStringLiteral("gradingProgress"));
            dialog_->setWindowTitle(QStringLiteral("提交试卷"));
            dialog_->setWindowModality(Qt::NonModal);
            dialog_->setCancelButton(nullptr);
            dialog_->setMinimumDuration(0);
            dialog_->setAutoClose(false);
            dialog_->setAutoReset(false);
            dialog_->show();
        }
        if (dialog_) {
            dialog_->setValue(step);
        }
    }

  private:
    int delayMs_;
    QWidget& window_;
    QElapsedTimer clock_;
    std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace

bool PageGrader::grade() {
    if (grading_) {
        return false;  // reading the page runs the event loop: a second click waits for nothing
    }
    grading_ = true;
    state_.skipActivateReload = 1;
    state_.pageReady = 0;
    store::Connection& connection = connection_;

    try {
        clearLatestWrongFlags(connection);
    } catch (const std::exception& error) {
        connection.close();
        grading_ = false;
        dialogs_.showMessage(&window_, QString::fromUtf8(error.what()));
        return false;
    }

    bool complete = false;
    QVector<int> unanswered;
    GradingProgress progress(window_, progressDelayMs_);
    try {
        emptyScoreTable(connection);
        connection.close();
        const study::StudyView view = study::viewForCaption(host_.viewCaption());
        // What was judged one by one on this page has been counted already.
        const QVector<GradingGroup> groups =
            withoutQuestions(readPageGradingGroups(connection, state_, view), state_.judgedQuestionIds);
        progress.reached(ReadBank);
        const PageSnapshot snapshot = readPageSnapshot(pageView_, snapshotIds(groups));
        progress.reached(ReadPage);
        const GradingOutcome outcome = gradeGroups(groups, snapshot);
        progress.reached(Grade);
        // What the walk did before a missing control stays done, as if written one by one.
        postWrongQuestions(connection, outcome.wrongQuestionIds);
        progress.reached(WriteWrong);
        if (!outcome.redStemIds.isEmpty()) {
            pageView_.setColor(outcome.redStemIds, QStringLiteral("red"));
        }
        progress.reached(Colour);
        const QVector<ScoreRow> sheetRows =
            state_.chosenPage ? sumScoreRowsByTitle(outcome.rows) : outcome.rows;
        appendScoreRows(connection, sheetRows);
        progress.reached(WriteScores);
        complete = outcome.complete;
        if (complete) {
            unanswered = unansweredPerSheetRow(sheetRows);
        }
        if (complete && state_.chosenPage) {
            recordChosenGradingInHistory(connection, groups, outcome.answers, state_.chosenPage->source);
        } else if (complete) {
            recordGradingInHistory(connection, state_.currentTreeId, view, outcome.rows, outcome.answers);
        }
    } catch (const std::exception&) {
        // Grading ends without a word; no report.
        complete = false;
    }
    connection.close();
    QStringList notes;
    if (complete && afterGrading_) {
        notes = afterGrading_();
        connection.close();
    }
    report_->setNotes(notes);
    report_->setUnanswered(unanswered);
    grading_ = false;
    return complete;
}

void PageGrader::gradePage() {
    if (report_->isOpen()) {
        return;
    }
    if (grade()) {
        report_->open();
    }
}

void PageGrader::answerAgain() {
    const UserDialogs::Answer answer = dialogs_.ask(
        &window_, QStringLiteral("提示"), QStringLiteral("重新答题会清除当前所选的答案，是否继续？"),
        UserDialogs::Buttons::OkCancel, UserDialogs::Icon::None);
    if (answer != UserDialogs::Answer::Ok) {
        return;
    }
    host_.setPageButtonVisible(PageButton::HideAnswers, false);
    host_.setPageButtonVisible(PageButton::ShowAnswers, true);
    host_.reopenChapterOnScreen();
}

}  // namespace quorvex::practice

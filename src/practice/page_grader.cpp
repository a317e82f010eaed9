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

    // The bank is written once, after the page is read and graded: the latest grading's flags and sheet
    // give way to this one's in one transaction, so that a failing disk leaves the bank as it was.
    GradingProgress progress(window_, progressDelayMs_);
    const study::StudyView view = study::viewForCaption(host_.viewCaption());
    QVector<GradingGroup> groups;
    GradingOutcome outcome;
    bool pageRead = false;
    try {
        // What was judged one by one on this page has been counted already.
        groups = withoutQuestions(readPageGradingGroups(connection, state_, view), state_.judgedQuestionIds);
        connection.close();
        progress.reached(ReadBank);
        const PageSnapshot snapshot = readPageSnapshot(pageView_, snapshotIds(groups));
        progress.reached(ReadPage);
        outcome = gradeGroups(groups, snapshot);
        pageRead = true;
    } catch (const std::exception&) {
        // No page to grade: grading ends without a word, the latest grading cleared all the same.
    }
    progress.reached(Grade);
    const QVector<ScoreRow> sheetRows = state_.chosenPage ? sumScoreRowsByTitle(outcome.rows) : outcome.rows;
    try {
        // What the walk did before a missing control is written, as if written one by one.
        writeGrading(connection, outcome.wrongQuestionIds, sheetRows);
    } catch (const std::exception& error) {
        connection.close();
        grading_ = false;
        dialogs_.showMessage(&window_, gradingNotSavedMessage(QString::fromUtf8(error.what())), QString(),
                             UserDialogs::Icon::Warning);
        return false;
    }
    progress.reached(WriteWrong);
    if (!outcome.redStemIds.isEmpty()) {
        pageView_.setColor(outcome.redStemIds, QStringLiteral("red"));
    }
    progress.reached(Colour);
    progress.reached(WriteScores);

    const bool complete = pageRead && outcome.complete;
    QVector<int> unanswered;
    QString historyFailure;
    if (complete) {
        unanswered = unansweredPerSheetRow(sheetRows);
        const QDateTime now = QDateTime::currentDateTime();
        if (state_.chosenPage) {
            recordChosenGradingInHistory(connection, groups, outcome.answers, state_.chosenPage->source, now,
                                         &historyFailure);
        } else {
            recordGradingInHistory(connection, state_.currentTreeId, view, outcome.rows, outcome.answers, now,
                                   &historyFailure);
        }
    }
    connection.close();
    QStringList notes;
    if (!historyFailure.isEmpty()) {
        notes.append(historyNotRecordedNote(historyFailure));
    }
    if (complete && afterGrading_) {
        notes += afterGrading_();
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

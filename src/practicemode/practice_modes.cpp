#include "practicemode/practice_modes.h"

#include <QDateTime>
#include <exception>

#include "common/page_host.h"
#include "common/page_state.h"
#include "common/user_dialogs.h"
#include "practice/grading_history.h"
#include "practice/grading_store.h"
#include "practice/page_grader.h"
#include "practicemode/judged_answer.h"
#include "practicemode/judgement.h"
#include "practicemode/mode_page_scripts.h"
#include "practicemode/mode_switch.h"
#include "store/connection.h"
#include "study/page_command.h"
#include "study/page_view.h"
#include "study/study_view.h"

namespace quorvex::practicemode {

PracticeModes::PracticeModes(store::Connection& connection, study::PageView& pageView, UserDialogs& dialogs,
                             PageState& state, PageHost& host, QWidget& window)
    : QObject(&window),
      connection_(connection),
      pageView_(pageView),
      dialogs_(dialogs),
      state_(state),
      host_(host),
      window_(window),
      switch_(new ModeSwitch(&window)) {
    try {
        mode_ = readPracticeMode(connection_);
    } catch (const std::exception&) {
        // A bank that cannot be read is reported at start; the page is practised as it is.
        mode_ = PracticeMode::Practice;
    }
    switch_->showMode(mode_);
    connect(switch_, &ModeSwitch::modeChosen, this, &PracticeModes::setMode);
}

PracticeModes::~PracticeModes() = default;

void PracticeModes::setMode(PracticeMode mode) {
    switch_->showMode(mode);
    if (mode == mode_) {
        return;
    }
    mode_ = mode;
    try {
        writePracticeMode(connection_, mode);
    } catch (const std::exception& error) {
        dialogs_.showMessage(&window_, QString::fromUtf8(error.what()), QString(),
                             UserDialogs::Icon::Warning);
    }
    // Only a page of questions is built afresh; before the first one there is nothing to change.
    if (!state_.currentTreeId.isEmpty() || state_.chosenPage) {
        host_.reopenChapterOnScreen();
    }
}

void PracticeModes::pageBuilt() {
    page_.clear();
    if (mode_ == PracticeMode::Practice) {
        return;
    }
    try {
        page_ =
            practice::readPageGradingGroups(connection_, state_, study::viewForCaption(host_.viewCaption()));
    } catch (const std::exception&) {
        // The page stays as in 练习: a command finds no question on it.
        page_.clear();
    }
    connection_.close();
    if (page_.isEmpty()) {
        return;
    }
    state_.pageReady = 0;
    if (mode_ == PracticeMode::Judge) {
        pageView_.runScript(judgeModeScript(page_));
    } else {
        markAnswers();
    }
    state_.pageReady = 1;
}

void PracticeModes::markAnswers() {
    const practice::PageSnapshot snapshot =
        practice::readPageSnapshot(pageView_, practice::snapshotIds(page_));
    pageView_.runScript(reciteScript(reciteMarks(page_, snapshot)));
    host_.setPageButtonVisible(PageButton::ShowAnswers, false);
    host_.setPageButtonVisible(PageButton::HideAnswers, true);
    pageView_.runScript(study::allAnswersScript(true));
}

bool PracticeModes::handleCommand(const QString& url) {
    const std::optional<qint64> questionId = study::commandQuestionId(url, QLatin1String(kJudgeCommand));
    if (!questionId) {
        return false;
    }
    if (state_.pageReady == 1 && mode_ == PracticeMode::Judge) {
        state_.skipActivateReload = 1;
        judge(*questionId);
    }
    return true;
}

void PracticeModes::judge(qint64 questionId) {
    const QStringList controls = judgeControlIds(page_, questionId);
    if (controls.isEmpty() || state_.judgedQuestionIds.contains(questionId)) {
        return;  // not on the page, or judged already: the page is not even read
    }
    state_.pageReady = 0;
    const practice::PageSnapshot snapshot = practice::readPageSnapshot(pageView_, controls);
    const Judgement judgement = judgeQuestion(page_, state_.judgedQuestionIds, questionId, snapshot);
    if (judgement.counts()) {
        const bool correct = judgement.outcome == JudgeOutcome::Right;
        bool recorded = false;
        try {
            // A page of chosen questions records its answers under its own source.
            const QString view = state_.chosenPage
                                     ? state_.chosenPage->source
                                     : practice::historyViewFor(study::viewForCaption(host_.viewCaption()));
            recorded =
                recordJudgedAnswer(connection_, questionId, correct, view, QDateTime::currentDateTime());
        } catch (const std::exception& error) {
            connection_.close();
            dialogs_.showMessage(&window_, QString::fromUtf8(error.what()), QString(),
                                 UserDialogs::Icon::Warning);
        }
        connection_.close();
        if (recorded) {
            state_.judgedQuestionIds.insert(questionId);
            pageView_.runScript(judgedScript(questionId, correct, judgement.given, controls,
                                             correctOptionIds(page_, questionId, snapshot)));
        }
    }
    state_.pageReady = 1;
    if (judgement.counts()) {
        Q_EMIT answerJudged();
    }
}

bool PracticeModes::offersGrading() {
    // A page of chosen questions may hold none (nothing due, nothing found): there is nothing to grade.
    if (state_.chosenPage && state_.questionLabels.isEmpty()) {
        dialogs_.showMessage(&window_, kNothingToGradeMessage);
        return false;
    }
    if (mode_ == PracticeMode::Recite) {
        dialogs_.showMessage(&window_, kNoGradingInReciteMessage);
        return false;
    }
    // Grading leaves the judged questions out: with all of them judged it would open an empty score sheet.
    if (mode_ == PracticeMode::Judge && everyQuestionJudged(page_, state_.judgedQuestionIds)) {
        dialogs_.showMessage(&window_, kEverythingJudgedMessage);
        return false;
    }
    return true;
}

}  // namespace quorvex::practicemode

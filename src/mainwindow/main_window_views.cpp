// The main window's views (习题集, 收藏, 错题) and the place the candidate left off in them.
#include <QPushButton>
#include <QTreeWidget>
#include <exception>

#include "common/user_dialogs.h"
#include "main_window.h"
#include "practice/wrong_bank_manager.h"
#include "resume/resume_point.h"
#include "study/chapter_pages.h"
#include "study/page_view.h"
#include "study/study_view.h"

namespace quorvex::mainwindow {

void MainWindow::showExerciseView() {
    switchView(study::kExerciseCaption);
}

void MainWindow::showFavouritesView() {
    switchView(study::kFavouritesCaption);
}

void MainWindow::showWrongQuestionView() {
    switchView(study::kWrongQuestionsCaption);
}

// Whether the manager dialog closes normally or throws, with the error shown as a warning, the
// wrong-question view is entered afterwards.
void MainWindow::openWrongQuestionBank() {
    submit([this] {
        try {
            runModal(*wrongBankManager());
        } catch (const std::exception& error) {
            dialogs_.showMessage(this, QString::fromUtf8(error.what()), QString(),
                                 UserDialogs::Icon::Warning);
        }
        switchViewNow(study::kWrongQuestionsCaption);
    });
}

void MainWindow::switchView(const QString& caption) {
    submit([this, caption] { switchViewNow(caption); });
}

// For the favourites and wrong-question views, pageReady stays 0 while the first chapter opens and
// the tree expands, so rememberPlace skips that page. The exercise view leaves pageReady as it is.
void MainWindow::switchViewNow(const QString& caption) {
    const bool filtered = study::viewForCaption(caption) != study::StudyView::Exercise;
    if (!enterView(caption, true)) {
        return;
    }
    if (filtered) {
        state_.pageReady = 0;
    }
    openFirstChapter();
    tree_->expandAll();
    if (filtered) {
        state_.pageReady = 1;
    }
}

// Views other than exercise first recompute which chapters have marked questions, closing the
// connection whether that succeeds or fails. On an error, or when no chapter is marked, the view
// is not entered and false is returned; messages appear only when tellWhenEmpty is true. Otherwise
// the answer buttons are reset, the pane is shown, the title is set and the tree is rebuilt before
// true is returned.
bool MainWindow::enterView(const QString& caption, bool tellWhenEmpty) {
    const study::StudyView view = study::viewForCaption(caption);
    state_.skipActivateReload = 0;
    if (view != study::StudyView::Exercise) {
        bool anyMarked = false;
        try {
            anyMarked = study::recomputeChapterMarks(connection_, view);
            connection_.close();
        } catch (const std::exception& error) {
            connection_.close();
            if (tellWhenEmpty) {
                dialogs_.showMessage(this, QString::fromUtf8(error.what()), QString(),
                                     UserDialogs::Icon::Warning);
            }
            return false;
        }
        if (!anyMarked) {
            if (tellWhenEmpty) {
                dialogs_.showMessage(this, study::emptyViewMessage(view));
            }
            return false;
        }
    }
    showPageButtons(false, {"hideAnswersButton"});
    if (gradeButton_->x() != state_.layoutStamp) {
        gradeButton_->move(gradeButton_->x() - tree_->width(), gradeButton_->y());
    }
    showPageButtons(true, {"showAnswersButton", "answerAgainButton", "handInButton"});
    leftPane_->show();
    setViewTitle(caption);
    buildTree();
    return true;
}

// ---- the place left off ---------------------------------------------------------------------------

void MainWindow::openStartPage() {
    // The resume point is read at once. With none saved, the first chapter opens directly, without
    // going through submit.
    const std::optional<resume::ResumePoint> place = resume::readResumePoint(connection_);
    if (!place) {
        openFirstChapter();
        return;
    }
    submit([this, place] {
        if (openResumePoint(*place)) {
            state_.skipActivateReload = 0;
            return;
        }
        // The place is gone (a chapter an update took away, a view emptied by a restore): the start is
        // the first chapter of the exercise view, as on a first start.
        if (study::viewForCaption(viewCaption_) != study::StudyView::Exercise) {
            enterView(study::kExerciseCaption, false);
        }
        openFirstChapter();
    });
}

// The saved chapter must still exist, sit at tree level 2 and have no children. Anything else
// returns false so that openStartPage falls back. The text size step is taken from the kept step,
// or 2 when none was kept.
bool MainWindow::openResumePoint(const resume::ResumePoint& place) {
    if (place.view != study::StudyView::Exercise && !enterView(study::captionForView(place.view), false)) {
        return false;
    }
    const int index = state_.nodeTreeIds.indexOf(place.chapterTreeId);
    QTreeWidgetItem* node = nodeAt(index);
    if (node == nullptr || nodeLevel(node) != 2 || node->childCount() != 0) {
        return false;
    }
    tree_->expandAll();
    openChapterNow(node);
    state_.textSizeStep = keptTextStep_.value_or(2);
    if (place.questionId > 0) {
        pageView_->runScript(resume::scrollToQuestionScript(place.questionId));
    }
    emit firstChapterOpened();
    return true;
}

// The guard keeps half-built pages and queued work from being saved as the place. The page node's
// index is turned into its tree id through state_.nodeTreeIds.
void MainWindow::rememberPlace() {
    // Only a finished chapter page is a place; while an action runs the page is not asked anything.
    const QTreeWidgetItem* node = pageNode();
    if (node == nullptr || actions_->isBusy() || state_.pageReady != 1 || isBuildingPage()) {
        return;
    }
    resume::ResumePoint place;
    place.view = study::viewForCaption(viewCaption_);
    place.chapterTreeId = state_.nodeTreeIds.value(pageNode_);
    // The script's result is read as text. Text that is not a number converts to 0, which stores
    // the chapter with no question.
    place.questionId = pageView_->runScript(resume::questionAtTopScript()).toString().toLongLong();
    try {
        resume::writeResumePoint(connection_, place);
    } catch (const std::exception&) {
        // A file that cannot be written (read-only, full) only costs the place: the program still ends.
    }
}

}  // namespace quorvex::mainwindow

// 每日复习's place in the main window: its button and tree node, its page, what grading a review page adds.

#include <QAbstractButton>
#include <QTreeWidget>

#include "mainwindow/main_window.h"
#include "practice/page_grader.h"
#include "review/daily_review_entry.h"
#include "stats/answer_log.h"
#include "study/chapter_pages.h"

namespace quorvex::mainwindow {

void MainWindow::wireDailyReview() {
    dailyReview_ = new review::DailyReviewEntry(
        connection_, state_, dialogs_, [this](QDialog& dialog) { return runModal(dialog); }, *this);
    dailyReview_->attachButton(toolBar_->findChild<QAbstractButton*>(QStringLiteral("dailyReviewButton")));
    pageGrader_->setAfterGrading([this] { return dailyReview_->afterGrading(); });
    connect(dailyReview_, &review::DailyReviewEntry::settingsChanged, this, [this] {
        dailyReview_->refreshCount();
        // A review page on screen follows the new settings.
        if (state_.chosenPage && state_.chosenPage->source == stats::kReviewSource) {
            openDailyReview();
        }
    });
}

void MainWindow::openDailyReview() {
    submit(
        [this] {
            pageNode_ = -1;
            if (QTreeWidgetItem* node = dailyReview_->treeNode()) {
                tree_->setCurrentItem(node);
            }
            chapterPages_->openChosen(dailyReview_->todaysPage());
        },
        PageActionQueue::Kind::PageRequest);
}

bool MainWindow::reopenChosenPage() {
    if (!state_.chosenPage) {
        return false;
    }
    // The same questions again, as answering a chapter again shows the same chapter.
    submit([this, page = *state_.chosenPage] { chapterPages_->openChosen(page); },
           PageActionQueue::Kind::PageRequest);
    return true;
}

}  // namespace quorvex::mainwindow

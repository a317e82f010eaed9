// The statistics window's place in the main window: opening it, and opening a chapter it points at.

#include <QTreeWidget>

#include "mainwindow/main_window.h"
#include "review/daily_review_entry.h"
#include "stats/statistics_window.h"
#include "study/study_view.h"

namespace quorvex::mainwindow {

void MainWindow::openStatistics() {
    openStatisticsOver(this);
}

void MainWindow::openStatisticsOver(QWidget* owner) {
    stats::StatisticsWindow window(
        connection_, dialogs_, [this](qint64 treeId) { openChapterInExerciseView(treeId); },
        owner != nullptr ? owner : this);
    window.setForecastSource([this] { return dailyReview_->forecast(); });
    runModal(window);
}

void MainWindow::openChapterInExerciseView(qint64 treeId) {
    submit([this, treeId] {
        if (study::viewForCaption(viewCaption_) != study::StudyView::Exercise) {
            switchViewNow(study::kExerciseCaption);
        }
        const int index = state_.nodeTreeIds.indexOf(static_cast<int>(treeId));
        if (index > 0 && treeId != 0) {
            tree_->scrollToItem(nodeAt(index));
            openChapterNow(nodeAt(index));
        }
    });
}

}  // namespace quorvex::mainwindow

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
    openChapterAt(treeId, 0);
}

}  // namespace quorvex::mainwindow

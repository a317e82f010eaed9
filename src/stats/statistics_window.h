#pragma once

#include <QDateTime>
#include <QDialog>
#include <QVector>
#include <functional>

#include "stats/due_forecast.h"
#include "stats/study_statistics.h"

class QChart;
class QLabel;
class QStackedWidget;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QPushButton;

namespace quorvex {
class UserDialogs;
}

namespace quorvex::store {
class Connection;
}

namespace quorvex::stats {

// The statistics window ("学习统计"): the overview figures, accuracy per chapter (weakest first; a
// click on a bar opens that chapter), exam scores over time, questions per day over the last 90 days,
// the wrong-question bank's size over time, and the exam history as a sortable table that exports to
// CSV. Every figure is read once when the window is made; a part without data says what to do instead
// of showing an empty chart.
class StatisticsWindow : public QDialog {
    Q_OBJECT
  public:
    // Called with a chapter's tree.id when its bar is clicked (the window closes first).
    using ChapterOpener = std::function<void(qint64 chapterId)>;

    StatisticsWindow(store::Connection& connection, UserDialogs& dialogs, ChapterOpener openChapter,
                     QWidget* parent = nullptr, const QDateTime& now = QDateTime::currentDateTime());
    ~StatisticsWindow() override;

    const StatisticsSnapshot& snapshot() const { return snapshot_; }

    // Asks for a file name and writes the exam history there as CSV; tells the user how it went.
    void exportExamHistory();
    // What a click on the bar of the chapter at `index` (weakest first) does.
    void openChapterAt(int index);

    // Shows the tab of that index (0 the chapters, 1 the exam scores, 2 the days, 3 the wrong-question
    // bank, 4 the exam history), building it if it was not shown before.
    void showTab(int index);

    // Adds the tab "复习预测": the questions due on each of the next 30 days, read from `source` when the
    // tab is first shown.
    void setForecastSource(std::function<DueForecast()> source);

  private:
    QWidget* buildForecastPage(const DueForecast& forecast);
    void addLazyTab(const QString& title, std::function<QWidget*()> build);
    void buildTab(int index);
    QWidget* buildOverview();
    QWidget* chartOrEmpty(const char* objectName, QChart* chart, const QString& emptyText, bool empty);
    QWidget* buildChapterPage();
    QWidget* buildExamHistoryPage();

    UserDialogs& dialogs_;
    ChapterOpener openChapter_;
    StatisticsSnapshot snapshot_;
    QTabWidget* tabs_ = nullptr;
    QVector<std::function<QWidget*()>> tabBuilders_;  // null once built
    QStandardItemModel* examModel_ = nullptr;
};

// The texts shown where there is nothing to draw yet.
inline const QString kNoPracticeText = QStringLiteral("还没有答题记录，先去做一章练习吧");
inline const QString kNoRecentPracticeText = QStringLiteral("最近 90 天没有答题记录，今天就做一章练习吧");
inline const QString kNoForecastText =
    QStringLiteral("还没有答过题。答过的题会按记忆规律排进每日复习，这里会画出未来 30 天每天到期的题数");
inline const QString kNoExamText = QStringLiteral("还没有考试记录，去模拟考场考一次吧");
inline const QString kNoWrongBankText =
    QStringLiteral("错题题库还是空的。练习中答错的题会记入错题题库，这里会画出它的变化");

}  // namespace quorvex::stats

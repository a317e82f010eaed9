/*
 * A dialog of study statistics. The constructor reads one StatisticsSnapshot, closes the
 * connection, and builds every page from that snapshot alone. An overview grid of cards sits above
 * a tab widget whose pages are built when first shown: addLazyTab stores one builder per tab, and
 * buildTab runs it once and drops it. Each chart comes from statistics_charts and is wrapped by
 * chartOrEmpty in a stack with an empty-state label. A click on a chapter's bar accepts the dialog
 * and hands that chapter's id to the ChapterOpener; the exam table's papers can be exported as
 * CSV.
 */
#include "stats/statistics_window.h"

#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "common/user_dialogs.h"
#include "nightmode/night_colours.h"
#include "stats/exam_history_csv.h"
#include "stats/statistics_charts.h"
#include "store/connection.h"
#include "store/file_writes.h"

namespace quorvex::stats {

namespace {

// The role the exam table sorts by, so each cell carries a value apart from its text: hand-in
// times as QDateTime, scores as numbers, and a dash as -1 so it sorts below every real score of 0
// or more.
constexpr int kSortRole = Qt::UserRole + 1;
// Height of one chapter's bar row in the accuracy chart; the chart scrolls when they do not fit.
constexpr int kChapterRowHeight = 30;
// The overview's cards per row: the study figures on the first, the exam figures on the second.
constexpr int kOverviewColumns = 5;

// A fraction as a rounded whole per cent: 0.876 gives "88%".
QString percent(double fraction) {
    return QString::number(qRound(fraction * 100)) + u'%';
}

// "score / questions", e.g. "72 / 100", or a dash when there is no such exam.
QString scoreText(const std::optional<ExamScore>& score) {
    return score ? QStringLiteral("%1 / %2").arg(score->score).arg(score->questions) : QStringLiteral("—");
}

// A centred, read-only cell whose sort value may differ from its text.
QStandardItem* item(const QString& text, const QVariant& sortValue) {
    auto* cell = new QStandardItem(text);
    cell->setData(sortValue, kSortRole);
    cell->setTextAlignment(Qt::AlignCenter);
    cell->setEditable(false);
    return cell;
}

}  // namespace

// The snapshot must be read before the overview and the tabs are built, since all of them read
// snapshot_. `now` is handed to readStatistics.
StatisticsWindow::StatisticsWindow(store::Connection& connection, UserDialogs& dialogs,
                                   ChapterOpener openChapter, QWidget* parent, const QDateTime& now)
    : QDialog(parent), dialogs_(dialogs), openChapter_(std::move(openChapter)) {
    setObjectName(QStringLiteral("statisticsWindow"));
    setWindowTitle(QStringLiteral("学习统计"));
    resize(960, 660);
    try {
        snapshot_ = readStatistics(connection, now);
    } catch (const std::exception& error) {
        // The window still opens, with its empty states; the user learns why.
        snapshot_ = StatisticsSnapshot{};
        // The dialog is not shown yet, so the message is parented to the caller's window.
        dialogs_.showMessage(parent, QStringLiteral("学习记录读取失败：") + QString::fromUtf8(error.what()),
                             QString(), UserDialogs::Icon::Warning);
    }
    // Closed whether or not the read succeeded; no page of this window reads the store again.
    connection.close();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(buildOverview());

    // A part is built when its tab is first shown: the window opens with the first one only.
    tabs_ = new QTabWidget(this);
    // Tabs and builders are appended in step, so a tab's index is its builder's index in
    // tabBuilders_.
    tabs_->setObjectName(QStringLiteral("statisticsTabs"));
    addLazyTab(QStringLiteral("章节正确率"), [this] { return buildChapterPage(); });
    addLazyTab(QStringLiteral("考试成绩"), [this] {
        return chartOrEmpty("examScoreChart", examScoreChart(snapshot_.exams), kNoExamText,
                            snapshot_.exams.isEmpty());
    });
    addLazyTab(QStringLiteral("每日答题"), [this] {
        // The day list can hold days without answers, so the chart counts as empty unless some day
        // has at least one. The empty text then tells "practised, but not lately" apart from
        // "never practised".
        const bool anyRecent = std::any_of(snapshot_.answeredPerDay.cbegin(), snapshot_.answeredPerDay.cend(),
                                           [](const DayCount& day) { return day.questions > 0; });
        return chartOrEmpty(
            "dailyChart", answeredPerDayChart(snapshot_.answeredPerDay),
            snapshot_.overview.practiceQuestions > 0 ? kNoRecentPracticeText : kNoPracticeText, !anyRecent);
    });
    addLazyTab(QStringLiteral("错题变化"), [this] {
        return chartOrEmpty("wrongBankChart", wrongBankChart(snapshot_.wrongBankSizes), kNoWrongBankText,
                            snapshot_.wrongBankSizes.isEmpty());
    });
    addLazyTab(QStringLiteral("考试记录"), [this] { return buildExamHistoryPage(); });
    // The first tab became current while tabs were being added, before this connection existed, so
    // it is built by hand on the next line.
    connect(tabs_, &QTabWidget::currentChanged, this, &StatisticsWindow::buildTab);
    buildTab(tabs_->currentIndex());
    layout->addWidget(tabs_, 1);

    auto* closeButton = new QPushButton(QStringLiteral("关闭"), this);
    closeButton->setObjectName(QStringLiteral("closeStatisticsButton"));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);

    // Rules select labels by their "role" property; the dark-palette rules are appended after
    // these, so for the same selectors they override the light colours.
    setStyleSheet(QStringLiteral(
        "QFrame#overviewCard { background: #f4f8fc; border: 1px solid #d5e3f0; border-radius: 6px; }"
        "QLabel[role=\"value\"] { font-size: 22px; font-weight: bold; color: #1f5f99; }"
        "QLabel[role=\"caption\"] { color: #555; }"
        "QLabel[role=\"note\"] { color: #888; font-size: 11px; }"
        "QLabel[role=\"empty\"] { color: #777; font-size: 16px; }"));
    if (nightmode::isDarkPalette(palette())) {
        const nightmode::NightColours& night = nightmode::nightColours();
        setStyleSheet(styleSheet() +
                      QStringLiteral("QFrame#overviewCard { background: %1; border-color: %2; }"
                                     "QLabel[role=\"value\"] { color: %3; }"
                                     "QLabel[role=\"caption\"], QLabel[role=\"note\"], "
                                     "QLabel[role=\"empty\"] { color: %4; }")
                          .arg(night.control.name(), night.accentLine.name(), night.accent.name(),
                               night.inkSoft.name()));
    }
}

StatisticsWindow::~StatisticsWindow() = default;

// The holder starts empty with a margin-free layout; buildTab later adds the built page to it.
void StatisticsWindow::addLazyTab(const QString& title, std::function<QWidget*()> build) {
    auto* holder = new QWidget(tabs_);
    auto* box = new QVBoxLayout(holder);
    box->setContentsMargins(0, 0, 0, 0);
    tabs_->addTab(holder, title);
    tabBuilders_.append(std::move(build));
}

// setCurrentIndex emits currentChanged only when the index changes, hence the direct call; a
// second build of the same tab does nothing.
void StatisticsWindow::showTab(int index) {
    tabs_->setCurrentIndex(index);
    buildTab(index);
}

// Out of range, or already built: nothing to do.
void StatisticsWindow::buildTab(int index) {
    if (index < 0 || index >= tabBuilders_.size() || !tabBuilders_[index]) {
        return;
    }
    // The builder is moved out and its slot cleared before it runs, so each tab is built at most
    // once.
    const std::function<QWidget*()> build = std::move(tabBuilders_[index]);
    tabBuilders_[index] = nullptr;
    tabs_->widget(index)->layout()->addWidget(build());
}

// Appended after the constructor's tabs, so this tab comes last. The source is called only when
// the tab is first shown.
void StatisticsWindow::setForecastSource(std::function<DueForecast()> source) {
    addLazyTab(QStringLiteral("复习预测"),
               [this, source = std::move(source)] { return buildForecastPage(source()); });
}

// Sums the due counts of all forecast days; today's count is the first day's. Days due 5, 3 and 0
// give "today 5, the coming 3 days 8 in all". The chart gives way to the empty text when nothing
// has been answered.
QWidget* StatisticsWindow::buildForecastPage(const DueForecast& forecast) {
    auto* page = new QWidget(this);
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(6, 4, 0, 0);
    int coming = 0;
    for (const DueForecastDay& day : forecast.days) {
        coming += day.due;
    }
    auto* summary = new QLabel(
        QStringLiteral(
            "已答过 %1 题，其中 %2 题已稳定（记忆超过 %3 天）。今天到期 %4 题，未来 %5 天共到期 %6 题。")
            .arg(forecast.answered)
            .arg(forecast.stable)
            .arg(DueForecast::kStableDays)
            .arg(forecast.days.isEmpty() ? 0 : forecast.days.constFirst().due)
            .arg(forecast.days.size())
            .arg(coming),
        page);
    summary->setObjectName(QStringLiteral("forecastSummary"));
    summary->setProperty("role", QStringLiteral("note"));
    summary->setWordWrap(true);
    box->addWidget(summary);
    box->addWidget(
        chartOrEmpty("forecastChart", dueForecastChart(forecast), kNoForecastText, forecast.answered == 0),
        1);
    return page;
}

// Ten cards, five per row: card i goes to row i / 5 and column i % 5, so cards 0 to 4 fill the
// first row and 5 to 9 the second. Accuracy shows a dash rather than a per cent when nothing was
// answered.
QWidget* StatisticsWindow::buildOverview() {
    const Overview& o = snapshot_.overview;
    struct Card {
        const char* objectName;
        QString caption;
        QString value;
        QString note;
    };
    const Card cards[] = {
        {"overviewAnswered", QStringLiteral("累计答题"), QString::number(o.questionsAnswered),
         QStringLiteral("练习 %1 · 考试 %2").arg(o.practiceQuestions).arg(o.examQuestions)},
        {"overviewAccuracy", QStringLiteral("总正确率"),
         o.questionsAnswered > 0 ? percent(o.accuracy) : QStringLiteral("—"),
         QStringLiteral("答对 %1 题").arg(o.questionsRight)},
        {"overviewDays", QStringLiteral("学习天数"), QString::number(o.daysStudied), QString()},
        {"overviewFavourites", QStringLiteral("收藏试题"), QString::number(o.favourites), QString()},
        {"overviewWrongBank", QStringLiteral("错题题库"), QString::number(o.wrongBankSize), QString()},
        {"overviewExams", QStringLiteral("模拟考试"), QString::number(o.examsTaken), QStringLiteral("次")},
        {"overviewLeftExams", QStringLiteral("未交卷退出"), QString::number(o.leftExams),
         QStringLiteral("次")},
        {"overviewUnanswered", QStringLiteral("未答"), QString::number(o.unanswered),
         QStringLiteral("提交时留空，计为答错")},
        {"overviewLastExam", QStringLiteral("最近一次考试"), scoreText(o.lastExam),
         QStringLiteral("得分 / 满分")},
        {"overviewBestExam", QStringLiteral("最高分"), scoreText(o.bestExam), QStringLiteral("得分 / 满分")},
    };
    auto* overview = new QWidget(this);
    overview->setObjectName(QStringLiteral("overview"));
    auto* grid = new QGridLayout(overview);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    int index = 0;
    for (const Card& card : cards) {
        auto* frame = new QFrame(overview);
        frame->setObjectName(QStringLiteral("overviewCard"));
        auto* box = new QVBoxLayout(frame);
        box->setContentsMargins(10, 6, 10, 6);
        box->setSpacing(0);
        auto* caption = new QLabel(card.caption, frame);
        caption->setProperty("role", QStringLiteral("caption"));
        auto* value = new QLabel(card.value, frame);
        value->setObjectName(QString::fromLatin1(card.objectName));
        value->setProperty("role", QStringLiteral("value"));
        auto* note = new QLabel(card.note, frame);
        note->setProperty("role", QStringLiteral("note"));
        box->addWidget(caption);
        box->addWidget(value);
        box->addWidget(note);
        // Row and column follow from the card's place in the array, so reordering the array moves
        // cards between rows.
        grid->addWidget(frame, index / kOverviewColumns, index % kOverviewColumns);
        ++index;
    }
    return overview;
}

// The chart is always put in a view, even when `empty` is set; page 0 of the stack is the view and
// page 1 the empty label, and buildChapterPage relies on this shape. Dark colours are applied
// here, once per chart.
QWidget* StatisticsWindow::chartOrEmpty(const char* objectName, QChart* chart, const QString& emptyText,
                                        bool empty) {
    if (nightmode::isDarkPalette(palette())) {
        const nightmode::NightColours& night = nightmode::nightColours();
        dressForDarkWindow(chart, {night.base, night.windowText, night.accentLine});
    }
    auto* stack = new QStackedWidget(this);
    auto* view = new QChartView(chart, stack);
    view->setObjectName(QString::fromLatin1(objectName));
    view->setRenderHint(QPainter::Antialiasing);
    auto* emptyLabel = new QLabel(emptyText, stack);
    emptyLabel->setObjectName(QString::fromLatin1(objectName) + QStringLiteral("Empty"));
    emptyLabel->setProperty("role", QStringLiteral("empty"));
    emptyLabel->setAlignment(Qt::AlignCenter);
    emptyLabel->setWordWrap(true);
    stack->addWidget(view);
    stack->addWidget(emptyLabel);
    stack->setCurrentWidget(empty ? static_cast<QWidget*>(emptyLabel) : view);
    return stack;
}

// Reworks chartOrEmpty's stack: it finds the view by its object name, takes it out, wraps it in a
// scroll area under a hint line, and puts the wrapper back at index 0, so the empty label stays at
// index 1.
QWidget* StatisticsWindow::buildChapterPage() {
    const QVector<ChapterAccuracy>& chapters = snapshot_.chapters;
    QChart* chart = chapterAccuracyChart(chapters);
    QWidget* page = chartOrEmpty("chapterChart", chart, kNoPracticeText, chapters.isEmpty());
    auto* view = page->findChild<QChartView*>(QStringLiteral("chapterChart"));
    // Many chapters scroll rather than squeeze their bars; a line above says how to read them.
    auto* stack = static_cast<QStackedWidget*>(page);
    // Read before removeWidget, because removing the current widget changes which one is current.
    const bool showing = stack->currentWidget() == view;
    stack->removeWidget(view);
    auto* chapterPart = new QWidget(stack);
    auto* box = new QVBoxLayout(chapterPart);
    box->setContentsMargins(6, 4, 0, 0);
    auto* hint =
        new QLabel(QStringLiteral("正确率最低的章节排在最上面；点击横条，打开该章练习。"), chapterPart);
    hint->setObjectName(QStringLiteral("chapterHint"));
    hint->setProperty("role", QStringLiteral("note"));
    auto* scroll = new QScrollArea(chapterPart);
    scroll->setObjectName(QStringLiteral("chapterScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Gives each chapter its own row height: 12 chapters need 80 + 12 × 30 = 440 pixels. The
    // scroll area resizes its widget, so the view still grows to fill any larger space.
    view->setMinimumHeight(80 + kChapterRowHeight * static_cast<int>(chapters.size()));
    view->setFocusPolicy(Qt::NoFocus);  // a focused child would scroll the weakest out of sight
    view->setCursor(Qt::PointingHandCursor);
    scroll->setWidget(view);
    box->addWidget(hint);
    box->addWidget(scroll, 1);
    stack->insertWidget(0, chapterPart);
    if (showing) {
        stack->setCurrentWidget(chapterPart);
    }

    // The chart holds a single bar set. Clicks and hovers map the bar back to a chapter index
    // through chapterIndexOfBar; the hover hides its tooltip when the cursor leaves or the index
    // falls outside the snapshot.
    const auto sets = chart->findChildren<QBarSet*>();
    for (QBarSet* set : sets) {
        connect(set, &QBarSet::clicked, this, [this](int bar) {
            openChapterAt(chapterIndexOfBar(bar, static_cast<int>(snapshot_.chapters.size())));
        });
        connect(set, &QBarSet::hovered, this, [this](bool on, int bar) {
            const int index = chapterIndexOfBar(bar, static_cast<int>(snapshot_.chapters.size()));
            if (!on || index < 0 || index >= snapshot_.chapters.size()) {
                QToolTip::hideText();
                return;
            }
            const ChapterAccuracy& chapter = snapshot_.chapters.at(index);
            QToolTip::showText(QCursor::pos(),
                               QStringLiteral("%1\n答对 %2 / 共 %3 题（%4）\n点击打开该章练习")
                                   .arg(chapter.name)
                                   .arg(chapter.correct)
                                   .arg(chapter.questions)
                                   .arg(percent(chapter.accuracy)));
        });
    }
    return page;
}

// Nine columns: hand-in time, minutes, the four paper types, total, how the paper was drawn, and
// case points. A type absent from a paper, or a paper sat without the case rules, shows a dash.
QWidget* StatisticsWindow::buildExamHistoryPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 6, 0, 0);

    // Parented to the page, so the model lives as long as the exam tab does; examModel_ stays
    // unset until the tab is first built.
    examModel_ = new QStandardItemModel(0, 9, page);
    examModel_->setSortRole(kSortRole);
    QStringList headers{QStringLiteral("交卷时间"), QStringLiteral("用时（分钟）")};
    for (const QString& name : paperTypeNames()) {
        headers << name;
    }
    headers << QStringLiteral("总分") << QStringLiteral("组卷方式") << QStringLiteral("案例选项得分");
    examModel_->setHorizontalHeaderLabels(headers);
    for (const ExamRow& exam : snapshot_.exams) {
        QList<QStandardItem*> cells{
            item(exam.handedInAt.toString(QStringLiteral("yyyy-MM-dd HH:mm")), exam.handedInAt),
            item(QString::number(exam.minutesUsed), exam.minutesUsed)};
        for (int i = 0; i < kPaperTypeCount; ++i) {
            cells << (exam.questions[i] > 0
                          ? item(QStringLiteral("%1 / %2").arg(exam.correct[i]).arg(exam.questions[i]),
                                 exam.correct[i])
                          : item(QStringLiteral("—"), -1));
        }
        cells << item(QStringLiteral("%1 / %2").arg(exam.totalScore).arg(exam.totalQuestions),
                      exam.totalScore)
              << item(exam.aim, exam.aim)
              << (exam.caseRules
                      ? item(QStringLiteral("%1 / %2").arg(exam.casePoints).arg(exam.caseMaxPoints),
                             exam.casePoints)
                      : item(QStringLiteral("—"), -1));
        examModel_->appendRow(cells);
    }

    auto* table = new QTableView(page);
    table->setObjectName(QStringLiteral("examHistoryTable"));
    table->setModel(examModel_);
    table->setSortingEnabled(true);
    // Column 0 sorts by its QDateTime sort value, so the order is by time, not by the text of the
    // date.
    table->sortByColumn(0, Qt::DescendingOrder);  // the latest first
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setAlternatingRowColors(true);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    auto* stack = new QStackedWidget(page);
    auto* emptyLabel = new QLabel(kNoExamText, stack);
    emptyLabel->setObjectName(QStringLiteral("examHistoryTableEmpty"));
    emptyLabel->setProperty("role", QStringLiteral("empty"));
    emptyLabel->setAlignment(Qt::AlignCenter);
    stack->addWidget(table);
    stack->addWidget(emptyLabel);
    // Index 1 is the empty label, shown when there are no exams.
    stack->setCurrentIndex(snapshot_.exams.isEmpty() ? 1 : 0);
    layout->addWidget(stack, 1);

    // Left papers have no score: told apart here, never rows of the table or the CSV.
    const int left = snapshot_.overview.leftExams;
    // Hidden when no paper was left without hand-in.
    auto* leftLine = new QLabel(QStringLiteral("另有 %1 次考试未交卷即退出（不计入成绩）").arg(left), page);
    leftLine->setObjectName(QStringLiteral("examLeftLine"));
    leftLine->setProperty("role", QStringLiteral("note"));
    leftLine->setVisible(left > 0);

    auto* exportButton = new QPushButton(QStringLiteral("导出 CSV…"), page);
    exportButton->setObjectName(QStringLiteral("exportCsvButton"));
    // Nothing to export without exams.
    exportButton->setEnabled(!snapshot_.exams.isEmpty());
    exportButton->setToolTip(QStringLiteral("保存为 CSV 文件，可用电子表格打开"));
    connect(exportButton, &QPushButton::clicked, this, &StatisticsWindow::exportExamHistory);
    auto* row = new QHBoxLayout;
    row->addWidget(leftLine);
    row->addStretch(1);
    row->addWidget(exportButton);
    layout->addLayout(row);
    return page;
}

// An empty path means the save dialog was cancelled. The file holds the snapshot's exams in their
// order, not the table's current sort.
void StatisticsWindow::exportExamHistory() {
    QString path = dialogs_.saveFileName(this, QStringLiteral("导出考试记录"),
                                         QDir::home().filePath(QStringLiteral("考试记录.csv")),
                                         QStringLiteral("CSV 文件 (*.csv)"));
    if (path.isEmpty()) {
        return;
    }
    // "考试记录" becomes "考试记录.csv"; a name that already has any suffix is kept as chosen.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".csv");
    }
    // Written whole to a temporary file and renamed over the target: a failure leaves no half file.
    QString error;
    if (!store::writeWholeFile(path, examHistoryCsv(snapshot_.exams), &error)) {
        dialogs_.showMessage(this,
                             QStringLiteral("导出失败：") + QDir::toNativeSeparators(path) + u'\n' + error,
                             QString(), UserDialogs::Icon::Warning);
        return;
    }
    dialogs_.showMessage(this, QStringLiteral("考试记录已导出到：") + QDir::toNativeSeparators(path));
}

// Out-of-range indexes from the bar mapping are ignored. The id is read before accept() closes the
// dialog, and the chapter is opened after it, once the window has gone.
void StatisticsWindow::openChapterAt(int index) {
    if (index < 0 || index >= snapshot_.chapters.size()) {
        return;
    }
    const qint64 chapterId = snapshot_.chapters.at(index).chapterId;
    accept();
    if (openChapter_) {
        openChapter_(chapterId);
    }
}

}  // namespace quorvex::stats

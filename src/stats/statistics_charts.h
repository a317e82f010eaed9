#pragma once

#include <QColor>
#include <QString>
#include <QVector>

#include "stats/due_forecast.h"
#include "stats/study_statistics.h"

class QChart;

namespace quorvex::stats {

// The charts of the statistics window, built from the figures. Each returns a new chart (the caller
// owns it) whose series carry exactly the figures given.

// Accuracy per chapter in whole per cent as horizontal bars, the first chapter given at the top. Bars
// count from the bottom; a click on bar i emits its QBarSet's clicked(i).
QChart* chapterAccuracyChart(const QVector<ChapterAccuracy>& chapters);
// The chapter (index into the chapters given) that bar `bar` shows.
int chapterIndexOfBar(int bar, int chapterCount);
// The total score and the score of every paper type that occurred, one line each, over hand-in times.
QChart* examScoreChart(const QVector<ExamRow>& exams);
// Questions graded per day as bars, one per day, labelled once a week.
QChart* answeredPerDayChart(const QVector<DayCount>& days);
// The wrong-question bank's size as steps over time.
QChart* wrongBankChart(const QVector<BankSizePoint>& points);
// The questions due on each of the coming days, stacked: the stable ones (remembered for more than 30 days)
// and the rest.
QChart* dueForecastChart(const DueForecast& forecast);

// Colours a chart built above for a dark window (night mode): its background, texts, axes and grid, and
// the labels on its bars; the series keep their colours.
struct DarkChartColours {
    QColor background;
    QColor text;
    QColor grid;
};
void dressForDarkWindow(QChart* chart, const DarkChartColours& colours);

// A chapter name shortened for an axis label.
QString chapterLabel(const QString& name);

}  // namespace quorvex::stats

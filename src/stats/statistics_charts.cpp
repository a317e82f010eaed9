/*
 * Builds the statistics window's Qt charts from figures already read: chapter accuracies, exam
 * rows, answers per day, the due forecast and samples of the wrong-question bank's size. Each
 * builder starts from newChart, fills its series, then makes its axes with the shared helpers
 * countAxis and timeAxis and attaches every series to them. Once added, the chart owns its series
 * and axes. Line charts place points at milliseconds since the epoch, the x value a QDateTimeAxis
 * reads. dressForDarkWindow is applied afterwards to a finished chart and recolours only the axes
 * and bar sets it already holds.
 */
#include "stats/statistics_charts.h"

#include <QAbstractBarSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QDateTimeAxis>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>

namespace quorvex::stats {

namespace {

// Longest axis label in characters: a 20-character chapter name becomes its first 15 characters
// plus an ellipsis, 16 in all, while a name of 16 or fewer is kept whole.
constexpr int kChapterLabelLength = 16;
// Markers on line charts only while they do not crowd the line.
constexpr int kMaxMarkedPoints = 40;

// The same blue as kSeriesColours[0], used by the charts of a single bar set.
const QColor kAccent(0x2f, 0x7d, 0xc4);
// Taken by index modulo 5 in examScoreChart: the total plus at most four paper types make at most
// five lines, so no two lines share a colour; dueForecastChart takes entries 2 and 1.
const QColor kSeriesColours[] = {QColor(0x2f, 0x7d, 0xc4), QColor(0x3b, 0xa5, 0x5c), QColor(0xe0, 0x8e, 0x2b),
                                 QColor(0x9b, 0x59, 0xb6), QColor(0xd9, 0x53, 0x4f)};

// The settings every chart shares; the caller adds series and axes afterwards.
QChart* newChart() {
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);  // the window opens at once
    chart->setMargins(QMargins(6, 6, 6, 6));
    chart->setBackgroundRoundness(0);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

// A value axis from 0 with whole-number ticks that covers `maximum`.
QValueAxis* countAxis(int maximum, const QString& title) {
    auto* axis = new QValueAxis;
    // An all-zero figure would give the range 0 to 0, so the top is at least 1; applyNiceNumbers
    // may then widen the top to a rounder value.
    axis->setRange(0, std::max(maximum, 1));
    axis->applyNiceNumbers();
    axis->setLabelFormat(QStringLiteral("%d"));
    axis->setTitleText(title);
    return axis;
}

QDateTimeAxis* timeAxis(const QDateTime& first, const QDateTime& last) {
    auto* axis = new QDateTimeAxis;
    QDateTime from = first;
    QDateTime to = last;
    // One point, or points less than an hour apart, would give a near-empty range: a single paper
    // handed in at 10:00 gets an axis from 10:00 the day before to 10:00 the day after.
    if (from.secsTo(to) < 3600) {  // one point, or all at once: a day either side
        from = from.addDays(-1);
        to = to.addDays(1);
    }
    axis->setRange(from, to);
    // Spans over 300 days show year and month, shorter ones month and day.
    axis->setFormat(from.daysTo(to) > 300 ? QStringLiteral("yyyy-MM") : QStringLiteral("MM-dd"));
    // One tick per day plus one, held between 3 and 8: a two-day span gets 3 ticks, a month 8.
    axis->setTickCount(std::min<qint64>(8, std::max<qint64>(3, from.daysTo(to) + 1)));
    return axis;
}

// QDateTimeAxis reads a point's x as milliseconds since the epoch, so line points are placed with
// this value.
qreal timeValue(const QDateTime& time) {
    return static_cast<qreal>(time.toMSecsSinceEpoch());
}

}  // namespace

// Bars are added from the last chapter to the first, so the order is reversed: with 5 chapters bar
// 0 is chapter 4 and bar 4 is chapter 0. No range check here; callers check the result.
int chapterIndexOfBar(int bar, int chapterCount) {
    return chapterCount - 1 - bar;
}

// Hides the plot area's own background so the chart background shows through, then recolours every
// axis already attached and the value labels of every bar set; line pens and bar fills stay as
// built.
void dressForDarkWindow(QChart* chart, const DarkChartColours& colours) {
    chart->setBackgroundBrush(colours.background);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setTitleBrush(colours.text);
    chart->legend()->setLabelColor(colours.text);
    for (QAbstractAxis* axis : chart->axes()) {
        axis->setLabelsColor(colours.text);
        axis->setTitleBrush(colours.text);
        axis->setGridLineColor(colours.grid);
        axis->setMinorGridLineColor(colours.grid);
        axis->setLinePenColor(colours.grid);
    }
    for (QAbstractSeries* series : chart->series()) {
        if (auto* bars = qobject_cast<QAbstractBarSeries*>(series)) {
            for (QBarSet* set : bars->barSets()) {
                set->setLabelColor(colours.text);
            }
        }
    }
}

QString chapterLabel(const QString& name) {
    return name.size() > kChapterLabelLength ? name.left(kChapterLabelLength - 1) + QChar(0x2026) : name;
}

// Each chapter's accuracy, a fraction, becomes a whole per cent on a fixed 0 to 100 axis: 0.834 is
// drawn as 83.
QChart* chapterAccuracyChart(const QVector<ChapterAccuracy>& chapters) {
    QChart* chart = newChart();
    chart->legend()->hide();
    auto* set = new QBarSet(QStringLiteral("正确率"));
    set->setColor(kAccent);
    set->setLabelColor(QColor(0x33, 0x33, 0x33));
    QStringList categories;
    // Bar 0 is drawn at the bottom: the chapters go in from the last, so that the first is on top.
    for (auto it = chapters.crbegin(); it != chapters.crend(); ++it) {
        // Reverse iteration pairs each bar with its category: both are appended in the same pass.
        const ChapterAccuracy& chapter = *it;
        *set << qRound(chapter.accuracy * 100);
        // Categories must be unique; two chapters of one name keep their place by an invisible suffix.
        QString label = chapterLabel(chapter.name);
        // A category axis needs unique labels, and two names can also collide after chapterLabel
        // cuts them. Each repeat gains one more zero-width space, so the third chapter with the
        // same label carries two.
        while (categories.contains(label)) {
            label += QChar(0x200b);
        }
        categories << label;
    }
    auto* series = new QHorizontalBarSeries;
    series->append(set);
    series->setBarWidth(0.7);
    series->setLabelsVisible(true);
    // The bar's value followed by a percent sign, e.g. "83%".
    series->setLabelsFormat(QStringLiteral("@value%"));
    series->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
    chart->addSeries(series);

    auto* chapterAxis = new QBarCategoryAxis;
    chapterAxis->append(categories);
    chapterAxis->setGridLineVisible(false);
    chart->addAxis(chapterAxis, Qt::AlignLeft);
    series->attachAxis(chapterAxis);

    auto* rateAxis = new QValueAxis;
    rateAxis->setRange(0, 100);
    rateAxis->setTickCount(6);
    rateAxis->setLabelFormat(QStringLiteral("%d%%"));
    chart->addAxis(rateAxis, Qt::AlignBottom);
    series->attachAxis(rateAxis);
    return chart;
}

// With no exams the chart stays bare, because the time axis needs a first and a last hand-in. The
// axis runs from the first row's hand-in to the last row's, so rows are expected in hand-in order.
// The y axis reaches the largest totalQuestions, so the total and each type's score share one
// scale up to full marks.
QChart* examScoreChart(const QVector<ExamRow>& exams) {
    QChart* chart = newChart();
    if (exams.isEmpty()) {
        return chart;
    }
    auto* total = new QLineSeries;
    total->setName(QStringLiteral("总分"));
    // Made only when some paper has questions of that type, so a type that never occurs gets no
    // line and no legend entry.
    std::array<QLineSeries*, kPaperTypeCount> types{};
    int maximum = 0;
    for (const ExamRow& exam : exams) {
        const qreal x = timeValue(exam.handedInAt);
        total->append(x, exam.totalScore);
        maximum = std::max(maximum, exam.totalQuestions);
        for (int i = 0; i < kPaperTypeCount; ++i) {
            // That type's line simply has no point for this paper and joins its neighbours.
            if (exam.questions[i] <= 0) {
                continue;  // a type not on this paper has no score to draw
            }
            if (types[i] == nullptr) {
                types[i] = new QLineSeries;
                types[i]->setName(paperTypeNames()[i]);
            }
            types[i]->append(x, exam.correct[i]);
        }
    }
    QVector<QLineSeries*> lines{total};
    for (QLineSeries* line : types) {
        if (line != nullptr) {
            lines << line;
        }
    }
    QDateTimeAxis* xAxis = timeAxis(exams.first().handedInAt, exams.last().handedInAt);
    QValueAxis* yAxis = countAxis(maximum, QStringLiteral("得分"));
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);
    for (int i = 0; i < lines.size(); ++i) {
        QPen pen(kSeriesColours[i % 5]);
        pen.setWidthF(i == 0 ? 3.0 : 1.5);
        lines[i]->setPen(pen);
        // Markers appear only while the line has at most 40 points.
        lines[i]->setPointsVisible(lines[i]->count() <= kMaxMarkedPoints);
        chart->addSeries(lines[i]);
        lines[i]->attachAxis(xAxis);
        lines[i]->attachAxis(yAxis);
    }
    return chart;
}

// Bars sit at category positions 0, 1, 2 and so on; the range from -0.5 to n - 0.5 centres each
// bar on its index.
QChart* answeredPerDayChart(const QVector<DayCount>& days) {
    QChart* chart = newChart();
    chart->legend()->hide();
    auto* set = new QBarSet(QStringLiteral("答题数"));
    set->setColor(kAccent);
    int maximum = 0;
    for (const DayCount& day : days) {
        *set << day.questions;
        // The tallest day sets the top of the count axis.
        maximum = std::max(maximum, day.questions);
    }
    auto* series = new QBarSeries;
    series->append(set);
    series->setBarWidth(0.8);
    chart->addSeries(series);

    // A bar per day at 0, 1, 2 ...; the axis names a day once a week, counted back from the last.
    auto* dayAxis = new QCategoryAxis;
    dayAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    dayAxis->setRange(-0.5, days.size() - 0.5);
    // The axis takes its labels in increasing order only.
    for (int i = (static_cast<int>(days.size()) - 1) % 7; i < days.size(); i += 7) {
        // Starting at (n - 1) % 7 makes the last day labelled, and every seventh day before it:
        // with 30 days the labels fall on 1, 8, 15, 22 and 29.
        dayAxis->append(days.at(i).day.toString(QStringLiteral("MM-dd")), i);
    }
    dayAxis->setGridLineVisible(false);
    chart->addAxis(dayAxis, Qt::AlignBottom);
    series->attachAxis(dayAxis);
    QValueAxis* countAxisY = countAxis(maximum, QStringLiteral("题数"));
    chart->addAxis(countAxisY, Qt::AlignLeft);
    series->attachAxis(countAxisY);
    return chart;
}

// The lower part of each bar is due - stable and the upper part is stable, so the stacked height
// is the day's due count, which also sets the axis top.
QChart* dueForecastChart(const DueForecast& forecast) {
    QChart* chart = newChart();
    auto* learning = new QBarSet(QStringLiteral("到期（未稳定）"));
    learning->setColor(kSeriesColours[2]);
    auto* stable = new QBarSet(QStringLiteral("到期（已稳定，记忆超过 30 天）"));
    stable->setColor(kSeriesColours[1]);
    int maximum = 0;
    for (const DueForecastDay& day : forecast.days) {
        *learning << day.due - day.stable;
        *stable << day.stable;
        maximum = std::max(maximum, day.due);
    }
    auto* series = new QStackedBarSeries;
    series->append(learning);
    series->append(stable);
    series->setBarWidth(0.8);
    chart->addSeries(series);

    // Today first (with what is overdue), then a label a week apart.
    auto* dayAxis = new QCategoryAxis;
    dayAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    dayAxis->setRange(-0.5, forecast.days.size() - 0.5);
    // Labels fall on days 0, 7, 14 and so on; day 0 is named as today rather than by date.
    for (int i = 0; i < forecast.days.size(); i += 7) {
        dayAxis->append(
            i == 0 ? QStringLiteral("今天") : forecast.days.at(i).day.toString(QStringLiteral("MM-dd")), i);
    }
    dayAxis->setGridLineVisible(false);
    chart->addAxis(dayAxis, Qt::AlignBottom);
    series->attachAxis(dayAxis);
    QValueAxis* countAxisY = countAxis(maximum, QStringLiteral("到期题数"));
    chart->addAxis(countAxisY, Qt::AlignLeft);
    series->attachAxis(countAxisY);
    return chart;
}

// Samples (Monday, 10) and (Wednesday, 12) give the points (Monday, 10), (Wednesday, 10),
// (Wednesday, 12): each size holds flat until the next sample, then rises or falls straight up or
// down.
QChart* wrongBankChart(const QVector<BankSizePoint>& points) {
    QChart* chart = newChart();
    chart->legend()->hide();
    if (points.isEmpty()) {
        return chart;
    }
    auto* line = new QLineSeries;
    line->setName(QStringLiteral("错题数"));
    int maximum = 0;
    for (int i = 0; i < points.size(); ++i) {
        // The size holds until the next sample: a step, not a slope.
        if (i > 0) {
            // The point before each sample's own, carrying the previous size to the new sample's
            // time.
            line->append(timeValue(points.at(i).at), points.at(i - 1).size);
        }
        line->append(timeValue(points.at(i).at), points.at(i).size);
        maximum = std::max(maximum, points.at(i).size);
    }
    // The same red as kSeriesColours[4].
    QPen pen(QColor(0xd9, 0x53, 0x4f));
    pen.setWidthF(2.5);
    line->setPen(pen);
    // Judged by the number of samples, not by the line's points, which number 2n - 1.
    line->setPointsVisible(points.size() <= kMaxMarkedPoints);
    chart->addSeries(line);
    QDateTimeAxis* xAxis = timeAxis(points.first().at, points.last().at);
    QValueAxis* yAxis = countAxis(maximum, QStringLiteral("错题数"));
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);
    line->attachAxis(xAxis);
    line->attachAxis(yAxis);
    return chart;
}

}  // namespace quorvex::stats

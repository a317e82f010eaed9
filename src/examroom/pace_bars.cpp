/*
 * A widget of two labelled progress bars with "used/total" texts beside them. setPace leaves the
 * arithmetic to paceOf and keeps the resulting Pace. It then shows the time and answered
 * percentages, colouring the answered bar orange when Pace reports it behind and green otherwise.
 * The constructor calls setPace once, so the bars and texts hold values before the first real
 * update.
 */
#include "examroom/pace_bars.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>

namespace quorvex::examroom {

namespace {

constexpr int kBarWidth = 110;
constexpr int kBarHeight = 12;

QString barStyle(const char* colour) {
    return QStringLiteral(
               "QProgressBar { border: 1px solid #5a7a90; background: #ffffff; } "
               "QProgressBar::chunk { background: %1; }")
        .arg(QLatin1String(colour));
}

QProgressBar* bar(const QString& name, QWidget* parent) {
    auto* result = new QProgressBar(parent);
    result->setObjectName(name);
    // The 0..100 range matches the percentages that Pace supplies.
    result->setRange(0, 100);
    result->setTextVisible(false);
    result->setFixedSize(kBarWidth, kBarHeight);
    return result;
}

}  // namespace

PaceBars::PaceBars(QWidget* parent)
    : QWidget(parent),
      time_(bar(QStringLiteral("paceTimeBar"), this)),
      answered_(bar(QStringLiteral("paceAnsweredBar"), this)),
      timeText_(new QLabel(this)),
      answeredText_(new QLabel(this)) {
    setObjectName(QStringLiteral("paceBars"));
    setToolTip(
        QStringLiteral("上面是已用的考试时间，下面是已答的题数。答题条落后于时间条时变为橙色，"
                       "说明按现在的速度可能答不完。"));
    timeText_->setObjectName(QStringLiteral("paceTimeText"));
    answeredText_->setObjectName(QStringLiteral("paceAnsweredText"));
    // The time bar keeps a single colour; the answered bar is restyled on every setPace because
    // its colour follows the pace.
    time_->setStyleSheet(barStyle("#4f7fa8"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    grid->addWidget(new QLabel(QStringLiteral("用时"), this), 0, 0);
    grid->addWidget(time_, 0, 1);
    grid->addWidget(timeText_, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("答题"), this), 1, 0);
    grid->addWidget(answered_, 1, 1);
    grid->addWidget(answeredText_, 1, 2);
    // Until the first real call this shows 0/1分 and 0/0题.
    setPace(0, 1, 0, 0);
}

void PaceBars::setPace(int minutesUsed, int examMinutes, int answered, int paperSize) {
    pace_ = paceOf(minutesUsed, examMinutes, answered, paperSize);
    time_->setValue(pace_.timePercent);
    answered_->setValue(pace_.answeredPercent);
    // The style sheet is replaced as a whole on each call, so the border and background from
    // barStyle are repeated every time.
    answered_->setStyleSheet(barStyle(pace_.behind ? "#e08a1e" : "#3f9a4f"));
    // The texts show raw counts rather than percentages, for example 30/120分 and 45/100题.
    timeText_->setText(QStringLiteral("%1/%2分").arg(minutesUsed).arg(examMinutes));
    answeredText_->setText(QStringLiteral("%1/%2题").arg(answered).arg(paperSize));
}

}  // namespace quorvex::examroom

/*
 * Picks the time marks whose banner is due, builds the banner texts, and compares the minutes used
 * with the questions answered. TimeWarnings keeps its given flags between calls, so one instance
 * must follow one exam's clock.
 */
#include "examroom/exam_time_warnings.h"

#include <algorithm>

namespace quorvex::examroom {

// Walks the marks from 30 down to 5 and flags every one reached and not yet given; due ends as the
// lowest of them. For example, a first call at 14 flags 30 and 15 and returns 15, a call at 5
// returns 5, and a call at 4 returns none.
std::optional<int> TimeWarnings::dueAt(int minutesLeft) {
    std::optional<int> due;
    for (size_t i = 0; i < kMarks.size(); ++i) {
        if (minutesLeft <= kMarks[i] && !given_[i]) {
            given_[i] = true;
            due = kMarks[i];
        }
    }
    return due;
}

QString timeWarningText(int minutesLeft) {
    QString text = QStringLiteral("距离考试结束还有%1分钟").arg(minutesLeft);
    if (minutesLeft <= TimeWarnings::kRedFromMinutes) {
        text += QStringLiteral("，请检查答案并及时交卷");
    }
    return text;
}

QString timeUpText() {
    return QStringLiteral("考试时间已到。您仍可继续答题，答完请交卷");
}

QString timeUpHandedInText() {
    return QStringLiteral("考试时间已到，系统已自动交卷。");
}

namespace {

// Integer division floors the result, and the clamp caps it; for example, 130 minutes used of 120
// gives 100.
int percentOf(int part, int whole) {
    if (whole <= 0) {
        return 0;
    }
    return std::clamp(part * 100 / whole, 0, 100);
}

}  // namespace

Pace paceOf(int minutesUsed, int examMinutes, int answered, int paperSize) {
    Pace pace;
    pace.timePercent = percentOf(minutesUsed, examMinutes);
    pace.answeredPercent = percentOf(answered, paperSize);
    // Compared in whole units, not in rounded percentages: answered/paperSize < used/exam - 1/10.
    const long long answeredScaled = 10LL * answered * examMinutes;
    const long long dueScaled = 10LL * minutesUsed * paperSize - 1LL * paperSize * examMinutes;
    pace.behind = paperSize > 0 && examMinutes > 0 && answered < paperSize && answeredScaled < dueScaled;
    return pace;
}

}  // namespace quorvex::examroom

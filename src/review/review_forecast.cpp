/*
 * Buckets answered bank questions by due day over a window that starts today. The answered and
 * stable totals count every such question, even one due after the window.
 */
#include "review/review_forecast.h"

#include <algorithm>

namespace quorvex::review {

stats::DueForecast forecastDue(const QVector<QuestionMemory>& states, const QSet<qint64>& bankQuestions,
                               const QDate& today, int days) {
    stats::DueForecast forecast;
    forecast.days.reserve(std::max(0, days));
    for (int i = 0; i < days; ++i) {
        forecast.days.append({today.addDays(i), 0, 0});
    }
    for (const QuestionMemory& memory : states) {
        if (memory.state.reviews == 0 || !bankQuestions.contains(memory.questionId)) {
            continue;
        }
        ++forecast.answered;
        const bool stable = memory.state.stability > stats::DueForecast::kStableDays;
        forecast.stable += stable ? 1 : 0;
        // An overdue question, for example one due three days ago, gives offset 0. With days 0 or
        // less no offset fits, so only the totals are filled.
        const qint64 offset = std::max<qint64>(0, today.daysTo(memory.state.due));
        if (offset < days) {
            stats::DueForecastDay& day = forecast.days[static_cast<qsizetype>(offset)];
            ++day.due;
            day.stable += stable ? 1 : 0;
        }
    }
    return forecast;
}

}  // namespace quorvex::review

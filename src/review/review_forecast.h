#pragma once

#include <QSet>

#include "review/answer_history.h"
#include "stats/due_forecast.h"

namespace quorvex::review {

// The questions due on each of `days` days from `today` (overdue ones count as today's, so no day lies in
// the past) and the stable ones among them, from the memory states of the questions in `bankQuestions`
// (others, no longer in the bank, are ignored).
stats::DueForecast forecastDue(const QVector<QuestionMemory>& states, const QSet<qint64>& bankQuestions,
                               const QDate& today, int days = stats::DueForecast::kDays);

}  // namespace quorvex::review

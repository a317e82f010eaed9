#pragma once

#include <QDate>
#include <QVector>

namespace quorvex::stats {

// Questions falling due on one of the coming days, and how many of them are stable (remembered for more
// than kStableDays days).
struct DueForecastDay {
    QDate day;
    int due = 0;
    int stable = 0;
};

struct DueForecast {
    static constexpr int kDays = 30;
    static constexpr int kStableDays = 30;

    QVector<DueForecastDay> days;  // today first; today's count holds what is overdue
    int answered = 0;              // questions of the bank with answers
    int stable = 0;                // of which stable, due in the coming days or not
};

}  // namespace quorvex::stats

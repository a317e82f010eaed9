#pragma once

#include <QString>

namespace quorvex::store {
class Connection;
}

namespace quorvex::review {

// The candidate's settings of the daily review, kept in program_option.
struct ReviewOptions {
    static constexpr int kDefaultDailyLimit = 50;
    static constexpr int kMinDailyLimit = 1;
    static constexpr int kMaxDailyLimit = 1000;

    double retention = 0.9;               // the recall the schedule aims at, 0.70 to 0.97
    int dailyLimit = kDefaultDailyLimit;  // questions on one day's page (a group is never cut)
    bool mastery = true;                  // right on two reviews on different days leaves the wrong bank

    bool operator==(const ReviewOptions& other) const {
        return retention == other.retention && dailyLimit == other.dailyLimit && mastery == other.mastery;
    }
};

// Names in program_option.
inline const QString kRetentionOption = QStringLiteral("review_retention");
inline const QString kDailyLimitOption = QStringLiteral("review_daily_limit");
inline const QString kMasteryOption = QStringLiteral("review_mastery");

// Empty when the options can be kept; otherwise why not, as the user reads it (the retention's refusal is
// the scheduler's).
QString reviewOptionsRefusal(const ReviewOptions& options);

// The stored options; a value missing or out of range reads as its default. Throws StoreError.
ReviewOptions readReviewOptions(store::Connection& connection);
// Stores the options and returns an empty text, or stores nothing and returns the refusal. Throws
// StoreError.
QString writeReviewOptions(store::Connection& connection, const ReviewOptions& options);

}  // namespace quorvex::review

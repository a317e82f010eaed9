#pragma once

#include <QString>

#include "review/fsrs.h"

namespace quorvex::review {

// When a question is due again: the FSRS model, the retention the schedule aims at and the longest
// interval it gives.
class ReviewScheduler {
  public:
    static constexpr double kDefaultRetention = 0.9;
    static constexpr double kMinRetention = 0.70;
    static constexpr double kMaxRetention = 0.97;
    static constexpr int kDefaultMaximumInterval = 36500;

    explicit ReviewScheduler(const FsrsModel& model = FsrsModel());

    const FsrsModel& model() const { return model_; }

    // Empty when `retention` can be aimed at (0.70 to 0.97); otherwise the reason, as the user reads it.
    static QString retentionRefusal(double retention);
    // Takes `retention` and returns an empty text, or keeps the current one and returns the refusal.
    QString setRetention(double retention);
    double retention() const { return retention_; }

    // The longest interval, at least one day.
    void setMaximumInterval(int days);
    int maximumInterval() const { return maximumInterval_; }

    // The whole days until recall is expected to fall to the target retention: rounded to the nearest
    // day, at least 1 and at most the maximum.
    int intervalDays(double stability) const;

  private:
    FsrsModel model_;
    double retention_ = kDefaultRetention;
    int maximumInterval_ = kDefaultMaximumInterval;
};

}  // namespace quorvex::review

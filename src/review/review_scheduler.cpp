#include "review/review_scheduler.h"

#include <algorithm>
#include <cmath>

namespace quorvex::review {

ReviewScheduler::ReviewScheduler(const FsrsModel& model) : model_(model) {}

QString ReviewScheduler::retentionRefusal(double retention) {
    // Written so that NaN fails too. Below 0.70 the intervals grow long enough to forget most
    // questions; above 0.97 the daily load grows steeply for little gain.
    if (retention >= kMinRetention && retention <= kMaxRetention) {
        return {};
    }
    return QStringLiteral("目标记忆保持率须在 70% 到 97% 之间，%1 不在此范围内。")
        .arg(QString::number(retention, 'g', 4));
}

QString ReviewScheduler::setRetention(double retention) {
    QString refusal = retentionRefusal(retention);
    if (refusal.isEmpty()) {
        retention_ = retention;
    }
    return refusal;
}

void ReviewScheduler::setMaximumInterval(int days) {
    maximumInterval_ = std::max(1, days);
}

int ReviewScheduler::intervalDays(double stability) const {
    const double days = std::round(model_.intervalFor(stability, retention_));
    if (!(days >= 1.0)) {
        return 1;
    }
    return days >= maximumInterval_ ? maximumInterval_ : static_cast<int>(days);
}

}  // namespace quorvex::review

/*
 * Reads, checks and stores the review options as program options in the bank file. Reading is
 * lenient and falls back, option by option, to the defaults of ReviewOptions. Writing is strict
 * and refuses the whole set when any value is out of range.
 */
#include "review/review_options.h"

#include "review/review_scheduler.h"
#include "store/connection.h"
#include "store/in_transaction.h"
#include "store/program_options.h"

namespace quorvex::review {

QString reviewOptionsRefusal(const ReviewOptions& options) {
    // Retention is checked first, so a set wrong in both ways reports the retention. An empty
    // string means the set is accepted.
    const QString retention = ReviewScheduler::retentionRefusal(options.retention);
    if (!retention.isEmpty()) {
        return retention;
    }
    if (options.dailyLimit < ReviewOptions::kMinDailyLimit ||
        options.dailyLimit > ReviewOptions::kMaxDailyLimit) {
        return QStringLiteral("每日复习的题数上限须在 %1 到 %2 题之间。")
            .arg(ReviewOptions::kMinDailyLimit)
            .arg(ReviewOptions::kMaxDailyLimit);
    }
    return {};
}

ReviewOptions readReviewOptions(store::Connection& connection) {
    ReviewOptions options;
    bool isNumber = false;
    const double retention = store::readProgramOption(connection, kRetentionOption).toDouble(&isNumber);
    // A value that does not parse, or that is refused, keeps the default instead of failing.
    if (isNumber && ReviewScheduler::retentionRefusal(retention).isEmpty()) {
        options.retention = retention;
    }
    const int limit = store::readProgramOption(connection, kDailyLimitOption).toInt(&isNumber);
    if (isNumber && limit >= ReviewOptions::kMinDailyLimit && limit <= ReviewOptions::kMaxDailyLimit) {
        options.dailyLimit = limit;
    }
    // Mastery is on for every stored text other than "0".
    options.mastery = store::readProgramOption(connection, kMasteryOption) != QLatin1String("0");
    return options;
}

QString writeReviewOptions(store::Connection& connection, const ReviewOptions& options) {
    const QString refusal = reviewOptionsRefusal(options);
    if (!refusal.isEmpty()) {
        return refusal;
    }
    // The three are kept together: a failing disk leaves the settings as they were.
    store::inTransaction(connection, [&] {
        // Retention is stored with two decimals; for example, 0.9 is stored as "0.90".
        store::writeProgramOption(connection, kRetentionOption, QString::number(options.retention, 'f', 2));
        store::writeProgramOption(connection, kDailyLimitOption, QString::number(options.dailyLimit));
        store::writeProgramOption(connection, kMasteryOption,
                                  options.mastery ? QStringLiteral("1") : QStringLiteral("0"));
        return 0;
    });
    return {};
}

}  // namespace quorvex::review

#include "examroom/aim_sources.h"

#include "review/answer_history.h"
#include "review/review_options.h"
#include "review/review_scheduler.h"
#include "stats/history_schema.h"
#include "store/connection.h"
#include "store/query.h"

namespace quorvex::examroom {

ChapterRates readChapterRates(store::Connection& connection) {
    stats::ensureHistoryTables(connection);
    store::Query query(connection);
    query.setSql(
        QStringLiteral("select chapter_id, sum(questions) as questions, sum(correct) as correct from "
                       "history_page where chapter_id is not null group by chapter_id"));
    query.open();
    ChapterRates rates;
    rates.reserve(query.recordCount());
    for (; !query.eof(); query.next()) {
        const qint64 questions = query.integer(QStringLiteral("questions"));
        if (questions <= 0) {
            continue;
        }
        rates.insert(query.integer(QStringLiteral("chapter_id")),
                     static_cast<double>(query.integer(QStringLiteral("correct"))) / questions);
    }
    return rates;
}

QHash<qint64, qint64> readDueDays(store::Connection& connection, const QDate& today) {
    review::ReviewScheduler scheduler;
    scheduler.setRetention(review::readReviewOptions(connection).retention);
    QHash<qint64, qint64> due;
    const qint64 todayNumber = today.toJulianDay();
    for (const review::QuestionMemory& memory : review::readMemoryStates(connection, scheduler)) {
        if (memory.state.reviews > 0 && memory.state.due.isValid() &&
            memory.state.due.toJulianDay() <= todayNumber) {
            due.insert(memory.questionId, memory.state.due.toJulianDay());
        }
    }
    return due;
}

}  // namespace quorvex::examroom

/*
 * Reads, inside the caller's transaction, the three lookups the aimed paper ways need. These are
 * each chapter's success rate from the study-page history, the chapter of each question group, and
 * the due day of each overdue question under the daily review's schedule. The first two step
 * prepared statements row by row through the shared handle; the third goes through the review
 * module's memory states.
 */
#include "examroom/aim_sources.h"

#include <sqlcipher/sqlite3.h>

#include <utility>

#include "review/answer_history.h"
#include "review/review_options.h"
#include "review/review_scheduler.h"
#include "stats/history_schema.h"
#include "store/connection.h"
#include "store/shared_handle.h"

namespace quorvex::examroom {

ChapterRates readChapterRates(store::Connection& connection) {
    // Run first, so the select below finds its table even in a database that never recorded any
    // history.
    stats::ensureHistoryTables(connection);
    // Summed here in one pass over the pages in storage order: cheaper than the engine's grouping, which
    // walks the chapter index and looks up every page's row.
    const QString context = QStringLiteral("Reading the chapters' rates");
    store::Statement pages = connection.sharedHandle().prepare(
        QStringLiteral(
            "select chapter_id, questions, correct from history_page where chapter_id is not null"),
        context);
    sqlite3_stmt* row = pages.get();
    QHash<qint64, std::pair<qint64, qint64>> sums;
    while (pages.step(context)) {
        auto& sum = sums[sqlite3_column_int64(row, 0)];
        sum.first += sqlite3_column_int64(row, 1);
        sum.second += sqlite3_column_int64(row, 2);
    }
    ChapterRates rates;
    rates.reserve(sums.size());
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        // A chapter whose pages hold no questions gets no rate, which avoids a division by zero;
        // e.g. 30 questions with 24 right give 0.8.
        if (it->first > 0) {
            rates.insert(it.key(), static_cast<double>(it->second) / it->first);
        }
    }
    return rates;
}

QHash<qint64, qint64> readGroupChapters(store::Connection& connection) {
    // A few thousand rows in storage order: cheaper than looking up each candidate's group in the engine.
    const QString context = QStringLiteral("Reading the groups' chapters");
    store::Statement groups =
        connection.sharedHandle().prepare(QStringLiteral("select id, treeid from readtext"), context);
    sqlite3_stmt* row = groups.get();
    QHash<qint64, qint64> chapters;
    while (groups.step(context)) {
        chapters.insert(sqlite3_column_int64(row, 0), sqlite3_column_int64(row, 1));
    }
    return chapters;
}

QHash<qint64, qint64> readDueDays(store::Connection& connection, const QDate& today) {
    review::ReviewScheduler scheduler;
    // Takes the retention from the stored review options, so due dates follow the same schedule as
    // the daily review.
    scheduler.setRetention(review::readReviewOptions(connection).retention);
    QHash<qint64, qint64> due;
    const qint64 todayNumber = today.toJulianDay();
    for (const review::QuestionMemory& memory : review::readMemoryStates(connection, scheduler)) {
        // Skips questions never reviewed and those without a valid due date; comparing Julian day
        // numbers keeps everything due today or earlier.
        if (memory.state.reviews > 0 && memory.state.due.isValid() &&
            memory.state.due.toJulianDay() <= todayNumber) {
            due.insert(memory.questionId, memory.state.due.toJulianDay());
        }
    }
    return due;
}

}  // namespace quorvex::examroom

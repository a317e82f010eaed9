/*
 * Counts, per chapter, its questions, the questions with at least one row in the answer log, and
 * those right at their last answer. The log is joined through question and readtext to reach each
 * chapter's tree id. readChapterProgress computes everything in two queries on each call.
 * ProgressTracker keeps the question-to-chapter map, the chapter totals and each question's latest
 * result between calls, and reads only log rows whose id is above the last one it saw.
 * progressText turns one entry into the row text.
 */
#include "progress/chapter_progress.h"

#include <QStringList>
#include <cmath>

#include "store/connection.h"
#include "store/query.h"

namespace quorvex::progress {

namespace {

// Every query on answer_log would fail on a bank without that table, so each caller checks for it
// here first.
bool hasAnswerLog(store::Connection& connection) {
    store::Query query(connection);
    query.setSql(
        QStringLiteral("select count(*) as n from sqlite_master where type='table' and name='answer_log'"));
    query.open();
    return query.integer(QStringLiteral("n")) > 0;
}

}  // namespace

QHash<int, ChapterProgress> readChapterProgress(store::Connection& connection) {
    QHash<int, ChapterProgress> progress;
    if (!hasAnswerLog(connection)) {
        return progress;
    }
    // The last answer of each question: its row has the highest id (rows are only ever appended).
    store::Query answered(connection);
    // Grouping by chapter over the one-row-per-question subquery counts questions, not log rows. A
    // question answered wrong and later right adds 1 to answered and 1 to answered_right.
    answered.setSql(QStringLiteral(
        "select r.treeid as chapter, count(*) as answered, sum(case when a.correct<>0 then 1 else 0 end) "
        "as answered_right from (select question_id, max(id) as last from answer_log group by question_id) m "
        "join answer_log a on a.id=m.last join question q on q.id=m.question_id "
        "join readtext r on r.id=q.readtextid group by r.treeid"));
    answered.open();
    QStringList chapters;
    for (; !answered.eof(); answered.next()) {
        const int chapter = static_cast<int>(answered.integer(QStringLiteral("chapter")));
        ChapterProgress& entry = progress[chapter];
        entry.answered = static_cast<int>(answered.integer(QStringLiteral("answered")));
        entry.right = static_cast<int>(answered.integer(QStringLiteral("answered_right")));
        // The ids come from integers, so joining them into the in-list below yields only digits
        // and commas.
        chapters.append(QString::number(chapter));
    }
    if (chapters.isEmpty()) {
        return progress;
    }
    // Only the chapters touched are counted: a long bank with a short log costs little.
    store::Query totals(connection);
    // Total counts every question of each touched chapter, answered or not.
    totals.setSql(QStringLiteral("select r.treeid as chapter, count(q.id) as total from readtext r "
                                 "join question q on q.readtextid=r.id where r.treeid in (") +
                  chapters.join(QLatin1Char(',')) + QStringLiteral(") group by r.treeid"));
    totals.open();
    for (; !totals.eof(); totals.next()) {
        progress[static_cast<int>(totals.integer(QStringLiteral("chapter")))].total =
            static_cast<int>(totals.integer(QStringLiteral("total")));
    }
    return progress;
}

// readChapters only adds to chapterOf_ and totals_. These clears are what stop the next read from
// counting every chapter's questions twice.
void ProgressTracker::forget() {
    chaptersRead_ = false;
    chapterOf_.clear();
    totals_.clear();
    latest_.clear();
    lastRowId_ = 0;
    rowsSeen_ = 0;
}

void ProgressTracker::readChapters(store::Connection& connection) {
    store::Query query(connection);
    query.setSql(
        QStringLiteral("select q.id as question, r.treeid as chapter from question q join readtext r "
                       "on r.id=q.readtextid"));
    query.open();
    chapterOf_.reserve(query.recordCount());
    for (; !query.eof(); query.next()) {
        const int chapter = static_cast<int>(query.integer(QStringLiteral("chapter")));
        chapterOf_.insert(query.integer(QStringLiteral("question")), chapter);
        ++totals_[chapter];
    }
    chaptersRead_ = true;
}

// Rows arrive in id order, so a later answer to the same question overwrites the earlier one in
// latest_. lastRowId_ ends at the highest id read.
void ProgressTracker::readLog(store::Connection& connection, qint64 afterRowId) {
    store::Query query(connection);
    query.setSql(QStringLiteral("select id, question_id, correct from answer_log where id>? order by id"));
    query.setParams({afterRowId});
    query.open();
    for (; !query.eof(); query.next()) {
        latest_.insert(query.integer(QStringLiteral("question_id")),
                       query.integer(QStringLiteral("correct")) != 0);
        lastRowId_ = query.integer(QStringLiteral("id"));
        ++rowsSeen_;
    }
}

QHash<int, ChapterProgress> ProgressTracker::read(store::Connection& connection) {
    QHash<int, ChapterProgress> progress;
    // Only the log-derived state is dropped here; the chapter map read earlier stays.
    if (!hasAnswerLog(connection)) {
        latest_.clear();
        lastRowId_ = 0;
        rowsSeen_ = 0;
        return progress;
    }
    if (!chaptersRead_) {
        readChapters(connection);
    }
    store::Query size(connection);
    size.setSql(QStringLiteral("select count(*) as n, coalesce(max(id), 0) as last from answer_log"));
    size.open();
    const qint64 rows = size.integer(QStringLiteral("n"));
    const qint64 last = size.integer(QStringLiteral("last"));
    // Appending only raises both figures together. Any other change means rows were removed or
    // replaced, so the cache is dropped and the whole log is read again. Seen 10 rows up to id 10:
    // now 12 up to 12 reads ids 11 and 12; now 9 up to 10 starts again from 0.
    if (rows < rowsSeen_ || last < lastRowId_ || (last == lastRowId_ && rows != rowsSeen_)) {
        latest_.clear();
        lastRowId_ = 0;
        rowsSeen_ = 0;
    }
    // After a reset lastRowId_ is 0, so a non-empty log is read whole. An empty log has last 0 and
    // nothing is read.
    if (last > lastRowId_) {
        readLog(connection, lastRowId_);
    }
    for (auto it = latest_.cbegin(); it != latest_.cend(); ++it) {
        const auto chapter = chapterOf_.constFind(it.key());
        if (chapter == chapterOf_.cend()) {
            continue;  // a question the bank no longer has
        }
        ChapterProgress& entry = progress[*chapter];
        ++entry.answered;
        entry.right += it.value() ? 1 : 0;
    }
    // Totals are filled only for chapters that have answers, so untouched chapters stay out of the
    // result.
    for (auto it = progress.begin(); it != progress.end(); ++it) {
        it->total = totals_.value(it.key());
    }
    return progress;
}

QString progressText(const ChapterProgress& progress) {
    if (progress.answered <= 0) {
        return QString();
    }
    // The guard above keeps this division off zero. With 26 right of 32 answered: 81.25 rounds to
    // 81, giving "32/120 · 81%" when the chapter holds 120.
    const int percent = static_cast<int>(std::lround(100.0 * progress.right / progress.answered));
    return QStringLiteral("%1/%2 · %3%").arg(progress.answered).arg(progress.total).arg(percent);
}

}  // namespace quorvex::progress

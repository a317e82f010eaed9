/*
 * Reads the figures of the statistics window from the history tables and the bank's question
 * flags. Each of the five readers first calls ensureHistoryTables, then runs its queries through
 * store::Query and turns the rows into the value structs declared in the header. readStatistics
 * calls all five in turn on one connection and returns them together as a snapshot. Stored times
 * are text, parsed by TimeReader at one fixed offset. Every accuracy goes through accuracyOf, so
 * an empty history or chapter gives 0 instead of a division by zero.
 */
#include "stats/study_statistics.h"

#include <QHash>
#include <algorithm>

#include "stats/history_schema.h"
#include "store/connection.h"
#include "store/query.h"

namespace quorvex::stats {

namespace {

// The form of the first ten characters of a stored time. The SQL's substr(…, 1, 10) yields it, so
// day keys and day bounds written this way compare equal to the stored text.
const QString kDayFormat = QStringLiteral("yyyy-MM-dd");

// Reads the history's "yyyy-MM-dd HH:mm:ss" as a wall-clock time at the offset from UTC the machine has
// now. A local-time conversion per row asks the system's time-zone data every time, which made a long
// history slow to show; a fixed offset costs nothing and shows every stored time as written.
class TimeReader {
  public:
    // Reads fixed character positions: year at 0, month at 5, day at 8, hour at 11, minute at 14,
    // second at 17. The separators are not checked. A non-numeric month or day reads as 0, which
    // makes the date invalid, so the result is an invalid QDateTime.
    QDateTime operator()(const QString& text) const {
        if (text.size() < 19) {
            return QDateTime();
        }
        const QStringView v(text);
        const QDate date(v.mid(0, 4).toInt(), v.mid(5, 2).toInt(), v.mid(8, 2).toInt());
        const QTime time(v.mid(11, 2).toInt(), v.mid(14, 2).toInt(), v.mid(17, 2).toInt());
        if (!date.isValid() || !time.isValid()) {
            return QDateTime();
        }
        return QDateTime(date, time, Qt::OffsetFromUTC, offset_);
    }

  private:
    // Taken once when the reader is made. Every row read by one reader therefore shares the same
    // offset, even rows on the other side of a daylight-saving change.
    int offset_ = QDateTime::currentDateTime().offsetFromUtc();
};

int asInt(store::Query& query, const QString& field) {
    // Narrows the query's 64-bit integer to int.
    return static_cast<int>(query.integer(field));
}

// A result whose aggregate may be null: sum() over no rows.
int asIntOrZero(store::Query& query, const QString& field) {
    return query.fieldByName(field).isNull() ? 0 : asInt(query, field);
}

}  // namespace

// For example, 3 right of 4 gives 0.75. With 0 questions the result is 0.0 whatever `correct` is.
double accuracyOf(int correct, int questions) {
    return questions > 0 ? static_cast<double>(correct) / questions : 0.0;
}

// Built once on first call. Its order follows the a1..a4 indices used by ExamRow's arrays and by
// kTypes in readExamHistory.
const std::array<QString, kPaperTypeCount>& paperTypeNames() {
    static const std::array<QString, kPaperTypeCount> names{
        QStringLiteral("单项选择题"), QStringLiteral("多项选择题"), QStringLiteral("案例分析题"),
        QStringLiteral("配伍选择题")};
    return names;
}

Overview readOverview(store::Connection& connection) {
    ensureHistoryTables(connection);
    Overview overview;
    store::Query totals(connection);
    // All totals come from one row of scalar subqueries. sum() over no rows is null, so those
    // fields go through asIntOrZero; count() is never null. The union in `days` removes duplicate
    // dates, so a day with both a graded page and a handed-in paper counts once.
    totals.setSql(
        QStringLiteral("select (select sum(questions) from history_page) as page_questions, "
                       "(select sum(correct) from history_page) as page_correct, "
                       "(select sum(total_questions) from history_exam) as exam_questions, "
                       "(select sum(total_score) from history_exam) as exam_correct, "
                       "(select sum(unanswered) from history_unanswered where kind='page') as page_blank, "
                       "(select sum(unanswered) from history_unanswered where kind='exam') as exam_blank, "
                       "(select count(*) from history_exam) as exams, "
                       "(select count(*) from history_exam_left) as left_exams, "
                       "(select count(*) from (select substr(graded_at, 1, 10) from history_page union "
                       "select substr(handed_in_at, 1, 10) from history_exam)) as days, "
                       "(select count(*) from question where scbt='1') as favourites, "
                       "(select count(*) from question where ct='1') as wrong_bank"));
    totals.open();
    // A question left blank was graded (wrong) but not answered: it is counted apart.
    const int pageBlank = asIntOrZero(totals, QStringLiteral("page_blank"));
    const int examBlank = asIntOrZero(totals, QStringLiteral("exam_blank"));
    // Blanks are taken out of the answered counts but not out of the right ones. With 50 page
    // questions, 5 blank and 30 right, practiceQuestions is 45 and accuracy is 30/45.
    overview.practiceQuestions = asIntOrZero(totals, QStringLiteral("page_questions")) - pageBlank;
    overview.examQuestions = asIntOrZero(totals, QStringLiteral("exam_questions")) - examBlank;
    overview.unanswered = pageBlank + examBlank;
    overview.questionsAnswered = overview.practiceQuestions + overview.examQuestions;
    overview.questionsRight = asIntOrZero(totals, QStringLiteral("page_correct")) +
                              asIntOrZero(totals, QStringLiteral("exam_correct"));
    overview.accuracy = accuracyOf(overview.questionsRight, overview.questionsAnswered);
    overview.examsTaken = asInt(totals, QStringLiteral("exams"));
    overview.leftExams = asInt(totals, QStringLiteral("left_exams"));
    overview.daysStudied = asInt(totals, QStringLiteral("days"));
    overview.favourites = asInt(totals, QStringLiteral("favourites"));
    overview.wrongBankSize = asInt(totals, QStringLiteral("wrong_bank"));

    // With no exam both optionals stay empty. The queries below would return no row anyway.
    if (overview.examsTaken > 0) {
        store::Query last(connection);
        // The latest hand-in; equal times go to the higher id.
        last.setSql(
            QStringLiteral("select total_score, total_questions from history_exam order by handed_in_at "
                           "desc, id desc limit 1"));
        last.open();
        overview.lastExam = ExamScore{asInt(last, QStringLiteral("total_score")),
                                      asInt(last, QStringLiteral("total_questions"))};
        store::Query best(connection);
        // Ranks by raw total_score, not by fraction. Equal scores go to the latest paper.
        best.setSql(
            QStringLiteral("select total_score, total_questions from history_exam "
                           "order by total_score desc, handed_in_at desc, id desc limit 1"));
        best.open();
        overview.bestExam = ExamScore{asInt(best, QStringLiteral("total_score")),
                                      asInt(best, QStringLiteral("total_questions"))};
    }
    return overview;
}

// The inner query sums each chapter's pages less their blanks, found through a left join on
// history_unanswered per page record. max(chapter_name) picks one recorded name per chapter. The
// outer left join keeps chapters that are no longer in tree.
QVector<ChapterAccuracy> readChapterAccuracy(store::Connection& connection) {
    ensureHistoryTables(connection);
    store::Query query(connection);
    // The name is the bank's when the chapter is still there (one lookup per chapter, not per page).
    query.setSql(
        QStringLiteral("select c.chapter_id as chapter_id, coalesce(t.nodename, c.recorded_name) as name, "
                       "c.questions as questions, c.correct as correct from "
                       "(select chapter_id, max(chapter_name) as recorded_name, "
                       "sum(questions - coalesce(u.unanswered, 0)) as questions, sum(correct) as correct "
                       "from history_page p left join history_unanswered u on u.kind = 'page' and "
                       "u.record_id = p.id group by chapter_id) c "
                       "left join tree t on t.id = c.chapter_id"));
    query.open();
    QVector<ChapterAccuracy> chapters;
    chapters.reserve(query.recordCount());
    for (query.first(); !query.eof(); query.next()) {
        ChapterAccuracy chapter;
        chapter.chapterId = query.integer(QStringLiteral("chapter_id"));
        chapter.name = query.text(QStringLiteral("name"));
        // Empty when the chapter has neither a tree name nor a recorded one; it then shows as "章节"
        // and its id.
        if (chapter.name.isEmpty()) {
            chapter.name = QStringLiteral("章节 %1").arg(chapter.chapterId);
        }
        chapter.questions = asInt(query, QStringLiteral("questions"));
        chapter.correct = asInt(query, QStringLiteral("correct"));
        chapter.accuracy = accuracyOf(chapter.correct, chapter.questions);
        chapters.append(chapter);
    }
    // For example, chapter A at 1/2 and B at 2/4 give cross products 4 and 4, so they tie. B, with
    // 4 questions, then comes first.
    std::sort(chapters.begin(), chapters.end(), [](const ChapterAccuracy& a, const ChapterAccuracy& b) {
        // Compared as cross products, so that equal fractions (1/2 and 2/4) count as equal.
        const qint64 left = static_cast<qint64>(a.correct) * b.questions;
        const qint64 right = static_cast<qint64>(b.correct) * a.questions;
        if (left != right) {
            return left < right;
        }
        if (a.questions != b.questions) {
            return a.questions > b.questions;
        }
        return a.chapterId < b.chapterId;
    });
    return chapters;
}

QVector<ExamRow> readExamHistory(store::Connection& connection) {
    ensureHistoryTables(connection);
    store::Query query(connection);
    // The aim comes from a correlated subquery. The left join keeps papers without a case-rules
    // row; for them case_rules is 0 and the case columns are null.
    query.setSql(QStringLiteral(
        "select id, started_at, handed_in_at, minutes_used, a1_questions, a1_correct, a2_questions, "
        "a2_correct, a3_questions, a3_correct, a4_questions, a4_correct, total_questions, total_score, "
        "(select aim from history_exam_aim where exam_id=history_exam.id) as aim, "
        "c.case_points, c.case_max_points, c.exam_id is not null as case_rules "
        "from history_exam left join history_exam_case_rules c on c.exam_id=history_exam.id "
        "order by handed_in_at, id"));
    query.open();
    QVector<ExamRow> rows;
    rows.reserve(query.recordCount());
    const TimeReader parseTime;
    // Prefixes of the per-type columns (a1_questions, a1_correct, …). The index i matches
    // paperTypeNames.
    static const char* const kTypes[kPaperTypeCount] = {"a1", "a2", "a3", "a4"};
    for (query.first(); !query.eof(); query.next()) {
        ExamRow row;
        row.id = query.integer(QStringLiteral("id"));
        row.startedAt = parseTime(query.text(QStringLiteral("started_at")));
        row.handedInAt = parseTime(query.text(QStringLiteral("handed_in_at")));
        row.minutesUsed = asInt(query, QStringLiteral("minutes_used"));
        for (int i = 0; i < kPaperTypeCount; ++i) {
            const QString type = QString::fromLatin1(kTypes[i]);
            row.questions[i] = asInt(query, type + QStringLiteral("_questions"));
            row.correct[i] = asInt(query, type + QStringLiteral("_correct"));
        }
        row.totalQuestions = asInt(query, QStringLiteral("total_questions"));
        row.totalScore = asInt(query, QStringLiteral("total_score"));
        const QString aim = query.text(QStringLiteral("aim"));
        // A null or empty aim keeps the default kRandomPaperAim.
        if (!aim.isEmpty()) {
            row.aim = aim;
        }
        row.caseRules = asInt(query, QStringLiteral("case_rules")) != 0;
        // Read only when a rules row exists, because otherwise these columns are null; casePoints
        // and caseMaxPoints then stay 0.
        if (row.caseRules) {
            row.casePoints = asInt(query, QStringLiteral("case_points"));
            row.caseMaxPoints = asInt(query, QStringLiteral("case_max_points"));
        }
        rows.append(row);
    }
    return rows;
}

QVector<DayCount> readAnsweredPerDay(store::Connection& connection, const QDate& today, int days) {
    ensureHistoryTables(connection);
    QVector<DayCount> perDay;
    // Zero or negative `days` gives an empty vector.
    if (days <= 0) {
        return perDay;
    }
    // With days 90, `first` is 89 days before today, so the range holds 90 days, today included.
    const QDate first = today.addDays(-(days - 1));
    store::Query query(connection);
    // The upper bound is the day after today, so that a time on today itself is in.
    query.setSql(QStringLiteral(
        "select substr(graded_at, 1, 10) as day, sum(questions) as questions from history_page "
        "where graded_at >= ? and graded_at < ? group by day"));
    // The bounds are plain string comparisons. A stored "yyyy-MM-dd HH:mm:ss" on the first day
    // sorts after that day's "yyyy-MM-dd", and any time on today sorts before tomorrow's date
    // string.
    query.setParams({first.toString(kDayFormat), today.addDays(1).toString(kDayFormat)});
    query.open();
    QHash<QString, int> byDay;
    for (query.first(); !query.eof(); query.next()) {
        byDay.insert(query.text(QStringLiteral("day")), asInt(query, QStringLiteral("questions")));
    }
    perDay.reserve(days);
    // Every day in the range gets an entry, 0 where no row matched, so the result holds exactly
    // `days` entries, oldest first.
    for (int i = 0; i < days; ++i) {
        const QDate day = first.addDays(i);
        perDay.append({day, byDay.value(day.toString(kDayFormat), 0)});
    }
    return perDay;
}

QVector<BankSizePoint> readWrongBankSizes(store::Connection& connection, const QDateTime& now) {
    ensureHistoryTables(connection);
    store::Query query(connection);
    // The last sample of each day: a year of gradings draws a year of days, not every grading.
    query.setSql(QStringLiteral(
        "select taken_at, size from history_wrong_bank where id in "
        "(select max(id) from history_wrong_bank group by substr(taken_at, 1, 10)) order by id"));
    query.open();
    const TimeReader parseTime;
    QVector<BankSizePoint> points;
    // One extra slot for the current size that may be appended below.
    points.reserve(query.recordCount() + 1);
    for (query.first(); !query.eof(); query.next()) {
        points.append(
            {parseTime(query.text(QStringLiteral("taken_at"))), asInt(query, QStringLiteral("size"))});
    }
    store::Query current(connection);
    current.setSql(QStringLiteral("select count(*) as n from question where ct='1'"));
    current.open();
    const int size = asInt(current, QStringLiteral("n"));
    // If the last sample is 12 and the bank now holds 12, nothing is added; if it holds 13, a
    // point (now, 13) is added. With no samples, a point is added only when the bank is not empty,
    // so an empty history with an empty bank gives an empty vector.
    if (points.isEmpty() ? size > 0 : points.constLast().size != size) {
        points.append({now, size});
    }
    return points;
}

// The readers run one after another as separate queries. The per-day counts use the default 90
// days ending on now's date.
StatisticsSnapshot readStatistics(store::Connection& connection, const QDateTime& now) {
    StatisticsSnapshot snapshot;
    snapshot.overview = readOverview(connection);
    snapshot.chapters = readChapterAccuracy(connection);
    snapshot.exams = readExamHistory(connection);
    snapshot.answeredPerDay = readAnsweredPerDay(connection, now.date());
    snapshot.wrongBankSizes = readWrongBankSizes(connection, now);
    return snapshot;
}

}  // namespace quorvex::stats

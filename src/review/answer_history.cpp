#include "review/answer_history.h"

#include <sqlcipher/sqlite3.h>

#include <QString>
#include <algorithm>
#include <unordered_map>

#include "store/connection.h"
#include "store/query.h"
#include "store/shared_handle.h"

namespace quorvex::review {

namespace {

// A time as the history writes it, "yyyy-MM-dd HH:mm:ss", read without QDateTime, whose parser and
// local time zone cost microseconds a time: a plan reads hundreds of thousands of them.
struct LogTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;

    QDate date() const { return QDate(year, month, day); }
};

bool readNumber(const unsigned char* text, int from, int digits, int& value) {
    value = 0;
    for (int i = from; i < from + digits; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// False for a text of another shape or an impossible date: such a row is left out.
bool parseLogTime(const unsigned char* text, int length, LogTime& time) {
    if (text == nullptr || length < 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':') {
        return false;
    }
    return readNumber(text, 0, 4, time.year) && readNumber(text, 5, 2, time.month) &&
           readNumber(text, 8, 2, time.day) && readNumber(text, 11, 2, time.hour) &&
           readNumber(text, 14, 2, time.minute) && readNumber(text, 17, 2, time.second) &&
           QDate::isValid(time.year, time.month, time.day);
}

bool hasAnswerLog(store::Connection& connection) {
    store::Query query(connection);
    query.setSql(
        QStringLiteral("select count(*) as n from sqlite_master where type='table' and name='answer_log'"));
    query.open();
    return query.integer(QStringLiteral("n")) > 0;
}

// Steps through the rows of `sql` (question_id, answered_at, correct), handing each readable one to
// `take(questionId, day, correct)`. Answers are folded in the order they were given, which is the
// order they were written in (id order): a clock set back between two answers shows as a time earlier
// than the one before, and the fold takes it as the same day.
template <typename Take>
void readLog(store::Connection& connection, const QString& sql, const QVariantList& params, Take take) {
    const QString context = QStringLiteral("Reading the answer log");
    store::Statement statement = connection.sharedHandle().prepare(sql, context);
    statement.bind(params, context);
    sqlite3_stmt* row = statement.get();
    while (statement.step(context)) {
        LogTime time;
        if (parseLogTime(sqlite3_column_text(row, 1), sqlite3_column_bytes(row, 1), time)) {
            take(sqlite3_column_int64(row, 0), time.date(), sqlite3_column_int(row, 2) != 0);
        }
    }
}

}  // namespace

MemoryState readMemoryState(store::Connection& connection, qint64 questionId,
                            const ReviewScheduler& scheduler) {
    if (!hasAnswerLog(connection)) {
        return {};
    }
    MemoryFold fold(scheduler);
    readLog(connection,
            QStringLiteral("select question_id, answered_at, correct from answer_log where question_id=? "
                           "order by id"),
            {questionId}, [&](qint64, const QDate& day, bool correct) { fold.add(day, correct); });
    return fold.state();
}

QVector<QuestionMemory> readMemoryStates(store::Connection& connection, const ReviewScheduler& scheduler) {
    QVector<QuestionMemory> states;
    if (!hasAnswerLog(connection)) {
        return states;
    }
    // The table in id order is one sequential pass without a sort; each row goes to its question's fold.
    std::unordered_map<qint64, MemoryFold> folds;
    readLog(connection,
            QStringLiteral("select question_id, answered_at, correct from answer_log order by id"), {},
            [&](qint64 questionId, const QDate& day, bool correct) {
                folds.try_emplace(questionId, scheduler).first->second.add(day, correct);
            });
    states.reserve(static_cast<qsizetype>(folds.size()));
    for (const auto& [questionId, fold] : folds) {
        states.append({questionId, fold.state()});
    }
    std::sort(states.begin(), states.end(),
              [](const QuestionMemory& a, const QuestionMemory& b) { return a.questionId < b.questionId; });
    return states;
}

}  // namespace quorvex::review

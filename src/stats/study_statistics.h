#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <array>
#include <optional>

#include "stats/history_recorder.h"

namespace quorvex::store {
class Connection;
}

namespace quorvex::stats {

// The figures of the statistics window, read from the history and the bank's flags.

// Right answers of `questions` as a fraction 0..1; 0 when there is no question.
double accuracyOf(int correct, int questions);

struct ExamScore {
    int score = 0;
    int questions = 0;
};

struct Overview {
    int questionsAnswered = 0;  // every graded question answered, study pages and exam papers
    int questionsRight = 0;
    double accuracy = 0.0;      // questionsRight / questionsAnswered
    int practiceQuestions = 0;  // of which on study pages
    int examQuestions = 0;      // of which on exam papers
    int unanswered = 0;         // graded questions left blank (graded wrong): in none of the above
    int daysStudied = 0;        // days with a graded page or a handed-in paper
    int favourites = 0;         // questions with scbt "1"
    int wrongBankSize = 0;      // questions with ct "1"
    int examsTaken = 0;         // handed-in papers only
    int leftExams = 0;          // papers left without hand-in: in no other figure
    std::optional<ExamScore> lastExam;
    std::optional<ExamScore> bestExam;  // the highest score; among equals the latest
};

struct ChapterAccuracy {
    qint64 chapterId = 0;
    QString name;       // the chapter's name in the bank now, or as recorded when it is gone
    int questions = 0;  // answered: graded and not left blank
    int correct = 0;
    double accuracy = 0.0;
};

// One handed-in paper: the chart's point and the history table's row.
struct ExamRow {
    qint64 id = 0;
    QDateTime startedAt;  // invalid when not recorded
    QDateTime handedInAt;
    int minutesUsed = 0;
    std::array<int, kPaperTypeCount> questions{};
    std::array<int, kPaperTypeCount> correct{};
    int totalQuestions = 0;
    int totalScore = 0;
    QString aim = kRandomPaperAim;  // how it was drawn (组卷方式)
    // Sat under 案例分析按真实考试规则: the case points and their maximum (apart from the counts above).
    bool caseRules = false;
    int casePoints = 0;
    int caseMaxPoints = 0;
};

struct DayCount {
    QDate day;
    int questions = 0;
};

struct BankSizePoint {
    QDateTime at;
    int size = 0;
};

Overview readOverview(store::Connection& connection);
// Every chapter with graded pages, weakest first: lowest accuracy, then the one with more questions
// answered (the surer sign), then by chapter id.
QVector<ChapterAccuracy> readChapterAccuracy(store::Connection& connection);
// Every handed-in paper, oldest first.
QVector<ExamRow> readExamHistory(store::Connection& connection);
// Questions graded on study pages per day, for the `days` days ending with `today`, oldest first,
// days without any as 0.
QVector<DayCount> readAnsweredPerDay(store::Connection& connection, const QDate& today, int days = 90);
// The last recorded sample of each day, oldest first, then the bank's size now at `now` when it differs
// from the last sample (or there is none and the bank is not empty).
QVector<BankSizePoint> readWrongBankSizes(store::Connection& connection, const QDateTime& now);

// Everything the window shows, read in one go.
struct StatisticsSnapshot {
    Overview overview;
    QVector<ChapterAccuracy> chapters;
    QVector<ExamRow> exams;
    QVector<DayCount> answeredPerDay;
    QVector<BankSizePoint> wrongBankSizes;
};
StatisticsSnapshot readStatistics(store::Connection& connection, const QDateTime& now);

// Names of the paper types a1 to a4 as the exam's score sheet calls them.
const std::array<QString, kPaperTypeCount>& paperTypeNames();

}  // namespace quorvex::stats

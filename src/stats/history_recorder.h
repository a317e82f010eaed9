#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>
#include <array>

#include "stats/answer_log.h"

namespace quorvex::store {
class Connection;
}

namespace quorvex::stats {

// Questions and right answers of one question type (a study page's type title, or a paper type).
struct TypeTally {
    QString title;
    int questions = 0;
    int correct = 0;
};

// Which view a page was graded in, as the history stores it.
inline const QString kExerciseView = QStringLiteral("exercise");
inline const QString kFavouritesView = QStringLiteral("favourites");
inline const QString kWrongQuestionsView = QStringLiteral("wrong");

// A graded study page: when, which chapter (tree.id), in which view, its lines per type as the
// score table holds them (lines without questions are left out when stored), and every question the
// grading counted, for the answer log (source: answerSourceForView(view)).
struct StudyPageRecord {
    QDateTime gradedAt;
    qint64 chapterId = 0;
    QString view;
    QVector<TypeTally> types;
    QVector<AnsweredQuestion> answers{};
};

// The exam paper types a1 to a4 in this order.
inline constexpr int kPaperTypeCount = 4;

// How a paper was drawn (组卷方式) when the history holds nothing else for it: papers from before the
// choice were drawn at random.
inline const QString kRandomPaperAim = QStringLiteral("随机组卷");

// A handed-in exam paper: the clock's start and the hand-in, the whole minutes the candidate used,
// the four counts set for the paper (ts.txs of rows 1 to 4), and per paper type a1 to a4 the
// questions and the right answers. The total score is the sum of the right answers (one point each).
// `answers` go to the answer log as "exam" answers at the hand-in. `aim` is the name of the way the
// paper was drawn (组卷方式), kept with it unless empty; likewise the case points of a paper sat under
// 案例分析按真实考试规则.
struct ExamPaperRecord {
    QDateTime startedAt;
    QDateTime handedInAt;
    int minutesUsed = 0;
    std::array<int, kPaperTypeCount> countsSet{};
    std::array<int, kPaperTypeCount> questions{};
    std::array<int, kPaperTypeCount> correct{};
    QVector<AnsweredQuestion> answers{};
    QString aim{};
    // Sat under 案例分析按真实考试规则: the case questions' points and their maximum, kept apart from the
    // counts above (which grade the case questions as without the rule).
    bool caseRules = false;
    int casePoints = 0;
    int caseMaxPoints = 0;
};

// A paper the candidate left without handing it in: the clock's start and the leaving, whole minutes used,
// the counts set, how many paper rows it held and how many of them were answered, and `aim`: how it was
// drawn, as ExamPaperRecord's (empty: not recorded).
struct LeftPaperRecord {
    QDateTime startedAt;
    QDateTime leftAt;
    int minutesUsed = 0;
    std::array<int, kPaperTypeCount> countsSet{};
    int paperQuestions = 0;
    int answered = 0;
    QString aim{};
};

// "yyyy-MM-dd HH:mm:ss", local time: how the history writes times.
QString historyTime(const QDateTime& time);

// Records a graded page with its lines, its answers in the answer log and, when the wrong-question
// bank's size differs from the last sample, a new sample. One transaction: all of it or none. A page without
// any question is not recorded. Returns the page's id (0 when nothing was recorded). Throws StoreError.
qint64 recordStudyPage(store::Connection& connection, const StudyPageRecord& page);

// Records several graded pages (the chapters of one page of chosen questions) as recordStudyPage records
// each, in one transaction, with one sample of the wrong-question bank at the end. Pages without any
// question are left out. Returns how many pages were recorded. Throws StoreError.
int recordStudyPages(store::Connection& connection, const QVector<StudyPageRecord>& pages);

// Records a handed-in paper and its answers, in one transaction. Returns its id. Throws StoreError.
qint64 recordExamPaper(store::Connection& connection, const ExamPaperRecord& paper);

// Records a left paper. Returns its id. Throws StoreError.
qint64 recordLeftPaper(store::Connection& connection, const LeftPaperRecord& paper);

// Records the wrong-question bank's current size (questions with ct "1") when it differs from the
// last sample, or when there is none yet. Returns true when a sample was written. Throws StoreError.
bool recordWrongBankSize(store::Connection& connection, const QDateTime& when);

}  // namespace quorvex::stats

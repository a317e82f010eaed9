#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include "examroom/paper.h"

namespace quorvex::examroom {

// 案例分析按真实考试规则: the case-analysis questions (a3 rows) scored per option, and locked once the
// candidate has moved past them inside their case. Plain logic, no window.

// Points of case questions: one per correct option chosen, less one per wrong option chosen, never
// below 0, out of the number of correct options.
struct CasePoints {
    int points = 0;
    int max = 0;
    CasePoints& operator+=(const CasePoints& other) {
        points += other.points;
        max += other.max;
        return *this;
    }
    bool operator==(const CasePoints& other) const { return points == other.points && max == other.max; }
};

// One question: `chosen` and `correct` are option letters (ACD); a letter counts once however often it
// appears, and characters other than letters are ignored. A question without a correct option scores
// 0 of 0.
CasePoints scoreCaseQuestion(const QString& chosen, const QString& correct);

// Every a3 row of the paper, its stored answer (tjda) against its correct one (da).
CasePoints casePaperPoints(const QVector<PaperRow>& paper);

// "3 / 5" and the points as a whole percentage of the maximum ("60"); 0 of 0 gives "0".
QString casePointsText(const CasePoints& points);
QString casePointsRate(const CasePoints& points);

// Which case questions are locked. A move from one question of a case to a later question of the same
// case locks every question of that case before the target; a locked question can no longer be shown
// before hand-in. Moves between cases, or to and from other types, lock nothing.
class CaseLocks {
  public:
    struct Move {
        bool refused = false;       // the target is locked: the candidate stays where he is
        QStringList newlyLocked;    // paper numbers locked by this move, in paper order
        bool explainFirst = false;  // the first lock of the paper: say what locking means first
    };

    // Decides a move from `fromTid` to `toTid` on `paper` and, when it is allowed, locks what it passes.
    Move move(const QVector<PaperRow>& paper, const QString& fromTid, const QString& toTid);

    bool isLocked(const QString& tid) const { return locked_.contains(tid); }
    const QSet<QString>& locked() const { return locked_; }

  private:
    QSet<QString> locked_;
    bool explained_ = false;
};

// The messages of the rule.
QString caseLockedMessage(const QString& tid);
QString caseLockExplanation();

// The lines the review adds under a case question: the options chosen, the correct ones and the points.
// Every text escaped.
QString caseReviewFragment(const QString& chosen, const QString& correct);

}  // namespace quorvex::examroom

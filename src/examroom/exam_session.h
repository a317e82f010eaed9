#pragma once

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>

#include "examroom/caserules/case_rules.h"
#include "examroom/paper.h"
#include "examroom/paper_grading.h"
#include "examroom/question_markup.h"

namespace quorvex::store {
class Connection;
}

namespace quorvex::examroom {

// A control of the question on screen, as the page reports it.
struct ScreenControl {
    bool exists = false;
    bool checked = false;
    QString value;
};
using ScreenSnapshot = QHash<QString, ScreenControl>;

// What the window does after an action, in this order: paint the buttons, show the messages (plain
// message boxes), then show the question when one is named.
struct ExamStep {
    QVector<ButtonPaint> paints;
    QStringList messages;
    std::optional<PaperRow> show;  // the row to show, in `variant`
    ShowVariant variant = ShowVariant::Step;
    int answered = 0;           // answered paper rows after the action
    QStringList lockedButtons;  // palette buttons to show locked (案例分析按真实考试规则)
};

// Hand-in: the step and, when the paper was graded, the tally and the score sheet.
struct HandInStep {
    ExamStep step;
    std::optional<PaperTally> tally;
    std::optional<CasePoints> casePoints;  // sat under 案例分析按真实考试规则
    QString scoreSheet;                    // one fragment
};

// The paper being answered: moving through it, storing the answers on screen into sj (and, for matching
// groups, the letters into question.lx), the type rule, the instruction messages, hand-in and review.
// Plain logic on the bank; the window reads the page, calls in and carries out the returned step.
class ExamSession {
  public:
    // With `caseRules` the case questions lock once passed inside their case and are scored per option
    // (caserules/case_rules.h); the other types move as without it.
    ExamSession(store::Connection& connection, QVector<PaperRow> paper, bool caseRules = false);

    const QVector<PaperRow>& paper() const { return paper_; }
    bool isEmpty() const { return paper_.isEmpty(); }
    QString currentTid() const { return currentTid_; }
    std::optional<PaperRow> currentRow() const;
    bool handedIn() const { return handedIn_; }
    bool caseRules() const { return caseRules_; }
    bool isLocked(const QString& tid) const { return caseLocks_.isLocked(tid); }
    const QSet<QString>& locked() const { return caseLocks_.locked(); }
    int answeredCount() const;
    bool instructionShown(PaperType type) const {
        return hintShown_[static_cast<size_t>(paperTypeIndex(type))];
    }

    // The first question: red, shown in the first-page variant, with its type's instruction.
    ExamStep start();

    // The page ids whose state storing the current answer reads (option ids, or select ids).
    QStringList screenIds();

    ExamStep next(const ScreenSnapshot& screen);
    ExamStep previous(const ScreenSnapshot& screen);
    // A palette click: a jump before hand-in, a review after.
    ExamStep paletteClick(const QString& tid, const ScreenSnapshot& screen);
    HandInStep handIn(const ScreenSnapshot& screen);
    // Stores the answer on screen without leaving the question (before the summary of 交 卷); its button
    // stays red. After hand-in nothing changes.
    ExamStep keepAnswerOnScreen(const ScreenSnapshot& screen);

    // The question content for showing a row (options, or the matching group's questions).
    QuestionContent contentFor(const PaperRow& row);

  private:
    enum class Direction { Previous, Next };
    ExamStep move(Direction direction, const ScreenSnapshot& screen);
    ExamStep jump(const QString& tid, const ScreenSnapshot& screen);
    ExamStep enter(int target, const QString& kept, bool typeIncomplete, const QString& currentType,
                   ExamStep step, ShowVariant variant);
    // Stores the answer on screen into the current row and adds the current button's colour.
    void storeCurrentAnswer(const ScreenSnapshot& screen, ExamStep& step);
    int indexOf(const QString& tid) const;
    bool typeIncomplete(const QString& type) const;
    bool typeStarted(const QString& type) const;
    // Under the case rules: refuses a move to a locked question, or locks what the move passes. True when
    // the move may go on.
    bool passCaseLocks(const QString& targetTid, ExamStep& step);

    store::Connection& connection_;
    QVector<PaperRow> paper_;
    QString currentTid_;
    bool handedIn_ = false;
    bool caseRules_ = false;
    CaseLocks caseLocks_;
    std::array<bool, 4> hintShown_{};
};

// Messages of the moves.
// What the candidate is told when the answer of a question could not be written (`error`).
QString answerNotSavedMessage(const QString& error);
QString handedInNextMessage();
QString handedInPreviousMessage();
QString handedInAgainMessage();
QString typeRuleMessage();
QString noSuchQuestionMessage();

}  // namespace quorvex::examroom

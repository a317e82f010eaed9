#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "practice/grading.h"
#include "practice/score_rows.h"

namespace quorvex::practicemode {

// 即时判题 without a window: which question a judge command may judge, what the answer on the page is
// worth, and what the judgement writes. The rules of the answer (option order, trimming, case) are
// grading's own (practice/grading.h).

// What a judge command for one question comes to.
enum class JudgeOutcome {
    Right,
    Wrong,
    NotOnPage,       // no question of the page has this id: nothing happens
    AlreadyJudged,   // judged before on this page: nothing happens
    NotAnswered,     // no option ticked, or the list still on its preset entry: nothing happens yet
    ControlMissing,  // a control the question needs is not on the page: nothing happens
};

struct Judgement {
    JudgeOutcome outcome = JudgeOutcome::NotOnPage;
    // The answer read from the page, as grading reads it (ticked values in option order, or the list's
    // value).
    QString given;
    // The title of the question's type: the history's line for it.
    QString typeTitle;

    // A right or wrong judgement is recorded, locks the question and is left out of the page's grading.
    bool counts() const { return outcome == JudgeOutcome::Right || outcome == JudgeOutcome::Wrong; }
    // A wrong one goes into the wrong-question bank, as a wrong answer of a graded page does.
    bool putsInWrongBank() const { return outcome == JudgeOutcome::Wrong; }
};

// The history's line for a judged question: its type's title with one question, right or not.
practice::ScoreRow judgedScoreRow(const QString& typeTitle, bool correct);

// The element ids of the question's answer controls (its options in page order, or its list); empty
// when the question is not on the page.
QStringList judgeControlIds(const QVector<practice::GradingGroup>& page, qint64 questionId);

// Judges one question of the page (`page`: the groups as grading reads them) from the controls read from
// it. `judged` holds the questions judged before on this page.
Judgement judgeQuestion(const QVector<practice::GradingGroup>& page, const QSet<qint64>& judged,
                        qint64 questionId, const practice::PageSnapshot& snapshot);

// True when the page has questions and every one of them was judged: grading the page would count
// nothing, so the hand-in has nothing to report.
bool everyQuestionJudged(const QVector<practice::GradingGroup>& page, const QSet<qint64>& judged);

// What 背题 marks on a page: every option whose value occurs in its question's answer ("ACE" marks A, C
// and E), each list set to its question's answer, and every answer control, to be locked.
struct ReciteMarks {
    QStringList checkedOptionIds;
    QHash<QString, QString> listChoices;  // list element id -> value
    QStringList controlIds;
};

ReciteMarks reciteMarks(const QVector<practice::GradingGroup>& page, const practice::PageSnapshot& snapshot);

// The correct options of one question of the page by the same rule (none for a matching question or one
// not on the page).
QStringList correctOptionIds(const QVector<practice::GradingGroup>& page, qint64 questionId,
                             const practice::PageSnapshot& snapshot);

}  // namespace quorvex::practicemode

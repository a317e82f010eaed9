/*
 * Judges single questions of a built page for 即时判题 and works out what 背题 ticks, sets and locks.
 * Each per-question entry point first finds the question by id in the page's groups. A matching
 * group is handled through its one list element, while any other group is handled through its
 * option ids. Answers are read, trimmed and compared by grading's own helpers, so a judgement
 * agrees with page grading. Nothing is kept between calls: the caller owns the set of questions
 * judged so far and passes it in.
 */
#include "practicemode/judgement.h"

namespace quorvex::practicemode {

using practice::GradingGroup;
using practice::GradingQuestion;

namespace {

// The preset entry of a matching question's list: nothing chosen.
const QString kListPreset = QStringLiteral("daan");

// Both pointers are null when the id is not found. Otherwise they point into the page vector, so
// they are valid only while that vector stays unchanged.
struct Found {
    const GradingGroup* group = nullptr;
    const GradingQuestion* question = nullptr;
};

// Scans groups and questions in page order, so if an id occurs twice the first occurrence wins.
Found findQuestion(const QVector<GradingGroup>& page, qint64 questionId) {
    for (const GradingGroup& group : page) {
        for (const GradingQuestion& question : group.questions) {
            if (question.id == questionId) {
                return {&group, &question};
            }
        }
    }
    return {};
}

// The options of a question whose values occur in its answer.
QStringList keyOptions(const GradingQuestion& question, const practice::PageSnapshot& snapshot) {
    // The answer is matched by substring, not by equality: for answer "ACE" and options valued A
    // to E, the ids of A, C and E are returned.
    const QString answer = practice::trimAnswer(question.answer);
    QStringList ids;
    for (const QString& id : question.optionIds) {
        const auto control = snapshot.constFind(id);
        // An option that is absent from the snapshot, or whose control does not exist on the page,
        // can never be a key option.
        if (control == snapshot.constEnd() || !control->exists) {
            continue;
        }
        const QString value = practice::trimAnswer(control->value);
        // An empty value is skipped because the empty string is contained in every answer and
        // would mark the option.
        if (!value.isEmpty() && answer.contains(value)) {
            ids.append(id);
        }
    }
    return ids;
}

}  // namespace

practice::ScoreRow judgedScoreRow(const QString& typeTitle, bool correct) {
    // Each judged question counts as one asked, with one right or none right.
    return practice::ScoreRow{typeTitle, 1, correct ? 1 : 0};
}

QStringList judgeControlIds(const QVector<GradingGroup>& page, qint64 questionId) {
    const Found found = findQuestion(page, questionId);
    if (found.question == nullptr) {
        return {};
    }
    // A matching question is answered through its single list element, so its option ids do not
    // apply.
    if (found.group->matching) {
        return {practice::selectElementId(questionId)};
    }
    return found.question->optionIds;
}

// The checks run in a fixed order. The type title is filled in as soon as the question is found,
// so an AlreadyJudged result still carries it. The page is read only for a question that has not
// been judged yet. `given` is kept for NotAnswered too, including an empty answer.
Judgement judgeQuestion(const QVector<GradingGroup>& page, const QSet<qint64>& judged, qint64 questionId,
                        const practice::PageSnapshot& snapshot) {
    Judgement judgement;
    const Found found = findQuestion(page, questionId);
    if (found.question == nullptr) {
        return judgement;
    }
    judgement.typeTitle = found.group->title;
    if (judged.contains(questionId)) {
        judgement.outcome = JudgeOutcome::AlreadyJudged;
        return judgement;
    }
    const std::optional<QString> given = practice::userAnswer(*found.group, *found.question, snapshot);
    if (!given) {
        judgement.outcome = JudgeOutcome::ControlMissing;
        return judgement;
    }
    judgement.given = *given;
    // The preset entry counts as no answer only for a matching list; for options it would just be
    // a wrong answer.
    if (given->isEmpty() || (found.group->matching && *given == kListPreset)) {
        judgement.outcome = JudgeOutcome::NotAnswered;
        return judgement;
    }
    judgement.outcome =
        practice::answersMatch(*given, found.question->answer) ? JudgeOutcome::Right : JudgeOutcome::Wrong;
    return judgement;
}

QStringList correctOptionIds(const QVector<GradingGroup>& page, qint64 questionId,
                             const practice::PageSnapshot& snapshot) {
    const Found found = findQuestion(page, questionId);
    // A matching question has no options to colour; its correct value reaches the page through
    // reciteMarks' listChoices.
    if (found.question == nullptr || found.group->matching) {
        return {};
    }
    return keyOptions(*found.question, snapshot);
}

// Every question contributes to controlIds, so every control is locked. A matching question adds
// its list and its trimmed answer, while any other question adds its options and its key options.
ReciteMarks reciteMarks(const QVector<GradingGroup>& page, const practice::PageSnapshot& snapshot) {
    ReciteMarks marks;
    for (const GradingGroup& group : page) {
        for (const GradingQuestion& question : group.questions) {
            if (group.matching) {
                const QString list = practice::selectElementId(question.id);
                marks.controlIds.append(list);
                marks.listChoices.insert(list, practice::trimAnswer(question.answer));
                continue;
            }
            marks.controlIds.append(question.optionIds);
            marks.checkedOptionIds.append(keyOptions(question, snapshot));
        }
    }
    return marks;
}

bool everyQuestionJudged(const QVector<practice::GradingGroup>& page, const QSet<qint64>& judged) {
    // Tracks whether any question was seen, so an empty page gives false rather than true.
    bool anyQuestion = false;
    for (const practice::GradingGroup& group : page) {
        for (const practice::GradingQuestion& question : group.questions) {
            if (!judged.contains(question.id)) {
                return false;
            }
            anyQuestion = true;
        }
    }
    return anyQuestion;
}

}  // namespace quorvex::practicemode

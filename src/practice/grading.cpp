/*
 * Grades a practice page from a snapshot of its form elements. snapshotIds lists the element ids
 * to capture, userAnswer rebuilds each answer from the snapshot, and gradeGroups compares it with
 * the stored answer. gradeGroups counts correct and blank answers per group and collects the wrong
 * questions' ids and stem ids. A matching group is answered through one select element per
 * question; any other group through option boxes whose checked values are concatenated. An element
 * missing from the snapshot stops grading before complete is set.
 */
#include "practice/grading.h"

namespace quorvex::practice {

QString stemElementId(qint64 questionId) {
    return QStringLiteral("fan") + QString::number(questionId);
}

QString selectElementId(qint64 questionId) {
    return QStringLiteral("a") + QString::number(questionId);
}

// Strips every unit at or below 0x20 from both ends. Unlike QString::trimmed, it keeps Unicode
// spaces such as U+3000 and removes other control characters. Example: "\tAC \n" gives "AC".
QString trimAnswer(const QString& answer) {
    qsizetype begin = 0;
    qsizetype end = answer.size();
    while (begin < end && answer.at(begin).unicode() <= 0x20) {
        ++begin;
    }
    while (end > begin && answer.at(end - 1).unicode() <= 0x20) {
        --end;
    }
    return answer.mid(begin, end - begin);
}

// Apart from the ends the comparison is exact: case and order matter, so "CA" does not match "AC".
bool answersMatch(const QString& given, const QString& stored) {
    return trimAnswer(given) == trimAnswer(stored);
}

std::optional<QString> userAnswer(const GradingGroup& group, const GradingQuestion& question,
                                  const PageSnapshot& page) {
    // A matching question's answer is the select's value; a missing element gives nullopt, which
    // gradeGroups treats as an incomplete page.
    if (group.matching) {
        const auto found = page.constFind(selectElementId(question.id));
        if (found == page.constEnd() || !found->exists) {
            return std::nullopt;
        }
        return found->value;
    }
    // Option order, not click order: "ACE" whichever box was ticked first.
    QString answer;
    for (const QString& id : question.optionIds) {
        const auto found = page.constFind(id);
        if (found == page.constEnd() || !found->exists) {
            return std::nullopt;
        }
        if (found->checked) {
            answer += found->value;
        }
    }
    return answer;
}

// Works on a copy taken by value. A group can lose all its questions and still stay in the list,
// where it yields a row of zeros.
QVector<GradingGroup> withoutQuestions(QVector<GradingGroup> groups, const QSet<qint64>& questionIds) {
    if (questionIds.isEmpty()) {
        return groups;
    }
    for (GradingGroup& group : groups) {
        group.questions.removeIf(
            [&questionIds](const GradingQuestion& question) { return questionIds.contains(question.id); });
    }
    return groups;
}

// For each question the answer element ids come first, then the stem id. The stem id is listed for
// every question because gradeGroups needs it for any wrong answer.
QStringList snapshotIds(const QVector<GradingGroup>& groups) {
    QStringList ids;
    for (const GradingGroup& group : groups) {
        for (const GradingQuestion& question : group.questions) {
            if (group.matching) {
                ids.append(selectElementId(question.id));
            } else {
                ids.append(question.optionIds);
            }
            ids.append(stemElementId(question.id));
        }
    }
    return ids;
}

bool isBlankAnswer(const GradingGroup& group, const QString& given) {
    const QString answer = trimAnswer(given);
    // A drop-down list left on its preset entry gives that entry's value.
    return answer.isEmpty() || (group.matching && answer == QLatin1String("daan"));
}

GradingOutcome gradeGroups(const QVector<GradingGroup>& groups, const PageSnapshot& page) {
    GradingOutcome outcome;
    for (const GradingGroup& group : groups) {
        ScoreRow row{group.title, 0, 0};
        for (const GradingQuestion& question : group.questions) {
            const std::optional<QString> given = userAnswer(group, question, page);
            if (!given) {
                return outcome;
            }
            // A blank answer is usually wrong and then counts both as unanswered and as wrong.
            // When the stored answer also trims to empty, a blank answer counts as right.
            const bool right = answersMatch(*given, question.answer);
            const bool blank = isBlankAnswer(group, *given);
            outcome.answers.append({question.id, right, blank});
            if (blank) {
                ++row.unanswered;
            }
            if (right) {
                ++row.correct;
            } else {
                outcome.wrongQuestionIds.append(question.id);
                const QString stem = stemElementId(question.id);
                const auto found = page.constFind(stem);
                if (found == page.constEnd() || !found->exists) {
                    return outcome;
                }
                outcome.redStemIds.append(stem);
            }
            ++row.questions;
        }
        outcome.rows.append(row);
    }
    // Only a full pass reaches the merge and sets complete. Each early return above hands back the
    // finished groups' rows unmerged and drops the current group's row.
    outcome.rows = mergeScoreRows(std::move(outcome.rows));
    outcome.complete = true;
    return outcome;
}

}  // namespace quorvex::practice

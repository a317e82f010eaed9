/*
 * Keeps one drawn paper in memory and turns each candidate action into an ExamStep: the messages
 * to tell, the palette squares to paint, the row to show and the answered count. Every move first
 * stores the answer read from the ScreenSnapshot of the question being left. It then checks the
 * case locks (only under case rules) and the type rule before currentTid_ changes. The question on
 * screen is named only by currentTid_, found by a linear scan of paper_. start() must run first to
 * set it, and after handIn() moves are refused and palette clicks only review.
 */
#include "exam_session.h"

#include <algorithm>

#include "store/connection.h"
#include "store/in_transaction.h"
#include "store/store_error.h"

namespace quorvex::examroom {

// Texts for ExamStep.messages: the first two answer a move after hand-in, the next one a second
// hand-in.
QString handedInNextMessage() {
    return QStringLiteral("您已经交卷，不能进行\"下一题\"的操作！");
}

QString handedInPreviousMessage() {
    return QStringLiteral("您已经交卷，不能进行\"上一题\"的操作！");
}

QString handedInAgainMessage() {
    return QStringLiteral("您已经交卷，不能重复交卷！");
}

QString typeRuleMessage() {
    return QStringLiteral("请答完您所答的题型，才允许做您选择的题型");
}

// Told by jump() when no row carries the clicked number and the current type is complete.
QString noSuchQuestionMessage() {
    return QStringLiteral("已经到最后了，没题了~！");
}

// The connection is held by reference, so it must outlive the session; the paper is moved in.
ExamSession::ExamSession(store::Connection& connection, QVector<PaperRow> paper, bool caseRules)
    : connection_(connection), paper_(std::move(paper)), caseRules_(caseRules) {}

// Returns a copy; nullopt before start(), on an empty paper, or when currentTid_ names no row.
std::optional<PaperRow> ExamSession::currentRow() const {
    const int index = indexOf(currentTid_);
    if (index < 0) {
        return std::nullopt;
    }
    return paper_[index];
}

// A row whose stored answer is empty counts as unanswered.
int ExamSession::answeredCount() const {
    return static_cast<int>(
        std::count_if(paper_.begin(), paper_.end(), [](const PaperRow& row) { return !row.tjda.isEmpty(); }));
}

// With duplicate tids the first row wins; -1 when none matches.
int ExamSession::indexOf(const QString& tid) const {
    for (int i = 0; i < paper_.size(); ++i) {
        if (paper_[i].tid == tid) {
            return i;
        }
    }
    return -1;
}

// True while some row of the type is still unanswered; this is what forbids leaving the type in
// enter().
bool ExamSession::typeIncomplete(const QString& type) const {
    // A locked question can no longer be answered: it keeps no one in its type.
    return std::any_of(paper_.begin(), paper_.end(), [&](const PaperRow& row) {
        return row.lx == type && row.tjda.isEmpty() && !caseLocks_.isLocked(row.tid);
    });
}

// On refusal the current square is painted red and the caller returns the step as is, so
// currentTid_ does not change. Otherwise the squares locked by this move are listed for the room
// to lock.
bool ExamSession::passCaseLocks(const QString& targetTid, ExamStep& step) {
    if (!caseRules_) {
        return true;
    }
    const CaseLocks::Move move = caseLocks_.move(paper_, currentTid_, targetTid);
    if (move.refused) {
        step.messages.append(caseLockedMessage(targetTid));
        step.paints.append({paletteButtonName(currentTid_), ButtonColour::Red});
        step.answered = answeredCount();
        return false;
    }
    if (move.explainFirst) {
        step.messages.append(caseLockExplanation());
    }
    for (const QString& tid : move.newlyLocked) {
        step.lockedButtons.append(paletteButtonName(tid));
    }
    return true;
}

// Lets enter() show a type's instruction only when the type has no answers yet.
bool ExamSession::typeStarted(const QString& type) const {
    return std::any_of(paper_.begin(), paper_.end(),
                       [&](const PaperRow& row) { return row.lx == type && !row.tjda.isEmpty(); });
}

// An empty paper gives a default step with nothing to show, and currentTid_ stays empty, so later
// moves return empty steps.
ExamStep ExamSession::start() {
    ExamStep step;
    if (paper_.isEmpty()) {
        return step;
    }
    const PaperRow& first = paper_.constFirst();
    currentTid_ = first.tid;
    step.paints.append({paletteButtonName(first.tid), ButtonColour::Red});
    step.show = first;
    step.variant = ShowVariant::FirstPage;
    // A row without a known type is treated as matching. Its hint flag is set so entering that
    // type later does not repeat the instruction.
    const PaperType type = first.type().value_or(PaperType::Matching);
    step.messages.append(firstQuestionInstruction(type));
    hintShown_[static_cast<size_t>(paperTypeIndex(type))] = true;
    step.answered = answeredCount();
    return step;
}

QuestionContent ExamSession::contentFor(const PaperRow& row) {
    return readQuestionContent(connection_, row);
}

// The question content is read from the store on every call.
QStringList ExamSession::screenIds() {
    const std::optional<PaperRow> row = currentRow();
    if (!row) {
        return {};
    }
    const QuestionContent content = contentFor(*row);
    QStringList ids;
    for (const ExamOption& option : content.options) {
        ids.append(option.id);
    }
    for (const MatchingQuestion& question : content.matching) {
        ids.append(question.id);
    }
    return ids;
}

// Reads the answer of the question being left from the snapshot and stores it in memory and in sj,
// then paints its square.
void ExamSession::storeCurrentAnswer(const ScreenSnapshot& screen, ExamStep& step) {
    const int index = indexOf(currentTid_);
    if (index < 0) {
        return;
    }
    PaperRow& row = paper_[index];
    const QuestionContent content = contentFor(row);
    const auto onScreen = [&](const QString& id) { return screen.value(id).exists; };
    // The question is not on screen (the page failed or shows something else): keep what is stored.
    const bool shown = std::any_of(content.options.begin(), content.options.end(),
                                   [&](const ExamOption& option) { return onScreen(option.id); }) ||
                       std::any_of(content.matching.begin(), content.matching.end(),
                                   [&](const MatchingQuestion& question) { return onScreen(question.id); });
    QString answer;
    // The paper in memory keeps the answer whatever the disk does: it is what the hand-in grades. A
    // failing write is told, and the answer is written again when the question is left next time.
    try {
        // Matching (a4): each sub-question's value is prepended, so values A, B, C of the
        // sub-questions in order give "CBA". The placeholder "daan" counts as no answer. An empty
        // result still overwrites tjda. The values go to question.lx and the answer to sj in one
        // transaction.
        if (shown && row.lx == QStringLiteral("a4")) {
            QVector<std::pair<QString, qint64>> values;
            for (const MatchingQuestion& question : content.matching) {
                QString value = screen.value(question.id).value;
                if (value == QStringLiteral("daan")) {
                    value.clear();
                }
                answer.prepend(value);
                values.append({value, question.id.toLongLong()});
            }
            row.tjda = answer;
            store::inTransaction(connection_, [&] {
                for (const auto& [value, questionId] : values) {
                    connection_.execute(QStringLiteral("update question set lx=? where id=?"),
                                        {value, questionId});
                }
                return connection_.execute(QStringLiteral("update sj set tjda=? where tid=?"),
                                           {answer, row.tid});
            });
        } else if (shown) {
            // Checked values join in option order: checking B and then D gives "BD". An empty
            // selection leaves the stored answer unchanged.
            for (const ExamOption& option : content.options) {
                const ScreenControl control = screen.value(option.id);
                if (control.checked) {
                    answer += control.value;
                }
            }
            if (!answer.isEmpty()) {
                row.tjda = answer;
                connection_.execute(QStringLiteral("update sj set tjda=? where tid=?"), {answer, row.tid});
            }
        }
    } catch (const store::StoreError& error) {
        // The message is added to the step and the move goes on; row.tjda was set before the
        // write.
        connection_.close();
        step.messages.append(answerNotSavedMessage(error.message()));
    }
    // Not on screen: the colour tells what is stored.
    const bool answered = shown ? !answer.isEmpty() : !row.tjda.isEmpty();
    step.paints.append(
        {paletteButtonName(row.tid), answered ? ButtonColour::Blue : ButtonColour::ActiveBorder});
}

QString answerNotSavedMessage(const QString& error) {
    return QStringLiteral("本题的答案未能存入题库，交卷时仍按屏幕上的答案评分：\n") + error;
}

ExamStep ExamSession::next(const ScreenSnapshot& screen) {
    return move(Direction::Next, screen);
}

ExamStep ExamSession::previous(const ScreenSnapshot& screen) {
    return move(Direction::Previous, screen);
}

// Once handed in, only the refusal message and the count come back.
ExamStep ExamSession::move(Direction direction, const ScreenSnapshot& screen) {
    ExamStep step;
    if (handedIn_) {
        step.messages.append(direction == Direction::Next ? handedInNextMessage()
                                                          : handedInPreviousMessage());
        step.answered = answeredCount();
        return step;
    }
    const int current = indexOf(currentTid_);
    if (current < 0) {
        return step;
    }
    // The answer is stored before typeIncomplete is measured, so the answer just given counts
    // toward completing the type.
    storeCurrentAnswer(screen, step);
    const QString currentType = paper_[current].lx;
    // The target is clamped: Next on the last question, or Previous on the first, re-enters the
    // same row.
    const int target = direction == Direction::Next
                           ? std::min(current + 1, static_cast<int>(paper_.size()) - 1)
                           : std::max(current - 1, 0);
    if (!passCaseLocks(paper_[target].tid, step)) {
        return step;
    }
    return enter(target, currentTid_, typeIncomplete(currentType), currentType, step, ShowVariant::Step);
}

// Entering is allowed into the same type, or into any type once the current one has no open
// unlocked question. A refusal keeps `kept` current, repaints it red and shows nothing.
ExamStep ExamSession::enter(int target, const QString& kept, bool incomplete, const QString& currentType,
                            ExamStep step, ShowVariant variant) {
    const PaperRow& row = paper_[target];
    const bool allowed = row.lx == currentType || !incomplete;
    if (allowed) {
        const std::optional<PaperType> type = row.type();
        if (type && !typeStarted(row.lx) && !hintShown_[static_cast<size_t>(paperTypeIndex(*type))]) {
            step.messages.append(enteringTypeInstruction(*type));
            hintShown_[static_cast<size_t>(paperTypeIndex(*type))] = true;
        }
        currentTid_ = row.tid;
        step.paints.append({paletteButtonName(row.tid), ButtonColour::Red});
        step.show = row;
        step.variant = variant;
    } else {
        step.messages.append(typeRuleMessage());
        currentTid_ = kept;
        step.paints.append({paletteButtonName(kept), ButtonColour::Red});
    }
    step.answered = answeredCount();
    return step;
}

// After hand-in a click shows the row for review without storing, locks or the type rule; an
// unknown tid leaves the step with only the count.
ExamStep ExamSession::paletteClick(const QString& tid, const ScreenSnapshot& screen) {
    if (!handedIn_) {
        return jump(tid, screen);
    }
    ExamStep step;
    step.answered = answeredCount();
    const int target = indexOf(tid);
    if (target >= 0) {
        currentTid_ = tid;
        step.show = paper_[target];
        step.variant = ShowVariant::Review;
    }
    return step;
}

ExamStep ExamSession::jump(const QString& tid, const ScreenSnapshot& screen) {
    ExamStep step;
    const int current = indexOf(currentTid_);
    if (current < 0) {
        return step;
    }
    storeCurrentAnswer(screen, step);
    const QString currentType = paper_[current].lx;
    // Measured before the target lookup, so an unknown tid still gets the type-rule message while
    // the type is open.
    const bool incomplete = typeIncomplete(currentType);
    const int target = indexOf(tid);
    if (target >= 0) {
        if (!passCaseLocks(tid, step)) {
            return step;
        }
        return enter(target, currentTid_, incomplete, currentType, step, ShowVariant::Jump);
    }
    // No row carries that number: the current number keeps naming the question on screen.
    step.messages.append(incomplete ? typeRuleMessage() : noSuchQuestionMessage());
    step.paints.append({paletteButtonName(currentTid_), ButtonColour::Red});
    step.answered = answeredCount();
    return step;
}

// Stores the on-screen answer without moving. The red paint is appended after the stored-state
// paint, so it comes last for the square on screen.
ExamStep ExamSession::keepAnswerOnScreen(const ScreenSnapshot& screen) {
    ExamStep step;
    if (!handedIn_ && indexOf(currentTid_) >= 0) {
        storeCurrentAnswer(screen, step);
        step.paints.append({paletteButtonName(currentTid_), ButtonColour::Red});
    }
    step.answered = answeredCount();
    return step;
}

// A second call only returns the refusal message.
HandInStep ExamSession::handIn(const ScreenSnapshot& screen) {
    HandInStep result;
    if (handedIn_) {
        result.step.messages.append(handedInAgainMessage());
        result.step.answered = answeredCount();
        return result;
    }
    storeCurrentAnswer(screen, result.step);
    // Set before grading, so every later move or hand-in is refused.
    handedIn_ = true;
    QHash<QString, QVector<MatchingQuestion>> matching;
    // Matching content is gathered once per group id (tgid); a later row with the same tgid
    // replaces the entry.
    for (const PaperRow& row : paper_) {
        if (row.lx == QStringLiteral("a4")) {
            matching.insert(row.tgid, contentFor(row).matching);
        }
    }
    const PaperGrade grade = gradePaper(paper_, matching);
    result.step.paints += grade.paints;
    result.tally = grade.tally;
    // Case points exist only under case rules, and the score sheet markup is built from the tally
    // with or without them.
    if (caseRules_) {
        result.casePoints = casePaperPoints(paper_);
    }
    result.scoreSheet = scoreSheetMarkup(grade.tally, result.casePoints);
    result.step.answered = answeredCount();
    return result;
}

}  // namespace quorvex::examroom

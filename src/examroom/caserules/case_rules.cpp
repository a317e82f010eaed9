/*
 * Scores case-analysis rows (lx "a3") option by option and keeps the set of locked case questions.
 * lettersOf turns an answer string into a set of upper-case letters, which scoreCaseQuestion
 * compares. casePaperPoints adds up the rows, and the text helpers format the totals. CaseLocks
 * keeps locked_ and explained_ between calls to move, so one object follows a paper through all
 * its moves.
 */
#include "examroom/caserules/case_rules.h"

#include "banktext/page_text.h"

namespace quorvex::examroom {

namespace {

const QString kCaseCode = QStringLiteral("a3");

// For example, "a,c c" gives {A, C}: case, repeats and non-letters do not matter.
QSet<QChar> lettersOf(const QString& text) {
    QSet<QChar> letters;
    for (const QChar c : text) {
        if (c.isLetter()) {
            letters.insert(c.toUpper());
        }
    }
    return letters;
}

// A linear search in paper order; -1 when the tid is not on the paper.
int indexOf(const QVector<PaperRow>& paper, const QString& tid) {
    for (int i = 0; i < paper.size(); ++i) {
        if (paper[i].tid == tid) {
            return i;
        }
    }
    return -1;
}

}  // namespace

// Example with correct "ACD" and chosen "ABC": A +1, B −1, C +1 gives 1 of 3. Chosen "BE" gives
// −2, which is raised to 0 of 3.
CasePoints scoreCaseQuestion(const QString& chosen, const QString& correct) {
    const QSet<QChar> right = lettersOf(correct);
    int points = 0;
    for (const QChar letter : lettersOf(chosen)) {
        points += right.contains(letter) ? 1 : -1;
    }
    // The floor of 0 is applied per question before any summing, so a badly answered question
    // never takes points from another.
    return {points < 0 ? 0 : points, static_cast<int>(right.size())};
}

CasePoints casePaperPoints(const QVector<PaperRow>& paper) {
    CasePoints total;
    for (const PaperRow& row : paper) {
        if (row.lx == kCaseCode) {
            total += scoreCaseQuestion(row.tjda, row.da);
        }
    }
    return total;
}

QString casePointsText(const CasePoints& points) {
    return QStringLiteral("%1 / %2").arg(points.points).arg(points.max);
}

QString casePointsRate(const CasePoints& points) {
    if (points.max <= 0) {
        return QStringLiteral("0");
    }
    // As the sheet's other rates: hundredths first, an exact half up, whole numbers throughout.
    const qint64 twicePercent = 200 * static_cast<qint64>(points.points) / points.max;
    return QString::number((twicePercent + 1) / 2);
}

CaseLocks::Move CaseLocks::move(const QVector<PaperRow>& paper, const QString& fromTid,
                                const QString& toTid) {
    Move result;
    // Checked first, so a move to a locked question is refused whatever its origin.
    if (locked_.contains(toTid)) {
        result.refused = true;
        return result;
    }
    const int from = indexOf(paper, fromTid);
    const int to = indexOf(paper, toTid);
    // Unknown tids, backward moves and moves touching non-a3 rows are allowed (refused stays
    // false) but lock nothing.
    if (from < 0 || to <= from || paper[from].lx != kCaseCode || paper[to].lx != kCaseCode) {
        return result;
    }
    const QString group = groupNumberOf(toTid);
    if (groupNumberOf(fromTid) != group) {
        return result;
    }
    // Locks every a3 row of the group before the target, including rows before fromTid. For
    // example, a jump from question 2 to question 4 of a case locks 1, 2 and 3.
    for (int i = 0; i < to; ++i) {
        const PaperRow& row = paper[i];
        if (row.lx == kCaseCode && groupNumberOf(row.tid) == group && !locked_.contains(row.tid)) {
            locked_.insert(row.tid);
            result.newlyLocked.append(row.tid);
        }
    }
    // Set on the first move that locks anything; later moves leave explainFirst false.
    if (!result.newlyLocked.isEmpty() && !explained_) {
        explained_ = true;
        result.explainFirst = true;
    }
    return result;
}

QString caseLockedMessage(const QString& tid) {
    return QStringLiteral("第 %1 题是已经答过的案例分析题提问，按真实考试规则，离开后不能再返回查看或修改。")
        .arg(tid);
}

QString caseLockExplanation() {
    return QStringLiteral(
        "案例分析按真实考试规则：同一病例的提问须按顺序作答，进入后面的提问后，前面的提问即被锁定，"
        "交卷前不能再返回查看或修改，答案按离开时的选择保存。\n"
        "每个提问选对一个正确选项得 1 分，选一个错误选项扣 1 分，最低 0 分。");
}

QString caseReviewFragment(const QString& chosen, const QString& correct) {
    const CasePoints points = scoreCaseQuestion(chosen, correct);
    // An empty choice is shown as "未作答" instead of an empty attribute.
    const QString given = chosen.isEmpty() ? QStringLiteral("未作答") : banktext::pageAttribute(chosen);
    return QStringLiteral("<p class=\"casePoints\">您的选择：") + given + QStringLiteral("；正确选项：") +
           banktext::pageAttribute(correct) + QStringLiteral("；本题得分：") + casePointsText(points) +
           QStringLiteral("（按选项计分）</p>");
}

}  // namespace quorvex::examroom

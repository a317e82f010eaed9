/*
 * Builds the hand-in confirmation data and its text lines. summarizeForHandIn takes its counts
 * from paperProgress, then picks the two jump targets while skipping every row in `locked`. While
 * the current row's type still has an open unanswered row, both searches look in that type first;
 * otherwise they search the whole paper. The three text functions turn those counts into the
 * heading, the counts line and the closing question that the panel shows.
 */
#include "examroom/hand_in_summary.h"

#include <QSet>
#include <algorithm>
#include <functional>

namespace quorvex::examroom {

namespace {

// The first row that `wanted` accepts, preferring rows of `type` when it is given.
QString firstWhere(const QVector<PaperRow>& paper, const QString& type,
                   const std::function<bool(const PaperRow&)>& wanted) {
    // An empty type skips this pass, so the search becomes a plain first match in paper order.
    if (!type.isEmpty()) {
        for (const PaperRow& row : paper) {
            if (row.lx == type && wanted(row)) {
                return row.tid;
            }
        }
    }
    // The whole paper is searched in paper order when no type was given or no row of that type
    // matched; an empty result means no row qualifies.
    for (const PaperRow& row : paper) {
        if (wanted(row)) {
            return row.tid;
        }
    }
    return QString();
}

}  // namespace

HandInSummary summarizeForHandIn(const QVector<PaperRow>& paper, const QStringList& marked,
                                 const QString& currentTid, const QSet<QString>& locked) {
    HandInSummary summary;
    summary.progress = paperProgress(paper, marked);
    // If currentTid names no row, currentType stays empty.
    const auto current =
        std::find_if(paper.begin(), paper.end(), [&](const PaperRow& row) { return row.tid == currentTid; });
    const QString currentType = current != paper.end() ? current->lx : QString();
    const auto open = [&locked](const PaperRow& row) { return !locked.contains(row.tid); };
    // Only unanswered rows decide whether the type is incomplete. For example, if the current row
    // is an a1 row, a1 rows 3 and 9 are unanswered and a2 row 20 is unanswered, firstUnanswered is
    // "3". Once every open a1 row is answered, it becomes "20".
    const bool typeIncomplete = std::any_of(paper.begin(), paper.end(), [&](const PaperRow& row) {
        return row.lx == currentType && row.tjda.isEmpty() && open(row);
    });
    const QString preferred = typeIncomplete ? currentType : QString();
    const QSet<QString> marks(marked.cbegin(), marked.cend());
    summary.firstUnanswered =
        firstWhere(paper, preferred, [&](const PaperRow& row) { return row.tjda.isEmpty() && open(row); });
    // The marked search uses the same preference, so it stays inside the current type only while
    // that type still has an open unanswered row.
    summary.firstMarked = firstWhere(
        paper, preferred, [&](const PaperRow& row) { return marks.contains(row.tid) && open(row); });
    return summary;
}

QString handInSummaryHeading() {
    return QStringLiteral("交卷确认");
}

QString handInSummaryCounts(const PaperProgress& progress) {
    return QStringLiteral("已答 %1 题，未答 %2 题，标记 %3 题")
        .arg(progress.answered)
        .arg(progress.unanswered)
        .arg(progress.marked);
}

QString handInSummaryQuestion(const PaperProgress& progress) {
    QString text;
    if (progress.unanswered > 0) {
        text = QStringLiteral("还有 %1 道题没有作答，未答的题按答错计分。").arg(progress.unanswered);
    }
    return text + QStringLiteral("交卷后不能再修改答案，确定要交卷吗？");
}

}  // namespace quorvex::examroom

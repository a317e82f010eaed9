/*
 * Reshapes score rows before the sheet is made. mergeScoreRows folds the rows of four fixed type
 * titles into one row each, appended at the end. sumScoreRowsByTitle folds every title into one
 * row in order of first appearance. unansweredPerSheetRow then lists blank counts only for rows
 * the sheet keeps, so they line up with its table rows.
 */
#include "practice/score_rows.h"

#include <algorithm>

namespace quorvex::practice {

namespace {

// Sums the rows of `title` into one row at the end. Returns false (changing nothing) when there is
// none and `always` is false.
bool mergeTitle(QVector<ScoreRow>& rows, const QString& title, bool always) {
    ScoreRow merged{title, 0, 0};
    bool found = false;
    // The index only moves past rows that stay, since removeAt shifts the next row into the
    // current place.
    for (qsizetype i = 0; i < rows.size();) {
        if (rows.at(i).title == title) {
            merged.questions += rows.at(i).questions;
            merged.correct += rows.at(i).correct;
            merged.unanswered += rows.at(i).unanswered;
            rows.removeAt(i);
            found = true;
        } else {
            ++i;
        }
    }
    if (!found && !always) {
        return false;
    }
    // The merged row goes to the end, so a merged title loses its former place among the other
    // rows.
    rows.append(merged);
    return true;
}

}  // namespace

const QStringList& mergedWhenPresentTitles() {
    static const QStringList titles = {QStringLiteral("五个公用备选多个题每题一个选项9"),
                                       QStringLiteral("阅读案例多个问题8")};
    return titles;
}

const QStringList& alwaysMergedTitles() {
    static const QStringList titles = {
        QStringLiteral("B型题配伍选择题"),
        QStringLiteral(
            "A3/A4型题：每个案例至少有3个提问，每个提问有4-12个备选答案，其中正确答案有一个或多个。"),
    };
    return titles;
}

QVector<ScoreRow> mergeScoreRows(QVector<ScoreRow> rows) {
    // The when-present titles are appended first and the always-merged ones after them, each group
    // in list order.
    for (const QString& title : mergedWhenPresentTitles()) {
        mergeTitle(rows, title, false);
    }
    for (const QString& title : alwaysMergedTitles()) {
        mergeTitle(rows, title, true);
    }
    return rows;
}

QVector<int> unansweredPerSheetRow(const QVector<ScoreRow>& rows) {
    QVector<int> unanswered;
    for (const ScoreRow& row : rows) {
        // This skips the same zero-question rows the sheet leaves out, keeping exactly one count
        // per shown row.
        if (row.questions != 0) {
            unanswered.append(row.unanswered);
        }
    }
    return unanswered;
}

QVector<ScoreRow> sumScoreRowsByTitle(const QVector<ScoreRow>& rows) {
    QVector<ScoreRow> summed;
    for (const ScoreRow& row : rows) {
        // A linear search per row; a title keeps the place of its first row.
        auto same = std::find_if(summed.begin(), summed.end(),
                                 [&row](const ScoreRow& other) { return other.title == row.title; });
        if (same == summed.end()) {
            summed.append(row);
        } else {
            same->questions += row.questions;
            same->correct += row.correct;
            same->unanswered += row.unanswered;
        }
    }
    return summed;
}

}  // namespace quorvex::practice

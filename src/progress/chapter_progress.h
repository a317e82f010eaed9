#pragma once

#include <QHash>
#include <QString>

namespace quorvex::store {
class Connection;
}

namespace quorvex::progress {

// How far the candidate is in a chapter: its questions, how many of them were ever graded (in the answer
// log), and how many of those were right the last time they were graded. The last answer says how well
// the candidate knows a question now; an early mistake since put right no longer counts against it.
struct ChapterProgress {
    int total = 0;
    int answered = 0;
    int right = 0;

    ChapterProgress& operator+=(const ChapterProgress& other) {
        total += other.total;
        answered += other.answered;
        right += other.right;
        return *this;
    }
    bool operator==(const ChapterProgress& other) const {
        return total == other.total && answered == other.answered && right == other.right;
    }
};

// The progress of every chapter (tree.id) with at least one graded question; a chapter never touched is
// not in the result. A bank without an answer log has none. Log rows of questions the bank no longer has
// are left out. Throws store::StoreError.
QHash<int, ChapterProgress> readChapterProgress(store::Connection& connection);

// "32/120 · 81%": answered of total and the share right, rounded to a whole percent. Empty when nothing
// was answered.
QString progressText(const ChapterProgress& progress);

}  // namespace quorvex::progress

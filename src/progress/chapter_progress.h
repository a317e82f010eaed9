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

// The same figures kept up to date cheaply: the first read takes the whole log and the bank's chapters;
// each later read takes only the log rows written since, as grading only ever appends. A log that shrank
// or was replaced (a restore) is read whole again; a new bank file needs forget().
class ProgressTracker {
  public:
    // Throws store::StoreError.
    QHash<int, ChapterProgress> read(store::Connection& connection);
    // Starts afresh at the next read: after the bank file was replaced or reloaded.
    void forget();

  private:
    void readChapters(store::Connection& connection);
    void readLog(store::Connection& connection, qint64 afterRowId);

    bool chaptersRead_ = false;
    QHash<qint64, int> chapterOf_;  // question id -> tree.id of its chapter
    QHash<int, int> totals_;        // tree.id -> questions
    QHash<qint64, bool> latest_;    // question id -> right at its last answer
    qint64 lastRowId_ = 0;
    qint64 rowsSeen_ = 0;
};

// "32/120 · 81%": answered of total and the share right, rounded to a whole percent. Empty when nothing
// was answered.
QString progressText(const ChapterProgress& progress);

}  // namespace quorvex::progress

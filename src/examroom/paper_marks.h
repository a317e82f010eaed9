#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include "examroom/paper.h"

namespace quorvex::store {
class Connection;
}

namespace quorvex::examroom {

// The questions of the current paper the candidate marked for review (标记), by the paper number tid of
// the paper table sj. Kept in the table paper_mark of their own, made on first use; sj is left as it
// is. A new drawing empties the marks with the paper. Every call throws store::StoreError when the
// file cannot be read or written.
class PaperMarks {
  public:
    explicit PaperMarks(store::Connection& connection);

    enum class Toggle { Marked, Unmarked, NotOnPaper };

    // Marks an unmarked number, unmarks a marked one. A number not on the paper is refused and nothing
    // changes.
    Toggle toggle(const QString& tid);

    bool isMarked(const QString& tid);

    // The marked numbers, in paper order.
    QStringList marked();

    // Unmarks every number.
    void clear();

  private:
    store::Connection& connection_;
};

// Empties the marks (making the table when missing), inside the caller's transaction if one is open.
void clearPaperMarks(store::Connection& connection);

// How far the paper is done: rows answered (tjda not empty) and unanswered, and rows marked. Marks of
// numbers not on the paper do not count.
struct PaperProgress {
    int answered = 0;
    int unanswered = 0;
    int marked = 0;

    bool operator==(const PaperProgress& other) const {
        return answered == other.answered && unanswered == other.unanswered && marked == other.marked;
    }
};

PaperProgress paperProgress(const QVector<PaperRow>& paper, const QStringList& marked);

}  // namespace quorvex::examroom

/*
 * Keeps the candidate's review marks in paper_mark, keyed by sj's tid. Every method first makes
 * sure the table exists, so any of them can be the first call. toggle decides between marking and
 * unmarking from the row counts that execute returns. marked joins back to sj, so the order
 * follows the paper and marks of numbers no longer on it are dropped.
 */
#include "examroom/paper_marks.h"

#include "store/connection.h"
#include "store/query.h"
#include "store/schema.h"

namespace quorvex::examroom {

PaperMarks::PaperMarks(store::Connection& connection) : connection_(connection) {}

PaperMarks::Toggle PaperMarks::toggle(const QString& tid) {
    store::ensurePaperMarkTable(connection_);
    // A deleted row means the number was marked, so the toggle ends here as Unmarked.
    if (connection_.execute(QStringLiteral("delete from paper_mark where tid=?"), {tid}) > 0) {
        return Toggle::Unmarked;
    }
    // Selecting from sj inserts nothing for a number absent from the paper, giving NotOnPaper;
    // limit 1 adds a single mark even if sj holds the tid twice.
    const int added = connection_.execute(
        QStringLiteral("insert into paper_mark (tid) select tid from sj where tid=? limit 1"), {tid});
    return added > 0 ? Toggle::Marked : Toggle::NotOnPaper;
}

bool PaperMarks::isMarked(const QString& tid) {
    store::ensurePaperMarkTable(connection_);
    store::Query query(connection_);
    query.setSql(QStringLiteral("select tid from paper_mark where tid=?"));
    query.setParams({tid});
    query.open();
    return query.recordCount() > 0;
}

QStringList PaperMarks::marked() {
    store::ensurePaperMarkTable(connection_);
    // The paper's order is sj's row order, not the order of the tid index ("10" before "2").
    store::Query query(connection_);
    query.setSql(
        QStringLiteral("select sj.tid as tid from sj where exists (select 1 from paper_mark where "
                       "paper_mark.tid=sj.tid) order by sj.rowid"));
    query.open();
    QStringList tids;
    for (; !query.eof(); query.next()) {
        tids.append(query.text(QStringLiteral("tid")));
    }
    return tids;
}

void PaperMarks::clear() {
    clearPaperMarks(connection_);
}

void clearPaperMarks(store::Connection& connection) {
    store::ensurePaperMarkTable(connection);
    connection.execute(QStringLiteral("delete from paper_mark"));
}

PaperProgress paperProgress(const QVector<PaperRow>& paper, const QStringList& marked) {
    // Marks become a set for lookup; a mark whose tid matches no row is never counted.
    const QSet<QString> marks(marked.cbegin(), marked.cend());
    PaperProgress tally;
    for (const PaperRow& row : paper) {
        if (row.tjda.isEmpty()) {
            ++tally.unanswered;
        } else {
            ++tally.answered;
        }
        if (marks.contains(row.tid)) {
            ++tally.marked;
        }
    }
    return tally;
}

}  // namespace quorvex::examroom

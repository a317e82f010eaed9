#pragma once

#include <QString>
#include <QStringList>

namespace quorvex::store {
class Connection;
}

namespace quorvex::bankupdate {

// What a merge moved into the new bank.
struct MergeCounts {
    int favourites = 0;        // favourite marks on questions the new bank has
    int wrongQuestions = 0;    // wrong-question bank entries on questions the new bank has
    int keptAside = 0;         // marked questions the new bank lacks, now in kept_aside_mark
    int broughtBack = 0;       // marks kept aside by an earlier update whose question is back
    int changedAnswers = 0;    // questions whose answer the new bank changes, noted in changed_answer
    int notesKeptAside = 0;    // notes on questions the new bank lacks, recorded in kept_aside_note
    int notesBroughtBack = 0;  // notes kept aside by an earlier update whose question is back
};

// Tables of `candidate` that the program does not know (not in store::usedTables()): a bank update
// refuses to drop what it cannot carry.
QStringList unknownTables(store::Connection& candidate);

// True for the tables the merge itself adds to or takes from (kept_aside_mark, changed_answer,
// kept_aside_note); every
// other candidate table comes out of a merge with the candidate's rows exactly.
bool isWrittenByMerge(const QString& table);

// Makes the tables a bank update writes (kept_aside_mark, changed_answer) when missing.
void ensureUpdateTables(store::Connection& connection);

// Makes every table the program makes on first use when missing: the study history, the exam room's
// paper marks and options, and the update's own. A new table's maker joins here, so that a merged file
// has it and the test of the one list of tables sees it.
void ensureFirstUseTables(store::Connection& connection);

// Merges the candidate's data from the bank file `candidatePath` into `work`, a copy of the new bank,
// in one transaction:
// - every table of store::candidateTableNames() is replaced by the candidate's rows (the columns both
//   have), made first when the new bank lacks it;
// - the candidate columns of the bank tables (question marks, chapter marks) are carried by id;
// - marks on questions the new bank lacks go to kept_aside_mark, with their chapter and stem; marks
//   kept aside earlier whose question the new bank has again come back; notes stay as they are, and
//   kept_aside_note records where a question with a note was that the new bank lacks;
// - a question whose answer changes is noted in changed_answer with both answers;
// - the chapter marks are made again from the question marks.
// Throws StoreError; the transaction is rolled back and `work` is as it was copied.
MergeCounts mergeCandidateData(store::Connection& work, const QString& candidatePath);

}  // namespace quorvex::bankupdate

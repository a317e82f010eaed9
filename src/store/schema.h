#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace quorvex::store {

class Connection;

// Who fills a table: the publisher's bank, or the candidate's own practice.
enum class Keeper { Bank, Candidate };

// A table the program reads or writes, with every column it names.
struct UsedTable {
    QString name;
    QStringList columns;
    // Made by the program when missing (the study history); checked only where it exists.
    bool madeOnFirstUse = false;
    // Candidate: every row is the candidate's, and a bank update carries the table whole.
    Keeper keeper = Keeper::Bank;
    // Columns of a bank table that hold the candidate's marks, carried by the row's "id" across a bank
    // update.
    QStringList candidateColumns;
};

// Every table and column the program reads or writes, the one list of them: the bank's tables, which
// every bank file must hold with all their columns, in creation order; then the tables the program
// makes on first use (the study history, what a bank update keeps aside). A file offered as a bank is
// checked against it, and a bank update carries the candidate's tables and columns it names. A backup
// and a restore copy the whole file, so they carry every table.
const QVector<UsedTable>& usedTables();

// The tables that are wholly the candidate's, in list order.
QStringList candidateTableNames();

// The tables of a bank file, in creation order (the tables of usedTables() not made on first use).
QStringList bankTableNames();

// Creates every table and index of a bank on an empty database.
void createSchema(Connection& connection);

// Makes the indexes that let whole-bank reads of the questions' keys, and the latest wrong flags, skip
// their texts, when missing (a bank file built before they existed gets them once, at the program's
// start).
void ensureLookupIndexes(Connection& connection);

// Makes the exam room's table of the paper numbers the candidate marked for review, paper_mark, when
// it is missing. A first-use table: listed in usedTables() and made by the bank update's maker too.
void ensurePaperMarkTable(Connection& connection);

// Makes the table of error reports waiting for the feedback server, feedback_outbox, when it is missing.
// A first-use table like paper_mark.
void ensureFeedbackOutboxTable(Connection& connection);

// Throws StoreError (engine message "no such table: ...") unless every bank table exists.
void verifySchema(Connection& connection);

}  // namespace quorvex::store

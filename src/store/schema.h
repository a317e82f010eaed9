#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace quorvex::store {

class Connection;

// A table the program reads or writes, with every column it names.
struct UsedTable {
    QString name;
    QStringList columns;
    // Made by the program when missing (the study history); checked only where it exists.
    bool madeOnFirstUse = false;
};

// Every table and column the program reads or writes, the one list of them: the bank's tables, which
// every bank file must hold with all their columns, in creation order; then the study history's
// tables, which the program makes on first use. A file offered as a bank is checked against it.
const QVector<UsedTable>& usedTables();

// The tables of a bank file, in creation order (the tables of usedTables() not made on first use).
QStringList bankTableNames();

// Creates every table and index of a bank on an empty database.
void createSchema(Connection& connection);

// Throws StoreError (engine message "no such table: ...") unless every bank table exists.
void verifySchema(Connection& connection);

}  // namespace quorvex::store

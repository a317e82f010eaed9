#pragma once

#include <QString>

namespace quorvex::store {

class Connection;

// The program's options (the exam room's 时间用完自动交卷, the practice mode, ...), one row per name in the
// candidate's table program_option, made on first use and carried with the candidate's other tables.

// The stored text of an option; empty when the table or the row is missing. Looks only: a file from before
// the options is left without the table. Throws StoreError.
QString readProgramOption(Connection& connection, const QString& name);

// Stores the option, making the table when missing. Throws StoreError.
void writeProgramOption(Connection& connection, const QString& name, const QString& value);

// Makes the table when missing, inside the caller's transaction if one is open.
void ensureProgramOptionTable(Connection& connection);

}  // namespace quorvex::store

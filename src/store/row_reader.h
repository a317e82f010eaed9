#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace quorvex::store {

// Steps through a select and hands each row to `row` without keeping the rows: for reads of a whole
// bank, where a Query would hold every row at once. False with the engine's words in `error` on a
// failure.
bool forEachRow(sqlite3* db, const QByteArray& sql, const std::function<void(sqlite3_stmt*)>& row,
                QString* error);

// A text column of the current row; NULL reads as "".
QString columnText(sqlite3_stmt* stmt, int column);

}  // namespace quorvex::store

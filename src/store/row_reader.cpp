/*
 * Steps through a select and hands each row to a callback without keeping any rows or caching the
 * statement, and reads text columns with NULL as an empty string. The statement is finalized on
 * every path, including a failed prepare.
 */
#include "store/row_reader.h"

#include <sqlcipher/sqlite3.h>

namespace quorvex::store {

bool forEachRow(sqlite3* db, const QByteArray& sql, const std::function<void(sqlite3_stmt*)>& row,
                QString* error) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            row(stmt);
        }
    }
    // rc is SQLITE_DONE only after the last row; a failed prepare or step leaves another code.
    if (rc != SQLITE_DONE && error != nullptr) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

QString columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text == nullptr ? QString() : QString::fromUtf8(text, sqlite3_column_bytes(stmt, column));
}

}  // namespace quorvex::store

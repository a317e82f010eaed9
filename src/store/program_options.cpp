/*
 * Reads and writes named text options in the program_option table of the connection's file.
 * Reading first looks in sqlite_master, so a file without the table yields empty text and is left
 * unchanged. Writing creates the table and stores the row in one transaction, or joins the
 * caller's transaction when one is open.
 */
#include "store/program_options.h"

#include "store/connection.h"
#include "store/in_transaction.h"
#include "store/query.h"

namespace quorvex::store {

namespace {

bool hasOptionTable(Connection& connection) {
    Query query(connection);
    query.setSql(QStringLiteral("select 1 from sqlite_master where type='table' and name='program_option'"));
    query.open();
    return !query.isEmpty();
}

}  // namespace

QString readProgramOption(Connection& connection, const QString& name) {
    if (!hasOptionTable(connection)) {
        return QString();
    }
    Query query(connection);
    query.setSql(QStringLiteral("select value from program_option where name=?"));
    query.setParams({name});
    query.open();
    return query.isEmpty() ? QString() : query.text(QStringLiteral("value"));
}

void writeProgramOption(Connection& connection, const QString& name, const QString& value) {
    // The table of a first option comes with it or not at all.
    inTransaction(connection, [&] {
        ensureProgramOptionTable(connection);
        // Insert or replace keys on the primary key name, so writing the same name twice keeps
        // only the latest value.
        return connection.execute(
            QStringLiteral("insert or replace into program_option (name, value) values (?, ?)"),
            {name, value});
    });
}

void ensureProgramOptionTable(Connection& connection) {
    connection.execute(
        QStringLiteral("CREATE TABLE IF NOT EXISTS program_option (name TEXT PRIMARY KEY, value TEXT)"));
}

}  // namespace quorvex::store

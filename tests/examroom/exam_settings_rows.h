#pragma once

#include <QString>
#include <QStringList>

#include "store/connection.h"
#include "store/query.h"

namespace quorvex::testing {

// The settings table `ts` as "txs|fg" per row, in the table's order.
inline QStringList settingsRows(const QString& programFolder) {
    store::Connection connection(store::connectionStringFor(programFolder));
    store::Query query(connection);
    query.setSql(QStringLiteral("select txs, fg from ts order by _rowid_"));
    query.open();
    QStringList rows;
    for (query.first(); !query.eof(); query.next()) {
        rows << query.text(QStringLiteral("txs")) + QLatin1Char('|') + query.text(QStringLiteral("fg"));
    }
    return rows;
}

// Replaces the rows of `ts` with `rows` ("txs|fg" each), in order.
inline void setSettingsRows(const QString& programFolder, const QStringList& rows) {
    store::Connection connection(store::connectionStringFor(programFolder));
    connection.execute(QStringLiteral("delete from ts"));
    for (const QString& row : rows) {
        const QStringList fields = row.split(QLatin1Char('|'));
        connection.execute(QStringLiteral("insert into ts (txs, fg) values (?, ?)"),
                           {fields.value(0), fields.value(1)});
    }
}

}  // namespace quorvex::testing

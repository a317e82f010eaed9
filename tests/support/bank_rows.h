#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include "bank_file.h"
#include "store/connection.h"
#include "store/query.h"

namespace quorvex::testing {

// A file's bytes; empty when it cannot be read.
inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs statements on a bank file, one after the other.
inline void executeOn(const QString& databasePath, const QStringList& statements) {
    store::Connection connection(tools::connectionStringForFile(databasePath));
    for (const QString& sql : statements) {
        connection.execute(sql);
    }
    connection.close();
}

// The rows of a select on a bank file, fields joined with "|".
inline QStringList rowsOf(const QString& databasePath, const QString& sql) {
    store::Connection connection(tools::connectionStringForFile(databasePath));
    store::Query query(connection);
    query.setSql(sql);
    query.open();
    QStringList result;
    for (query.first(); !query.eof(); query.next()) {
        QStringList row;
        for (const QString& field : query.fieldNames()) {
            row.append(query.fieldByName(field).asString());
        }
        result.append(row.join(QLatin1Char('|')));
    }
    connection.close();
    return result;
}

}  // namespace quorvex::testing

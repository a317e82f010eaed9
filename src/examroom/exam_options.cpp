#include "examroom/exam_options.h"

#include <QString>

#include "examroom/closing_connection.h"
#include "store/connection.h"
#include "store/query.h"
#include "store/schema.h"

namespace quorvex::examroom {

namespace {

const QString kAutoHandIn = QStringLiteral("auto_hand_in");
const QString kOn = QStringLiteral("on");
const QString kOff = QStringLiteral("off");

bool hasOptionTable(store::Connection& connection) {
    store::Query query(connection);
    query.setSql(QStringLiteral("select 1 from sqlite_master where type='table' and name='exam_option'"));
    query.open();
    return !query.isEmpty();
}

// The stored text of an option; empty when the table or the row is missing. Looks only: a file from
// before the options is left without the table.
QString readOption(store::Connection& connection, const QString& name) {
    if (!hasOptionTable(connection)) {
        return QString();
    }
    store::Query query(connection);
    query.setSql(QStringLiteral("select value from exam_option where name=?"));
    query.setParams({name});
    query.open();
    return query.isEmpty() ? QString() : query.text(QStringLiteral("value"));
}

}  // namespace

bool readAutoHandIn(store::Connection& connection) {
    ClosingConnection closing(connection);
    return readOption(connection, kAutoHandIn) == kOn;
}

void writeAutoHandIn(store::Connection& connection, bool on) {
    ClosingConnection closing(connection);
    store::ensureExamOptionTable(connection);
    connection.execute(QStringLiteral("insert or replace into exam_option (name, value) values (?, ?)"),
                       {kAutoHandIn, on ? kOn : kOff});
}

}  // namespace quorvex::examroom

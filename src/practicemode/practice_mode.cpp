#include "practicemode/practice_mode.h"

#include "store/connection.h"
#include "store/query.h"
#include "store/schema.h"

namespace quorvex::practicemode {

namespace {

const QString kOptionName = QStringLiteral("practice_mode");

// Closes the connection when the work ends, also with an error.
class ClosedAfter {
  public:
    explicit ClosedAfter(store::Connection& connection) : connection_(connection) {}
    ~ClosedAfter() { connection_.close(); }
    ClosedAfter(const ClosedAfter&) = delete;
    ClosedAfter& operator=(const ClosedAfter&) = delete;

  private:
    store::Connection& connection_;
};

}  // namespace

QString modeCaption(PracticeMode mode) {
    switch (mode) {
        case PracticeMode::Judge:
            return QStringLiteral("即时判题");
        case PracticeMode::Recite:
            return QStringLiteral("背题");
        case PracticeMode::Practice:
            break;
    }
    return QStringLiteral("练习");
}

QString modeStorageText(PracticeMode mode) {
    switch (mode) {
        case PracticeMode::Judge:
            return QStringLiteral("judge");
        case PracticeMode::Recite:
            return QStringLiteral("recite");
        case PracticeMode::Practice:
            break;
    }
    return QStringLiteral("practice");
}

PracticeMode modeFromStorageText(const QString& text) {
    if (text == QLatin1String("judge")) {
        return PracticeMode::Judge;
    }
    if (text == QLatin1String("recite")) {
        return PracticeMode::Recite;
    }
    return PracticeMode::Practice;
}

PracticeMode readPracticeMode(store::Connection& connection) {
    ClosedAfter closed(connection);
    store::Query table(connection);
    table.setSql(QStringLiteral("select 1 from sqlite_master where type='table' and name='exam_option'"));
    table.open();
    if (table.isEmpty()) {
        return PracticeMode::Practice;  // a file from before the options: looked at, not changed
    }
    store::Query option(connection);
    option.setSql(QStringLiteral("select value from exam_option where name=?"));
    option.setParams({kOptionName});
    option.open();
    return option.isEmpty() ? PracticeMode::Practice
                            : modeFromStorageText(option.text(QStringLiteral("value")));
}

void writePracticeMode(store::Connection& connection, PracticeMode mode) {
    ClosedAfter closed(connection);
    store::ensureExamOptionTable(connection);
    connection.execute(QStringLiteral("insert or replace into exam_option (name, value) values (?, ?)"),
                       {kOptionName, modeStorageText(mode)});
}

}  // namespace quorvex::practicemode

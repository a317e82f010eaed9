#include "startup_info.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <exception>

#include "store/connection.h"
#include "store/query.h"
#include "store/schema.h"
#include "store/store_error.h"

namespace quorvex::mainwindow {

namespace {

QString detailOf(const store::StoreError& error) {
    return error.engineMessage().isEmpty() ? error.message() : error.engineMessage();
}

// The first row of a one-row table; empty tables are reported as missing rows.
bool openFirstRow(store::Query& query, const QString& table) {
    query.setSql(QStringLiteral("select * from ") + table);
    query.open();
    return !query.isEmpty();
}

// What an engine failure while opening the bank says about the file.
StartupFailureKind kindOfOpenFailure(const store::StoreError& error) {
    switch (error.engineCode()) {
        case SQLITE_NOTADB:
            return StartupFailureKind::CannotOpen;
        case SQLITE_CORRUPT:
            return StartupFailureKind::Damaged;
        default:
            break;
    }
    if (error.engineMessage().startsWith(QLatin1String("no such table"))) {
        return StartupFailureKind::MissingTables;
    }
    return StartupFailureKind::ReadError;
}

// What the first bytes tell before the engine is asked: an empty file would open as a new, empty
// database and a plain one fails like a wrong key.
std::optional<StartupFailureKind> kindByContent(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;  // the engine says why
    }
    if (file.size() == 0) {
        return StartupFailureKind::EmptyFile;
    }
    if (file.read(16) == QByteArray("SQLite format 3\0", 16)) {
        return StartupFailureKind::PlainDatabase;
    }
    return std::nullopt;
}

// Reads in stages; `stage` names what a failure at that point means.
void readInto(store::Connection& connection, StartupInfo& info, StartupFailureKind& stage) {
    const QString path = connection.databasePath();
    // Opening checks the key (the first page is read) and every bank table.
    try {
        connection.open();
        // Checked here too: a handle kept from an earlier open is not checked again by open().
        store::verifySchema(connection);
    } catch (const store::StoreError& error) {
        info.failure = StartupFailure{kindOfOpenFailure(error), path, detailOf(error)};
        return;
    }
    try {
        store::ensureLookupIndexes(connection);
    } catch (const store::StoreError&) {
        // Only speed depends on them: a file that cannot be written is read without them.
    }

    stage = StartupFailureKind::ReadError;
    store::Query query(connection);
    if (!openFirstRow(query, QStringLiteral("kemu"))) {
        info.failure = StartupFailure{StartupFailureKind::MissingRows, path, QStringLiteral("kemu")};
        return;
    }
    info.subjectName = query.fieldByName(QStringLiteral("ID")).asString();
    info.subjectCode = query.fieldByName(QStringLiteral("mz")).asString();
    info.subjectRead = true;

    if (!openFirstRow(query, QStringLiteral("geshu"))) {
        info.failure = StartupFailure{StartupFailureKind::MissingRows, path, QStringLiteral("geshu")};
        return;
    }
    info.questionCount = query.fieldByName(QStringLiteral("kemugeshu")).asString();
    info.countRead = true;
}

}  // namespace

QString startupFailureMessage(const StartupFailure& failure) {
    QString reason;
    switch (failure.kind) {
        case StartupFailureKind::MissingFile:
            reason = QStringLiteral("文件不存在。");
            break;
        case StartupFailureKind::EmptyFile:
            reason = QStringLiteral("题库文件是空的（0 字节）。");
            break;
        case StartupFailureKind::PlainDatabase:
            reason = QStringLiteral("这是一个没有加密的数据库，不是本软件的题库。");
            break;
        case StartupFailureKind::CannotOpen:
            reason = QStringLiteral("密码不对，或者这不是数据库文件。");
            break;
        case StartupFailureKind::Damaged:
            reason = QStringLiteral("题库文件已损坏或不完整。");
            break;
        case StartupFailureKind::MissingTables:
            reason = QStringLiteral("这不是题库：缺少数据表。");
            break;
        case StartupFailureKind::MissingRows:
            reason = QStringLiteral("这不是题库：缺少科目或试题量记录。");
            break;
        case StartupFailureKind::ReadError:
            reason = QStringLiteral("读取题库时出错。");
            break;
    }
    QString text = QStringLiteral("无法打开题库文件：\n") + QDir::toNativeSeparators(failure.databasePath) +
                   QStringLiteral("\n\n原因：") + reason;
    if (!failure.detail.isEmpty()) {
        text += QStringLiteral("\n（") + failure.detail + QStringLiteral("）");
    }
    text += QStringLiteral("\n\n题库中的章节和试题将无法显示。");
    return text;
}

QString readOnlyWarning(const QString& databasePath) {
    return QStringLiteral("题库文件是只读的：\n") + QDir::toNativeSeparators(databasePath) +
           QStringLiteral(
               "\n\n可以做题和浏览，但收藏、错题库和答题成绩都无法保存。\n"
               "请让这个文件和它所在的文件夹可写，然后重新启动本软件。");
}

bool isDatabaseWritable(const QString& databasePath) {
    const QFileInfo file(databasePath);
    // The engine writes a journal beside the file before every change.
    return file.isWritable() && QFileInfo(file.absolutePath()).isWritable();
}

StartupInfo readStartupInfo(store::Connection& connection) {
    StartupInfo info;
    const QString path = connection.databasePath();
    // Checked first, so that a missing file is named as such and never created by opening it.
    if (!QFileInfo(path).isFile()) {
        info.failure = StartupFailure{StartupFailureKind::MissingFile, path, QString()};
        return info;
    }
    if (const std::optional<StartupFailureKind> kind = kindByContent(path)) {
        info.failure = StartupFailure{*kind, path, QString()};
        return info;
    }
    info.readOnly = !isDatabaseWritable(path);
    StartupFailureKind stage = StartupFailureKind::ReadError;
    try {
        readInto(connection, info, stage);
    } catch (const store::StoreError& error) {
        info.failure = StartupFailure{stage, path, detailOf(error)};
    } catch (const std::exception& error) {
        info.failure = StartupFailure{stage, path, QString::fromUtf8(error.what())};
    }
    connection.close();
    return info;
}

}  // namespace quorvex::mainwindow

// sqlite3_key() is declared only when the codec is enabled; the library is built with it.
#define SQLITE_HAS_CODEC 1

#include "backup_check.h"

#include <sqlcipher/sqlite3.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include "store/connection.h"
#include "store/schema.h"

namespace quorvex::maintenance {

namespace {

const QByteArray kPlainHeader("SQLite format 3\0", 16);
constexpr int kDefaultPageSize = 1024;

// A read-only engine handle on a file that is taken as it is: no journal beside it is rolled back
// and no lock is taken, so exactly the bytes that would be copied are checked.
class ReadOnlyHandle {
  public:
    explicit ReadOnlyHandle(const QString& path) {
        const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?immutable=1";
        rc_ = sqlite3_open_v2(uri.constData(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    }
    ~ReadOnlyHandle() { sqlite3_close_v2(db_); }
    ReadOnlyHandle(const ReadOnlyHandle&) = delete;
    ReadOnlyHandle& operator=(const ReadOnlyHandle&) = delete;

    sqlite3* db() const { return db_; }
    int openResult() const { return rc_; }
    // The engine's words for the last failure (kept: finalizing a statement resets the handle's).
    QString message() const {
        if (!lastFailure_.isEmpty()) {
            return lastFailure_;
        }
        return QString::fromUtf8(db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc_));
    }

    // Runs `sql`, handing each row's first column to `row`; returns the engine's result code.
    int query(const char* sql, const std::function<void(sqlite3_stmt*)>& row = {}) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            lastFailure_ = QString::fromUtf8(sqlite3_errmsg(db_));
            sqlite3_finalize(stmt);
            return rc;
        }
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            if (row) {
                row(stmt);
            }
        }
        if (rc != SQLITE_DONE) {
            lastFailure_ = QString::fromUtf8(sqlite3_errmsg(db_));
        }
        sqlite3_finalize(stmt);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

  private:
    sqlite3* db_ = nullptr;
    int rc_ = SQLITE_OK;
    QString lastFailure_;
};

QString columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text != nullptr ? QString::fromUtf8(text) : QString();
}

BackupReport with(BackupReport report, BackupVerdict verdict, const QString& detail) {
    report.verdict = verdict;
    report.detail = detail;
    report.sha256.clear();
    return report;
}

// The verdict for an engine failure after the key has been checked.
BackupVerdict verdictForEngineFailure(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return BackupVerdict::Damaged;
        case SQLITE_INTERRUPT:
            return BackupVerdict::Cancelled;
        default:
            return BackupVerdict::Unreadable;
    }
}

}  // namespace

BackupReport BackupCheck::run(const CheckProgress& progress) {
    BackupReport report;
    const QFileInfo info(path_);
    if (!info.exists() && !info.isSymLink()) {
        return with(report, BackupVerdict::Missing, QString());
    }
    if (!info.exists()) {
        return with(report, BackupVerdict::Missing, QStringLiteral("dangling link"));
    }
    if (!info.isFile()) {
        return with(report, BackupVerdict::NotAFile, QString());
    }
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        return with(report, BackupVerdict::Unreadable, file.errorString());
    }
    report.size = file.size();
    if (report.size == 0) {
        return with(report, BackupVerdict::Empty, QString());
    }
    const QByteArray head = file.read(kPlainHeader.size());
    if (head.size() != kPlainHeader.size() && file.error() != QFileDevice::NoError) {
        return with(report, BackupVerdict::Unreadable, file.errorString());
    }
    file.close();
    if (head == kPlainHeader) {
        return with(report, BackupVerdict::PlainDatabase, QString());
    }
    return checkWithEngine(report, progress);
}

BackupReport BackupCheck::checkWithEngine(BackupReport report, const CheckProgress& progress) {
    if (progress) {
        progress(-1, QStringLiteral("正在核对密码…"));
    }
    ReadOnlyHandle handle(path_);
    if (handle.openResult() != SQLITE_OK) {
        return with(report, BackupVerdict::Unreadable, handle.message());
    }
    const QByteArray key = store::kDatabasePassword.toUtf8();
    if (sqlite3_key(handle.db(), key.constData(), static_cast<int>(key.size())) != SQLITE_OK) {
        return with(report, BackupVerdict::Unreadable, handle.message());
    }
    // The first read decrypts page 1: another key or a file that is no database fails here.
    int rc = handle.query("select count(*) from sqlite_master");
    if ((rc & 0xff) == SQLITE_NOTADB) {
        return with(report, BackupVerdict::NotOurs, handle.message());
    }

    int pageSize = kDefaultPageSize;
    handle.query("PRAGMA cipher_page_size", [&](sqlite3_stmt* stmt) {
        const int value = sqlite3_column_int(stmt, 0);
        pageSize = value > 0 ? value : pageSize;
    });
    // A copy that ended early stops in the middle of a page.
    if (report.size % pageSize != 0) {
        return with(
            report, BackupVerdict::Incomplete,
            QStringLiteral("%1 bytes, not a whole number of %2-byte pages").arg(report.size).arg(pageSize));
    }
    if ((rc & 0xff) == SQLITE_CORRUPT) {
        // The key is right (page 1 decrypted), but the file ends before the pages it declares.
        return with(report, BackupVerdict::Incomplete, handle.message());
    }
    if (rc != SQLITE_OK) {
        return with(report, verdictForEngineFailure(rc), handle.message());
    }

    QSet<QString> tables;
    rc = handle.query("select name from sqlite_master where type='table'",
                      [&](sqlite3_stmt* stmt) { tables.insert(columnText(stmt, 0).toLower()); });
    if (rc != SQLITE_OK) {
        return with(report, verdictForEngineFailure(rc), handle.message());
    }
    QStringList missing;
    for (const QString& table : store::bankTableNames()) {
        if (!tables.contains(table.toLower())) {
            missing.append(table);
        }
    }
    if (!missing.isEmpty()) {
        return with(report, BackupVerdict::NotABank, missing.join(QStringLiteral(", ")));
    }

    report = readThrough(report, progress);
    if (report.verdict != BackupVerdict::Sound) {
        return report;
    }

    if (progress) {
        progress(-1, QStringLiteral("正在检查每一页的完整性…"));
    }
    // Lets a cancel stop the integrity check between engine steps.
    sqlite3_progress_handler(
        handle.db(), 1000, [](void* self) { return static_cast<BackupCheck*>(self)->cancelled() ? 1 : 0; },
        this);
    QStringList problems;
    rc = handle.query("PRAGMA integrity_check(3)", [&](sqlite3_stmt* stmt) {
        const QString line = columnText(stmt, 0);
        if (line != QLatin1String("ok")) {
            problems.append(line);
        }
    });
    if (cancelled()) {
        return with(report, BackupVerdict::Cancelled, QString());
    }
    if (rc != SQLITE_OK) {
        return with(report, verdictForEngineFailure(rc), handle.message());
    }
    if (!problems.isEmpty()) {
        return with(report, BackupVerdict::Damaged, problems.join(QStringLiteral("; ")));
    }
    qint64 pageCount = 0;
    handle.query("PRAGMA page_count", [&](sqlite3_stmt* stmt) { pageCount = sqlite3_column_int64(stmt, 0); });
    if (pageCount * pageSize > report.size) {
        return with(report, BackupVerdict::Incomplete,
                    QStringLiteral("%1 pages declared, %2 bytes present").arg(pageCount).arg(report.size));
    }

    rc = handle.query("select ID, mz from kemu limit 1", [&](sqlite3_stmt* stmt) {
        report.subjectName = columnText(stmt, 0);
        report.subjectCode = columnText(stmt, 1);
    });
    if (rc != SQLITE_OK) {
        return with(report, verdictForEngineFailure(rc), handle.message());
    }
    if (progress) {
        progress(100, QString());
    }
    return report;
}

BackupReport BackupCheck::readThrough(BackupReport report, const CheckProgress& progress) {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        return with(report, BackupVerdict::Unreadable, file.errorString());
    }
    constexpr qint64 kChunk = 1 << 20;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 done = 0;
    int shown = -1;
    while (done < report.size) {
        if (cancelled()) {
            return with(report, BackupVerdict::Cancelled, QString());
        }
        const QByteArray chunk = file.read(kChunk);
        if (chunk.isEmpty()) {
            if (file.error() != QFileDevice::NoError) {
                return with(report, BackupVerdict::Unreadable, file.errorString());
            }
            break;
        }
        hash.addData(chunk);
        done += chunk.size();
        const int percent = static_cast<int>(done * 50 / report.size);
        if (progress && percent != shown) {
            shown = percent;
            progress(percent, QStringLiteral("正在读取备份文件…"));
        }
    }
    // The file changed size while it was read: what is checked must be what is copied.
    if (done != report.size || !file.atEnd()) {
        return with(report, BackupVerdict::Unreadable, QStringLiteral("the file changed while it was read"));
    }
    report.verdict = BackupVerdict::Sound;
    report.sha256 = hash.result();
    return report;
}

BackupReport checkBackupFile(const QString& path) {
    BackupCheck check(path);
    return check.run();
}

QString refusalReason(const BackupReport& report) {
    QString reason;
    switch (report.verdict) {
        case BackupVerdict::Sound:
        case BackupVerdict::Cancelled:
            return QString();
        case BackupVerdict::Missing:
            reason = QStringLiteral("文件不存在。");
            break;
        case BackupVerdict::NotAFile:
            reason = QStringLiteral("这是一个文件夹，不是备份文件。");
            break;
        case BackupVerdict::Unreadable:
            reason = QStringLiteral("无法读取这个文件。");
            break;
        case BackupVerdict::Empty:
            reason = QStringLiteral("这是一个空文件（0 字节），不是备份文件。");
            break;
        case BackupVerdict::PlainDatabase:
            reason = QStringLiteral("这是一个没有加密的数据库，不是本软件的数据备份。");
            break;
        case BackupVerdict::NotOurs:
            reason = QStringLiteral(
                "这不是本软件的数据备份：用本软件的密码打不开它（密码不同，或者根本不是数据库）。");
            break;
        case BackupVerdict::NotABank:
            reason = QStringLiteral("这个数据库不是题库：缺少数据表。");
            break;
        case BackupVerdict::Incomplete:
            reason = QStringLiteral("备份文件不完整（比原来的文件短），可能没有复制完。");
            break;
        case BackupVerdict::Damaged:
            reason = QStringLiteral("备份文件已损坏：完整性检查没有通过。");
            break;
    }
    if (!report.detail.isEmpty()) {
        reason += QStringLiteral("\n（") + report.detail + QStringLiteral("）");
    }
    return reason;
}

}  // namespace quorvex::maintenance

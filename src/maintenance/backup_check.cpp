// sqlite3_key() is declared only when the codec is enabled; the library is built with it.
#define SQLITE_HAS_CODEC 1

#include "backup_check.h"

#include <sqlcipher/sqlite3.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <memory>

#include "banktext/bank_content_check.h"
#include "store/connection.h"
#include "store/row_reader.h"
#include "store/schema.h"
#include "store/store_error.h"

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

// "tbl" quoted as an identifier.
QByteArray quotedName(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return "\"" + quoted.toUtf8() + "\"";
}

}  // namespace

// The steps of one check, in the order run() takes them. Each returns false when it has given the
// verdict; the report then holds it.
class BackupCheck::Steps {
  public:
    Steps(BackupCheck& check, const CheckProgress& progress) : check_(check), progress_(progress) {}

    BackupReport& report() { return report_; }

    // What lies at the path: a regular file, not empty, not an unencrypted database.
    bool fileItself() {
        const QFileInfo info(check_.path_);
        if (!info.exists()) {
            return fail(BackupVerdict::Missing,
                        info.isSymLink() ? QStringLiteral("dangling link") : QString());
        }
        if (!info.isFile()) {
            return fail(BackupVerdict::NotAFile, QString());
        }
        QFile file(check_.path_);
        if (!file.open(QIODevice::ReadOnly)) {
            return fail(BackupVerdict::Unreadable, file.errorString());
        }
        report_.size = file.size();
        if (report_.size == 0) {
            return fail(BackupVerdict::Empty, QString());
        }
        const QByteArray head = file.read(kPlainHeader.size());
        if (head.size() != kPlainHeader.size() && file.error() != QFileDevice::NoError) {
            return fail(BackupVerdict::Unreadable, file.errorString());
        }
        if (head == kPlainHeader) {
            return fail(BackupVerdict::PlainDatabase, QString());
        }
        return true;
    }

    // The database password opens it, and it is made of whole pages.
    bool keyAndPages() {
        show(-1, QStringLiteral("正在核对密码…"));
        handle_ = std::make_unique<ReadOnlyHandle>(check_.path_);
        if (handle_->openResult() != SQLITE_OK) {
            return fail(BackupVerdict::Unreadable, handle_->message());
        }
        const QByteArray key = store::kDatabasePassword.toUtf8();
        if (sqlite3_key(handle_->db(), key.constData(), static_cast<int>(key.size())) != SQLITE_OK) {
            return fail(BackupVerdict::Unreadable, handle_->message());
        }
        // The first read decrypts page 1: another key or a file that is no database fails here.
        const int rc = handle_->query("select count(*) from sqlite_master");
        if ((rc & 0xff) == SQLITE_NOTADB) {
            return fail(BackupVerdict::NotOurs, handle_->message());
        }
        handle_->query("PRAGMA cipher_page_size", [&](sqlite3_stmt* stmt) {
            const int value = sqlite3_column_int(stmt, 0);
            pageSize_ = value > 0 ? value : pageSize_;
        });
        // A copy that ended early stops in the middle of a page.
        if (report_.size % pageSize_ != 0) {
            return fail(BackupVerdict::Incomplete,
                        QStringLiteral("%1 bytes, not a whole number of %2-byte pages")
                            .arg(report_.size)
                            .arg(pageSize_));
        }
        if ((rc & 0xff) == SQLITE_CORRUPT) {
            // The key is right (page 1 decrypted), but the file ends before the pages it declares.
            return fail(BackupVerdict::Incomplete, handle_->message());
        }
        return rc == SQLITE_OK || engineFailure(rc);
    }

    // Every bank table, and every column the program names in each table it uses (store::usedTables).
    bool tablesAndColumns() {
        QSet<QString> present;
        int rc = handle_->query("select name from sqlite_master where type='table'", [&](sqlite3_stmt* stmt) {
            present.insert(store::columnText(stmt, 0).toLower());
        });
        if (rc != SQLITE_OK) {
            return engineFailure(rc);
        }
        QStringList missingTables;
        QStringList missingColumns;
        for (const store::UsedTable& table : store::usedTables()) {
            if (!present.contains(table.name.toLower())) {
                if (!table.madeOnFirstUse) {
                    missingTables.append(table.name);
                }
                continue;
            }
            QSet<QString> columns;
            const QByteArray sql = "PRAGMA table_info(" + quotedName(table.name) + ")";
            rc = handle_->query(sql.constData(), [&](sqlite3_stmt* stmt) {
                columns.insert(store::columnText(stmt, 1).toLower());
            });
            if (rc != SQLITE_OK) {
                return engineFailure(rc);
            }
            QStringList lacking;
            for (const QString& column : table.columns) {
                if (!columns.contains(column.toLower())) {
                    lacking.append(column);
                }
            }
            if (!lacking.isEmpty()) {
                missingColumns.append(QStringLiteral("数据表 %1 缺少列 %2")
                                          .arg(table.name, lacking.join(QStringLiteral("、"))));
            }
        }
        if (!missingTables.isEmpty()) {
            return fail(BackupVerdict::NotABank, missingTables.join(QStringLiteral(", ")));
        }
        if (!missingColumns.isEmpty()) {
            return fail(BackupVerdict::MissingColumns, missingColumns.join(QStringLiteral("；")));
        }
        return true;
    }

    // Every byte, read and hashed: what a restore copies must hash the same.
    bool everyByte() {
        QFile file(check_.path_);
        if (!file.open(QIODevice::ReadOnly)) {
            return fail(BackupVerdict::Unreadable, file.errorString());
        }
        constexpr qint64 kChunk = 1 << 20;
        QCryptographicHash hash(QCryptographicHash::Sha256);
        qint64 done = 0;
        int shown = -1;
        while (done < report_.size) {
            if (check_.cancelled()) {
                return fail(BackupVerdict::Cancelled, QString());
            }
            const QByteArray chunk = file.read(kChunk);
            if (chunk.isEmpty()) {
                if (file.error() != QFileDevice::NoError) {
                    return fail(BackupVerdict::Unreadable, file.errorString());
                }
                break;
            }
            hash.addData(chunk);
            done += chunk.size();
            const int percent = static_cast<int>(done * 50 / report_.size);
            if (percent != shown) {
                shown = percent;
                show(percent, QStringLiteral("正在读取备份文件…"));
            }
        }
        // The file changed size while it was read: what is checked must be what is copied.
        if (done != report_.size || !file.atEnd()) {
            return fail(BackupVerdict::Unreadable, QStringLiteral("the file changed while it was read"));
        }
        report_.sha256 = hash.result();
        return true;
    }

    // The engine's integrity check over every page, and as many pages as the file declares.
    bool integrity() {
        show(-1, QStringLiteral("正在检查每一页的完整性…"));
        // Lets a cancel stop the integrity check between engine steps.
        sqlite3_progress_handler(
            handle_->db(), 1000,
            [](void* check) { return static_cast<BackupCheck*>(check)->cancelled() ? 1 : 0; }, &check_);
        QStringList problems;
        const int rc = handle_->query("PRAGMA integrity_check(3)", [&](sqlite3_stmt* stmt) {
            const QString line = store::columnText(stmt, 0);
            if (line != QLatin1String("ok")) {
                problems.append(line);
            }
        });
        if (check_.cancelled()) {
            return fail(BackupVerdict::Cancelled, QString());
        }
        if (rc != SQLITE_OK) {
            return engineFailure(rc);
        }
        if (!problems.isEmpty()) {
            return fail(BackupVerdict::Damaged, problems.join(QStringLiteral("; ")));
        }
        qint64 pageCount = 0;
        handle_->query("PRAGMA page_count",
                       [&](sqlite3_stmt* stmt) { pageCount = sqlite3_column_int64(stmt, 0); });
        if (pageCount * pageSize_ > report_.size) {
            return fail(
                BackupVerdict::Incomplete,
                QStringLiteral("%1 pages declared, %2 bytes present").arg(pageCount).arg(report_.size));
        }
        return true;
    }

    // Every text that would reach a page or the window, held to the rules of bank text (pictures by their
    // names: they lie in the program folder, not in the file).
    bool content() {
        try {
            // The check runs on a worker thread: a handle of its own, not the windows' shared one.
            store::Connection connection(store::connectionStringForFile(check_.path_),
                                         store::Connection::Sharing::Private);
            const banktext::BankContentReport content =
                banktext::checkBankContent(connection, QString(), banktext::PictureCheck::Name);
            connection.close();
            if (!content.isSound()) {
                return fail(BackupVerdict::UnsafeContent, content.firstProblem);
            }
        } catch (const store::StoreError& error) {
            return fail(BackupVerdict::Unreadable, QString::fromUtf8(error.what()));
        }
        return true;
    }

    // kemu.ID and kemu.mz, for the question before a backup of another subject replaces the bank.
    bool subject() {
        const int rc = handle_->query("select ID, mz from kemu limit 1", [&](sqlite3_stmt* stmt) {
            report_.subjectName = store::columnText(stmt, 0);
            report_.subjectCode = store::columnText(stmt, 1);
        });
        if (rc != SQLITE_OK) {
            return engineFailure(rc);
        }
        report_.verdict = BackupVerdict::Sound;
        show(100, QString());
        return true;
    }

  private:
    bool fail(BackupVerdict verdict, const QString& detail) {
        report_.verdict = verdict;
        report_.detail = detail;
        report_.sha256.clear();
        return false;
    }
    bool engineFailure(int rc) { return fail(verdictForEngineFailure(rc), handle_->message()); }
    void show(int percent, const QString& step) {
        if (progress_) {
            progress_(percent, step);
        }
    }

    BackupCheck& check_;
    const CheckProgress& progress_;
    BackupReport report_;
    std::unique_ptr<ReadOnlyHandle> handle_;
    int pageSize_ = kDefaultPageSize;
};

BackupReport BackupCheck::run(const CheckProgress& progress) {
    Steps steps(*this, progress);
    // One step after the other, each relying on those before it: the engine is not asked about a file
    // that is no database, nothing is read through in a file whose tables are wrong, and the content
    // is looked at only on whole, sound pages. The first step that fails gives the verdict.
    if (!steps.fileItself()) {
        return steps.report();
    }
    if (!steps.keyAndPages()) {
        return steps.report();
    }
    if (!steps.tablesAndColumns()) {
        return steps.report();
    }
    if (!steps.everyByte()) {
        return steps.report();
    }
    if (!steps.integrity()) {
        return steps.report();
    }
    if (withContent_ && !steps.content()) {
        return steps.report();
    }
    steps.subject();
    return steps.report();
}

BackupReport checkBackupFile(const QString& path, bool withContent) {
    BackupCheck check(path, withContent);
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
        case BackupVerdict::MissingColumns:
            // The detail names each table and its missing columns, in Chinese.
            return QStringLiteral("这个数据库不是完整的题库：") + report.detail + QStringLiteral("。");
        case BackupVerdict::Incomplete:
            reason = QStringLiteral("备份文件不完整（比原来的文件短），可能没有复制完。");
            break;
        case BackupVerdict::Damaged:
            reason = QStringLiteral("备份文件已损坏：完整性检查没有通过。");
            break;
        case BackupVerdict::UnsafeContent:
            // The detail says where and what, in Chinese.
            return QStringLiteral("这个文件中的题库内容不符合安全规则，不能还原：") + report.detail +
                   QStringLiteral("。");
    }
    if (!report.detail.isEmpty()) {
        reason += QStringLiteral("\n（") + report.detail + QStringLiteral("）");
    }
    return reason;
}

}  // namespace quorvex::maintenance

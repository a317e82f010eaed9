// sqlite3_key() is declared only when the codec is enabled; the library is built with it.
#define SQLITE_HAS_CODEC 1

#include "shared_handle.h"

#include <sys/stat.h>

#include <QFile>

#include "store_error.h"

namespace quorvex::store {

// Bool counts as an integer, so true binds as 1.
bool isIntegerType(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return true;
        default:
            return false;
    }
}

bool isFloatType(const QVariant& value) {
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// Device and inode identify the file itself rather than its path, so a file replaced under the
// same path gets a different identity. A path that stat cannot reach gives nullopt.
std::optional<FileIdentity> fileIdentityOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return std::nullopt;
    }
    return FileIdentity{info.st_dev, info.st_ino};
}

// Whitespace is collapsed and at most 300 characters are kept, followed by "...", so a long
// statement does not flood the error message.
QString statementContext(const QString& sql) {
    constexpr int kShown = 300;
    QString shown = sql.simplified();
    if (shown.size() > kShown) {
        shown = shown.left(kShown) + QStringLiteral("...");
    }
    return QStringLiteral("Cannot run \"%1\"").arg(shown);
}

// --- Statement ---

Statement::Statement(std::shared_ptr<SharedHandle> owner, QByteArray sql, sqlite3_stmt* stmt)
    : owner_(std::move(owner)), sql_(std::move(sql)), stmt_(stmt) {}

Statement::Statement(Statement&& other) noexcept
    : owner_(std::move(other.owner_)), sql_(std::move(other.sql_)), stmt_(other.stmt_) {
    // Cleared so that only the moved-to Statement hands the compiled statement back.
    other.stmt_ = nullptr;
}

Statement::~Statement() {
    // The statement is not finalized here: it goes back to the owner's cache under its SQL text. A
    // moved-from Statement has a null stmt_ and does nothing.
    if (stmt_ != nullptr && owner_) {
        owner_->giveBack(std::move(sql_), stmt_);
    }
}

// The value count must match the placeholder count exactly. Each value binds by kind: null as
// NULL, integer types as int64, floats as double, byte arrays as blobs, and anything else as UTF-8
// text. SQLITE_TRANSIENT makes the engine copy the bytes, which matters because bytes and text are
// freed at the end of each iteration.
void Statement::bind(const QVariantList& params, const QString& context) {
    const int expected = sqlite3_bind_parameter_count(stmt_);
    if (expected != params.size()) {
        throw StoreError(context,
                         QStringLiteral("the statement has %1 placeholder(s) but %2 value(s) were given")
                             .arg(expected)
                             .arg(params.size()));
    }
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& value = params.at(i);
        // The engine numbers parameters from 1.
        const int index = i + 1;
        int rc = SQLITE_OK;
        if (!value.isValid() || value.isNull()) {
            rc = sqlite3_bind_null(stmt_, index);
        } else if (isIntegerType(value)) {
            rc = sqlite3_bind_int64(stmt_, index, value.toLongLong());
        } else if (isFloatType(value)) {
            rc = sqlite3_bind_double(stmt_, index, value.toDouble());
        } else if (value.typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob(stmt_, index, bytes.constData(), static_cast<int>(bytes.size()),
                                   SQLITE_TRANSIENT);
        } else {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(stmt_, index, text.constData(), static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) {
            throw StoreError(context, owner_->errorMessage(), owner_->errorCode());
        }
    }
}

bool Statement::step(const QString& context) {
    // Returns true for a row and false once the statement is done. Any other code throws with the
    // engine's message, so callers loop with while (step(...)).
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    throw StoreError(context, owner_->errorMessage(), owner_->errorCode());
}

// --- SharedHandle ---

std::shared_ptr<SharedHandle> SharedHandle::open(const QString& path, const QString& password, bool create) {
    const QString context = QStringLiteral("Cannot open the database %1").arg(path);
    // Taken before opening: if the file is replaced in between, the next open notices and reopens.
    std::optional<FileIdentity> identity = fileIdentityOf(path);

    sqlite3* db = nullptr;
    // Without create, a missing file fails to open instead of being made.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open may still allocate db and store its message there; otherwise only the text
        // for the code is available. db is closed in either case.
        const QString message = QString::fromUtf8(db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        // Masking with 0xff keeps the primary result code out of an extended one.
        throw StoreError(context, message, rc & 0xff);
    }
    auto handle = std::make_shared<SharedHandle>(db, path, identity);

    const QByteArray key = password.toUtf8();
    // The key has to be set before the first read, because every page is decrypted with it.
    rc = sqlite3_key(db, key.constData(), static_cast<int>(key.size()));
    if (rc != SQLITE_OK) {
        throw StoreError(context, handle->errorMessage(), handle->errorCode());
    }
    // Waits up to 5000 ms for a lock held elsewhere before a statement reports the database as
    // busy.
    sqlite3_busy_timeout(db, 5000);
    try {
        // The first read decrypts page 1: a wrong key or a foreign file fails here.
        handle->execute(QStringLiteral("select count(*) from sqlite_master"), {});
        // Rollback journal only: between actions the file alone is the whole database.
        handle->execute(QStringLiteral("PRAGMA journal_mode=DELETE"), {});
        // Every page read is decrypted: a cache that holds a large bank keeps repeated scans (a paper's
        // relabelling and drawing, a big chapter) from decrypting the same pages again.
        handle->execute(QStringLiteral("PRAGMA cache_size=-32768"), {});
    } catch (const StoreError& error) {
        throw StoreError(context, error);
    }
    // When creating, the file may not have existed at the first stat, so its identity is taken
    // again after the reads above.
    if (create) {
        handle->identity_ = fileIdentityOf(path);
    }
    return handle;
}

SharedHandle::SharedHandle(sqlite3* db, QString path, std::optional<FileIdentity> identity)
    : db_(db), path_(std::move(path)), identity_(identity) {}

SharedHandle::~SharedHandle() {
    // Statements keep their handle alive through shared_ptr, so at this point the cache holds
    // every statement that has not been finalized.
    for (auto& entry : cache_) {
        sqlite3_finalize(entry.second);
    }
    sqlite3_close_v2(db_);
}

QString SharedHandle::errorMessage() const {
    return QString::fromUtf8(sqlite3_errmsg(db_));
}

int SharedHandle::errorCode() const {
    return sqlite3_errcode(db_) & 0xff;
}

Statement SharedHandle::prepare(const QString& sql, const QString& context) {
    QByteArray text = sql.toUtf8();
    // A cached statement with the same UTF-8 text is removed from the cache before it is handed
    // out, so two live Statements never share one sqlite3_stmt. Preparing the same text again
    // while the first Statement is alive compiles a new one.
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
        if (it->first == text) {
            sqlite3_stmt* stmt = it->second;
            cache_.erase(it);
            return Statement(shared_from_this(), std::move(text), stmt);
        }
    }

    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db_, text.constData(), static_cast<int>(text.size()), &stmt, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        throw StoreError(context, errorMessage(), errorCode());
    }
    // Text that holds only whitespace or comments compiles to no statement without reporting an
    // error.
    if (stmt == nullptr) {
        throw StoreError(context, QStringLiteral("there is no statement to run"));
    }
    const char* const end = text.constData() + text.size();
    // Only semicolons and whitespace may follow the first statement: "select 1;" passes, while
    // "select 1; select 2" throws.
    for (const char* p = tail; p != nullptr && p < end; ++p) {
        if (*p != ';' && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') {
            sqlite3_finalize(stmt);
            throw StoreError(context, QStringLiteral("only one statement can be run at a time"));
        }
    }
    return Statement(shared_from_this(), std::move(text), stmt);
}

// Steps to the end, discarding any rows, and returns the number of rows changed: the rise in
// sqlite3_total_changes across the run.
int SharedHandle::execute(const QString& sql, const QVariantList& params) {
    const QString context = statementContext(sql);
    Statement statement = prepare(sql, context);
    statement.bind(params, context);
    const int before = sqlite3_total_changes(db_);
    while (statement.step(context)) {
    }
    return sqlite3_total_changes(db_) - before;
}

void SharedHandle::giveBack(QByteArray sql, sqlite3_stmt* stmt) {
    // Resetting the statement and clearing its bindings make it ready for its next use. It goes to
    // the front of the cache, and past kCacheSize entries the statements at the back, returned
    // longest ago, are finalized.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    cache_.emplace_front(std::move(sql), stmt);
    while (cache_.size() > kCacheSize) {
        sqlite3_finalize(cache_.back().second);
        cache_.pop_back();
    }
}

}  // namespace quorvex::store

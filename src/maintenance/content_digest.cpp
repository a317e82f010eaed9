/*
 * Hashes a database's schema rows, and then every table's rows, into one SHA-256, so that two
 * databases can be compared by content. The file variant opens a keyed read-only handle, hashes
 * through it and closes the handle on every path.
 */
#include "content_digest.h"

// sqlite3_key() is declared only when the codec is enabled; the library is built with it.
#define SQLITE_HAS_CODEC 1

#include <sqlcipher/sqlite3.h>

#include "store/row_reader.h"

#include <QCryptographicHash>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace quorvex::maintenance {

namespace {

void addValue(QCryptographicHash& hash, sqlite3_stmt* stmt, int column) {
    const int kind = sqlite3_column_type(stmt, column);
    // One byte per value tags its storage class. Integers and floats are hashed through their text
    // form, so the tag is what keeps the integer 1 apart from the text 1.
    const char tag = static_cast<char>('0' + kind);
    hash.addData(QByteArrayView(&tag, 1));
    if (kind == SQLITE_NULL) {
        return;
    }
    // Text and blobs with their length, so that no two rows run together into the same bytes.
    const void* bytes =
        kind == SQLITE_BLOB ? sqlite3_column_blob(stmt, column) : sqlite3_column_text(stmt, column);
    const int size = sqlite3_column_bytes(stmt, column);
    hash.addData(QByteArray::number(size) + ':');
    hash.addData(QByteArrayView(static_cast<const char*>(bytes), size));
}

}  // namespace

QByteArray contentDigest(sqlite3* db, QString* error) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QStringList tables;
    const bool listed = store::forEachRow(
        db, "select type, name, tbl_name, sql from sqlite_master order by type, name",
        [&](sqlite3_stmt* stmt) {
            for (int column = 0; column < 4; ++column) {
                addValue(hash, stmt, column);
            }
            // Schema rows come ordered by type then name, so tables are gathered and later hashed
            // in name order. Indexes, views and triggers count only through their schema row.
            if (qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "table") == 0) {
                tables.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))));
            }
        },
        error);
    if (!listed) {
        return QByteArray();
    }
    for (const QString& table : tables) {
        QString quoted = table;
        // Doubling each quote keeps a table name that holds a quote character one identifier
        // inside the quoted SQL.
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        const QByteArray sql = "select * from \"" + quoted.toUtf8() + "\" order by rowid";
        const bool read = store::forEachRow(
            db, sql,
            [&](sqlite3_stmt* stmt) {
                // A newline before each row marks where one row ends and the next begins.
                hash.addData(QByteArrayView("\n", 1));
                for (int column = 0; column < sqlite3_column_count(stmt); ++column) {
                    addValue(hash, stmt, column);
                }
            },
            error);
        if (!read) {
            return QByteArray();
        }
    }
    return hash.result();
}

QByteArray contentDigestOfFile(const QString& path, const QString& password, QString* error) {
    // The immutable URI parameter has the engine read the file without locking, as if no other
    // process changes it.
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?immutable=1";
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    const QByteArray key = password.toUtf8();
    if (rc == SQLITE_OK) {
        // The key is set right after opening, before any page is read, so every later read
        // decrypts with it.
        rc = sqlite3_key(db, key.constData(), static_cast<int>(key.size()));
    }
    QByteArray digest;
    if (rc == SQLITE_OK) {
        digest = contentDigest(db, error);
    } else {
        *error = QString::fromUtf8(db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    }
    sqlite3_close_v2(db);
    return digest;
}

}  // namespace quorvex::maintenance

#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace quorvex::maintenance {

// A SHA-256 over what a database holds: the definition of every table and index, then every row of
// every table in row order, each value with its kind. Two files that hold the same thing have the same
// digest whatever their bytes (an encrypted copy never has the same bytes). Reads through `db` as it
// is; a caller that wants a fixed state holds a read transaction around it. Empty on a failure, with
// the engine's words in `error`.
QByteArray contentDigest(sqlite3* db, QString* error);

// The same for the encrypted file at `path`, opened read-only with `password` and taken as it lies.
QByteArray contentDigestOfFile(const QString& path, const QString& password, QString* error);

}  // namespace quorvex::maintenance

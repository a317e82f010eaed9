/*
 * Runs one SQLite select, keeps its whole result in memory with a cursor over it, and lets the
 * rows of a single table be edited and written back. openRows prepares the statement through the
 * connection's shared handle and reads every row into rows_ at once. For a plain "select * from
 * TABLE" it also reads each row's _rowid_ into rowIds_, which is what lets post() find the row
 * again. The moves (first, next, prior, last, setRecNo) only change position_ and the bof_/eof_
 * flags, and each of them first posts any pending edit. Field reads and writes go through
 * Query::value and the edit buffer, so during an edit the fields show the buffered values; Table
 * opens a whole named table in row-id order.
 */
#include "query.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <optional>

#include "connection.h"
#include "shared_handle.h"
#include "store_error.h"

namespace quorvex::store {

namespace {

// "select * from TABLE", optionally followed by a where, order by or limit clause: the rows come
// from one table and can be edited. Group 1 ends just before the "*", group 2 is the table.
const QRegularExpression& selectAllPattern() {
    // Static, so the pattern is compiled once. After the table name it accepts only whitespace or
    // semicolons, or a where, order by or limit clause; an alias, a join, a second table or a
    // group by fails to match, and such results stay read only. Example: "select * from tree where
    // id=3" gives group 1 "select " and group 2 "tree".
    static const QRegularExpression pattern(
        QStringLiteral("^(\\s*select\\s+)\\*\\s+from\\s+([A-Za-z_][A-Za-z0-9_]*)"
                       "(?:[\\s;]*|\\s+(?:where|order\\s+by|limit)\\b.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

bool isPlainName(const QString& name) {
    // Same name rule as group 2 of selectAllPattern: a letter or underscore, then letters, digits
    // or underscores. Table::open depends on it, because it puts the name into SQL without quotes.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return pattern.match(name).hasMatch();
}

// Column names are quoted: "explain" is a keyword.
QString quoted(const QString& name) {
    QString escaped = name;
    // Doubling each embedded double quote is the SQL identifier escape, so a"b becomes "a""b".
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// Converts the current row's column by the engine's storage class: integers to qint64, reals to
// double, text to QString, blobs to QByteArray. NULL falls to the default and becomes an invalid
// QVariant.
QVariant columnValue(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER:
            return QVariant(static_cast<qint64>(sqlite3_column_int64(stmt, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(stmt, column));
        case SQLITE_TEXT: {
            // sqlite3_column_text is called before sqlite3_column_bytes, so the byte count is that
            // of the UTF-8 form that is decoded.
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
            return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, column)));
        }
        case SQLITE_BLOB: {
            const char* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
            return QVariant(QByteArray(bytes, sqlite3_column_bytes(stmt, column)));
        }
        default:
            return QVariant();
    }
}

bool isNullValue(const QVariant& value) {
    // An invalid QVariant (what columnValue returns for NULL) and a typed null value both count as
    // SQL NULL.
    return !value.isValid() || value.isNull();
}

// Field text: NULL gives an empty string, floats use the shortest form that reads back to the same
// double (2.5 stays "2.5"), integers are written in decimal, blobs are decoded as UTF-8, and
// anything else goes through QVariant::toString.
QString valueText(const QVariant& value) {
    if (isNullValue(value)) {
        return QString();
    }
    if (isFloatType(value)) {
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    if (isIntegerType(value)) {
        return QString::number(value.toLongLong());
    }
    if (value.typeId() == QMetaType::QByteArray) {
        return QString::fromUtf8(value.toByteArray());
    }
    return value.toString();
}

}  // namespace

// --- Field ---

QString Field::asString() const {
    // A Field holds only its query and a column index, so every read goes through Query::value and
    // sees the edit buffer while a row is being edited.
    return valueText(query_->value(column_));
}

// Tried in order. Integer types return directly. A float is accepted only when it is finite, whole
// and in range, so 3.0 gives 3 but 3.5 throws. Any other non-null value is parsed from its trimmed
// text, so " 42 " gives 42. NULL and every failed case end in the StoreError below.
qint64 Field::asInteger() const {
    const QVariant& value = query_->value(column_);
    if (isIntegerType(value)) {
        return value.toLongLong();
    }
    if (isFloatType(value)) {
        const double number = value.toDouble();
        if (std::isfinite(number) && std::floor(number) == number &&
            std::fabs(number) < 9.2e18) {  // inside qint64
            return static_cast<qint64>(number);
        }
    } else if (!isNullValue(value)) {
        bool ok = false;
        // Base 10 is fixed, so "010" reads as 10 and "0x10" fails.
        const qint64 number = valueText(value).trimmed().toLongLong(&ok, 10);
        if (ok) {
            return number;
        }
    }
    throw StoreError(QStringLiteral("Cannot read field %1 as an integer").arg(query_->columnName(column_)),
                     QStringLiteral("'%1' is not a valid integer value").arg(valueText(value)));
}

// Integers widen to double. Other non-null values are parsed from their trimmed text, so "2.5"
// gives 2.5, while "abc" or NULL throws.
double Field::asFloat() const {
    const QVariant& value = query_->value(column_);
    if (isIntegerType(value) || isFloatType(value)) {
        return value.toDouble();
    }
    if (!isNullValue(value)) {
        bool ok = false;
        const double number = valueText(value).trimmed().toDouble(&ok);
        if (ok) {
            return number;
        }
    }
    throw StoreError(QStringLiteral("Cannot read field %1 as a number").arg(query_->columnName(column_)),
                     QStringLiteral("'%1' is not a valid floating point value").arg(valueText(value)));
}

bool Field::isNull() const {
    return isNullValue(query_->value(column_));
}

void Field::setAsString(const QString& value) {
    setValue(QVariant(value));
}

// Writes only to the edit buffer and marks the column as changed; post() later sends just the
// marked columns. It requires edit() or insert() to have been called first.
void Field::setValue(const QVariant& value) {
    query_->requireEditing("set a field");
    // While editing, editBuffer_ holds one slot per result column, so this check rejects any index
    // outside the result.
    if (column_ < 0 || column_ >= query_->editBuffer_.size()) {
        throw StoreError(QStringLiteral("Cannot set a field"),
                         QStringLiteral("the field is not in the result"));
    }
    query_->editBuffer_[column_] = value;
    query_->changed_[column_] = true;
}

// --- Query ---

Query::Query(Connection& connection) : connection_(connection) {}

Query::~Query() = default;

void Query::clearSql() {
    // The cached rows belong to the old SQL, so the query is closed first. Unlike addSql, this
    // also drops the parameters.
    close();
    lines_.clear();
    params_.clear();
}

void Query::addSql(const QString& line) {
    // sql() joins the lines with newlines. The open result is closed because it no longer matches
    // the text.
    close();
    lines_.append(line);
}

void Query::setSql(const QString& text) {
    clearSql();
    // Empty text leaves no lines, so a later open() throws "there is no SQL text".
    if (!text.isEmpty()) {
        lines_.append(text);
    }
}

QString Query::sql() const {
    return lines_.join(QLatin1Char('\n'));
}

void Query::setParams(const QVariantList& params) {
    // Unlike the SQL setters, changing parameters leaves the open result as it is; the new values
    // apply at the next open() or execSql().
    params_ = params;
}

void Query::addParam(const QVariant& value) {
    params_.append(value);
}

void Query::open() {
    openRows(sql(), params_);
}

void Query::close() {
    // Resets all result and edit state. An unposted edit is dropped here without being written.
    open_ = false;
    tableName_.clear();
    columns_.clear();
    rows_.clear();
    rowIds_.clear();
    openedSql_.clear();
    position_ = 0;
    bof_ = true;
    eof_ = true;
    editMode_ = EditMode::None;
    editBuffer_.clear();
    changed_.clear();
}

int Query::execSql() {
    // Goes through the connection without reading any rows, so statements that return no rows
    // belong here. The open result is not touched.
    return connection_.execute(sql(), params_);
}

// The whole result is read before returning: the statement is prepared, bound and stepped to its
// end, then goes back to the handle's cache when it leaves scope. Members are assigned only after
// every row has been read, so a throw partway leaves the query closed by the close() call.
void Query::openRows(const QString& sqlText, const QVariantList& params) {
    close();
    const QString context = statementContext(sqlText);
    if (sqlText.trimmed().isEmpty()) {
        throw StoreError(QStringLiteral("Cannot open the query"), QStringLiteral("there is no SQL text"));
    }
    SharedHandle& handle = connection_.sharedHandle();

    // Rows of a single table are read with their row id (hidden), so that they can be posted back.
    QString table;
    std::optional<Statement> statement;
    const QRegularExpressionMatch match = selectAllPattern().match(sqlText);
    if (match.hasMatch()) {
        // "_rowid_, " goes right after the select keyword, so "select * from tree" becomes "select
        // _rowid_, * from tree". Column 0 is then the row id, and the table's columns follow it.
        const int star = match.capturedEnd(1);
        const QString withRowId = sqlText.left(star) + QStringLiteral("_rowid_, ") + sqlText.mid(star);
        try {
            statement.emplace(handle.prepare(withRowId, context));
            table = match.captured(2);
        } catch (const StoreError&) {
            // A view or a table without row ids: its rows are read only (a real error recurs below).
        }
    }
    // Either the pattern did not match or the row-id form failed. The text is prepared as given,
    // and table stays empty, so the result is read only.
    if (!statement) {
        statement.emplace(handle.prepare(sqlText, context));
    }
    statement->bind(params, context);

    sqlite3_stmt* stmt = statement->get();
    const int columnCount = sqlite3_column_count(stmt);
    // A statement with no result columns (an INSERT, for instance) is rejected before any step, so
    // it is never run here.
    if (columnCount == 0) {
        throw StoreError(context, QStringLiteral("the statement returns no rows (run it with execSql)"));
    }
    // When row ids were read, column 0 is left out of the names and values and kept in rowIds_
    // instead. This way rows_ and columns_ line up with the table's own columns.
    const int firstColumn = table.isEmpty() ? 0 : 1;
    QStringList columns;
    for (int i = firstColumn; i < columnCount; ++i) {
        columns.append(QString::fromUtf8(sqlite3_column_name(stmt, i)));
    }
    QVector<Row> rows;
    QVector<qint64> rowIds;
    while (statement->step(context)) {
        Row row(columnCount - firstColumn);
        for (int i = firstColumn; i < columnCount; ++i) {
            row[i - firstColumn] = columnValue(stmt, i);
        }
        rows.append(std::move(row));
        if (firstColumn == 1) {
            rowIds.append(sqlite3_column_int64(stmt, 0));
        }
    }

    tableName_ = table;
    columns_ = std::move(columns);
    rows_ = std::move(rows);
    rowIds_ = std::move(rowIds);
    openedSql_ = sqlText;
    open_ = true;
    position_ = 0;
    bof_ = true;
    // bof_ starts true and eof_ is true only for an empty result, so "while (!eof()) { ...;
    // next(); }" visits every row once.
    eof_ = rows_.isEmpty();
}

void Query::first() {
    // The pending edit is posted before the open check. If the post throws, the cursor does not
    // move.
    postPending();
    requireOpen("move to the first row");
    position_ = 0;
    bof_ = true;
    eof_ = rows_.isEmpty();
}

void Query::next() {
    postPending();
    requireOpen("move to the next row");
    // At the last row position_ stays put and only eof_ is set, so position_ always indexes an
    // existing row whenever there are rows.
    if (position_ + 1 < rows_.size()) {
        ++position_;
        eof_ = false;
    } else {
        eof_ = true;
    }
    bof_ = rows_.isEmpty();
}

void Query::prior() {
    postPending();
    requireOpen("move to the previous row");
    // Mirrors next(): at row 0 only bof_ is set, and eof_ is cleared unless the result is empty.
    if (position_ > 0) {
        --position_;
        bof_ = false;
    } else {
        bof_ = true;
    }
    eof_ = rows_.isEmpty();
}

void Query::last() {
    postPending();
    requireOpen("move to the last row");
    // On an empty result position_ stays 0 and both flags are set.
    position_ = rows_.isEmpty() ? 0 : rows_.size() - 1;
    bof_ = rows_.isEmpty();
    eof_ = rows_.isEmpty();
}

bool Query::eof() const {
    // A closed query reports both ends, so loops over it stop at once.
    return !open_ || eof_;
}

bool Query::bof() const {
    return !open_ || bof_;
}

bool Query::isEmpty() const {
    return rows_.isEmpty();
}

int Query::recNo() const {
    // One-based: the third row reports 3. 0 means the query is closed or the result is empty.
    return open_ && !rows_.isEmpty() ? position_ + 1 : 0;
}

void Query::setRecNo(int recNo) {
    postPending();
    requireOpen("move to a row");
    // recNo is one-based: with 5 rows, 1 to 5 are valid and 5 sets position_ to 4. Unlike next()
    // and prior(), this clears both bof_ and eof_.
    if (recNo < 1 || recNo > rows_.size()) {
        throw StoreError(QStringLiteral("Cannot move to row %1").arg(recNo),
                         QStringLiteral("the result has %1 row(s)").arg(rows_.size()));
    }
    position_ = recNo - 1;
    bof_ = false;
    eof_ = false;
}

int Query::recordCount() const {
    return rows_.size();
}

QStringList Query::fieldNames() const {
    return columns_;
}

bool Query::hasField(const QString& name) const {
    return columnIndex(name) >= 0;
}

Field Query::fieldByName(const QString& name) {
    if (!open_) {
        throw StoreError(QStringLiteral("Cannot find field %1").arg(name),
                         QStringLiteral("the query is not open"));
    }
    // Names match case-insensitively, and if names repeat the first one wins. The Field keeps only
    // the index.
    const int column = columnIndex(name);
    if (column < 0) {
        throw StoreError(
            QStringLiteral("Field %1 not found").arg(name),
            QStringLiteral("the result of \"%1\" has no such field").arg(openedSql_.simplified()));
    }
    return Field(this, column);
}

void Query::edit() {
    requireEditable("edit the row");
    // A second call while editing or inserting returns at once and keeps the buffer as it is.
    if (editMode_ != EditMode::None) {
        return;
    }
    requireRow("edit the row");
    // The buffer starts as a copy of the current row with nothing marked, so a post() without
    // setValue writes nothing.
    editBuffer_ = rows_.at(position_);
    changed_ = QVector<bool>(columns_.size(), false);
    editMode_ = EditMode::Edit;
}

void Query::insert() {
    requireEditable("insert a row");
    postPending();
    // Kept so that cancel() can go back to this row. The appended row has row id 0 and exists only
    // in memory until post().
    positionBeforeInsert_ = position_;
    rows_.append(Row(columns_.size()));
    rowIds_.append(0);
    position_ = rows_.size() - 1;
    bof_ = false;
    eof_ = false;
    editBuffer_ = Row(columns_.size());
    changed_ = QVector<bool>(columns_.size(), false);
    editMode_ = EditMode::Insert;
}

// Only columns marked by setValue are written, as quoted names with bound values. An edit with no
// changes simply ends editing. An insert takes its new row id from the engine. The row is then
// read back by row id, so rows_ holds what the table now stores.
void Query::post() {
    requireEditing("post the row");
    const QString context = QStringLiteral("Cannot post the row to %1").arg(tableName_);
    SharedHandle& handle = connection_.sharedHandle();

    QStringList names;
    QVariantList values;
    for (int i = 0; i < columns_.size(); ++i) {
        if (changed_.at(i)) {
            names.append(quoted(columns_.at(i)));
            values.append(editBuffer_.at(i));
        }
    }

    qint64 rowId = rowIds_.at(position_);
    try {
        if (editMode_ == EditMode::Edit) {
            if (names.isEmpty()) {
                editMode_ = EditMode::None;
                editBuffer_.clear();
                changed_.clear();
                return;
            }
            // The row id is the last value because the WHERE placeholder comes after the SET list.
            values.append(rowId);
            // With changed columns a and b on table t this builds: UPDATE "t" SET "a"=?, "b"=?
            // WHERE _rowid_=?.
            const QString sqlText = QStringLiteral("UPDATE %1 SET %2=? WHERE _rowid_=?")
                                        .arg(quoted(tableName_), names.join(QStringLiteral("=?, ")));
            // An UPDATE that changes no row means that row id is no longer in the table.
            if (handle.execute(sqlText, values) == 0) {
                throw StoreError(context, QStringLiteral("the row no longer exists"));
            }
        } else {
            QString sqlText;
            if (names.isEmpty()) {
                // No column was set, so the table's defaults fill the whole row.
                sqlText = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(tableName_));
            } else {
                QStringList marks;
                // One placeholder per name: three names give "?, ?, ?".
                marks.fill(QStringLiteral("?"), names.size());
                sqlText = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(quoted(tableName_), names.join(QStringLiteral(", ")),
                                   marks.join(QStringLiteral(", ")));
            }
            handle.execute(sqlText, values);
            rowId = sqlite3_last_insert_rowid(handle.db());
            rowIds_[position_] = rowId;
        }
    } catch (const StoreError& error) {
        // Errors already carrying this context are rethrown unchanged; any other error is wrapped
        // under it, so the message names the table.
        if (error.context() == context) {
            throw;
        }
        throw StoreError(context, error);
    }

    // Keep what the file now holds (type affinity may have turned "5" into 5).
    Row stored = editBuffer_;
    const QString readBack = QStringLiteral("select * from %1 where _rowid_=?").arg(quoted(tableName_));
    Statement statement = handle.prepare(readBack, statementContext(readBack));
    statement.bind({rowId}, context);
    // The values are replaced only when the row is found and the column count matches the buffer;
    // otherwise the buffered values stay as they were posted.
    if (statement.step(context) && sqlite3_column_count(statement.get()) == stored.size()) {
        for (int i = 0; i < stored.size(); ++i) {
            stored[i] = columnValue(statement.get(), i);
        }
    }
    rows_[position_] = std::move(stored);
    // Edit state is cleared only after a successful write. After a throw the row stays in edit or
    // insert mode, so it can be corrected and posted again, or cancelled.
    editMode_ = EditMode::None;
    editBuffer_.clear();
    changed_.clear();
}

void Query::cancel() {
    // An unposted insert is removed from rows_ and rowIds_, and the cursor goes back to its
    // earlier row, clamped to the remaining rows. An edit only drops the buffer, because rows_ was
    // never changed.
    if (editMode_ == EditMode::Insert) {
        rows_.removeAt(position_);
        rowIds_.removeAt(position_);
        position_ =
            rows_.isEmpty() ? 0 : qBound(0, positionBeforeInsert_, static_cast<int>(rows_.size()) - 1);
        bof_ = rows_.isEmpty();
        eof_ = rows_.isEmpty();
    }
    editMode_ = EditMode::None;
    editBuffer_.clear();
    changed_.clear();
}

int Query::columnIndex(const QString& name) const {
    // A linear, case-insensitive search that returns the first match, or -1.
    for (int i = 0; i < columns_.size(); ++i) {
        if (columns_.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

QString Query::columnName(int column) const {
    // An index out of range is shown as its number, so error messages can still name the column.
    return column >= 0 && column < columns_.size() ? columns_.at(column) : QString::number(column);
}

const QVariant& Query::value(int column) const {
    if (!open_ || column < 0 || column >= columns_.size()) {
        throw StoreError(QStringLiteral("Cannot read field %1").arg(columnName(column)),
                         QStringLiteral("the query is not open"));
    }
    // While editing, the buffer is returned instead of the stored row. The reference points into
    // editBuffer_ or rows_ and is valid only until either of them changes.
    if (editMode_ != EditMode::None) {
        return editBuffer_.at(column);
    }
    if (rows_.isEmpty()) {
        throw StoreError(QStringLiteral("Cannot read field %1").arg(columnName(column)),
                         QStringLiteral("there is no current row (the result is empty)"));
    }
    return rows_.at(position_).at(column);
}

void Query::requireOpen(const char* what) const {
    if (!open_) {
        throw StoreError(QStringLiteral("Cannot %1").arg(QLatin1String(what)),
                         QStringLiteral("the query is not open"));
    }
}

void Query::requireRow(const char* what) const {
    requireOpen(what);
    if (rows_.isEmpty()) {
        throw StoreError(QStringLiteral("Cannot %1").arg(QLatin1String(what)),
                         QStringLiteral("there is no current row (the result is empty)"));
    }
}

void Query::requireEditable(const char* what) const {
    requireOpen(what);
    // Only a result opened through the select-all pattern, with its row ids read, has a table
    // name.
    if (tableName_.isEmpty()) {
        throw StoreError(QStringLiteral("Cannot %1").arg(QLatin1String(what)),
                         QStringLiteral("the rows of \"%1\" cannot be edited (only those of \"select * from "
                                        "TABLE ...\")")
                             .arg(openedSql_.simplified()));
    }
}

void Query::requireEditing(const char* what) const {
    requireOpen(what);
    if (editMode_ == EditMode::None) {
        throw StoreError(QStringLiteral("Cannot %1").arg(QLatin1String(what)),
                         QStringLiteral("the row is not being edited (call edit() or insert() first)"));
    }
}

void Query::postPending() {
    // This is how moving the cursor writes an edited row implicitly.
    if (editMode_ != EditMode::None) {
        post();
    }
}

// --- Table ---

Table::Table(Connection& connection, const QString& tableName) : Query(connection), name_(tableName) {}

void Table::open() {
    // The name must be plain because it goes into the SQL unquoted. The resulting text matches
    // selectAllPattern, so a Table's rows can be edited when the table has row ids.
    if (!isPlainName(name_)) {
        throw StoreError(QStringLiteral("Cannot open table %1").arg(name_),
                         QStringLiteral("not a table name"));
    }
    openRows(QStringLiteral("select * from %1 order by _rowid_").arg(name_), {});
}

}  // namespace quorvex::store

// The helpers below build foreign files with the engine directly; sqlite3_key() needs the codec.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <cstdio>
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include "store/connection.h"
#include "store/query.h"
#include "store/store_error.h"

using quorvex::store::Connection;
using quorvex::store::connectionStringFor;
using quorvex::store::kDatabasePassword;
using quorvex::store::Query;
using quorvex::store::StoreError;
using quorvex::store::Table;

namespace {

// The message of the StoreError that action throws; empty when it throws none.
template <typename Action>
QString storeErrorOf(Action&& action) {
    // Only StoreError is caught, so any other exception thrown by the action propagates to the
    // caller. The empty QString returned when nothing is thrown is what every caller checks for.
    try {
        action();
    } catch (const StoreError& error) {
        return error.message();
    }
    return QString();
}

// The action runs inside a lambda that captures by reference, so it may use the caller's locals.
// The do/while(false) wrapper lets the macro stand as one statement after an if or else. QVERIFY2
// returns from the enclosing function on failure, so the macro belongs in void test slots. The
// local ends in an underscore so a caller can pass its own variable named message as the fragment,
// as openFailures does.
#define EXPECT_STORE_ERROR(action, fragment)                                                       \
    do {                                                                                           \
        const QString message_ = storeErrorOf([&] { action; });                                    \
        QVERIFY2(!message_.isEmpty(), "no StoreError thrown");                                     \
        QVERIFY2(message_.contains(fragment), qPrintable(QStringLiteral("message: ") + message_)); \
    } while (false)

// Builds a string with only a data source and a password, unlike connectionStringFor. Tests pass a
// different password here to reach the wrong-key path, or point it at a file other than the test's
// bank.
QString dataSource(const QString& file, const QString& password = kDatabasePassword) {
    return QStringLiteral("Data Source=%1;Jet OLEDB:Database Password=%2").arg(file, password);
}

// Builds one positional statement for the whole table. For example, columns {"ID","mz"} on kemu
// give "insert into kemu (ID,mz) values (?,?)". Column names are pasted unchanged, so a quoted
// name such as "\"explain\"" reaches the SQL with its quotes. Each row must hold exactly one value
// per column.
void insertRows(Connection& connection, const QString& table, const QStringList& columns,
                const QList<QVariantList>& rows) {
    QStringList marks;
    // fill with a size replaces the list with that many "?" marks, one per column.
    marks.fill(QStringLiteral("?"), columns.size());
    const QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                            .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    // Each row runs the same text with its own values. In initTestCase all of these runs happen
    // inside a single transaction.
    for (const QVariantList& row : rows) {
        connection.execute(sql, row);
    }
}

// A database written with the engine itself: plain SQLite when key is empty.
void writeEngineFile(const QString& path, const QByteArray& key, const QStringList& statements) {
    // Uses the engine directly rather than Connection, so the tests get files the store never
    // wrote. QCOMPARE returns from this void helper when a step fails.
    sqlite3* db = nullptr;
    // SQLITE_OPEN_CREATE makes the file when it is missing. encodeName turns the path into the
    // file system's 8-bit encoding.
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
             SQLITE_OK);
    // The key has to be set right after the open and before any statement, because the codec
    // applies to every page. With an empty key, no key call is made and the file is written as
    // plain SQLite with the standard header.
    if (!key.isEmpty()) {
        QCOMPARE(sqlite3_key(db, key.constData(), static_cast<int>(key.size())), SQLITE_OK);
    }
    // Each statement runs in autocommit mode with no result callback.
    for (const QString& statement : statements) {
        QCOMPARE(sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // Closing before returning lets the caller rename the file over the bank right away.
    sqlite3_close(db);
}

// Returns the row count taken right after open. recordCountExactOnOpen checks that this count is
// exact, with no walking of the rows.
qint64 countOf(Connection& connection, const QString& sql, const QVariantList& params = {}) {
    Query query(connection);
    query.setSql(sql);
    query.setParams(params);
    query.open();
    return query.recordCount();
}

// Reads the named field on the first row of the result, the current row right after open.
QString textOf(Connection& connection, const QString& sql, const QVariantList& params, const QString& field) {
    Query query(connection);
    query.setSql(sql);
    query.setParams(params);
    query.open();
    return query.text(field);
}

// The 16-byte magic at the start of every unencrypted SQLite file, including its final NUL. The
// explicit length is needed because the embedded \0 would otherwise end the array at 15 bytes.
const QByteArray kPlainHeader("SQLite format 3\0", 16);

}  // namespace

// QtTest runs initTestCase once, then init, the test slot and cleanup for every test and for every
// row of a _data table. Each test therefore starts from a fresh copy of the bank.
class TestStore : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void connectionString();
    void connectionStringKeysAnyCase();
    void recordCountExactOnOpen_data();
    void recordCountExactOnOpen();
    void sameStatementWithNewValues();
    void navigation();
    void nullReadsAsEmpty();
    void fieldNamesAnyCase_data();
    void fieldNamesAnyCase();
    void fieldConversions_data();
    void fieldConversions();
    void fieldReadErrors_data();
    void fieldReadErrors();
    void editableResults_data();
    void editableResults();
    void editPostSeenBySecondConnection();
    void insertPostSeenBySecondConnection();
    void postAfterConnectionReopened();
    void tsRowsByPosition();
    void openFailures_data();
    void openFailures();
    void createDatabaseRefusesExistingFile();
    void fileIsEncrypted();
    void sqlcipherShellReadsFile();
    void fileReplacedByRenameIsReopened();
    void openInBackground_data();
    void openInBackground();
    void parametersKeepQuotes_data();
    void parametersKeepQuotes();
    void injectionTextMatchesNothing();
    void execSqlCountsChangedRows();
    void transactions();
    void errorsSpeakChinese_data();
    void errorsSpeakChinese();

  private:
    // Lives for the whole run and holds the master bank that initTestCase builds once.
    QTemporaryDir fixtureDir_;
    QString fixturePath_;
    // Recreated in init and destroyed in cleanup through reset, which deletes the per-test folder.
    std::unique_ptr<QTemporaryDir> dir_;
    QString folder_;  // the program folder of the current test, ending with "/"
    // Always folder_ + "Data/med.mdb", the file that connectionString_ points at.
    QString dbPath_;
    // Built by connectionStringFor from folder_. As the connectionString test shows, it names
    // folder_/Data/med.mdb together with the bank's password.
    QString connectionString_;
};

// One encrypted bank per test binary (the key derivation is slow); each test works on a copy.
void TestStore::initTestCase() {
    // The master is built with the same Data/med.mdb layout that init copies into, so each copy
    // sits where connectionStringFor expects it.
    QVERIFY(fixtureDir_.isValid());
    fixturePath_ = fixtureDir_.path() + QStringLiteral("/Data/med.mdb");
    // The inserts below rely on the tables that createDatabase makes. kemu, tree, question, sj, ts
    // and the others are never created in this file.
    Connection::createDatabase(fixturePath_);

    // The connection is not opened explicitly. Its first execute opens it, as other tests also
    // rely on.
    Connection connection(dataSource(fixturePath_));
    // All fixture rows go in under one transaction and one commit.
    connection.beginTransaction();
    insertRows(connection, "kemu", {"ID", "mz"}, {{"护理学", "hl01"}});
    insertRows(connection, "geshu", {"kemugeshu"}, {{"5"}});
    // Row 1 is the root with parentid 0, and rows 2 and 3 are its children, so "parentid=1"
    // matches 2 rows. Row 2 holds nulls for the null tests, and row 3 holds an apostrophe and scbt
    // '1'.
    insertRows(connection, "tree", {"id", "nodename", "parentid", "code", "scbt", "ct"},
               {{1, "基础护理", 0, 1, "", ""},
                {2, "第一章", 1, 0, QVariant(), QVariant()},
                {3, "第二章 it's", 1, 0, "1", ""}});
    // A single question type that the readtext row below points at through qtypeid.
    insertRows(connection, "qtype", {"id", "code", "title"}, {{1, 1, "A1型题"}});
    // Every question row below points at this readtext row, so "readtextid=1" matches all 5
    // questions.
    insertRows(connection, "readtext", {"id", "treeid", "qtypeid", "content", "opnum", "itemnum"},
               {{1, 2, 1, QVariant(), QVariant(), ""}});
    // explain is given as a quoted name because it is an SQL keyword. ct='1' holds on ids 2 and 3,
    // which gives the count of 2 in the "flag" row. scbt='1' holds only on id 5, explain is null
    // on id 1, and scbt is null on id 2.
    insertRows(connection, "question",
               {"id", "readtextid", "content", "answer", "\"explain\"", "picurl", "scbt", "ct", "ct1"},
               {{1, 1, "题目1", "A", QVariant(), "", "", "", ""},
                {2, 1, "题目2", "B", "解析2", "", QVariant(), "1", "1"},
                {3, 1, "题目3", "C", "解析3", "", "", "1", ""},
                {4, 1, "题目4", "D", "解析4", "", "", "", ""},
                {5, 1, "题目5", "AB", "解析5", "", "1", "", ""}});
    // Two answer options for question 1, so opinion starts with 2 rows for the transaction test.
    insertRows(connection, "opinion", {"id", "questionid", "code", "content"},
               {{1, 1, "A", "甲"}, {2, 1, "B", "乙"}});
    // Three sj rows, two of them with lx 'a1'. Later tests rely on these counts: 3 rows in all,
    // and 2 deleted by lx.
    insertRows(connection, "sj", {"tid", "lx", "alt", "tg", "tgid", "da", "tp", "xx", "tjda"},
               {{"1", "a1", "", "题目1", "1", "A", "", "", ""},
                {"2", "a1", "", "题目2", "2", "B", "", "", ""},
                {"3", "a2", "", "题目5", "5", "AB", "", "", ""}});
    // Stored order differs from the order of the values as text.
    insertRows(connection, "ts", {"txs", "fg"}, {{"10", "10"}, {"20", ""}, {"3", ""}, {"2", ""}});
    // One commit makes every fixture row durable before the file is released and copied.
    connection.commit();
    connection.close();
    // Drops any handle this run still holds on the master, so each init copies a file that nothing
    // has open.
    Connection::releaseFile(fixturePath_);
}

// Each test gets its own temporary folder, so tests that write never affect each other or the
// master.
void TestStore::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // folder_ ends with a slash, the form connectionStringFor is given in these tests.
    folder_ = dir_->path() + QLatin1Char('/');
    // QFile::copy does not create directories, so Data has to exist before the copy.
    QVERIFY(QDir(folder_).mkpath(QStringLiteral("Data")));
    dbPath_ = folder_ + QStringLiteral("Data/med.mdb");
    // A byte copy of the encrypted master, which keeps the same key and the same rows.
    QVERIFY(QFile::copy(fixturePath_, dbPath_));
    // Built from the folder, so it exercises the same path joining that connectionString checks.
    connectionString_ = connectionStringFor(folder_);
}

void TestStore::cleanup() {
    // The file is released before the folder is removed, so no kept handle still refers to a file
    // that is being deleted.
    Connection::releaseFile(dbPath_);
    dir_.reset();
}

// Checks that the folder is turned into the full connection string.
void TestStore::connectionString() {
    const QString expected = QStringLiteral(
        "Provider=Microsoft.Jet.OLEDB.4.0;user ID=Admin;Data Source=/opt/bank/Data/med.mdb"
        ";Persist Security Info=false;Jet OLEDB:Database Password=qorintav#!3816xeh");
    // Both folder spellings must give the same string. "/opt/bank/" and "/opt/bank" each yield
    // Data Source=/opt/bank/Data/med.mdb, with no doubled slash.
    QCOMPARE(connectionStringFor(QStringLiteral("/opt/bank/")), expected);
    QCOMPARE(connectionStringFor(QStringLiteral("/opt/bank")), expected);

    // Constructing a Connection only parses the string: the path is read from Data Source and
    // nothing is opened. For that reason the path need not exist.
    Connection connection(expected);
    QCOMPARE(connection.databasePath(), QStringLiteral("/opt/bank/Data/med.mdb"));
    QVERIFY(!connection.isOpen());
}

void TestStore::connectionStringKeysAnyCase() {
    // Keys are written in lower and upper case, and an unrelated provider value is present. The
    // open still succeeds, which proves keys are matched in any case.
    Connection connection(QStringLiteral("provider=x;DATA SOURCE=%1;jet oledb:database password=%2")
                              .arg(dbPath_, kDatabasePassword));
    QCOMPARE(connection.databasePath(), dbPath_);
    connection.open();  // opens only with the password read from the string
    QVERIFY(connection.isOpen());
    // ID in kemu holds the text 护理学, the value inserted by initTestCase.
    QCOMPARE(textOf(connection, "select * from kemu", {}, "ID"), QStringLiteral("护理学"));
}

// Each row gives a statement, its bound values and the exact number of rows it must return.
void TestStore::recordCountExactOnOpen_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("params");
    QTest::addColumn<int>("count");

    QTest::newRow("whole table") << "select * from question" << QVariantList{} << 5;
    QTest::newRow("by parent") << "select * from question where readtextid=?" << QVariantList{1} << 5;
    QTest::newRow("one row") << "select * from question where id=?" << QVariantList{3} << 1;
    QTest::newRow("no row") << "select * from question where id=?" << QVariantList{99} << 0;
    QTest::newRow("flag") << "select * from question where ct='1'" << QVariantList{} << 2;
    // The test feeds this statement one line at a time through addSql. addSql has to keep the
    // lines apart so that "select *" and "from tree" do not run together.
    QTest::newRow("lines") << "select *\nfrom tree\nwhere parentid=?" << QVariantList{1} << 2;
    // An aggregate always returns a single row, even though its value is the count of 2 opinions.
    QTest::newRow("aggregate") << "select count(*) as n from opinion" << QVariantList{} << 1;
}

void TestStore::recordCountExactOnOpen() {
    QFETCH(QString, sql);
    QFETCH(QVariantList, params);
    QFETCH(int, count);

    Connection connection(connectionString_);
    Query query(connection);
    // The statement is built line by line rather than with setSql, to test addSql.
    for (const QString& line : sql.split(QLatin1Char('\n'))) {
        query.addSql(line);
    }
    query.setParams(params);
    query.open();
    // Opening the query opens the unopened connection on demand.
    QVERIFY(connection.isOpen());
    // The count must be exact as soon as the query opens, before any row has been visited.
    QCOMPARE(query.recordCount(), count);
    QCOMPARE(query.isEmpty(), count == 0);
    QCOMPARE(query.eof(), count == 0);
    // Record numbers start at 1, and an empty result reports 0.
    QCOMPARE(query.recNo(), count == 0 ? 0 : 1);

    int walked = 0;
    // Walking forward visits every row once. recNo follows the step, and eof turns true only after
    // next on the last row.
    while (!query.eof()) {
        ++walked;
        QCOMPARE(query.recNo(), walked);
        query.next();
    }
    QCOMPARE(walked, count);
}

void TestStore::sameStatementWithNewValues() {
    // The same text comes back with new values; each run must see only its own.
    Connection connection(connectionString_);
    // The ids come in no sorted order, with a miss (99) in between. A value left over from an
    // earlier run would show the wrong content, for example 题目3 when id 1 is asked for.
    for (int id : {3, 1, 5, 99, 2}) {
        Query query(connection);
        query.setSql("select * from question where id=?");
        query.addParam(id);
        query.open();
        // No question has id 99, so this run must come back empty rather than show the last match.
        if (id == 99) {
            QVERIFY(query.isEmpty());
        } else {
            // The fixture's content for question N is 题目N, which the expected text rebuilds from
            // the id.
            QCOMPARE(query.text("content"), QStringLiteral("题目%1").arg(id));
        }
    }
}

void TestStore::navigation() {
    Connection connection(connectionString_);
    Query query(connection);
    query.setSql("select * from question order by id");
    query.open();
    // Right after open, the query is on the first row and bof holds.
    QVERIFY(query.bof());
    QCOMPARE(query.integer("id"), 1);

    query.next();
    QCOMPARE(query.integer("id"), 2);
    QVERIFY(!query.bof());
    // prior moves back one row, undoing the next above.
    query.prior();
    QCOMPARE(query.integer("id"), 1);
    // last goes to the final row of the 5. That row is still a valid row, so eof stays false
    // there.
    query.last();
    QCOMPARE(query.recNo(), 5);
    QVERIFY(!query.eof());
    // Moving past the last row sets eof, but recNo stays at 5 instead of moving to 6.
    query.next();
    QVERIFY(query.eof());
    QCOMPARE(query.recNo(), 5);
    query.first();
    QCOMPARE(query.integer("id"), 1);
    // setRecNo jumps to a row by its 1-based position, so 4 is the fourth row in id order.
    query.setRecNo(4);
    QCOMPARE(query.integer("id"), 4);
    // Positions outside 1..5 raise a StoreError that names the row asked for.
    EXPECT_STORE_ERROR(query.setRecNo(6), "row 6");
    EXPECT_STORE_ERROR(query.setRecNo(0), "row 0");
}

void TestStore::nullReadsAsEmpty() {
    Connection connection(connectionString_);
    Query query(connection);
    query.setSql("select * from question where id=?");
    query.addParam(1);
    query.open();
    // isNull tells a stored null from stored empty text, while text turns both into "". Question 1
    // has a null explain.
    QVERIFY(query.fieldByName("explain").isNull());
    QCOMPARE(query.text("explain"), QString(""));
    // The fixture stores "" in scbt for question 1, so the field is present but not null.
    QVERIFY(!query.fieldByName("scbt").isNull());  // stored as "", not null
    QCOMPARE(query.text("scbt"), QString(""));

    // The same Query object is reused with new text and a new value.
    query.setSql("select * from tree where id=?");
    query.addParam(2);
    query.open();
    // Tree row 2 was inserted with a null ct.
    QVERIFY(query.fieldByName("ct").isNull());
    QCOMPARE(query.text("ct"), QString(""));
}

void TestStore::fieldNamesAnyCase_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("lower") << "nodename"
                           << "第二章 it's";
    QTest::newRow("upper") << "NODENAME"
                           << "第二章 it's";
    QTest::newRow("mixed") << "NodeName"
                           << "第二章 it's";
    // id holds the number 3, and asString shows it as "3".
    QTest::newRow("key upper") << "ID"
                               << "3";
    // Mixed case also works for a key column. Row 3's parentid is 1.
    QTest::newRow("key mixed") << "pARENTid"
                               << "1";
}

void TestStore::fieldNamesAnyCase() {
    QFETCH(QString, name);
    QFETCH(QString, value);
    Connection connection(connectionString_);
    Query query(connection);
    // Row 3 is the tree row whose nodename contains an apostrophe.
    query.setSql("select * from tree where id=3");
    query.open();
    // hasField and fieldByName both match names in any case. Each row spells the name differently.
    QVERIFY(query.hasField(name));
    QCOMPARE(query.fieldByName(name).asString(), value);
}

// Each row stores one value and lists what asString returns, whether asInteger and asFloat
// succeed, and what they return.
void TestStore::fieldConversions_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isInteger");
    QTest::addColumn<qint64>("integer");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("number");

    // A null reads as "", but asInteger and asFloat raise an error instead of returning 0.
    QTest::newRow("null") << QVariant() << "" << false << qint64(0) << false << 0.0;
    QTest::newRow("empty text") << QVariant("") << "" << false << qint64(0) << false << 0.0;
    QTest::newRow("word") << QVariant("abc") << "abc" << false << qint64(0) << false << 0.0;
    // Text is not parsed as a number unless it holds digits. A Chinese numeral fails both reads.
    QTest::newRow("chinese numeral") << QVariant("十") << "十" << false << qint64(0) << false << 0.0;
    QTest::newRow("whole text") << QVariant("42") << "42" << true << qint64(42) << true << 42.0;
    // Blanks around the digits are accepted by both numeric reads. asString keeps them.
    QTest::newRow("blanks around") << QVariant(" 42 ") << " 42 " << true << qint64(42) << true << 42.0;
    QTest::newRow("negative text") << QVariant("-7") << "-7" << true << qint64(-7) << true << -7.0;
    // Digits followed by letters fail both reads rather than yielding 12.
    QTest::newRow("digits and word") << QVariant("12ab") << "12ab" << false << qint64(0) << false << 0.0;
    // A decimal text is a valid float but not an integer.
    QTest::newRow("decimal text") << QVariant("3.5") << "3.5" << false << qint64(0) << true << 3.5;
    QTest::newRow("integer") << QVariant(qint64(7)) << "7" << true << qint64(7) << true << 7.0;
    // The value is 2^53+1, which a double cannot hold. asString and asInteger keep the exact
    // digits, while asFloat rounds to 9007199254740992.
    QTest::newRow("large integer") << QVariant(qint64(9007199254740993)) << "9007199254740993" << true
                                   << qint64(9007199254740993) << true << 9007199254740992.0;
    // A float with a fraction is not accepted as an integer.
    QTest::newRow("float") << QVariant(2.5) << "2.5" << false << qint64(0) << true << 2.5;
    // A float with no fraction shows as "3" and is accepted as the integer 3.
    QTest::newRow("whole float") << QVariant(3.0) << "3" << true << qint64(3) << true << 3.0;
    // 0.1 shows as "0.1", the shortest text that reads back as the same double.
    QTest::newRow("tenth") << QVariant(0.1) << "0.1" << false << qint64(0) << true << 0.1;
}

void TestStore::fieldConversions() {
    QFETCH(QVariant, stored);
    QFETCH(QString, text);
    QFETCH(bool, isInteger);
    QFETCH(qint64, integer);
    QFETCH(bool, isNumber);
    QFETCH(double, number);

    Connection connection(connectionString_);
    connection.execute("create table conversion (fieldvalue)");  // no affinity: values stay as bound
    // The QVariant is bound as it is, so a null stays null and a qint64 stays an integer.
    connection.execute("insert into conversion values (?)", {stored});
    Query query(connection);
    query.setSql("select * from conversion");
    query.open();
    // One field object serves every read below, so several reads of the same field must each give
    // their own result.
    const auto field = query.fieldByName("fieldvalue");

    QCOMPARE(field.asString(), text);
    if (isInteger) {
        QCOMPARE(field.asInteger(), integer);
    } else {
        // On failure the message names the field and quotes the stored text. For example, "12ab"
        // gives "'12ab' is not a valid integer".
        EXPECT_STORE_ERROR(field.asInteger(), QStringLiteral("fieldvalue"));
        EXPECT_STORE_ERROR(field.asInteger(), QStringLiteral("'%1' is not a valid integer").arg(text));
    }
    if (isNumber) {
        QCOMPARE(field.asFloat(), number);
    } else {
        // A failed float read quotes the text in the same way as a failed integer read.
        EXPECT_STORE_ERROR(field.asFloat(), QStringLiteral("'%1' is not a valid floating point").arg(text));
    }
}

// Each row lists a read that must fail and the parts its error message must contain.
void TestStore::fieldReadErrors_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QStringList>("fragments");

    // An unknown field is reported with both the field name and the statement it was looked up in.
    QTest::newRow("unknown field") << "select * from tree"
                                   << "nosuchfield"
                                   << "text" << QStringList{"nosuchfield", "select * from tree"};
    // kemu's ID holds Chinese text, so an integer read of it fails and quotes that text.
    QTest::newRow("word as integer") << "select * from kemu"
                                     << "ID"
                                     << "integer"
                                     << QStringList{"field ID", "'护理学' is not a valid integer value"};
    // Tree row 1 stores "" in scbt. An empty text is not an integer, and the message shows it as
    // ''.
    QTest::newRow("empty as integer")
        << "select * from tree where id=1"
        << "scbt"
        << "integer" << QStringList{"field scbt", "'' is not a valid integer value"};
    QTest::newRow("word as number") << "select * from kemu"
                                    << "mz"
                                    << "float" << QStringList{"field mz", "'hl01'"};
    // No tree row has id 99. A read with no current row raises an error instead of returning "".
    QTest::newRow("no row") << "select * from tree where id=99"
                            << "nodename"
                            << "text" << QStringList{"field nodename", "no current row"};
}

// The read column picks the accessor to call, and every listed fragment must appear in the one
// message.
void TestStore::fieldReadErrors() {
    QFETCH(QString, sql);
    QFETCH(QString, field);
    QFETCH(QString, read);
    QFETCH(QStringList, fragments);

    Connection connection(connectionString_);
    Query query(connection);
    query.setSql(sql);
    query.open();
    const QString message = storeErrorOf([&] {
        if (read == "integer") {
            query.fieldByName(field).asInteger();
        } else if (read == "float") {
            query.fieldByName(field).asFloat();
        } else {
            query.fieldByName(field).asString();
        }
    });
    QVERIFY2(!message.isEmpty(), "no StoreError thrown");
    for (const QString& fragment : fragments) {
        QVERIFY2(message.contains(fragment), qPrintable(message));
    }
}

// Results are editable only for select * from a single table. Extra spaces, upper case, line
// breaks, WHERE, ORDER BY and brackets do not change that.
void TestStore::editableResults_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("editable");

    QTest::newRow("table") << "select * from sj" << true;
    QTest::newRow("two spaces") << "select * from  sj" << true;
    QTest::newRow("upper case with where") << "SELECT * FROM sj WHERE lx='a1'" << true;
    QTest::newRow("lines with order") << "select *\nfrom sj\norder by tid" << true;
    QTest::newRow("bracketed where") << "select * from question where (readtextid=1) and (ct='1')" << true;
    // A result made of a column list, a join or an aggregate is refused for editing.
    QTest::newRow("column list") << "select tid, tg from sj" << false;
    QTest::newRow("two tables") << "select * from sj, ts" << false;
    QTest::newRow("aggregate") << "select count(*) from sj" << false;
}

void TestStore::editableResults() {
    QFETCH(QString, sql);
    QFETCH(bool, editable);

    Connection connection(connectionString_);
    Query query(connection);
    query.setSql(sql);
    query.open();
    // The result has rows, so edit has a current row to work on.
    QVERIFY(!query.isEmpty());
    // The row id read for posting stays hidden.
    QVERIFY(!query.hasField("_rowid_"));
    // Neither spelling of the row id may show up among the fields.
    QVERIFY(!query.hasField("rowid"));
    if (editable && sql.contains("sj")) {
        // The field list is exactly the table's columns in table order, with no hidden extra
        // column.
        QCOMPARE(query.fieldNames(),
                 QStringList({"tid", "lx", "alt", "tg", "tgid", "da", "tp", "xx", "tjda"}));
    }
    if (editable) {
        // edit enters the editing state, and cancel leaves it without writing anything.
        query.edit();
        QVERIFY(query.isEditing());
        query.cancel();
        QVERIFY(!query.isEditing());
    } else {
        EXPECT_STORE_ERROR(query.edit(), "cannot be edited");
        EXPECT_STORE_ERROR(query.insert(), "cannot be edited");
        // post fails with a different message because edit and insert were both refused, so
        // nothing is being edited.
        EXPECT_STORE_ERROR(query.post(), "not being edited");
    }
}

void TestStore::editPostSeenBySecondConnection() {
    Connection first(connectionString_);
    Connection second(connectionString_);
    // The second connection sees only question 5 with scbt '1' before the change.
    QCOMPARE(countOf(second, "select * from question where scbt='1'"), 1);

    Query query(first);
    query.setSql("select * from question where id=?");
    query.addParam(4);
    query.open();
    query.edit();
    // Fields are set only between edit and post.
    query.fieldByName("scbt").setAsString("1");
    // The upper-case name works for writing as well. The apostrophe in the value has to reach the
    // file intact.
    query.fieldByName("EXPLAIN").setAsString("it's 解析");
    // post writes the row, leaves the editing state and keeps the new values as the current row.
    query.post();
    QVERIFY(!query.isEditing());
    QCOMPARE(query.text("scbt"), QStringLiteral("1"));

    Query check(second);
    check.setSql("select * from question where id=?");
    check.addParam(4);
    check.open();
    QCOMPARE(check.text("scbt"), QStringLiteral("1"));
    QCOMPARE(check.text("explain"), QStringLiteral("it's 解析"));
    QCOMPARE(check.text("content"), QStringLiteral("题目4"));  // fields not set keep their values
    // The count goes from 1 to 2, so the update touched question 4 alone.
    QCOMPARE(countOf(second, "select * from question where scbt='1'"), 2);  // only that row changed
}

void TestStore::insertPostSeenBySecondConnection() {
    Connection first(connectionString_);
    Connection second(connectionString_);

    Query paper(first);
    // The extra space between from and sj still leaves the result editable.
    paper.setSql("select * from  sj");
    paper.open();
    QCOMPARE(paper.recordCount(), 3);

    // insert adds a new row after the last one and makes it current. With 3 rows, it becomes row
    // 4.
    paper.insert();
    QCOMPARE(paper.recNo(), 4);
    paper.fieldByName("tid").setAsString("4");
    paper.fieldByName("lx").setAsString("a1");
    paper.fieldByName("tg").setAsString("新题");
    // A value set to "" is stored as empty text. Compare alt, which is never set and comes back
    // null.
    paper.fieldByName("tjda").setAsString("");
    paper.post();
    // After the post the result holds the new row, so the count rises from 3 to 4.
    QCOMPARE(paper.recordCount(), 4);

    Query check(second);
    check.setSql("select * from sj where tid=?");
    check.addParam("4");
    check.open();
    QCOMPARE(check.recordCount(), 1);
    QCOMPARE(check.text("tg"), QStringLiteral("新题"));
    QVERIFY(!check.fieldByName("tjda").isNull());
    QVERIFY(check.fieldByName("alt").isNull());  // never set

    // A cancelled insert leaves neither the file nor the result changed.
    paper.insert();
    // A cancel straight after insert removes the pending row and goes back to the earlier current
    // row.
    paper.cancel();
    QCOMPARE(paper.recordCount(), 4);
    QCOMPARE(paper.recNo(), 4);
    QCOMPARE(countOf(second, "select * from sj"), 4);

    // The inserted row can be edited again: its new row id was kept.
    paper.edit();
    // This edit must update the row just inserted, using the row id kept from its insert.
    paper.fieldByName("tjda").setAsString("B");
    paper.post();
    QCOMPARE(textOf(second, "select * from sj where tid=?", {"4"}, "tjda"), QStringLiteral("B"));
    // The fixture's tjda values are all "", so exactly one non-empty value means only the inserted
    // row changed.
    QCOMPARE(countOf(second, "select * from sj where tjda<>''"), 1);
}

void TestStore::postAfterConnectionReopened() {
    Connection first(connectionString_);
    Connection second(connectionString_);

    Query query(first);
    query.setSql("select * from tree where id=?");
    query.addParam(3);
    query.open();
    // Closing the connection keeps the rows already fetched by the query.
    first.close();
    QVERIFY(!first.isOpen());
    QCOMPARE(query.text("nodename"), QStringLiteral("第二章 it's"));  // the result is kept

    query.edit();
    query.fieldByName("ct").setAsString("1");
    query.post();  // reopens the connection
    QVERIFY(first.isOpen());
    // The second connection sees the change made through the reopened first connection.
    QCOMPARE(textOf(second, "select * from tree where id=?", {3}, "ct"), QStringLiteral("1"));

    // After an explicit close and open, a new query edits the same row again.
    first.close();
    first.open();
    Query again(first);
    again.setSql("select * from tree where id=?");
    again.addParam(3);
    again.open();
    again.edit();
    again.fieldByName("scbt").setAsString("");
    again.post();
    // Row 3 held scbt '1' from the fixture, so the count falling to 0 shows that this post reached
    // the file.
    QCOMPARE(countOf(second, "select * from tree where scbt='1'"), 0);
}

void TestStore::tsRowsByPosition() {
    Connection connection(connectionString_);
    // Table opens the whole table by name and addresses rows by position.
    Table ts(connection, "ts");
    ts.open();
    QCOMPARE(ts.recordCount(), 4);
    // Rows come back in stored order: "10","20","3","2". Sorted as text they would be
    // "10","2","20","3", so positions do not follow the values.
    const QStringList stored{"10", "20", "3", "2"};
    for (int row = 1; row <= 4; ++row) {
        ts.setRecNo(row);
        QCOMPARE(ts.recNo(), row);
        QCOMPARE(ts.text("txs"), stored.at(row - 1));
    }

    // Row 3's txs changes from "3" to "7", and row 1's fg from "10" to "12". Each change is posted
    // on its own.
    ts.setRecNo(3);
    ts.edit();
    ts.fieldByName("txs").setAsString("7");
    ts.post();
    ts.setRecNo(1);
    ts.edit();
    ts.fieldByName("fg").setAsString("12");
    ts.post();
    // A position out of range gives an error that states the row count, 4.
    EXPECT_STORE_ERROR(ts.setRecNo(5), "4 row");
    EXPECT_STORE_ERROR(ts.setRecNo(0), "4 row");

    // A second connection must find the edits at the same positions.
    Connection other(connectionString_);
    Table check(other, "ts");
    check.open();
    const QStringList txs{"10", "20", "7", "2"};
    const QStringList fg{"12", "", "", ""};
    for (int row = 1; row <= 4; ++row) {
        check.setRecNo(row);
        QCOMPARE(check.text("txs"), txs.at(row - 1));
        QCOMPARE(check.text("fg"), fg.at(row - 1));
    }
}

// kind chooses what takes the bank's place, and message is the part of the error the open must
// report.
void TestStore::openFailures_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("openedBefore");  // a handle on the good file is kept from an earlier open
    QTest::addColumn<QString>("message");

    QTest::newRow("missing file") << "missing" << kDatabasePassword << false
                                  << "unable to open database file";
    QTest::newRow("removed after an open")
        << "missing" << kDatabasePassword << true << "unable to open database file";
    QTest::newRow("wrong password") << "bank"
                                    << "wrong" << false << "is not a database";
    QTest::newRow("wrong password after the right one") << "bank"
                                                        << "wrong" << true << "is not a database";
    // A plain file opened with the bank's key is rejected in the same way as a wrong key.
    QTest::newRow("plain SQLite file") << "plain" << kDatabasePassword << false << "is not a database";
    QTest::newRow("random bytes") << "random" << kDatabasePassword << false << "is not a database";
    // A zero-length file opens as an empty database. The failure comes from the missing kemu
    // table, which means opening looks for that table.
    QTest::newRow("empty file") << "empty" << kDatabasePassword << false << "no such table: kemu";
    // Encrypted with the right key, this file differs from the bank only in having no kemu.
    QTest::newRow("encrypted file without bank tables")
        << "foreign" << kDatabasePassword << true << "no such table: kemu";
}

void TestStore::openFailures() {
    QFETCH(QString, kind);
    QFETCH(QString, password);
    QFETCH(bool, openedBefore);
    QFETCH(QString, message);

    // The good connection is destroyed at the end of this block. Any handle it leaves on the bank
    // is what these rows test against.
    if (openedBefore) {
        Connection good(connectionString_);
        good.open();
    }
    // The bad file is made beside the bank and renamed over it.
    const QString replacement = folder_ + QStringLiteral("Data/replacement.db");
    if (kind == "missing") {
        QVERIFY(QFile::remove(dbPath_));
    } else if (kind == "plain") {
        writeEngineFile(replacement, {},
                        {"create table kemu (ID, mz)", "insert into kemu values ('x', 'y')"});
        QFile file(replacement);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Confirms that the engine wrote an unencrypted file.
        QCOMPARE(file.read(16), kPlainHeader);  // really a plain file
    } else if (kind == "random") {
        QFile file(replacement);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A fixed seed gives the same 8192 bytes on every run.
        QRandomGenerator random(7);
        QByteArray bytes(8192, '\0');
        for (char& byte : bytes) {
            byte = static_cast<char>(random.bounded(256));
        }
        file.write(bytes);
    } else if (kind == "empty") {
        QFile file(replacement);
        // Opening for writing creates the file with zero length.
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (kind == "foreign") {
        // The foreign file gets the bank's own password, so the key is accepted and only the
        // tables differ.
        writeEngineFile(replacement, kDatabasePassword.toUtf8(), {"create table other (x)"});
    }
    // The replacement takes the bank's name in a single rename, so an earlier handle still refers
    // to the old file.
    if (QFile::exists(replacement)) {
        QCOMPARE(
            std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(dbPath_).constData()),
            0);
    }

    // The connection is built with the row's password, which may be wrong.
    Connection connection(dataSource(dbPath_, password));
    const QString openError = storeErrorOf([&] { connection.open(); });
    // The open error must hold both the engine's words and the bank's path.
    QVERIFY2(openError.contains(message), qPrintable(openError));
    QVERIFY2(openError.contains(dbPath_), qPrintable(openError));
    QVERIFY(!connection.isOpen());

    // A query on the failed connection tries again and fails the same way.
    Query query(connection);
    // A query on a connection whose open failed tries to open it again, and that second attempt
    // must fail with the same message.
    query.setSql("select * from kemu");
    EXPECT_STORE_ERROR(query.open(), message);
}

void TestStore::createDatabaseRefusesExistingFile() {
    // Takes the bank's bytes before the refused create, so any change to the file shows up below.
    const QByteArray before = [&] {
        QFile file(dbPath_);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    EXPECT_STORE_ERROR(Connection::createDatabase(dbPath_), "already exists");
    QFile file(dbPath_);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The refused create left every byte of the file unchanged.
    QCOMPARE(file.readAll(), before);
}

void TestStore::fileIsEncrypted() {
    QFile file(dbPath_);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Reads the first 16 bytes. A plain SQLite file would begin with kPlainHeader.
    const QByteArray header = file.read(16);
    QCOMPARE(header.size(), 16);
    QVERIFY(header != kPlainHeader);
    // Question text stored in the bank must not appear anywhere in the file as plain UTF-8.
    QVERIFY(!file.readAll().contains(QByteArray("题目1")));
}

void TestStore::sqlcipherShellReadsFile() {
    const QString shell = QStringLiteral("/usr/bin/sqlcipher");
    // The test is skipped when no executable is at the fixed shell path.
    if (!QFileInfo(shell).isExecutable()) {
        QSKIP("the sqlcipher shell is not installed");
    }
    Connection connection(connectionString_);
    connection.open();  // the kept handle must not lock the file against other programs

    QProcess process;
    process.start(shell, {dbPath_});
    QVERIFY(process.waitForStarted());
    process.write(
        QStringLiteral("PRAGMA key='%1';\nselect nodename from tree where id=3;\nPRAGMA journal_mode;\n")
            .arg(kDatabasePassword)
            .toUtf8());
    // Closing stdin lets the shell reach end of input and exit.
    process.closeWriteChannel();
    // The wait is bounded at 30 seconds, so a hung shell fails the test rather than stalling it.
    QVERIFY(process.waitForFinished(30000));
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitCode(), 0);
    QVERIFY2(output.contains(QStringLiteral("第二章 it's")), qPrintable(output + errors));
    // The bank has to be in the "delete" journal mode that the shell reports.
    QVERIFY2(output.contains(QStringLiteral("delete")), qPrintable(output + errors));
}

void TestStore::fileReplacedByRenameIsReopened() {
    // The first read opens the connection and leaves a handle on the current file.
    Connection connection(connectionString_);
    QCOMPARE(textOf(connection, "select * from kemu", {}, "ID"), QStringLiteral("护理学"));
    connection.close();

    // A restore: another bank is written beside the file and renamed over it.
    const QString restored = folder_ + QStringLiteral("Data/restored.mdb");
    // The restored copy comes from the master, which still holds the original kemu text.
    QVERIFY(QFile::copy(fixturePath_, restored));
    {
        // The writer block closes before the release below.
        Connection writer(dataSource(restored));
        writer.execute("update kemu set ID=?", {"药学"});
    }
    // Drops any handle on restored.mdb before it is renamed over the bank.
    Connection::releaseFile(restored);
    QCOMPARE(std::rename(QFile::encodeName(restored).constData(), QFile::encodeName(dbPath_).constData()), 0);

    // The same Connection, closed earlier, must read the renamed file rather than the old one it
    // had open.
    QCOMPARE(textOf(connection, "select * from kemu", {}, "ID"), QStringLiteral("药学"));
    Connection another(connectionString_);
    // A brand-new Connection must see the restored contents as well.
    QCOMPARE(textOf(another, "select * from kemu", {}, "ID"), QStringLiteral("药学"));
}

// An open started on another thread at start is what the next open of that file gets: the same rows,
// the same error, and a file renamed over it in between read afresh.
void TestStore::openInBackground_data() {
    // The password the background open and the later open both use.
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("replaceFirst");
    // The "error: " prefix is 7 characters long, which openInBackground strips with mid(7).
    QTest::addColumn<QString>("expected");  // kemu.ID, or "error: " and a part of the message
    QTest::newRow("taken by the next open") << kDatabasePassword << false << "护理学";
    QTest::newRow("wrong password") << "wrong" << false << "error: is not a database";
    QTest::newRow("file replaced in between") << kDatabasePassword << true << "药学";
}

void TestStore::openInBackground() {
    QFETCH(QString, password);
    QFETCH(bool, replaceFirst);
    QFETCH(QString, expected);
    const QString connectionString = dataSource(dbPath_, password);
    // Starts the open on another thread and returns at once. The Connection built below is the
    // next open of this file.
    Connection::openInBackground(connectionString);
    if (replaceFirst) {
        QTest::qWait(1000);  // most likely done by now: the handle it opened is of the old file
        // The same restore as in fileReplacedByRenameIsReopened, done after the background open
        // has most likely finished.
        const QString restored = folder_ + QStringLiteral("Data/restored.mdb");
        QVERIFY(QFile::copy(fixturePath_, restored));
        {
            Connection writer(dataSource(restored));
            writer.execute("update kemu set ID=?", {"药学"});
        }
        Connection::releaseFile(restored);
        QCOMPARE(std::rename(QFile::encodeName(restored).constData(), QFile::encodeName(dbPath_).constData()),
                 0);
    }
    // Built with the same string, so it is matched with the background open.
    Connection connection(connectionString);
    if (expected.startsWith(QLatin1String("error: "))) {
        const QString openError = storeErrorOf([&] { connection.open(); });
        // mid(7) drops "error: ", leaving the part of the message to look for.
        QVERIFY2(openError.contains(expected.mid(7)), qPrintable(openError));
        QVERIFY(!connection.isOpen());
    } else {
        // The replaced case must read 药学, so a handle opened before the rename cannot be used.
        QCOMPARE(textOf(connection, "select * from kemu", {}, "ID"), expected);
    }
}

// Values with apostrophes, SQL fragments, double quotes, full-width quotes and an empty string.
void TestStore::parametersKeepQuotes_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("apostrophe") << "it's";
    QTest::newRow("injection") << "1' or '1'='1";
    QTest::newRow("double quotes") << "say \"hi\"";
    QTest::newRow("statement end and comment") << "a'); delete from sj; --";
    QTest::newRow("chinese quotes") << "中文‘引号’";
    QTest::newRow("empty") << "";
}

void TestStore::parametersKeepQuotes() {
    QFETCH(QString, value);
    Connection connection(connectionString_);

    // Through a statement ...
    QCOMPARE(connection.execute("insert into sj (tid, tg) values (?, ?)", {"x", value}), 1);
    // ... and through a posted row.
    Query paper(connection);
    // The second path writes a row through insert and post rather than through a bound statement.
    paper.setSql("select * from sj");
    paper.open();
    paper.insert();
    paper.fieldByName("tid").setAsString("y");
    paper.fieldByName("tg").setAsString(value);
    paper.post();

    Query query(connection);
    // Both rows are found by their bound value, so the quotes must have survived both paths.
    query.setSql("select * from sj where tg=? order by tid");
    query.addParam(value);
    query.open();
    // Ordering by tid puts 'x' before 'y', and both rows must hold the value exactly.
    QCOMPARE(query.recordCount(), 2);
    QCOMPARE(query.text("tg"), value);
    query.next();
    QCOMPARE(query.text("tg"), value);
    // The fixture's 3 rows plus the 2 new ones make 5, so no fragment inside a value ran as SQL.
    QCOMPARE(countOf(connection, "select * from sj"), 5);
}

void TestStore::injectionTextMatchesNothing() {
    Connection connection(connectionString_);
    // The ordinary value matches its single row.
    QCOMPARE(countOf(connection, "select * from sj where tid=?", {"1"}), 1);
    // The whole text is compared as one tid, and no tid equals it.
    QCOMPARE(countOf(connection, "select * from sj where tid=?", {"1' or '1'='1"}), 0);
    // execute returns the number of changed rows, which is 0 here.
    QCOMPARE(connection.execute("delete from sj where tid=?", {"1' or '1'='1"}), 0);
    // All 3 fixture rows remain.
    QCOMPARE(countOf(connection, "select * from sj"), 3);
}

void TestStore::execSqlCountsChangedRows() {
    Connection connection(connectionString_);
    Query query(connection);
    query.setSql("update question set ct1=''");
    // execSql returns the number of changed rows, and the update touches all 5 questions.
    QCOMPARE(query.execSql(), 5);
    query.setSql("delete from sj where lx=?");
    query.addParam("a1");
    // Two sj rows have lx 'a1' (tids 1 and 2), so the delete reports 2.
    QCOMPARE(query.execSql(), 2);
    query.setSql("create table scratch (x)");
    // A statement that changes no rows returns 0.
    QCOMPARE(query.execSql(), 0);
    query.setSql("select * from nosuchtable");
    // A failing statement raises an error carrying the engine's message.
    EXPECT_STORE_ERROR(query.execSql(), "no such table: nosuchtable");
    query.setSql("delete from sj where tid=?");  // a value missing
    // With no values, the placeholder cannot be bound, and the error says so.
    EXPECT_STORE_ERROR(query.execSql(), "placeholder");
}

void TestStore::transactions() {
    Connection writer(connectionString_);
    Connection reader(connectionString_);
    const QString insert =
        QStringLiteral("insert into opinion (id, questionid, code, content) values (?, ?, ?, ?)");

    // Fifty inserts inside one transaction are undone by the rollback.
    writer.beginTransaction();
    for (int i = 0; i < 50; ++i) {
        writer.execute(insert, {100 + i, 2, "A", "甲"});
    }
    writer.rollback();
    // The reader sees only the 2 fixture opinions.
    QCOMPARE(countOf(reader, "select * from opinion"), 2);

    writer.beginTransaction();
    for (int i = 0; i < 50; ++i) {
        writer.execute(insert, {100 + i, 2, "A", "甲"});
    }
    writer.commit();
    // After the commit the reader sees 2 + 50 = 52 rows.
    QCOMPARE(countOf(reader, "select * from opinion"), 52);

    // Closing drops an unfinished transaction; it is not carried over on the kept handle.
    writer.beginTransaction();
    // A single insert that closing the writer must drop.
    writer.execute(insert, {200, 2, "B", "乙"});
    writer.close();
    // The count stays at 52, so the uncommitted row was not written.
    QCOMPARE(countOf(reader, "select * from opinion"), 52);
    // A begin and commit on the reader still succeed after the writer's close.
    reader.beginTransaction();
    reader.commit();
}

// Every store error the user may see starts with a sentence in Chinese that says what failed; the
// engine's own words follow in brackets.
void TestStore::errorsSpeakChinese_data() {
    // failure picks how to cause the error, summary is the leading sentence and engineWords is
    // text that must appear inside the brackets.
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("engineWords");
    QTest::newRow("write to a read-only bank") << "read-only"
                                               << "题库文件是只读的，更改无法保存。"
                                               << "attempt to write a readonly database";
    QTest::newRow("wrong password") << "wrong password"
                                    << "题库文件已损坏，或者不是本软件的题库（密码不对）。"
                                    << "is not a database";
    QTest::newRow("missing table") << "missing table"
                                   << "题库缺少数据表。"
                                   << "no such table: nosuchtable";
    // A failed field read gets the general summary. Its bracketed part names the field.
    QTest::newRow("text read as a number") << "not a number"
                                           << "数据库操作失败。"
                                           << "nodename";
}

void TestStore::errorsSpeakChinese() {
    QFETCH(QString, failure);
    QFETCH(QString, summary);
    QFETCH(QString, engineWords);
    Connection connection(connectionString_);
    QString message;
    if (failure == "read-only") {
        // query_only makes this connection's writes fail with the engine's read-only error. It is
        // switched back off so the connection can write again.
        connection.execute("PRAGMA query_only=1");
        message = storeErrorOf([&] { connection.execute("update question set scbt='1'"); });
        connection.execute("PRAGMA query_only=0");
    } else if (failure == "wrong password") {
        // A separate connection with a wrong password fails on open.
        Connection wrong(dataSource(dbPath_, "wrong"));
        message = storeErrorOf([&] { wrong.open(); });
    } else if (failure == "missing table") {
        message = storeErrorOf([&] { connection.execute("delete from nosuchtable"); });
    } else {
        Query query(connection);
        query.setSql("select * from tree where id=2");
        query.open();
        // Tree row 2's nodename is Chinese text, so the integer read fails.
        message = storeErrorOf([&] { query.fieldByName("nodename").asInteger(); });
    }
    // The required form is the summary, a newline, a full-width opening bracket, the engine's
    // words and a full-width closing bracket.
    QVERIFY2(message.startsWith(summary + QStringLiteral("\n（")), qPrintable(message));
    QVERIFY2(message.endsWith(QStringLiteral("）")), qPrintable(message));
    QVERIFY2(message.contains(engineWords), qPrintable(message));
}

// Provides main on a QCoreApplication. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestStore)
#include "test_store.moc"

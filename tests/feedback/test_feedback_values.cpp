/*
 * Table-driven Qt tests of the feedback code that needs no window: reading page command addresses,
 * the columns, values and insert statement built from a FeedbackReport, FeedbackSettings read from
 * an INI file with defaults, the strings handed to each database driver, the description length
 * limit, password masking, and the local outbox that keeps reports after a failed send. Each _data
 * slot fills rows that the slot of the same name fetches, so a new case is one more newRow with
 * values in column order. The outbox test builds a throwaway database in a temporary folder and
 * takes one outbox through keep, read, note attempt and remove, so its steps rely on each other's
 * order.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "store/connection.h"
#include "store/query.h"
#include "study/feedback_outbox.h"
#include "study/feedback_report.h"
#include "study/feedback_settings.h"
#include "study/page_command.h"

using namespace quorvex::study;

class TestFeedbackValues : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // The question id is the address without its first 11 characters and its last one, and only a
    // whole number written in digits counts.
    void commandAddresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("reportsError");
        QTest::addColumn<bool>("togglesFavourite");
        QTest::addColumn<qint64>("questionId");  // -1: no id taken
        QTest::newRow("favourite") << "http://scbt123/" << false << true << qint64(123);
        QTest::newRow("report") << "http://ctfk7/" << true << false << qint64(7);
        QTest::newRow("id above 10000") << "http://scbt1234567/" << false << true << qint64(1234567);
        QTest::newRow("leading zeros") << "http://scbt0042/" << false << true << qint64(42);
        // Encoded or raw, any text after the digits spoils the whole id, so no id is taken, though
        // the command word still counts.
        QTest::newRow("statement text") << "http://scbt1%20or%201=1/" << false << true << qint64(-1);
        QTest::newRow("raw statement text") << "http://scbt1 or 1=1/" << false << true << qint64(-1);
        QTest::newRow("letters") << "http://scbtabc/" << false << true << qint64(-1);
        QTest::newRow("sign") << "http://scbt-5/" << false << true << qint64(-1);
        QTest::newRow("no id") << "http://scbt/" << false << true << qint64(-1);
        QTest::newRow("no slash: the last digit is cut") << "http://scbt123" << false << true << qint64(12);
        // A run of this many digits gives no id, even though every character is a digit.
        QTest::newRow("too long for a number")
            << "http://scbt1234567890123456789/" << false << true << qint64(-1);
        // Only ASCII digits count, so full-width digits give no id.
        QTest::newRow("non-ASCII digits")
            << QStringLiteral("http://scbt１２/") << false << true << qint64(-1);
        // An address with neither command word sets no flag and no id.
        QTest::newRow("neither word") << "http://www.example.com/12/" << false << false << qint64(-1);
        // Both flags are set, but after the cut the id part is "12scbt", which is not a number, so
        // no id.
        QTest::newRow("both words: the id decides") << "http://ctfk12scbt/" << true << true << qint64(-1);
    }
    void commandAddresses() {
        QFETCH(QString, address);
        QFETCH(bool, reportsError);
        QFETCH(bool, togglesFavourite);
        QFETCH(qint64, questionId);
        const PageCommand command = parsePageCommand(address);
        QCOMPARE(command.reportsError, reportsError);
        QCOMPARE(command.togglesFavourite, togglesFavourite);
        // value_or(-1) turns an empty optional into the -1 that the table uses, so "no id" and a
        // real id compare in one column.
        QCOMPARE(command.questionId.value_or(-1), questionId);
    }

    // Columns and values line up, in the order of the insert.
    void reportValues_data() {
        QTest::addColumn<QVector<int>>("ticked");
        QTest::addColumn<QString>("changedColumns");  // the problem columns that read "1"
        QTest::newRow("nothing ticked") << QVector<int>{} << "";
        // Box numbers are 1-based: box 3 is ticked[2] and lands at value index 5 (3 leading values
        // + 2), which is the column xueke.
        QTest::newRow("box 3 only") << QVector<int>{3} << "xueke";
        QTest::newRow("box 7 only") << QVector<int>{7} << "silutp";
        // Box 1 maps to index 3 and box 10 to index 12, the two ends of the range of problem
        // columns.
        QTest::newRow("first and last") << QVector<int>{1, 10} << "tupian,shiticf";
    }
    void reportValues() {
        QFETCH(QVector<int>, ticked);
        QFETCH(QString, changedColumns);
        FeedbackReport report;
        report.questionId = QStringLiteral("12345");
        // Quotes, a semicolon and a comment marker must come back unchanged as a bound value.
        report.questionText = QStringLiteral("它说'是'，\"不是\"; --");
        report.description = QStringLiteral("附加说明");
        for (const int box : ticked) {
            // The table counts boxes from 1; ticked counts from 0.
            report.ticked[static_cast<size_t>(box - 1)] = true;
        }
        const QStringList columns = feedbackColumns();
        const QVariantList values = feedbackValues(report);
        // 3 leading columns, 10 problem columns and 1 description make 14.
        QCOMPARE(columns.size(), 14);
        QCOMPARE(values.size(), 14);
        QStringList ones;
        // Indices 3 to 12 hold the ten problem flags, and each must read exactly "0" or "1",
        // ticked or not.
        for (int i = 3; i < 13; ++i) {
            const QString value = values.at(i).toString();
            QVERIFY2(value == QLatin1String("0") || value == QLatin1String("1"), qPrintable(value));
            if (value == QLatin1String("1")) {
                ones << columns.at(i);
            }
        }
        QCOMPARE(ones.join(QLatin1Char(',')), changedColumns);
        QCOMPARE(columns.mid(0, 3), QStringList({"kemu", "tihao", "tigan"}));
        // The first value is a fixed subject text and is not taken from the report.
        QCOMPARE(values.at(0).toString(), QStringLiteral("职业病"));
        QCOMPARE(values.at(1).toString(), report.questionId);
        QCOMPARE(values.at(2).toString(), report.questionText);
        QCOMPARE(columns.at(13), QStringLiteral("shuoming"));
        QCOMPARE(values.at(13).toString(), report.description);
        // The statement names the columns in the same order and carries no value.
        QCOMPARE(feedbackInsertStatement(),
                 QStringLiteral(
                     "insert into zezaz (kemu,tihao,tigan,tupian,kaoshidg,xueke,chenjiu,cuobiezi,silutigan,"
                     "silutp,siluddaan,silucbz,shiticf,shuoming) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    }

    // Each row writes its INI text and then checks all six settings; any key left out must fall
    // back to the same default as when there is no file.
    void settingsFile_data() {
        QTest::addColumn<QByteArray>("ini");  // empty: no file
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        // With no file, every value is the built-in default, with the ODBC driver on port 1433.
        QTest::newRow("no file: our SQL Server") << QByteArray() << "QODBC"
                                                 << "feedback.quorvex.cn" << 1433 << "doduvev"
                                                 << "sa"
                                                 << "mpdlrkzsfwqnv405";
        // A double-quoted value keeps its semicolon, comma and single quote as one string.
        QTest::newRow("everything set")
            << QByteArray(
                   "[feedback]\ndriver=QPSQL\nhost=127.0.0.1\nport=55432\ndatabase=fb\nuser=u\n"
                   "password=\"p;w,'x\"\n")
            << "QPSQL"
            << "127.0.0.1" << 55432 << "fb"
            << "u"
            << "p;w,'x";
        // An unquoted value with commas must still come back as one plain string, not split.
        QTest::newRow("unquoted commas") << QByteArray("[feedback]\npassword=a,b,c\n") << "QODBC"
                                         << "feedback.quorvex.cn" << 1433 << "doduvev"
                                         << "sa"
                                         << "a,b,c";
        // Changing the driver without giving a port moves the default port with it: 5432 for QPSQL
        // instead of 1433.
        QTest::newRow("another driver without a port takes its usual one")
            << QByteArray("[feedback]\ndriver=QPSQL\nhost=db.example\n") << "QPSQL"
            << "db.example" << 5432 << "doduvev"
            << "sa"
            << "mpdlrkzsfwqnv405";
        QTest::newRow("host only") << QByteArray("[feedback]\nhost=10.0.0.5\n") << "QODBC"
                                   << "10.0.0.5" << 1433 << "doduvev"
                                   << "sa"
                                   << "mpdlrkzsfwqnv405";
        // A port that does not read as a number is ignored, and the default stays.
        QTest::newRow("a port that is no port is left out") << QByteArray("[feedback]\nport=abc\n") << "QODBC"
                                                            << "feedback.quorvex.cn" << 1433 << "doduvev"
                                                            << "sa"
                                                            << "mpdlrkzsfwqnv405";
        // Only keys under [feedback] count, so a top-level host and a user in another group change
        // nothing.
        QTest::newRow("keys outside the group are not read")
            << QByteArray("host=elsewhere\n[other]\nuser=x\n") << "QODBC"
            << "feedback.quorvex.cn" << 1433 << "doduvev"
            << "sa"
            << "mpdlrkzsfwqnv405";
    }
    void settingsFile() {
        QFETCH(QByteArray, ini);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("feedback.ini"));
        // For an empty row the file is never created, so readFeedbackSettings gets a missing path
        // inside an existing folder.
        if (!ini.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(ini);
        }
        const FeedbackSettings settings = readFeedbackSettings(path);
        QTEST(settings.driver, "driver");
        QTEST(settings.host, "host");
        QTEST(settings.port, "port");
        QTEST(settings.database, "database");
        QTEST(settings.user, "user");
        QTEST(settings.password, "password");
        // No row sets the time-out, so it stays at 10 seconds in all of them.
        QCOMPARE(settings.timeoutSeconds, 10);
    }

    // What the drivers are handed: for ODBC a FreeTDS connection string without the password, and each
    // driver's time-outs.
    void driverParameters() {
        // A default-constructed FeedbackSettings carries the same defaults as a missing file.
        FeedbackSettings odbc;
        QCOMPARE(driverDatabaseName(odbc),
                 QStringLiteral("DRIVER={FreeTDS};SERVER=feedback.quorvex.cn;PORT=1433;"
                                "DATABASE=doduvev;TDS_Version=7.3;ClientCharset=UTF-8"));
        // The password reaches the driver separately, so the connection string must never contain
        // it.
        QVERIFY(!driverDatabaseName(odbc).contains(odbc.password));
        QCOMPARE(driverConnectOptions(odbc),
                 QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=10;SQL_ATTR_CONNECTION_TIMEOUT=10"));
        // A database value given as a DSN is handed over as it stands, not wrapped in a FreeTDS
        // string.
        odbc.database = QStringLiteral("DSN=feedback");
        QCOMPARE(driverDatabaseName(odbc), QStringLiteral("DSN=feedback"));

        FeedbackSettings postgres;
        postgres.driver = QStringLiteral("QPSQL");
        postgres.timeoutSeconds = 2;
        // For QPSQL the database name stays plain, and a 2-second time-out gives connect_timeout=2
        // and a statement time-out of 1500.
        QCOMPARE(driverDatabaseName(postgres), QStringLiteral("doduvev"));
        QCOMPARE(driverConnectOptions(postgres),
                 QStringLiteral("connect_timeout=2;options='-c statement_timeout=1500'"));
    }

    // What of a paste or a typed text fits into the description box.
    void descriptionLimit_data() {
        QTest::addColumn<QString>("incoming");
        QTest::addColumn<int>("current");
        // selected is the length of the text that the incoming text replaces, so it frees room.
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("fits");
        QTest::newRow("fits whole") << "abc" << 2 << 0 << 10 << "abc";
        QTest::newRow("exactly up to the limit") << "abc" << 7 << 0 << 10 << "abc";
        // Room is limit - current + selected: 10 - 7 + 0 = 3, so "abcdef" keeps "abc".
        QTest::newRow("cut at the limit") << "abcdef" << 7 << 0 << 10 << "abc";
        // 10 - 10 + 4 = 4, so the selection being replaced frees four places.
        QTest::newRow("a selection makes room") << "abcdef" << 10 << 4 << 10 << "abcd";
        QTest::newRow("full box") << "a" << 10 << 0 << 10 << "";
        // A room of 10 - 12 = -2 counts as none.
        QTest::newRow("over-full box takes nothing") << "a" << 12 << 0 << 10 << "";
        // Room is 3 UTF-16 units and the emoji takes two, so "ab" plus its first half would split
        // it; the cut stops before it.
        QTest::newRow("no cut inside a character beyond the basic plane")
            << QStringLiteral("ab\U0001F600c") << 7 << 0 << 10 << "ab";
        // Here "a" plus the two-unit emoji is exactly 3 units, so it fits.
        QTest::newRow("character beyond the basic plane that fits")
            << QStringLiteral("a\U0001F600c") << 7 << 0 << 10 << QStringLiteral("a\U0001F600");
    }
    void descriptionLimit() {
        QFETCH(QString, incoming);
        QFETCH(int, current);
        QFETCH(int, selected);
        QFETCH(int, limit);
        QFETCH(QString, fits);
        QCOMPARE(fitIntoLimit(incoming, current, selected, limit), fits);
    }

    void passwordIsRedacted() {
        FeedbackSettings settings;
        settings.password = QStringLiteral("s3cret");
        // Every occurrence is masked, not only the first.
        QCOMPARE(redactPassword(QStringLiteral("login s3cret failed (s3cret)"), settings),
                 QStringLiteral("login ****** failed (******)"));
        settings.password.clear();
        // An empty password leaves the text as it is.
        QCOMPARE(redactPassword(QStringLiteral("no password"), settings), QStringLiteral("no password"));
    }
    // Reports kept for later come back as they were kept, oldest first; sent ones leave, failed tries
    // are counted with their reason; a row that is not a report is passed over, never sent damaged.
    void outboxKeepsReportsWhole() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("med.mdb"));
        // The database lives in the temporary folder, so each run starts from an empty store.
        quorvex::store::Connection::createDatabase(path);
        quorvex::store::Connection connection(quorvex::store::connectionStringForFile(path));

        // Reading an outbox that was never used writes nothing.
        QCOMPARE(outboxSize(connection), 0);
        // sqlite_master lists no feedback_outbox table, which shows that outboxSize did not create
        // it.
        quorvex::store::Query tables(connection);
        tables.setSql(QStringLiteral("select name from sqlite_master where name='feedback_outbox'"));
        tables.open();
        QCOMPARE(tables.recordCount(), 0);

        FeedbackReport first;
        first.questionId = QStringLiteral("12345");
        first.questionText = QStringLiteral("题干 'quote' \"double\" <b>x</b> 😀");
        first.ticked[2] = true;
        // Line breaks, a tab and statement text must survive storage as plain data.
        first.description = QStringLiteral("第一行\n第二行\t; drop table zezaz; --");
        FeedbackReport second;
        second.questionId = QStringLiteral("7");
        // 0xD800 is a high surrogate with no partner, a text that has no UTF-8 form.
        second.description = QString(QChar(0xD800)) + QStringLiteral("孤立代理项");
        const QDateTime when(QDate(2026, 12, 13), QTime(9, 30, 5));
        // Keeping counts as the first attempt, with the failure as its reason, so attempts reads 1
        // below.
        const qint64 firstId =
            keepInOutbox(connection, feedbackValues(first), FeedbackFailure::NoConnection, when);
        const qint64 secondId =
            keepInOutbox(connection, feedbackValues(second), FeedbackFailure::NoAnswer, when.addSecs(60));
        // This row's report holds one value instead of fourteen, and readOutbox must pass it over.
        connection.execute(
            QStringLiteral("insert into feedback_outbox (kept_at, report, attempts) values ('2026-12-13 "
                           "10:00:00', '[\"short\"]', 1)"));
        // This row's report is not JSON at all and must also be passed over.
        connection.execute(
            QStringLiteral("insert into feedback_outbox (kept_at, report, attempts) values ('2026-12-13 "
                           "10:00:00', 'not json', 1)"));
        QVERIFY(firstId != secondId);

        QVector<OutboxReport> waiting = readOutbox(connection);
        // Only two of the four rows come back, because the hand-written ones are skipped.
        QCOMPARE(waiting.size(), 2);
        QCOMPARE(waiting.at(0).id, firstId);
        // The values come back equal, column for column, to what feedbackValues produced.
        QCOMPARE(waiting.at(0).values, feedbackValues(first));
        QCOMPARE(waiting.at(0).keptAt, when);
        QCOMPARE(waiting.at(0).attempts, 1);
        QCOMPARE(waiting.at(0).lastReason, feedbackFailureText(FeedbackFailure::NoConnection));
        QCOMPARE(waiting.at(1).values.at(0).toString(), QStringLiteral("职业病"));
        // A lone surrogate cannot be written as UTF-8: it comes back as the replacement character, and
        // the rest of the text is whole.
        QVERIFY(waiting.at(1).values.at(13).toString().endsWith(QStringLiteral("孤立代理项")));

        // Another failed try raises attempts to 2 and replaces the reason.
        noteOutboxAttempt(connection, secondId, FeedbackFailure::NotStored);
        // A sent report leaves by its id.
        removeFromOutbox(connection, firstId);
        waiting = readOutbox(connection);
        QCOMPARE(waiting.size(), 1);
        QCOMPARE(waiting.at(0).id, secondId);
        QCOMPARE(waiting.at(0).attempts, 2);
        QCOMPARE(waiting.at(0).lastReason, feedbackFailureText(FeedbackFailure::NotStored));
        // outboxSize agrees with readOutbox, though the test never removed the two hand-written
        // rows.
        QCOMPARE(outboxSize(connection), 1);
        // The connection is closed before the file is released.
        connection.close();
        quorvex::store::Connection::releaseFile(path);
    }

    // What the user reads: a reason for every kind of failure, and a line only while reports wait.
    void outboxTexts() {
        // Every failure kind needs a reason, and both messages must carry that reason.
        for (const FeedbackFailure failure : {FeedbackFailure::NoDriver, FeedbackFailure::NoConnection,
                                              FeedbackFailure::NoAnswer, FeedbackFailure::NotStored}) {
            const QString reason = feedbackFailureText(failure);
            QVERIFY(!reason.isEmpty());
            QVERIFY(feedbackKeptMessage(failure).contains(reason));
            // The kept message must contain the fixed phrase about local storage and must not
            // contain the success word.
            QVERIFY(feedbackKeptMessage(failure).contains(QStringLiteral("已保存在本机")));
            QVERIFY(!feedbackKeptMessage(failure).contains(QStringLiteral("成功")));
            QVERIFY(feedbackNotKeptMessage(failure).startsWith(QStringLiteral("反馈失败！") + reason));
        }
        // left(9) matches the nine characters of the expected prefix.
        QCOMPARE(feedbackFailureText(FeedbackFailure::NoConnection).left(9),
                 QStringLiteral("无法连接反馈服务器"));
        // With nothing waiting the line is empty, so nothing is shown.
        QCOMPARE(outboxWaitingLine(0), QString());
        QVERIFY(outboxWaitingLine(3).startsWith(QStringLiteral("有 3 条反馈")));
    }
};

QTEST_GUILESS_MAIN(TestFeedbackValues)
#include "test_feedback_values.moc"

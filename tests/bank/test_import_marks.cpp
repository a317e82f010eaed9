// Taking a new bank with a user's marks: what is carried by question id, what the user is told about
// questions the new bank lacks, and that a refused import leaves the user's file as it was.

#include "bank_file.h"
#include "bank_tool.h"
#include "store/connection.h"
#include "store/query.h"
#include "test_program_folder.h"
#include "tool_run.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvex;

using quorvex::testing::runTool;
using quorvex::testing::ToolRun;

namespace {

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void execute(const QString& databasePath, const QStringList& statements) {
    store::Connection connection(tools::connectionStringForFile(databasePath));
    for (const QString& sql : statements) {
        connection.execute(sql);
    }
    connection.close();
}

// "id:field" lines of every set flag, in id order, and the rows of a table, for comparing.
QStringList values(const QString& databasePath, const QString& sql) {
    store::Connection connection(tools::connectionStringForFile(databasePath));
    store::Query query(connection);
    query.setSql(sql);
    query.open();
    QStringList result;
    for (query.first(); !query.eof(); query.next()) {
        QStringList row;
        for (const QString& field : query.fieldNames()) {
            row.append(query.fieldByName(field).asString());
        }
        result.append(row.join(QLatin1Char('|')));
    }
    connection.close();
    return result;
}

QList<qint64> questionIds(const QString& databasePath) {
    QList<qint64> ids;
    for (const QString& id : values(databasePath, QStringLiteral("select id from question order by id"))) {
        ids.append(id.toLongLong());
    }
    return ids;
}

}  // namespace

class TestImportMarks : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void marksAndHistoryGoIntoTheNewBank() {
        testing::TestProgramFolder user(testing::smallBankJson());
        testing::TestProgramFolder fresh(testing::smallBankJson());
        const QList<qint64> ids = questionIds(user.databasePath());
        QVERIFY(ids.size() >= 4);
        const qint64 favourite = ids.at(0), wrong = ids.at(1), both = ids.at(2), dropped = ids.at(3);

        const auto id = [](qint64 value) { return QString::number(value); };
        execute(
            user.databasePath(),
            {QStringLiteral("update question set scbt='1' where id in (%1,%2,%3)")
                 .arg(id(favourite), id(both), id(dropped)),
             QStringLiteral("update question set ct='1' where id in (%1,%2)").arg(id(wrong), id(both)),
             QStringLiteral("delete from ts"), QStringLiteral("insert into ts (txs, fg) values ('30', '1')"),
             QStringLiteral("delete from fenshu"),
             QStringLiteral("insert into fenshu (tx, sts, dd) values ('A1型题', '2', '1')")});
        // The new bank: a question is gone and another one reworded.
        execute(fresh.databasePath(),
                {QStringLiteral("delete from question where id=") + id(dropped),
                 QStringLiteral("update question set content='新题干' where id=") + id(favourite)});
        const QByteArray userBefore = readFile(user.databasePath());

        const ToolRun run = runTool({QStringLiteral("import-marks"), user.databasePath(),
                                     fresh.databasePath(), QStringLiteral("-o"), user.databasePath()});
        QVERIFY2(run.exitCode == tools::kExitOk, qPrintable(run.err));
        QVERIFY2(run.out.contains(QStringLiteral("imported 2 favourites and 2 wrong-question marks")),
                 qPrintable(run.out));
        QVERIFY2(
            run.out.contains(
                QStringLiteral("1 marked questions are not in the new bank (question ids %1)").arg(dropped)),
            qPrintable(run.out));

        const QString output = user.databasePath();
        QCOMPARE(values(output, QStringLiteral("select content from question where id=") + id(favourite)),
                 QStringList{QStringLiteral("新题干")});
        QCOMPARE(values(output, QStringLiteral("select id from question where scbt='1' order by id")),
                 (QStringList{id(favourite), id(both)}));
        QCOMPARE(values(output, QStringLiteral("select id from question where ct='1' order by id")),
                 (QStringList{id(wrong), id(both)}));
        // Chapters are marked from their questions, as the filtered views need them.
        const QString chaptersOf = QStringLiteral(
            "select distinct treeid from readtext where id in (select readtextid from question where %1='1') "
            "order by treeid");
        QCOMPARE(values(output, QStringLiteral("select id from tree where scbt='1' order by id")),
                 values(output, chaptersOf.arg(QStringLiteral("scbt"))));
        QCOMPARE(values(output, QStringLiteral("select id from tree where ct='1' order by id")),
                 values(output, chaptersOf.arg(QStringLiteral("ct"))));
        QVERIFY(!values(output, QStringLiteral("select id from tree where ct='1'")).isEmpty());
        QCOMPARE(values(output, QStringLiteral("select * from ts")), QStringList{QStringLiteral("30|1")});
        QCOMPARE(values(output, QStringLiteral("select * from fenshu")),
                 QStringList{QStringLiteral("A1型题|2|1")});

        // The user's old file is kept whole beside it, and nothing else is left over.
        QCOMPARE(readFile(output + QStringLiteral(".before-update")), userBefore);
        QCOMPARE(QDir(QFileInfo(output).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("med.mdb"), QStringLiteral("med.mdb.before-update")}));
    }

    void refusedImportsLeaveTheUsersFile_data() {
        QTest::addColumn<QString>("spoil");  // "user", "new" or "subject"
        QTest::addColumn<QString>("expectedError");
        QTest::newRow("user file is not a bank") << "user"
                                                 << "cannot open";
        QTest::newRow("new file is not a bank") << "new"
                                                << "cannot open";
        QTest::newRow("banks of different subjects") << "subject"
                                                     << "question ids do not match across subjects";
    }
    void refusedImportsLeaveTheUsersFile() {
        QFETCH(QString, spoil);
        QFETCH(QString, expectedError);
        testing::TestProgramFolder user(testing::smallBankJson());
        testing::TestProgramFolder fresh(testing::smallBankJson());
        execute(user.databasePath(), {QStringLiteral("update question set scbt='1'")});
        QString userPath = user.databasePath();
        QString newPath = fresh.databasePath();
        QTemporaryDir junk;
        const QString plain = junk.filePath(QStringLiteral("plain.mdb"));
        {
            QFile file(plain);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a database at all, just text");
        }
        if (spoil == QLatin1String("user")) {
            userPath = plain;
        } else if (spoil == QLatin1String("new")) {
            newPath = plain;
        } else {
            execute(newPath, {QStringLiteral("update kemu set mz='other'")});
        }
        const QString output = user.databasePath();
        const QByteArray before = readFile(output);

        const ToolRun run =
            runTool({QStringLiteral("import-marks"), userPath, newPath, QStringLiteral("-o"), output});
        QCOMPARE(run.exitCode, static_cast<int>(tools::kExitFailed));
        QVERIFY2(run.err.contains(expectedError), qPrintable(run.err));
        QCOMPARE(readFile(output), before);
        QCOMPARE(QDir(QFileInfo(output).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("med.mdb")});
    }

    void commandLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expectedError");
        QTest::newRow("no output") << QStringList{QStringLiteral("import-marks"), QStringLiteral("a"),
                                                  QStringLiteral("b")}
                                   << "needs -o PATH";
        QTest::newRow("one file") << QStringList{QStringLiteral("import-marks"), QStringLiteral("a"),
                                                 QStringLiteral("-o"), QStringLiteral("c")}
                                  << "takes 2 file arguments, got 1";
        QTest::newRow("missing user file")
            << QStringList{QStringLiteral("import-marks"), QStringLiteral("/nonexistent/a.mdb"),
                           QStringLiteral("/nonexistent/b.mdb"), QStringLiteral("-o"), QStringLiteral("c")}
            << "no such file: /nonexistent/a.mdb";
    }
    void commandLine() {
        QFETCH(QStringList, args);
        QFETCH(QString, expectedError);
        const ToolRun run = runTool(args);
        QCOMPARE(run.exitCode, static_cast<int>(tools::kExitUsage));
        QVERIFY2(run.err.contains(expectedError), qPrintable(run.err));
    }
};

QTEST_GUILESS_MAIN(TestImportMarks)
#include "test_import_marks.moc"

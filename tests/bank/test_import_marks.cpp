// The bank tool's import-marks: the program's own bank update from the command line. What it prints,
// that the history comes along, that every run keeps its own dated copy, and that it refuses a file
// another process holds and leaves the candidate's file as it was on any refusal. (What the merge
// carries case by case is tested with the update itself.)

#include "bank_file.h"
#include "bank_rows.h"
#include "bank_tool.h"
#include "store/connection.h"
#include "store/query.h"
#include "test_program_folder.h"
#include "tool_run.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvex;

using quorvex::testing::runTool;
using quorvex::testing::ToolRun;

namespace {

// Runs the bank tool's import-marks command in process against two copies of a small bank and
// checks what it prints, what the output file holds afterward and which files are left beside it.
// questionIds reads the user copy's question ids in ascending order so the first test can give
// four distinct questions their roles. The success test seeds the user copy, alters the fresh
// copy, writes the result back over the user file, then runs again to see a second dated copy
// appear. The data-driven tests each spoil one input or argument and expect a failure or usage
// exit code carrying a given message.
QList<qint64> questionIds(const QString& databasePath) {
    QList<qint64> ids;
    for (const QString& id :
         testing::rowsOf(databasePath, QStringLiteral("select id from question order by id"))) {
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
        // Four distinct roles are taken from the first four ids, so a bank with fewer questions
        // would make ids.at(3) go out of range.
        QVERIFY(ids.size() >= 4);
        const qint64 favourite = ids.at(0), wrong = ids.at(1), both = ids.at(2), dropped = ids.at(3);

        const auto id = [](qint64 value) { return QString::number(value); };
        // The user copy gets scbt on favourite, both and dropped and ct on wrong and both. ts and
        // fenshu each get one known row. history_page and answer_log are created here with one row
        // and two rows, one answer pointing at the question the new bank is about to lose.
        testing::executeOn(
            user.databasePath(),
            {QStringLiteral("update question set scbt='1' where id in (%1,%2,%3)")
                 .arg(id(favourite), id(both), id(dropped)),
             QStringLiteral("update question set ct='1' where id in (%1,%2)").arg(id(wrong), id(both)),
             QStringLiteral("delete from ts"), QStringLiteral("insert into ts (txs, fg) values ('30', '1')"),
             QStringLiteral("delete from fenshu"),
             QStringLiteral("insert into fenshu (tx, sts, dd) values ('A1型题', '2', '1')"),
             QStringLiteral(
                 "CREATE TABLE history_page (id INTEGER PRIMARY KEY, graded_at TEXT NOT NULL, chapter_id "
                 "INTEGER, chapter_name TEXT, view TEXT, questions INTEGER NOT NULL, correct INTEGER "
                 "NOT NULL)"),
             QStringLiteral(
                 "insert into history_page values (1, '2026-12-01 08:00:00', 3, '第一章', '习题集', 3, 2)"),
             QStringLiteral("CREATE TABLE answer_log (id INTEGER PRIMARY KEY, question_id INTEGER NOT NULL, "
                            "answered_at TEXT NOT NULL, correct INTEGER NOT NULL, source TEXT NOT NULL)"),
             QStringLiteral(
                 "insert into answer_log (question_id, answered_at, correct, source) values "
                 "(%1, '2026-12-01 08:00:00', 1, 'chapter'), (%2, '2026-12-02 08:00:00', 0, 'review')")
                 .arg(id(wrong), id(dropped))});
        // The new bank: a question is gone and another one reworded.
        testing::executeOn(
            fresh.databasePath(),
            {QStringLiteral("delete from question where id=") + id(dropped),
             QStringLiteral("update question set content='新题干' where id=") + id(favourite)});
        // The bytes are taken before the run because the tool writes its output over this same
        // path, and the dated copy must later equal them exactly.
        const QByteArray userBefore = testing::fileBytes(user.databasePath());

        // The user file is both the first input and the -o target, so this exercises the in-place
        // update rather than writing a separate result.
        const ToolRun run = runTool({QStringLiteral("import-marks"), user.databasePath(),
                                     fresh.databasePath(), QStringLiteral("-o"), user.databasePath()});
        // The error stream is the failure message, so a non-OK exit shows what the tool complained
        // about.
        QVERIFY2(run.exitCode == tools::kExitOk, qPrintable(run.err));
        // In Chinese, what moved and the question kept aside named by where it was and its words.
        for (const QString& said : {QStringLiteral("已保留收藏 2 道题、错题库 2 道题、1 次练习"),
                                    QStringLiteral("删除 1 道"), QStringLiteral("第 %1 号题：").arg(dropped),
                                    QStringLiteral("基础知识 / 第一篇 职业卫生概论")}) {
            // Each phrase need only appear somewhere in stdout. Favourites kept are 2 because scbt
            // was set on three questions and one of them is gone from the new bank. The
            // wrong-answer count stays 2 since both ct questions survive. The dropped question is
            // named by its id and by its chapter path.
            QVERIFY2(run.out.contains(said), qPrintable(run.out));
        }

        // From here on the output is read from the user's path, which now holds the merged bank.
        const QString output = user.databasePath();
        // The reworded stem shows that question text comes from the new bank, not from the user's
        // file.
        QCOMPARE(
            testing::rowsOf(output, QStringLiteral("select content from question where id=") + id(favourite)),
            QStringList{QStringLiteral("新题干")});
        // Dropped is missing from the list because the new bank no longer has it, while favourite
        // keeps its mark although its text changed.
        QCOMPARE(
            testing::rowsOf(output, QStringLiteral("select id from question where scbt='1' order by id")),
            (QStringList{id(favourite), id(both)}));
        QCOMPARE(testing::rowsOf(output, QStringLiteral("select id from question where ct='1' order by id")),
                 (QStringList{id(wrong), id(both)}));
        // Chapters are marked from their questions, as the filtered views need them.
        const QString chaptersOf = QStringLiteral(
            "select distinct treeid from readtext where id in (select readtextid from question where %1='1') "
            "order by treeid");
        // A chapter must be marked exactly when one of its questions is, with the chapter reached
        // through the question's readtextid and readtext's treeid. Both a stray and a missing
        // chapter mark make the lists differ.
        QCOMPARE(testing::rowsOf(output, QStringLiteral("select id from tree where scbt='1' order by id")),
                 testing::rowsOf(output, chaptersOf.arg(QStringLiteral("scbt"))));
        QCOMPARE(testing::rowsOf(output, QStringLiteral("select id from tree where ct='1' order by id")),
                 testing::rowsOf(output, chaptersOf.arg(QStringLiteral("ct"))));
        // Without this, an empty result on both sides would let the ct comparison above pass
        // without testing anything.
        QVERIFY(!testing::rowsOf(output, QStringLiteral("select id from tree where ct='1'")).isEmpty());
        // rowsOf joins a row's columns with a pipe, so the single ts row reads 30|1.
        QCOMPARE(testing::rowsOf(output, QStringLiteral("select * from ts")),
                 QStringList{QStringLiteral("30|1")});
        QCOMPARE(testing::rowsOf(output, QStringLiteral("select * from fenshu")),
                 QStringList{QStringLiteral("A1型题|2|1")});

        // The history comes along (it was dropped once).
        QCOMPARE(testing::rowsOf(output,
                                 QStringLiteral("select chapter_id, questions, correct from history_page")),
                 QStringList{QStringLiteral("3|3|2")});

        // So does the answer log, also the row of the question the new bank dropped.
        QCOMPARE(
            testing::rowsOf(
                output, QStringLiteral("select question_id, correct, source from answer_log order by id")),
            (QStringList{id(wrong) + "|1|chapter", id(dropped) + "|0|review"}));

        // The user's old file is kept whole beside it under a dated name, and nothing else is left over;
        // a second run keeps a second copy and leaves the first as it was.
        const auto copies = [&output] {
            // Lists the dated copies in the output's folder by the med.mdb.before-update- prefix,
            // hidden files included and sorted by name so the first run's copy comes first.
            return QDir(QFileInfo(output).absolutePath())
                .entryList({QStringLiteral("med.mdb.before-update-*")}, QDir::Files | QDir::Hidden,
                           QDir::Name);
        };
        QCOMPARE(copies().size(), 1);
        // The copy's full path is kept so its bytes can be compared again after the second run.
        const QString firstCopy = QFileInfo(output).absolutePath() + QLatin1Char('/') + copies().at(0);
        QCOMPARE(testing::fileBytes(firstCopy), userBefore);
        // Two files in all, the output and its one copy, so the run left no temporary or journal
        // file in the folder.
        QCOMPARE(QDir(QFileInfo(output).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 2);
        // Running again over the already updated file must add a second dated copy instead of
        // replacing the first.
        const ToolRun again = runTool(
            {QStringLiteral("import-marks"), output, fresh.databasePath(), QStringLiteral("-o"), output});
        QVERIFY2(again.exitCode == tools::kExitOk, qPrintable(again.err));
        QCOMPARE(copies().size(), 2);
        // The first copy still equals the original bytes, so the second run neither rewrote nor
        // overwrote it.
        QCOMPARE(testing::fileBytes(firstCopy), userBefore);
    }

    // The spoil values used are user, new, subject and locked, and the test body handles each. The
    // second column is a Chinese fragment the error stream must contain.
    void refusedImportsLeaveTheUsersFile_data() {
        QTest::addColumn<QString>("spoil");  // "user", "new" or "subject"
        QTest::addColumn<QString>("expectedError");
        QTest::newRow("user file is not a bank") << "user"
                                                 << "无法读取您现在的数据文件";
        QTest::newRow("new file is not a bank") << "new"
                                                << "这个文件不能用作新题库";
        QTest::newRow("banks of different subjects") << "subject"
                                                     << "不是同一个科目";
        QTest::newRow("user file held by another program") << "locked"
                                                           << "正被另一个 Quorvex 程序使用";
    }
    void refusedImportsLeaveTheUsersFile() {
        QFETCH(QString, spoil);
        QFETCH(QString, expectedError);
        testing::TestProgramFolder user(testing::smallBankJson());
        testing::TestProgramFolder fresh(testing::smallBankJson());
        // Every question gets scbt, so the tool has marks to carry if it went ahead with the
        // update.
        testing::executeOn(user.databasePath(), {QStringLiteral("update question set scbt='1'")});
        QString userPath = user.databasePath();
        QString newPath = fresh.databasePath();
        // A text file with an .mdb name is the not-a-bank input for the user and new rows. It
        // lives in its own folder, apart from the user's folder whose contents are checked at the
        // end.
        QTemporaryDir junk;
        const QString plain = junk.filePath(QStringLiteral("plain.mdb"));
        {
            // The inner scope closes the file so its text is fully written before the tool opens
            // it.
            QFile file(plain);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a database at all, just text");
        }
        // Only the input path is swapped, and output below still names the real user file, so its
        // bytes can be compared before and after.
        if (spoil == QLatin1String("user")) {
            userPath = plain;
        } else if (spoil == QLatin1String("new")) {
            newPath = plain;
        } else if (spoil == QLatin1String("subject")) {
            // Changing mz in the new copy's kemu makes the two banks disagree on their subject
            // while both stay valid banks.
            testing::executeOn(newPath, {QStringLiteral("update kemu set mz='other'")});
        }
        const QString output = user.databasePath();
        // The bytes are captured after any spoiling, so a failed check means the tool itself
        // changed the file.
        const QByteArray before = testing::fileBytes(output);
        // Another Quorvex process holding the candidate's file, as the running program does.
        QProcess holder;
        // The helper takes the lock on the output file and the loop waits until it prints locked,
        // so the tool runs only while the file is held.
        if (spoil == QLatin1String("locked")) {
            holder.start(QStringLiteral(QUORVEX_INSTANCE_HELPER), {QStringLiteral("lock"), output});
            QVERIFY(holder.waitForStarted(10000));
            QByteArray said;
            // Output is gathered in chunks, since locked may arrive split. The loop ends when the
            // word is seen or when ten seconds pass with nothing new.
            while (!said.contains("locked") && holder.waitForReadyRead(10000)) {
                said += holder.readAllStandardOutput();
            }
            QVERIFY2(said.contains("locked"), said.constData());
        }

        const ToolRun run =
            runTool({QStringLiteral("import-marks"), userPath, newPath, QStringLiteral("-o"), output});
        // The holder is killed after the tool returns so it cannot outlive this data row.
        if (holder.state() != QProcess::NotRunning) {
            holder.kill();
            holder.waitForFinished(10000);
        }
        // Every refusal exits with kExitFailed, which keeps it apart from the usage code that
        // commandLine expects.
        QCOMPARE(run.exitCode, static_cast<int>(tools::kExitFailed));
        QVERIFY2(run.err.contains(expectedError), qPrintable(run.err));
        // Byte equality shows the user's file was not rewritten at all, not merely that its rows
        // survived.
        QCOMPARE(testing::fileBytes(output), before);
        const QStringList left = QDir(QFileInfo(output).absolutePath()).entryList(QDir::Files | QDir::Hidden);
        // After a refusal, no file whose name contains before-update and none containing tmp may
        // remain in the folder.
        QCOMPARE(left.filter(QStringLiteral("before-update")), QStringList());
        QCOMPARE(left.filter(QStringLiteral("tmp")), QStringList());
    }

    // Rows cover a missing -o, one file instead of two, and a nonexistent user file. In the last
    // row both inputs are missing, but the expected message names only the first path.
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
        // Argument errors must use kExitUsage, not the kExitFailed used for refused imports.
        QCOMPARE(run.exitCode, static_cast<int>(tools::kExitUsage));
        QVERIFY2(run.err.contains(expectedError), qPrintable(run.err));
    }
};

QTEST_GUILESS_MAIN(TestImportMarks)
#include "test_import_marks.moc"

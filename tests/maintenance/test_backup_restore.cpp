/*
 * Drives backup and restore of the password-protected bank database from end to end. Each test
 * builds a program folder from a small bank, marks or changes candidate data through store
 * Connection and Query, and works the BackupDialog and RestoreDialog with ScriptedDialogs.
 * ScriptedDialogs answers the file dialogs and questions from queues and records every message
 * shown. Results are judged by file hashes, folder listings, file modes and the user data read
 * back, never by the dialogs' word alone. The restore check runs beside the window, so restore
 * tests wait on restoreFinished. The permission cases skip when run as root, and the full-disk
 * case skips unless a tmpfs can be mounted.
 */
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "fake_home.h"
#include "file_facts.h"
#include "maintenance/backup_dialog.h"
#include "maintenance/backup_names.h"
#include "maintenance/database_copy.h"
#include "maintenance/maintenance_texts.h"
#include "maintenance/restore_dialog.h"
#include "maintenance/work_file.h"
#include "notes/question_notes.h"
#include "scripted_dialogs.h"
#include "small_disk.h"
#include "stats/answer_log.h"
#include "stats/history_schema.h"
#include "store/connection.h"
#include "store/query.h"
#include "store/schema.h"
#include "store/shared_handle.h"
#include "test_program_folder.h"

using quorvex::maintenance::BackupDialog;
using quorvex::maintenance::BackupVerdict;
using quorvex::maintenance::DataFileDialog;
using quorvex::maintenance::kBackupMarker;
using quorvex::maintenance::RestoreDialog;
using quorvex::store::Connection;
using quorvex::store::Query;
using quorvex::testing::entriesOf;
using quorvex::testing::fileHash;
using quorvex::testing::ScriptedDialogs;
using quorvex::testing::TestProgramFolder;

namespace {

// Returns the permission and special bits of the file, or -1 when stat fails. The mask 07777 drops
// the file-type bits: a regular file with st_mode 0100644 gives 0644.
int modeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return -1;
    }
    return static_cast<int>(info.st_mode & 07777);
}

// Truncate makes a shorter payload replace the whole file, leaving no tail of old bytes behind. A
// failed QVERIFY or QCOMPARE here returns from this helper only.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Builds the connection string for any database path with the program's password. The store helper
// connectionStringFor takes a program folder instead.
QString connectionStringForFile(const QString& path) {
    return QStringLiteral("Data Source=\"%1\";Jet OLEDB:Database Password=\"%2\"")
        .arg(path, quorvex::store::kDatabasePassword);
}

// Reads the first column of every row as strings, in the order the query returns them. The query
// must name at least one column, because fieldNames().first() is taken on each row.
QStringList column(Connection& connection, const QString& sql) {
    Query q(connection);
    q.setSql(sql);
    q.open();
    QStringList values;
    for (; !q.eof(); q.next()) {
        values.append(q.fieldByName(q.fieldNames().first()).asString());
    }
    return values;
}

// What a candidate builds up: favourites, the wrong-question bank, the exam settings, the results.
QString userData(Connection& connection) {
    // Joins the values with ',' inside each part and '|' between the five parts, so the whole
    // state of two databases compares as one string. The question and tree lists are ordered by
    // id, so two equal states always give equal strings.
    return QStringList{
        column(connection, QStringLiteral("select id from question where scbt='1' order by id")).join(','),
        column(connection, QStringLiteral("select id from question where ct='1' order by id")).join(','),
        column(connection, QStringLiteral("select id from tree where scbt='1' order by id")).join(','),
        column(connection, QStringLiteral("select txs from ts")).join(','),
        column(connection, QStringLiteral("select tx || ':' || dd from fenshu")).join(','),
    }
        .join('|');
}

// Opens the file by path, reads its user data, then closes the connection and releases the path
// before returning. This keeps the reads from staying attached to a file the test later hashes,
// restores over or removes.
QString userDataOfFile(const QString& path) {
    Connection connection(connectionStringForFile(path));
    const QString data = userData(connection);
    connection.close();
    Connection::releaseFile(path);
    return data;
}

QStringList questionIds(Connection& connection) {
    return column(connection, QStringLiteral("select id from question order by id"));
}

// Needs at least three questions (indexes 0 and 2) and one tree row. It sets one favourite, one
// wrong-bank entry, one favourite tree node, exam setting 7 and one result row, so that every part
// of userData is non-empty.
void markUserData(Connection& connection) {
    const QStringList ids = questionIds(connection);
    connection.execute(QStringLiteral("update question set scbt='1' where id=?"), {ids.at(0)});
    connection.execute(QStringLiteral("update question set ct='1', ct1='1' where id=?"), {ids.at(2)});
    connection.execute(QStringLiteral("update tree set scbt='1' where id=(select min(id) from tree)"));
    connection.execute(QStringLiteral("update ts set txs='7'"));
    connection.execute(QStringLiteral("insert into fenshu (tx, sts, dd) values ('A1', '2', '1')"));
}

void changeUserData(Connection& connection) {
    // Clears every mark first, then marks only the last question. The result differs from
    // markUserData's state in each part: favourites, wrong bank, setting 3 and no results.
    connection.execute(QStringLiteral("update question set scbt='', ct='', ct1=''"));
    connection.execute(QStringLiteral("update question set scbt='1' where id=?"),
                       {questionIds(connection).last()});
    connection.execute(QStringLiteral("update ts set txs='3'"));
    connection.execute(QStringLiteral("delete from fenshu"));
}

// A file that opens with the database password but is not a bank.
void writeKeyedFileWithoutBankTables(const QString& path) {
    // Only a notes table is created, so the password opens the file but no bank table is found.
    // This is the "no tables" row, judged NotABank.
    auto handle = quorvex::store::SharedHandle::open(path, quorvex::store::kDatabasePassword, true);
    handle->execute(QStringLiteral("create table notes (text TEXT)"), {});
}

// An unencrypted file with every bank table, written by the engine's own shell without a key.
void writePlainBankWithShell(const QString& path) {
    // The sqlcipher shell is run with no key, so the file it writes is plain SQLite. The test is
    // skipped when the shell is not on the PATH.
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    if (shell.isEmpty()) {
        QSKIP("the sqlcipher shell is not installed");
    }
    QProcess process;
    process.start(shell, {path});
    QVERIFY(process.waitForStarted(10000));
    QByteArray script;
    // Gives each bank table three loose columns and adds one kemu row. The file then looks like a
    // bank by its tables and differs from one only in having no encryption.
    for (const QString& table : quorvex::store::bankTableNames()) {
        script += "create table " + table.toUtf8() + " (ID, mz, kemugeshu);\n";
    }
    script += "insert into kemu (ID, mz) values ('职业病', 'zyb');\n.quit\n";
    process.write(script);
    process.closeWriteChannel();
    // Allows 10 seconds for the shell to start and 30 seconds for it to finish; a non-zero exit
    // fails the row.
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Every plain SQLite file begins with this 16-byte header, including its final NUL. The
    // explicit length keeps that NUL in the expected bytes, and an encrypted file would not start
    // with it.
    QCOMPARE(file.read(16), QByteArray("SQLite format 3\0", 16));
}

// XOR with 0x10 flips one bit, so the byte always changes whatever its value. The second seek is
// needed because getChar has moved the position past the byte.
void flipByte(const QString& path, qint64 offset) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(offset));
    char byte = 0;
    QVERIFY(file.getChar(&byte));
    QVERIFY(file.seek(offset));
    QVERIFY(file.putChar(static_cast<char>(byte ^ 0x10)));
}

// The small bank under another subject name.
QByteArray otherSubjectBankJson() {
    // Swaps the subject name and code in the bank JSON. The replace matches only that exact text,
    // spacing included; if smallBankJson ever wrote it differently, the JSON would stay unchanged
    // and both banks would name the same subject.
    QByteArray json = quorvex::testing::smallBankJson();
    json.replace(QByteArray(R"("name": "职业病", "code": "zyb")"),
                 QByteArray(R"("name": "放射卫生", "code": "fsws")"));
    return json;
}

// The button must be visible, because a click on a hidden widget proves nothing about what a user
// can do. mouseClick sends a press and a release, so clicked fires as it would for a user.
void click(QPushButton* button) {
    QVERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
}

// "确定" of the restore dialog, and the wait for the check and what follows it.
void clickRestore(quorvex::maintenance::RestoreDialog& restore) {
    // The spy is attached before the click because a refusal can end the restore inside the click
    // itself. Checking isEmpty avoids waiting 60 seconds for a signal that has already come.
    QSignalSpy finished(&restore, &quorvex::maintenance::RestoreDialog::restoreFinished);
    click(restore.okButton());
    if (finished.isEmpty()) {
        QVERIFY(finished.wait(60000));
    }
}

}  // namespace

class TestBackupRestore : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void roundTripKeepsTheCandidatesData() {
        // A fresh program folder holding the small bank; its med.mdb is the database backed up and
        // later restored over.
        TestProgramFolder folder(quorvex::testing::smallBankJson());
        QTemporaryDir backups;
        const QString db = folder.databasePath();
        Connection connection(quorvex::store::connectionStringFor(folder.path()));
        markUserData(connection);
        // The answer log, which the review plan is worked out from, goes along with the rest.
        const QString logSql = QStringLiteral(
            "select question_id || ':' || correct || ':' || source || ':' || answered_at from answer_log "
            "order by id");
        // Creates the history tables before the log row is appended to them.
        quorvex::stats::ensureHistoryTables(connection);
        // One correct answer to the second question at a fixed time, from the review source.
        // logSql joins every column of each row, so a restore that lost or altered any of them
        // would show in the comparison.
        quorvex::stats::appendAnswerLog(connection, {{questionIds(connection).at(1).toLongLong(), true}},
                                        QDateTime(QDate(2026, 3, 1), QTime(8, 0)),
                                        quorvex::stats::kReviewSource);
        const QStringList markedLog = column(connection, logSql);
        QCOMPARE(markedLog.size(), 1);
        // And the notes, every character of them.
        QString oddNote = QStringLiteral("口诀 🩺 <b>");
        // 0xd83d is a lone high surrogate with no low half after it. The note is therefore not
        // valid UTF-16, and the round trip must still keep it exactly.
        oddNote += QChar(char16_t(0xd83d));
        quorvex::notes::saveNote(connection, questionIds(connection).at(0).toLongLong(), oddNote);
        quorvex::notes::saveNote(connection, questionIds(connection).at(2).toLongLong(),
                                 QStringLiteral("第三题"));
        const QHash<qint64, QString> markedNotes = quorvex::notes::readAllNotes(connection);
        QCOMPARE(markedNotes.size(), 2);
        // The connection is closed before userDataOfFile opens the same file by its path.
        connection.close();
        const QString marked = userDataOfFile(db);

        // A backup over an older file of the same name replaces it without a question.
        const QString target = backups.filePath(kBackupMarker + QStringLiteral("-round-trip.mdb.bak"));
        // A file already holding the chosen name. The single success message below shows it was
        // replaced without any question being asked.
        writeFile(target, "an older backup");
        ScriptedDialogs dialogs;
        BackupDialog backup(folder.path(), dialogs);
        backup.show();
        // Queued before the click: ScriptedDialogs answers the next save dialog with this path.
        dialogs.fileNames.enqueue(target);
        click(backup.chooseButton());
        QCOMPARE(backup.pathEdit()->text(), QDir::toNativeSeparators(target));
        click(backup.okButton());
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("备份成功！")});
        QCOMPARE(backup.result(), int(QDialog::Accepted));
        QVERIFY(!backup.isVisible());
        QVERIFY(quorvex::maintenance::isBankFile(target));
        QCOMPARE(userDataOfFile(target), marked);
        // Only the backup lies in the folder, so no work file was left beside it.
        QCOMPARE(entriesOf(backups.path()), QStringList{QFileInfo(target).fileName()});

        // A window's connection, opened before the restore and never closed by this test.
        Connection window(quorvex::store::connectionStringFor(folder.path()));
        changeUserData(window);
        // Empties the answer log, rewrites one note and deletes the other, so the equalities after
        // the restore can only hold if the restore brought each of them back.
        window.execute(QStringLiteral("delete from answer_log"));
        quorvex::notes::saveNote(window, questionIds(window).at(0).toLongLong(), QStringLiteral("改过"));
        quorvex::notes::deleteNote(window, questionIds(window).at(2).toLongLong());
        const QString changed = userData(window);
        QVERIFY(changed != marked);

        dialogs.clear();
        RestoreDialog restore(folder.path(), dialogs);
        QSignalSpy restored(&restore, &RestoreDialog::restored);
        restore.show();
        dialogs.fileNames.enqueue(target);
        click(restore.chooseButton());
        // Waits for restoreFinished, since the check and the replacement run after the click
        // returns.
        clickRestore(restore);
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("成功恢复数据！")});
        QCOMPARE(restore.result(), int(QDialog::Accepted));
        QCOMPARE(restored.count(), 1);

        // Reads through the connection opened before the restore, not through a new one.
        QCOMPARE(userData(window), marked);
        QCOMPARE(column(window, logSql), markedLog);
        QCOMPARE(quorvex::notes::readAllNotes(window), markedNotes);
        QCOMPARE(userDataOfFile(db), marked);
        // The replaced file stays beside the database, whole, so that the restore can be undone.
        const QStringList copies = quorvex::maintenance::safetyCopiesOf(db);
        QCOMPARE(copies.size(), 1);
        const QString previous = copies.first();
        // The safety copy is named after the database, then "before-restore-", then today's date
        // as yyyyMMdd; further characters may follow.
        QVERIFY(QFileInfo(previous).fileName().startsWith(
            QStringLiteral("med.mdb.before-restore-") +
            QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
        // The safety copy holds the changed state that the restore replaced, not the marked state.
        QCOMPARE(userDataOfFile(previous), changed);
        // The data folder holds exactly the database and that one copy: no work file or journal is
        // left.
        QCOMPARE(entriesOf(QFileInfo(db).absolutePath()),
                 (QStringList{QStringLiteral("med.mdb"), QFileInfo(previous).fileName()}));
        // The backup itself is left as it was.
        QCOMPARE(userDataOfFile(target), marked);
    }

    // The bad-restore set: each file offered to "确定", what the check finds, what the candidate reads,
    // and that a refused file leaves med.mdb and Data/ exactly as they were.
    void badRestoreSet_data() {
        // The verdict is stored as an int and cast back at the comparison.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("reason");  // in the message the candidate sees
        QTest::addColumn<bool>("replaced");

        // Every row built by this helper expects the database to stay as it was (replaced is
        // false).
        const auto row = [](const char* name, const char* kind, BackupVerdict verdict, const char* reason) {
            QTest::newRow(name) << kind << int(verdict) << QString::fromUtf8(reason) << false;
        };
        row("text file named as a backup", "text", BackupVerdict::NotOurs, "用本软件的密码打不开");
        row("empty file", "empty", BackupVerdict::Empty, "空文件");
        row("random bytes", "random", BackupVerdict::NotOurs, "用本软件的密码打不开");
        row("plain SQLite file with the bank's tables", "plain", BackupVerdict::PlainDatabase,
            "没有加密的数据库");
        row("bank with another password", "other password", BackupVerdict::NotOurs, "用本软件的密码打不开");
        row("keyed file without the bank's tables", "no tables", BackupVerdict::NotABank, "缺少数据表");
        row("exam settings table rebuilt without its columns", "ts rebuilt", BackupVerdict::MissingColumns,
            "这个数据库不是完整的题库：数据表 ts 缺少列 txs、fg。");
        row("cut to 4096 bytes", "cut 4096", BackupVerdict::Incomplete, "不完整");
        row("cut to half", "cut half", BackupVerdict::Incomplete, "不完整");
        row("one page less", "cut page", BackupVerdict::Incomplete, "不完整");
        row("one byte less", "cut byte", BackupVerdict::Incomplete, "不完整");
        row("one byte flipped in the middle", "flipped", BackupVerdict::Damaged, "已损坏");
        row("a folder named as a backup", "folder", BackupVerdict::NotAFile, "文件夹");
        row("unreadable file", "unreadable", BackupVerdict::Unreadable, "无法读取");
        row("the accepted file is gone", "gone", BackupVerdict::Missing, "文件不存在");
        // The file is sound but the database is not replaced. No answer is queued for the subject
        // question this row raises, and no replacement is expected.
        row("another subject, declined", "other subject no", BackupVerdict::Sound, "");
        QTest::newRow("another subject, accepted")
            << "other subject yes" << int(BackupVerdict::Sound) << "" << true;
        QTest::newRow("the same subject") << "same subject" << int(BackupVerdict::Sound) << "" << true;
    }

    void badRestoreSet() {
        QFETCH(QString, kind);
        QFETCH(int, verdict);
        QFETCH(QString, reason);
        QFETCH(bool, replaced);
        TestProgramFolder folder(quorvex::testing::smallBankJson());
        QTemporaryDir backups;
        const QString db = folder.databasePath();
        // The source carries the earlier marker and a date but no extension. Its name is accepted,
        // so each row reaches the content check.
        const QString source = backups.filePath(kBackupMarker + QStringLiteral("2024-3-5"));
        // A sound backup of this bank, damaged below for some rows.
        const auto soundCopy = [&] { QVERIFY(quorvex::maintenance::backupDatabase(db, source).ok); };
        const auto cutTo = [&](qint64 size) { QVERIFY(QFile::resize(source, size)); };
        if (kind == QLatin1String("text")) {
            writeFile(source, "这不是数据库，只是一个文本文件。\n");
        } else if (kind == QLatin1String("empty")) {
            writeFile(source, QByteArray());
        } else if (kind == QLatin1String("random")) {
            // 64 KiB of random bytes.
            QByteArray bytes(64 * 1024, '\0');
            for (char& b : bytes) {
                b = static_cast<char>(QRandomGenerator::global()->generate());
            }
            writeFile(source, bytes);
        } else if (kind == QLatin1String("plain")) {
            writePlainBankWithShell(source);
        } else if (kind == QLatin1String("other password")) {
            Connection::createDatabase(source, QStringLiteral("another password"));
            Connection::releaseFile(source);
        } else if (kind == QLatin1String("no tables")) {
            writeKeyedFileWithoutBankTables(source);
        } else if (kind == QLatin1String("ts rebuilt")) {
            soundCopy();
            {
                auto handle =
                    quorvex::store::SharedHandle::open(source, quorvex::store::kDatabasePassword, false);
                handle->execute(QStringLiteral("drop table ts"), {});
                // ts is recreated with other columns, so the table exists but lacks the ones a
                // bank needs.
                handle->execute(QStringLiteral("create table ts (a TEXT, b TEXT)"), {});
            }
            Connection::releaseFile(source);
        } else if (kind == QLatin1String("cut 4096")) {
            soundCopy();
            cutTo(4096);
        } else if (kind == QLatin1String("cut half")) {
            soundCopy();
            cutTo(QFileInfo(source).size() / 2);
        } else if (kind == QLatin1String("cut page")) {
            soundCopy();
            // Cuts 1024 bytes off the end of a sound copy.
            cutTo(QFileInfo(source).size() - 1024);
        } else if (kind == QLatin1String("cut byte")) {
            soundCopy();
            cutTo(QFileInfo(source).size() - 1);
        } else if (kind == QLatin1String("flipped")) {
            soundCopy();
            // Flips one bit in the byte at the middle of the file, keeping its size.
            flipByte(source, QFileInfo(source).size() / 2);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(source));
        } else if (kind == QLatin1String("unreadable")) {
            soundCopy();
            // Takes every permission away. Root still reads such a file, which the probe detects,
            // and the row is then skipped.
            QVERIFY(QFile::setPermissions(source, QFileDevice::Permissions()));
            QFile probe(source);
            if (probe.open(QIODevice::ReadOnly)) {
                QSKIP("this user reads files without read permission (root)");
            }
        } else if (kind == QLatin1String("gone")) {
            // The copy exists while the file is chosen and is removed only after choosing. The
            // direct check below therefore still finds it Sound, while the restore's own check
            // finds it missing.
            soundCopy();
        } else if (kind.startsWith(QLatin1String("other subject"))) {
            // A second program folder with the other subject's bank, backed up to the source path.
            TestProgramFolder other(otherSubjectBankJson());
            QVERIFY(quorvex::maintenance::backupDatabase(other.databasePath(), source).ok);
        } else {
            soundCopy();
            // The same subject's backup, with the user data marked, so its hash differs from
            // med.mdb and a replacement shows in the hash comparison.
            Connection connection(connectionStringForFile(source));
            markUserData(connection);
            connection.close();
            Connection::releaseFile(source);
        }
        // The state before the attempt: database hash and both folder listings, for the refused
        // rows to compare against.
        const QByteArray before = fileHash(db);
        const QStringList dataFolder = entriesOf(QFileInfo(db).absolutePath());
        const QStringList backupFolder = entriesOf(backups.path());

        // The check alone, without the dialog, must reach the row's verdict.
        QCOMPARE(int(quorvex::maintenance::checkBackupFile(source).verdict),
                 kind == QLatin1String("gone") ? int(BackupVerdict::Sound) : verdict);

        ScriptedDialogs dialogs;
        RestoreDialog restore(folder.path(), dialogs);
        QSignalSpy finished(&restore, &RestoreDialog::restoreFinished);
        QSignalSpy restored(&restore, &RestoreDialog::restored);
        restore.show();
        dialogs.fileNames.enqueue(source);
        click(restore.chooseButton());
        // The chosen file is taken as the source unchanged.
        QCOMPARE(restore.source(), source);
        if (kind == QLatin1String("gone")) {
            QVERIFY(QFile::remove(source));
        }
        if (kind == QLatin1String("other subject yes")) {
            // Queued only for this row: the answer to the question about replacing with another
            // subject.
            dialogs.answers.enqueue(quorvex::UserDialogs::Answer::Yes);
        }
        click(restore.okButton());
        QVERIFY(finished.wait(60000));
        // Gives the owner read and write on the source again, whatever the row did to its
        // permissions, before anything else reads or removes it.
        QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner);

        QCOMPARE(restored.count(), replaced ? 1 : 0);
        QCOMPARE(fileHash(db) != before, replaced);
        // A replacing restore closes the dialog; a refusal leaves it open.
        QCOMPARE(restore.isVisible(), !replaced);
        QVERIFY(!restore.isChecking());
        if (kind.startsWith(QLatin1String("other subject"))) {
            // The question names both subjects before anything is replaced.
            QCOMPARE(dialogs.entries.at(1).kind, ScriptedDialogs::Kind::Question);
            QCOMPARE(dialogs.entries.at(1).title, QStringLiteral("提示"));
            QVERIFY2(dialogs.entries.at(1).text.contains(QStringLiteral("“放射卫生”")),
                     qPrintable(dialogs.entries.at(1).text));
            QVERIFY2(dialogs.entries.at(1).text.contains(QStringLiteral("“职业病”")),
                     qPrintable(dialogs.entries.at(1).text));
            // texts() holds the question, plus the success message when the answer was Yes.
            QCOMPARE(dialogs.texts().size(), replaced ? 2 : 1);
        }
        if (replaced) {
            QCOMPARE(dialogs.texts().last(), QStringLiteral("成功恢复数据！"));
            QCOMPARE(fileHash(db), fileHash(source));
            return;
        }
        if (!reason.isEmpty()) {
            // A refusal shows exactly one message, naming the reason and the source in native
            // separators. It says the existing data was not changed and contains no English.
            QCOMPARE(dialogs.texts().size(), 1);
            const QString message = dialogs.texts().at(0);
            QVERIFY2(message.contains(reason), qPrintable(message));
            QVERIFY2(message.contains(QDir::toNativeSeparators(source)), qPrintable(message));
            QVERIFY2(message.contains(QStringLiteral("现有的数据没有改动")), qPrintable(message));
            QVERIFY2(!message.contains(QStringLiteral("not an error")), qPrintable(message));
        }
        QCOMPARE(entriesOf(QFileInfo(db).absolutePath()), dataFolder);
        // In the "gone" row the backup folder is empty because the test removed its file.
        QCOMPARE(entriesOf(backups.path()), kind == QLatin1String("gone") ? QStringList{} : backupFolder);
        Connection connection(quorvex::store::connectionStringFor(folder.path()));
        // The database still opens with the password and still holds its questions.
        QVERIFY(!questionIds(connection).isEmpty());
    }

    // "确定" returns at once: the chosen file is checked beside the window, with a progress window that
    // can stop the check. A huge file named as a backup is refused where it lies; nothing is copied.
    void checkRunsBesideTheWindow_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("1 GiB named as a backup") << "huge";
        QTest::newRow("a sound backup, check cancelled") << "cancel";
    }
    void checkRunsBesideTheWindow() {
        QFETCH(QString, kind);
        TestProgramFolder folder(quorvex::testing::smallBankJson());
        QTemporaryDir backups;
        const QString db = folder.databasePath();
        const QString source = backups.filePath(kBackupMarker + QStringLiteral("2024-3-5"));
        if (kind == QLatin1String("huge")) {
            writeFile(source, QByteArray());
            // Resizing an empty file to 1 GiB makes a sparse file that uses no disk space.
            QVERIFY(QFile::resize(source, qint64(1) << 30));  // sparse: costs no disk
        } else {
            QVERIFY(quorvex::maintenance::backupDatabase(db, source).ok);
        }
        const QByteArray before = fileHash(db);
        const QStringList dataFolder = entriesOf(QFileInfo(db).absolutePath());

        ScriptedDialogs dialogs;
        RestoreDialog restore(folder.path(), dialogs);
        QSignalSpy finished(&restore, &RestoreDialog::restoreFinished);
        restore.show();
        dialogs.fileNames.enqueue(source);
        click(restore.chooseButton());
        click(restore.okButton());
        // The check has started but not ended when the click returns, and "确定" stays disabled
        // until it does.
        QVERIFY(restore.isChecking());
        QVERIFY(!restore.okButton()->isEnabled());
        // The progress window is found by its object name.
        auto* progress = restore.findChild<QProgressDialog*>(QStringLiteral("checkProgress"));
        QVERIFY(progress != nullptr);
        QCOMPARE(progress->labelText(), QStringLiteral("正在检查备份文件…"));
        if (kind == QLatin1String("cancel")) {
            // The progress window's only push button is its cancel button.
            auto* stop = progress->findChild<QPushButton*>();
            QVERIFY(stop != nullptr);
            QCOMPARE(stop->text(), QStringLiteral("取消"));
            stop->click();
        }
        QVERIFY(finished.wait(60000));
        QVERIFY(!restore.isChecking());
        QVERIFY(restore.okButton()->isEnabled());
        // The progress window goes away after the check ends, perhaps not at once, so this polls
        // for up to 5 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(
            restore.findChild<QProgressDialog*>(QStringLiteral("checkProgress")) == nullptr, 5000);
        if (kind == QLatin1String("cancel")) {
            // A cancelled check shows no message at all.
            QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join("|")));
        } else {
            QCOMPARE(dialogs.texts().size(), 1);
            // The huge file is refused by the password check.
            QVERIFY2(dialogs.texts().at(0).contains(QStringLiteral("用本软件的密码打不开")),
                     qPrintable(dialogs.texts().at(0)));
        }
        QCOMPARE(fileHash(db), before);
        QCOMPARE(entriesOf(QFileInfo(db).absolutePath()), dataFolder);
        // Both outcomes leave the dialog open with the database unchanged.
        QVERIFY(restore.isVisible());
    }

    // Every restore keeps the file it replaced under a dated name; the copies of the last three restores
    // stay, and the undated copy of older versions is never touched.
    void safetyCopiesOfTheLastThreeRestores() {
        TestProgramFolder folder(quorvex::testing::smallBankJson());
        QTemporaryDir backups;
        const QString db = folder.databasePath();
        const QString source = backups.filePath(kBackupMarker);
        QVERIFY(quorvex::maintenance::backupDatabase(db, source).ok);
        // The undated name is one used by older versions. The test expects it listed last and
        // never pruned.
        const QString undated = db + QStringLiteral(".before-restore");
        writeFile(undated, "the copy an older version kept");
        const QByteArray undatedHash = fileHash(undated);

        QStringList replacedStates;  // newest first
        // Five restores from the same source, each after setting the exam value to 10 + i. The
        // state replaced by each restore is prepended, so the list ends up newest first.
        for (int i = 0; i < 5; ++i) {
            {
                // The scope closes this connection before userDataOfFile reads the file.
                Connection connection(quorvex::store::connectionStringFor(folder.path()));
                connection.execute(QStringLiteral("update ts set txs=?"), {QString::number(10 + i)});
            }
            replacedStates.prepend(userDataOfFile(db));
            const quorvex::maintenance::CopyResult result = quorvex::maintenance::restoreDatabase(source, db);
            QVERIFY2(result.ok, qPrintable(result.error));
        }
        const QStringList copies = quorvex::maintenance::safetyCopiesOf(db);
        // With five restores, only kSafetyCopiesKept dated copies remain, plus the undated one. If
        // kSafetyCopiesKept is 3, the two oldest dated copies are gone.
        QCOMPARE(copies.size(), quorvex::maintenance::kSafetyCopiesKept + 1);
        for (int i = 0; i < quorvex::maintenance::kSafetyCopiesKept; ++i) {
            // safetyCopiesOf lists the dated copies newest first, so copy i holds the state
            // replaced i restores ago.
            QCOMPARE(userDataOfFile(copies.at(i)), replacedStates.at(i));
        }
        QCOMPARE(copies.last(), undated);
        QCOMPARE(fileHash(undated), undatedHash);
        QCOMPARE(fileHash(db), fileHash(source));
    }

    // Restores within one second: after the oldest copy of that second was pruned, the next copy must
    // still sort as the newest, not take the freed name and be pruned at once.
    void safetyCopyOfTheSameSecondSortsNewest() {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("med.mdb"));
        // A fixed time, so the base name is predictable.
        const QDateTime second(QDate(2026, 12, 12), QTime(17, 30, 5));
        const QString base = db + QStringLiteral(".before-restore-20261212-173005");
        // Suffixes -2 to -4 exist and the unsuffixed name is free, as after the oldest copy of
        // that second was pruned.
        for (const QString& suffix : {QStringLiteral("-2"), QStringLiteral("-3"), QStringLiteral("-4")}) {
            writeFile(base + suffix, "kept");
        }
        const QString next = quorvex::maintenance::safetyCopyPathFor(db, second);
        // The next copy takes "-5", one above the highest existing suffix, rather than the freed
        // name, which would sort as the oldest.
        QCOMPARE(next, base + QStringLiteral("-5"));
        writeFile(next, "newest");
        // value(0) is the newest copy, and the new one must be it.
        QCOMPARE(quorvex::maintenance::safetyCopiesOf(db).value(0), next);
    }

    // med.mdb keeps the mode of the file a restore replaces; a new backup gets the user's usual mode,
    // a replaced backup keeps its own.
    void modesOfWrittenFiles_data() {
        QTest::addColumn<int>("umaskBits");
        QTest::addColumn<int>("databaseMode");
        QTest::newRow("umask 022, database 0644") << 022 << 0644;
        QTest::newRow("umask 027, database 0600") << 027 << 0600;
        QTest::newRow("umask 002, database 0664") << 002 << 0664;
    }
    void modesOfWrittenFiles() {
        QFETCH(int, umaskBits);
        QFETCH(int, databaseMode);
        TestProgramFolder folder(quorvex::testing::smallBankJson());
        QTemporaryDir backups;
        const QString db = folder.databasePath();
        // The scope guard puts the previous umask back when the test ends, including on a failed
        // comparison that returns early.
        const mode_t previousUmask = ::umask(static_cast<mode_t>(umaskBits));
        const auto restoreUmask = qScopeGuard([&] { ::umask(previousUmask); });
        QCOMPARE(::chmod(QFile::encodeName(db).constData(), static_cast<mode_t>(databaseMode)), 0);

        const QString fresh = backups.filePath(kBackupMarker + QStringLiteral("-new"));
        QVERIFY(quorvex::maintenance::backupDatabase(db, fresh).ok);
        // A new backup gets 0666 minus the umask: 022 gives 0644, 027 gives 0640, 002 gives 0664.
        QCOMPARE(modeOf(fresh), 0666 & ~umaskBits);

        const QString existing = backups.filePath(kBackupMarker + QStringLiteral("-old"));
        writeFile(existing, "an older backup");
        QCOMPARE(::chmod(QFile::encodeName(existing).constData(), 0640), 0);
        QVERIFY(quorvex::maintenance::backupDatabase(db, existing).ok);
        // Backing up over an existing file keeps that file's 0640.
        QCOMPARE(modeOf(existing), 0640);

        QVERIFY(quorvex::maintenance::restoreDatabase(fresh, db).ok);
        QCOMPARE(modeOf(db), databaseMode);
        // The safety copy keeps the replaced file's mode as well.
        QCOMPARE(modeOf(quorvex::maintenance::safetyCopiesOf(db).first()), databaseMode);
    }

    // Work files carry the program's mark and the id of the process that wrote them; at start only
    // those of ended processes go (and the unmarked ones older versions left in Data/).
    void staleWorkFilesAreRemoved() {
        using quorvex::maintenance::workFileNameFor;
        QTemporaryDir data;
        QTemporaryDir elsewhere;
        // Its pid is assumed to belong to no running process, so its files count as left by an
        // ended one.
        const qint64 ended = 99999999;  // above any process id in use
        // The parent process is alive as long as this test runs, so its files must stay.
        const qint64 running = ::getppid();
        const QStringList removedNames{
            workFileNameFor(QStringLiteral("med.mdb"), ended, QStringLiteral("aB3dE9")),
            workFileNameFor(QStringLiteral("med.mdb"), ended, QStringLiteral("aB3dE9")) +
                QStringLiteral("-journal"),
            workFileNameFor(QStringLiteral("med.mdb.before-restore-20240305-101010"), ended,
                            QStringLiteral("zzzzzz")),
            QStringLiteral(".med.mdb.Xy12Ab"),
            QStringLiteral(".med.mdb.Xy12Ab-journal"),
        };
        // Kept: the database, the running process's work file, other suffixes, a ".bak" ending, a
        // name without the leading dot, a random part of seven characters instead of six, and a
        // pid that is not a number.
        const QStringList keptNames{
            QStringLiteral("med.mdb"),
            workFileNameFor(QStringLiteral("med.mdb"), running, QStringLiteral("Q1w2E3")),
            QStringLiteral(".med.mdb.notes"),
            QStringLiteral(".med.mdb.Xy12Ab.bak"),
            QStringLiteral("med.mdb.quorvex-tmp-99999999-abcdef"),
            QStringLiteral(".med.mdb.quorvex-tmp-99999999-abcdefg"),
            QStringLiteral(".med.mdb.quorvex-tmp-x-abcdef"),
        };
        for (const QString& name : removedNames + keptNames) {
            writeFile(data.filePath(name), "x");
        }
        // A work file beside a backup, left by a process that never got to remove it.
        const QString backupTarget = elsewhere.filePath(kBackupMarker + QStringLiteral("-1"));
        // The work file lies in the other folder but is noted in the data folder's list. That note
        // is what lets the start-up cleanup find it.
        auto* crashed = new quorvex::maintenance::WorkFile(backupTarget, data.path());  // never destroyed
        QString error;
        QVERIFY(crashed->create(QString(), &error));
        const QString leftBehind = crashed->path();
        // The work file name starts with a dot, then the target's name, then the program's
        // work-file tag.
        QVERIFY(QFileInfo(leftBehind)
                    .fileName()
                    .startsWith(QLatin1Char('.') + kBackupMarker + QStringLiteral("-1.quorvex-tmp-")));
        writeFile(leftBehind + QStringLiteral("-journal"), "x");
        // The same pattern in another folder, never noted by the program: not ours to judge.
        const QString unnoted =
            elsewhere.filePath(workFileNameFor(QStringLiteral("x.bak"), ended, QStringLiteral("abcdef")));
        writeFile(unnoted, "x");

        // Returns the paths it removed. It must include the noted work file in the other folder.
        const QStringList removed = quorvex::maintenance::removeStaleWorkFiles(data.path());
        QVERIFY2(removed.contains(leftBehind), qPrintable(removed.join('\n')));
        QStringList expectedData = keptNames;
        expectedData.sort();
        QStringList dataNow = entriesOf(data.path());
        // The list file of work files is left out of the comparison; its absence is checked at the
        // end.
        dataNow.removeAll(QStringLiteral(".quorvex-work-files"));
        dataNow.sort();
        QCOMPARE(dataNow, expectedData);
        // In the other folder, the noted file and its journal are gone, while the same pattern
        // never noted stays.
        QCOMPARE(entriesOf(elsewhere.path()), QStringList{QFileInfo(unnoted).fileName()});
        // Nothing is removed twice; the list of work files is empty again.
        QVERIFY(quorvex::maintenance::removeStaleWorkFiles(data.path()).isEmpty());
        QVERIFY(!QFileInfo::exists(data.filePath(QStringLiteral(".quorvex-work-files"))));
    }

    // Each row makes the backup fail for a different reason, without the dialog being told why
    // beforehand.
    void failedBackupLeavesNothingBehind_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder does not exist") << "missing folder";
        QTest::newRow("folder is a file") << "file as folder";
        QTest::newRow("name of a folder") << "folder as target";
        QTest::newRow("read-only folder") << "read-only";
        QTest::newRow("database unreadable, older backup kept") << "bad database";
    }

    void failedBackupLeavesNothingBehind() {
        QFETCH(QString, kind);
        TestProgramFolder folder(quorvex::testing::smallBankJson());
        QTemporaryDir backups;
        const QString db = folder.databasePath();
        const QString name = kBackupMarker + QStringLiteral("2024-3-5");
        QString parent = backups.path();
        QString target = backups.filePath(name);
        if (kind == QLatin1String("missing folder")) {
            parent = backups.filePath(QStringLiteral("gone"));
            target = parent + QLatin1Char('/') + name;
        } else if (kind == QLatin1String("file as folder")) {
            // A plain file stands where the target's parent folder should be.
            writeFile(backups.filePath(QStringLiteral("plain")), "a file");
            target = backups.filePath(QStringLiteral("plain/") + name);
        } else if (kind == QLatin1String("folder as target")) {
            // The target name is already taken by a folder.
            QVERIFY(QDir().mkpath(target));
        } else if (kind == QLatin1String("read-only")) {
            parent = backups.filePath(QStringLiteral("locked"));
            QVERIFY(QDir().mkpath(parent));
            target = parent + QLatin1Char('/') + name;
            // Read and execute only; root can still write into such a folder, which the probe
            // detects, and the row is then skipped.
            QFile::setPermissions(parent, QFile::ReadOwner | QFile::ExeOwner);
            QFile probe(parent + QStringLiteral("/probe"));
            if (probe.open(QIODevice::WriteOnly)) {
                probe.remove();
                QFile::setPermissions(parent, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                QSKIP("this user can write into read-only folders (root)");
            }
        } else {
            // The older backup must survive a failed backup of an unreadable database.
            writeFile(target, "an older backup");
            writeFile(db, "not a database any more");
        }
        const QByteArray databaseBefore = fileHash(db);
        const QByteArray targetBefore = fileHash(target);
        const QStringList parentBefore = entriesOf(parent);

        ScriptedDialogs dialogs;
        BackupDialog backup(folder.path(), dialogs);
        backup.show();
        dialogs.fileNames.enqueue(target);
        click(backup.chooseButton());
        click(backup.okButton());
        // Write permission comes back before the listings are compared and the folder is cleaned
        // up.
        QFile::setPermissions(parent, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // Every failure shows the same single message, and the dialog stays open.
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("备份失败，请重试！")});
        QVERIFY(backup.isVisible());
        QCOMPARE(fileHash(db), databaseBefore);
        QCOMPARE(fileHash(target), targetBefore);
        // The parent folder holds the same entries as before, so no work file or partial copy was
        // left behind.
        QCOMPARE(entriesOf(parent), parentBefore);
        if (kind == QLatin1String("folder as target")) {
            QVERIFY(QFileInfo(target).isDir());
            // The folder in the target's place is left empty: nothing was written into it.
            QVERIFY(entriesOf(target).isEmpty());
        }
    }

    // Each row: actions on one dialog, then the messages shown and the text left in the path box.
    // "{dir}" stands for a folder holding "Quorvex医药软件数据备份-ok" and "Quorvex医药软件数据备份/any.bin"
    // (two real backups) and "med.mdb.bak" (a real backup without the marker).
    void dialogEdgeCases_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("pathBox");
        QTest::addColumn<bool>("databaseReplaced");

        // "{dir}" is replaced by the backups folder when the row runs.
        const QString ok = QStringLiteral("{dir}/Quorvex医药软件数据备份-ok");
        const QString today = QStringLiteral("{dir}/Quorvex数据备份-2024-03-05.bak");
        QTest::newRow("backup: 确定 before choosing")
            << "backup" << QStringList{"ok"} << QStringList{"请选择备份路径！"} << "" << false;
        QTest::newRow("backup: save dialog cancelled") << "backup" << QStringList{"cancel choose", "ok"}
                                                       << QStringList{"请选择备份路径！"} << "" << false;
        QTest::newRow("restore: 确定 before choosing")
            << "restore" << QStringList{"ok"} << QStringList{"请选择恢复路径！"} << "" << false;
        QTest::newRow("restore: blanks typed") << "restore" << QStringList{"type:   ", "ok"}
                                               << QStringList{"请选择恢复路径！"} << "   " << false;
        // The refused choice shows its message at once. "确定" then finds no file chosen, so two
        // messages appear and the box stays empty.
        QTest::newRow("restore: name without the marker")
            << "restore" << QStringList{"choose:{dir}/med.mdb.bak", "ok"}
            << QStringList{"请恢复您备份的文件！", "请选择恢复路径！"} << "" << false;
        // A refused second choice does not clear the first, accepted file from the box.
        QTest::newRow("restore: a refused name keeps the accepted file")
            << "restore" << QStringList{"choose:" + ok, "choose:{dir}/med.mdb.bak"}
            << QStringList{"请恢复您备份的文件！"} << ok << false;
        QTest::newRow("restore: marker in the folder name")
            << "restore" << QStringList{"choose:{dir}/Quorvex医药软件数据备份/any.bin", "ok"}
            << QStringList{"成功恢复数据！"} << "{dir}/Quorvex医药软件数据备份/any.bin" << true;
        // A typed path is taken as a chosen file is, and the file it names is what is restored.
        QTest::newRow("restore: a typed path is the source")
            << "restore" << QStringList{"type:" + ok, "ok"} << QStringList{"成功恢复数据！"} << ok << true;
        QTest::newRow("restore: a typed path replaces the chosen file")
            << "restore" << QStringList{"choose:" + ok, "type:{dir}/Quorvex医药软件数据备份/any.bin", "ok"}
            << QStringList{"成功恢复数据！"} << "{dir}/Quorvex医药软件数据备份/any.bin" << true;
        QTest::newRow("restore: a typed path without the marker")
            << "restore" << QStringList{"type:{dir}/med.mdb.bak", "ok"} << QStringList{"请恢复您备份的文件！"}
            << "{dir}/med.mdb.bak" << false;
        QTest::newRow("restore: a typed relative path")
            << "restore" << QStringList{"type:Quorvex医药软件数据备份-ok", "ok"}
            << QStringList{quorvex::maintenance::kTypeFullPath} << "Quorvex医药软件数据备份-ok" << false;
        // Exact text: the path on its own line, the reason, then the note that the existing data
        // was not changed.
        QTest::newRow("restore: a typed path of no file")
            << "restore" << QStringList{"type:{dir}/Quorvex医药软件数据备份-none", "ok"}
            << QStringList{"不能用这个文件恢复数据：\n{dir}/Quorvex医药软件数据备份-none\n\n文件不存在。\n\n"
                           "现有的数据没有改动。"}
            << "{dir}/Quorvex医药软件数据备份-none" << false;
        // The names proposed now are taken as the earlier ones are.
        QTest::newRow("restore: a chosen file of the new name")
            << "restore" << QStringList{"choose:" + today, "ok"} << QStringList{"成功恢复数据！"} << today
            << true;
        QTest::newRow("restore: a typed path of the new name")
            << "restore" << QStringList{"type:" + today, "ok"} << QStringList{"成功恢复数据！"} << today
            << true;
        QTest::newRow("restore: open dialog cancelled keeps the accepted file")
            << "restore" << QStringList{"choose:" + ok, "cancel choose"} << QStringList{} << ok << false;
        // The file is deleted between choosing it and "确定". The restore's check, not the choice,
        // reports it missing.
        QTest::newRow("restore: the accepted file is gone")
            << "restore" << QStringList{"choose:" + ok, "delete:" + ok, "ok"}
            << QStringList{"不能用这个文件恢复数据：\n" + ok + "\n\n文件不存在。\n\n现有的数据没有改动。"}
            << ok << false;
    }

    void dialogEdgeCases() {
        QFETCH(QString, dialog);
        QFETCH(QStringList, actions);
        QFETCH(QStringList, messages);
        QFETCH(QString, pathBox);
        QFETCH(bool, databaseReplaced);

        TestProgramFolder folder(quorvex::testing::smallBankJson());
        QTemporaryDir backups;
        const QString dir = backups.path();
        const QString db = folder.databasePath();
        // Four real backups of this database; the folder for "any.bin" is made first.
        for (const QString& name :
             {QStringLiteral("Quorvex医药软件数据备份-ok"), QStringLiteral("Quorvex医药软件数据备份/any.bin"),
              QStringLiteral("Quorvex数据备份-2024-03-05.bak"), QStringLiteral("med.mdb.bak")}) {
            QDir().mkpath(QFileInfo(dir + '/' + name).absolutePath());
            QVERIFY(quorvex::maintenance::backupDatabase(db, dir + '/' + name).ok);
        }
        const QByteArray before = fileHash(db);

        ScriptedDialogs dialogs;
        // Both dialogs share the DataFileDialog base, so one loop can drive either of them.
        std::unique_ptr<DataFileDialog> window;
        if (dialog == QLatin1String("backup")) {
            window = std::make_unique<BackupDialog>(folder.path(), dialogs);
        } else {
            window = std::make_unique<RestoreDialog>(folder.path(), dialogs);
        }
        window->show();
        for (QString action : actions) {
            action.replace(QStringLiteral("{dir}"), dir);
            if (action == QLatin1String("ok")) {
                // Restore needs clickRestore, which waits for the check; the backup finishes
                // within the click.
                if (auto* restore = qobject_cast<RestoreDialog*>(window.get())) {
                    clickRestore(*restore);
                } else {
                    click(window->okButton());
                }
            } else if (action == QLatin1String("cancel choose")) {
                // No file name is queued, and the row treats this click as cancelling the choice.
                click(window->chooseButton());
            } else if (action.startsWith(QLatin1String("choose:"))) {
                dialogs.fileNames.enqueue(action.mid(7));
                click(window->chooseButton());
            } else if (action.startsWith(QLatin1String("type:"))) {
                window->pathEdit()->setFocus();
                window->pathEdit()->clear();
                // Typed text (keyClicks cannot type Chinese): the path box is edited as a user would.
                window->pathEdit()->insert(action.mid(5));
            } else if (action.startsWith(QLatin1String("delete:"))) {
                // Removes the file named after "delete:" (seven characters are skipped).
                QVERIFY(QFile::remove(action.mid(7)));
            } else {
                QFAIL(qPrintable(QStringLiteral("unknown action ") + action));
            }
        }
        for (QString& message : messages) {
            // Messages show the folder with native separators.
            message.replace(QStringLiteral("{dir}"), QDir::toNativeSeparators(dir));
        }
        QCOMPARE(dialogs.texts(), messages);
        // The replace changes pathBox in place, and the result is then turned into native
        // separators.
        QCOMPARE(window->pathEdit()->text(),
                 QDir::toNativeSeparators(pathBox.replace(QStringLiteral("{dir}"), dir)));
        QCOMPARE(fileHash(db) != before, databaseReplaced);
        QCOMPARE(window->isVisible(), !databaseReplaced);
        if (databaseReplaced) {
            // The file restored is the one the box names.
            QCOMPARE(fileHash(db), fileHash(QDir::fromNativeSeparators(window->pathEdit()->text())));
        }
    }

    // A disk that fills up is named in the dialog's message, which says that nothing was changed.
    void fullDiskIsNamed_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("message");
        QTest::newRow("backup") << "backup" << quorvex::maintenance::kBackupDiskFull;
        QTest::newRow("restore") << "restore" << quorvex::maintenance::kRestoreDiskFull;
    }

    void fullDiskIsNamed() {
        QFETCH(QString, dialog);
        QFETCH(QString, message);
        TestProgramFolder folder(quorvex::testing::smallBankJson());
        QTemporaryDir backups;
        const qint64 size = QFileInfo(folder.databasePath()).size();
        // Backup: room for half the bank. Restore: the bank and a little more, not its copy.
        quorvex::testing::SmallDisk disk(dialog == QLatin1String("backup") ? size / 2 : size + 8192);
        if (!disk.mounted()) {
            QSKIP("a small tmpfs cannot be mounted here (needs root)");
        }
        ScriptedDialogs dialogs;
        QString db = folder.databasePath();
        if (dialog == QLatin1String("backup")) {
            BackupDialog backup(folder.path(), dialogs);
            backup.show();
            dialogs.fileNames.enqueue(disk.filePath(kBackupMarker));
            click(backup.chooseButton());
            const QByteArray before = fileHash(db);
            click(backup.okButton());
            QVERIFY(backup.isVisible());
            QCOMPARE(fileHash(db), before);
            // The failed backup leaves nothing on the small disk.
            QCOMPARE(entriesOf(disk.path()), QStringList{});
        } else {
            const QString source = backups.filePath(kBackupMarker);
            QVERIFY(quorvex::maintenance::backupDatabase(db, source).ok);
            // The restore's database lives on the small disk, so the restore has to write there.
            QVERIFY(QDir().mkpath(disk.filePath(QStringLiteral("Data"))));
            db = disk.filePath(QStringLiteral("Data/med.mdb"));
            QVERIFY(QFile::copy(folder.databasePath(), db));
            const QByteArray before = fileHash(db);
            // The disk's root, with a trailing separator, serves as the program folder holding
            // Data/.
            RestoreDialog restore(disk.path() + QLatin1Char('/'), dialogs);
            restore.show();
            dialogs.fileNames.enqueue(source);
            click(restore.chooseButton());
            clickRestore(restore);
            QVERIFY(restore.isVisible());
            QCOMPARE(fileHash(db), before);
            // Only med.mdb remains: no safety copy and no work file.
            QCOMPARE(entriesOf(disk.filePath(QStringLiteral("Data"))),
                     QStringList{QStringLiteral("med.mdb")});
        }
        // Exactly one message, the disk-full one for this dialog.
        QCOMPARE(dialogs.texts(), QStringList{message});
    }

    // The dialogs are created once and reused: "确定" on a later showing repeats the last copy.
    void dialogsRememberTheirFileForTheRun() {
        // A Chinese desktop's documents folder, holding a backup of today already.
        quorvex::testing::FakeHome home;
        // The documents folder is given its Chinese name, and a backup with today's proposed name
        // is placed in it, so the save dialog must offer "-2".
        QVERIFY(home.nameDocumentsFolder(QStringLiteral("文档")));
        const QString documents = home.filePath(QStringLiteral("文档"));
        const QString todaysBackup =
            documents + u'/' + quorvex::maintenance::proposedBackupName(QDate::currentDate());
        writeFile(todaysBackup, "a backup made earlier today");
        TestProgramFolder folder(quorvex::testing::smallBankJson());
        QTemporaryDir backups;
        const QString target = backups.filePath(kBackupMarker);
        ScriptedDialogs dialogs;
        BackupDialog backup(folder.path(), dialogs);
        RestoreDialog restore(folder.path(), dialogs);

        backup.show();
        dialogs.fileNames.enqueue(target);
        click(backup.chooseButton());
        click(backup.okButton());
        // The backup is removed, and the dialog shown again still names it; "确定" writes it anew
        // without a new choice.
        QVERIFY(QFile::remove(target));
        backup.show();
        QCOMPARE(backup.pathEdit()->text(), QDir::toNativeSeparators(target));
        click(backup.okButton());
        QVERIFY(quorvex::maintenance::isBankFile(target));

        restore.show();
        dialogs.fileNames.enqueue(target);
        click(restore.chooseButton());
        clickRestore(restore);
        Connection connection(quorvex::store::connectionStringFor(folder.path()));
        // Changes made after the first restore; the second restore from the same file undoes them.
        markUserData(connection);
        connection.close();
        restore.show();
        QCOMPARE(restore.source(), target);
        clickRestore(restore);
        QCOMPARE(dialogs.texts(),
                 (QStringList{"备份成功！", "备份成功！", "成功恢复数据！", "成功恢复数据！"}));
        QCOMPARE(userDataOfFile(folder.databasePath()), userDataOfFile(target));
        // A cancelled open dialog keeps the source; it started in the source's folder.
        restore.show();
        // No file name is queued, and the click leaves the source as it was.
        click(restore.chooseButton());
        QCOMPARE(restore.source(), target);

        // The file dialogs ask in Chinese, the open dialog showing every file first (earlier backups have
        // no extension). The save dialog starts in the documents folder and proposes today's name, one
        // that no file there has.
        const QVector<ScriptedDialogs::Entry> fileDialogs = [&] {
            QVector<ScriptedDialogs::Entry> out;
            for (const auto& entry : dialogs.entries) {
                if (entry.kind == ScriptedDialogs::Kind::SaveFile ||
                    entry.kind == ScriptedDialogs::Kind::OpenFile) {
                    out.append(entry);
                }
            }
            return out;
        }();
        // Three file dialogs: the save, the first open and the cancelled open.
        QCOMPARE(fileDialogs.size(), 3);
        QCOMPARE(fileDialogs.at(0).kind, ScriptedDialogs::Kind::SaveFile);
        QCOMPARE(fileDialogs.at(0).text, QStringLiteral("选择备份文件的保存位置"));
        QCOMPARE(fileDialogs.at(0).filter, QStringLiteral("备份文件 (*.bak *.mdb.bak);;所有文件 (*)"));
        // The proposed name's base (completeBaseName drops ".bak") with "-2", because today's name
        // is taken.
        QCOMPARE(fileDialogs.at(0).path,
                 documents + u'/' + QFileInfo(todaysBackup).completeBaseName() + QStringLiteral("-2.bak"));
        QCOMPARE(fileDialogs.at(1).kind, ScriptedDialogs::Kind::OpenFile);
        QCOMPARE(fileDialogs.at(1).text, QStringLiteral("选择要恢复的备份文件"));
        QCOMPARE(fileDialogs.at(1).filter, QStringLiteral("所有文件 (*);;备份文件 (*.bak *.mdb.bak)"));
        QCOMPARE(fileDialogs.at(1).path, documents);
        // The cancelled open started in the folder of the current source.
        QCOMPARE(fileDialogs.at(2).path, backups.path());
    }

    // Return confirms the backup wherever the focus is: "确定" is the dialog's default button, and the
    // other buttons pass Return on to it.
    void returnConfirmsTheBackup_data() {
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QString>("focus");  // the objectName of the control holding the focus
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("file chosen, focus in the path box")
            << true << "pathEdit" << QStringList{"备份成功！"};
        QTest::newRow("file chosen, focus on ...") << true << "chooseButton" << QStringList{"备份成功！"};
        QTest::newRow("file chosen, focus on 确定") << true << "okButton" << QStringList{"备份成功！"};
        QTest::newRow("nothing chosen") << false << "pathEdit" << QStringList{"请选择备份路径！"};
    }
    void returnConfirmsTheBackup() {
        QFETCH(bool, chosen);
        QFETCH(QString, focus);
        QFETCH(QStringList, messages);
        TestProgramFolder folder(quorvex::testing::smallBankJson());
        QTemporaryDir backups;
        const QString target = backups.filePath(quorvex::maintenance::proposedBackupName(QDate(2024, 3, 5)));
        ScriptedDialogs dialogs;
        BackupDialog backup(folder.path(), dialogs);
        backup.show();
        // The window is activated and exposed so that the key press reaches the focused widget.
        backup.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&backup));

        auto* choose = backup.findChild<QPushButton*>(QStringLiteral("chooseButton"));
        auto* ok = backup.findChild<QPushButton*>(QStringLiteral("okButton"));
        auto* path = backup.findChild<QLineEdit*>(QStringLiteral("pathEdit"));
        QVERIFY(choose && ok && path);
        QCOMPARE(choose->text(), QStringLiteral("..."));
        QCOMPARE(ok->text(), QStringLiteral("确定"));
        if (chosen) {
            dialogs.fileNames.enqueue(target);
            click(choose);
            QCOMPARE(path->text(), QDir::toNativeSeparators(target));
        }
        auto* focused = backup.findChild<QWidget*>(focus);
        QVERIFY(focused);
        focused->setFocus();
        // Focus can arrive late, so this polls for up to 5 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), focused, 5000);
        QTest::keyClick(focused, Qt::Key_Return);

        QCOMPARE(dialogs.texts(), messages);
        QCOMPARE(backup.isVisible(), !chosen);
        // A dialog that stays open reports Rejected, its result before it is ever accepted.
        QCOMPARE(backup.result(), int(chosen ? QDialog::Accepted : QDialog::Rejected));
        // The file exists as a bank only when a file was chosen.
        QCOMPARE(quorvex::maintenance::isBankFile(target), chosen);
    }

    void layout_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("chooseTip");
        QTest::newRow("backup") << "backup" << QSize(401, 199) << "数据备份" << true
                                << "选择备份文件的保存位置";
        QTest::newRow("restore") << "restore" << QSize(399, 200) << "数据还原" << false
                                 << "选择要恢复的备份文件";
    }

    void layout() {
        QFETCH(QString, dialog);
        QFETCH(QSize, size);
        QFETCH(QString, title);
        QFETCH(bool, readOnly);
        QFETCH(QString, chooseTip);
        TestProgramFolder folder(quorvex::testing::smallBankJson());
        ScriptedDialogs dialogs;
        std::unique_ptr<DataFileDialog> window;
        if (dialog == QLatin1String("backup")) {
            window = std::make_unique<BackupDialog>(folder.path(), dialogs);
        } else {
            window = std::make_unique<RestoreDialog>(folder.path(), dialogs);
        }
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Equal minimum and maximum sizes make the dialog fixed in size.
        QCOMPARE(window->size(), size);
        QCOMPARE(window->minimumSize(), size);
        QCOMPARE(window->maximumSize(), size);
        QCOMPARE(window->windowTitle(), title);
        // Only the restore dialog's box takes typed paths.
        QCOMPARE(window->pathEdit()->isReadOnly(), readOnly);
        QCOMPARE(window->pathEdit()->pos(), QPoint(92, 33));
        QCOMPARE(window->pathEdit()->width(), 259);
        QCOMPARE(window->chooseButton()->geometry(), QRect(355, 30, 23, 22));
        QCOMPARE(window->okButton()->geometry(), QRect(233, 175, 73, 23));
        QCOMPARE(window->cancelButton()->geometry(), QRect(312, 174, 73, 23));
        QCOMPARE(window->chooseButton()->text(), QStringLiteral("..."));
        QCOMPARE(window->okButton()->text(), QStringLiteral("确定"));
        QCOMPARE(window->cancelButton()->text(), QStringLiteral("取消"));
        QVERIFY(window->okButton()->isDefault());
        QVERIFY(!window->chooseButton()->isDefault() && !window->cancelButton()->isDefault());
        QCOMPARE(window->chooseButton()->toolTip(), chooseTip);
        auto* label = window->findChild<QLabel*>(QStringLiteral("fileLabel"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("数据备份文件"));
        // The label ends left of the path box, which starts at x 92.
        QVERIFY(label->geometry().right() < 92);
        auto* explanation = window->findChild<QLabel*>(QStringLiteral("explanationLabel"));
        QVERIFY(explanation);
        QVERIFY(explanation->text().startsWith(QStringLiteral("说明：重装系统或重新安装本软件时")));
        // Every control lies inside the window, the explanation between the path box and the buttons.
        for (QWidget* child : window->findChildren<QWidget*>()) {
            // Each child's geometry lies within the window's rectangle.
            QVERIFY2(window->rect().contains(child->geometry()), qPrintable(child->objectName()));
        }
        QVERIFY(explanation->geometry().top() > window->pathEdit()->geometry().bottom());
        QVERIFY(explanation->geometry().bottom() < window->cancelButton()->geometry().top());

        click(window->cancelButton());
        QVERIFY(!window->isVisible());
        QCOMPARE(window->result(), int(QDialog::Rejected));
        // Cancel opens no dialog and shows no message.
        QVERIFY(dialogs.entries.isEmpty());
    }
};

// These tests create widgets, so they need a full application object.
QTEST_MAIN(TestBackupRestore)
#include "test_backup_restore.moc"

// The checks behind backup and restore, without a window, on real encrypted bank files: the columns a
// candidate must have, a full disk, a backup that does not hold what the bank holds, a file changed
// between its check and its copy.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "file_facts.h"
#include "maintenance/backup_check.h"
#include "maintenance/database_copy.h"
#include "maintenance/maintenance_texts.h"
#include "small_disk.h"
#include "store/connection.h"
#include "store/shared_handle.h"
#include "test_program_folder.h"

using quorvex::maintenance::BackupVerdict;
using quorvex::maintenance::checkBackupFile;
using quorvex::maintenance::CopyResult;
using quorvex::maintenance::kBackupMarker;
using quorvex::testing::entriesOf;
using quorvex::testing::fileHash;
using quorvex::testing::SmallDisk;
using quorvex::testing::TestProgramFolder;

namespace {

// Runs statements on an encrypted file as they are, without the store's check of the bank's tables.
void alter(const QString& path, const QStringList& statements) {
    {
        // The handle lives only inside this block, so it is destroyed before the path is released
        // below. Statements run in the given order, each with an empty list of bound values.
        auto handle = quorvex::store::SharedHandle::open(path, quorvex::store::kDatabasePassword, false);
        for (const QString& statement : statements) {
            handle->execute(statement, {});
        }
    }
    // Runs only after the block above has let go of the handle, so the release comes after the
    // last statement has run on the file.
    quorvex::store::Connection::releaseFile(path);
}

// The small bank under another subject name.
QByteArray otherSubjectBankJson() {
    // Only the exact text of the name and code pair is replaced. If the small bank's JSON spelled
    // that pair differently, nothing would change and both folders would hold the same subject.
    QByteArray json = quorvex::testing::smallBankJson();
    json.replace(QByteArray(R"("name": "职业病", "code": "zyb")"),
                 QByteArray(R"("name": "放射卫生", "code": "fsws")"));
    return json;
}

// What a restore must leave alone when it refuses: the database's bytes and the entries of Data/.
struct Untouched {
    // Takes the snapshot when it is built: the SHA-256 of the database's bytes and the list of
    // entries in the folder holding it.
    explicit Untouched(const QString& databasePath)
        : path(databasePath),
          hash(fileHash(databasePath)),
          entries(entriesOf(QFileInfo(databasePath).absolutePath())) {}
    // Both parts must match. A work file left beside the database changes the entry list even when
    // the database's bytes are the same.
    bool holds() const {
        return fileHash(path) == hash && entriesOf(QFileInfo(path).absolutePath()) == entries;
    }

    QString path;
    QByteArray hash;
    QStringList entries;
};

}  // namespace

// Each slot ending in _data adds rows. QtTest then runs the slot of the same name once per row,
// and QFETCH reads each column by its name and type.
class TestRestoreCandidate : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // A candidate must have every column the program reads or writes in each table it uses; one that
    // lacks some is refused with the table and the columns named, and nothing is replaced.
    void columnsOfACandidate_data() {
        QTest::addColumn<QStringList>("statements");
        // The verdict is carried as an int and compared against report.verdict cast the same way.
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("reason");

        // Adds a row that expects MissingColumns. The reason literals are not ASCII, so they are
        // read with fromUtf8. Each is checked by contains, so it may be just part of the message.
        const auto refused = [](const char* name, const QStringList& statements, const char* reason) {
            QTest::newRow(name) << statements << int(BackupVerdict::MissingColumns)
                                << QString::fromUtf8(reason);
        };
        // ts is rebuilt with only columns a and b. The expected text names the two columns it
        // lacks, in the order the check lists them.
        refused("exam settings rebuilt without its columns",
                {"drop table ts", "create table ts (a TEXT, b TEXT)", "insert into ts values ('1', '2')"},
                "这个数据库不是完整的题库：数据表 ts 缺少列 txs、fg。");
        // The table is copied by create-as-select, which keeps every listed column and leaves out
        // ct, and the copy then takes the old table's name. explain is quoted because it is an SQL
        // keyword.
        refused("a flag column dropped",
                {"create table kept as select id, readtextid, content, answer, \"explain\", picurl, itemnum, "
                 "lx, scbt, ct1 from question",
                 "drop table question", "alter table kept rename to question"},
                "数据表 question 缺少列 ct。");
        // kemu keeps its ID column and gains code, but mz is still missing. A column with a
        // different name does not count.
        refused("a column under another name",
                {"drop table kemu", "create table kemu (ID TEXT, code TEXT)",
                 "insert into kemu values ('职业病', 'zyb')"},
                "数据表 kemu 缺少列 mz。");
        // fenshu is altered first, yet the expected text names sj before fenshu. The order comes
        // from the check, not from the order of the statements, and both tables appear in one
        // message.
        refused(
            "columns missing in two tables",
            {"drop table fenshu", "create table fenshu (tx TEXT, sts TEXT)", "drop table sj",
             "create table sj (tid TEXT, lx TEXT, alt TEXT, tg TEXT, tgid TEXT, da TEXT, tp TEXT, xx TEXT)"},
            "数据表 sj 缺少列 tjda；数据表 fenshu 缺少列 dd。");
        // A table the program creates itself is checked too: history_wrong_bank without size is
        // refused like the bank's own tables.
        refused("a history table made by the program, without a column",
                {"create table history_wrong_bank (id INTEGER PRIMARY KEY, taken_at TEXT)"},
                "数据表 history_wrong_bank 缺少列 size。");
        refused("an answer log without the answers' source",
                {"create table answer_log (id INTEGER PRIMARY KEY, question_id INTEGER NOT NULL, "
                 "answered_at TEXT NOT NULL, correct INTEGER NOT NULL)"},
                "数据表 answer_log 缺少列 source。");
        // Columns beyond the required ones do not matter: the verdict is Sound and no reason is
        // expected.
        QTest::newRow("an extra column")
            << QStringList{"alter table ts add column note TEXT"} << int(BackupVerdict::Sound) << QString();
        // Column names are compared without regard to letter case: TXS and Fg satisfy ts, and id
        // and MZ satisfy kemu.
        QTest::newRow("column names in other letter case")
            << QStringList{"drop table ts", "create table ts (TXS TEXT, Fg TEXT)", "drop table kemu",
                           "create table kemu (id TEXT, MZ TEXT)",
                           "insert into kemu values ('职业病', 'zyb')"}
            << int(BackupVerdict::Sound) << QString();
        // Losing a whole table gives NotABank rather than MissingColumns, so the test only checks
        // a shorter fragment of the reason.
        QTest::newRow("a table missing") << QStringList{"drop table fenshu"} << int(BackupVerdict::NotABank)
                                         << QStringLiteral("缺少数据表");
        // A backup passed around with script added to its texts by hand: refused, the first problem named.
        const auto unsafe = [](const char* name, const QStringList& statements, const char* reason) {
            // Adds a row that expects UnsafeContent. The first row checks the whole opening of the
            // message; the others check only the part that names where the content sits.
            QTest::newRow(name) << statements << int(BackupVerdict::UnsafeContent)
                                << QString::fromUtf8(reason);
        };
        unsafe("a handler in an explanation",
               {"update question set \"explain\"='解析<img src=x onerror=\"alert(1)\">' where id=(select "
                "min(id) "
                "from question)"},
               "内容不符合安全规则，不能还原：试题");
        unsafe("markup in the subject name",
               {"update kemu set ID='职业病<img src=\"/etc/hosts\" width=2000>'"}, "科目名称");
        unsafe("a script in the last paper",
               {"insert into sj (tid, lx, tg) values ('1', 'a1', '<script>x</script>')"}, "考试试卷");
        // A picture name ending in .html is refused, and the message quotes that file name.
        unsafe("a picture name that is a page", {"update question set picurl='ty.html'"}, "ty.html");
    }

    // Backs up a sound bank, alters the copy, then restores it whatever the verdict. The restore's
    // ok must agree with the separate check's sound().
    void columnsOfACandidate() {
        QFETCH(QStringList, statements);
        QFETCH(int, verdict);
        QFETCH(QString, reason);
        TestProgramFolder folder(quorvex::testing::smallBankJson());
        QTemporaryDir backups;
        const QString source = backups.filePath(kBackupMarker);
        // The candidate is made by the program's own backup, so it starts sound and differs only
        // by the statements of the row.
        QVERIFY(quorvex::maintenance::backupDatabase(folder.databasePath(), source).ok);
        alter(source, statements);

        // The report comes from a separate check before the restore. The restore is then compared
        // against it rather than trusted on its own.
        const quorvex::maintenance::BackupReport report = checkBackupFile(source);
        QCOMPARE(int(report.verdict), verdict);
        // The snapshot is taken just before the restore, so only the restore's own effect on the
        // database and Data/ is measured.
        const Untouched before(folder.databasePath());
        const CopyResult restored = quorvex::maintenance::restoreDatabase(source, folder.databasePath());
        QCOMPARE(restored.ok, report.sound());
        // Accepted rows check only ok. A refusal must carry the reason and leave the database and
        // its folder as they were.
        if (!report.sound()) {
            QVERIFY2(restored.error.contains(reason), qPrintable(restored.error));
            QVERIFY(before.holds());
        }
    }

    // A disk that fills up during a backup or restore is named as such, and nothing is replaced: not
    // the database, not the backup file of the same name, and no work file is left.
    void fullDisk_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("restore: no room for the copy") << "restore copy";
        QTest::newRow("restore: no room for the safety copy") << "restore safety copy";
        QTest::newRow("backup: no room for the backup") << "backup";
    }

    // Mounts a disk only large enough to fail at the chosen step, then runs a backup or a restore
    // on it. The call must fail with diskFull set and change nothing it was given.
    void fullDisk() {
        QFETCH(QString, kind);
        TestProgramFolder folder(quorvex::testing::smallBankJson());
        QTemporaryDir backups;
        const QString backup = backups.filePath(kBackupMarker);
        QVERIFY(quorvex::maintenance::backupDatabase(folder.databasePath(), backup).ok);
        const qint64 size = QFileInfo(folder.databasePath()).size();
        // The bank must be larger than 16 KiB so the 8192 bytes of slack stay smaller than a
        // further copy of the database.
        QVERIFY2(size > 16 * 1024, "the bank must be larger than the slack given below");

        // Room for the database and, for the safety copy row, for the restored copy beside it.
        const qint64 room = kind == QLatin1String("backup")                ? size / 2
                            : kind == QLatin1String("restore safety copy") ? 2 * size + 8192
                                                                           : size + 8192;
        // SmallDisk(room) provides a filesystem of room bytes. Mounting it can fail without root,
        // and the row is then skipped rather than failed.
        SmallDisk disk(room);
        // Example: for a 40 KiB bank, a backup gets 20 KiB, half a copy. A restore copy gets 48
        // KiB, the database plus slack. The safety copy row gets 88 KiB, the database and its
        // restored copy but nothing more.
        if (!disk.mounted()) {
            QSKIP("a small tmpfs cannot be mounted here (needs root)");
        }
        CopyResult result;
        if (kind == QLatin1String("backup")) {
            // An older backup of known content already sits under the target name. Afterwards its
            // hash must still be the SHA-256 of that text, so a failed backup must never replace
            // it.
            const QString target = disk.filePath(kBackupMarker);
            QFile older(target);
            QVERIFY(older.open(QIODevice::WriteOnly));
            older.write("an older backup");
            older.close();
            // The entry list is taken after the older file exists, so any work file left behind by
            // the failed backup shows up as a difference.
            const QStringList entries = entriesOf(disk.path());
            const Untouched database(folder.databasePath());
            result = quorvex::maintenance::backupDatabase(folder.databasePath(), target);
            QVERIFY(database.holds());
            QCOMPARE(entriesOf(disk.path()), entries);
            QCOMPARE(fileHash(target),
                     QCryptographicHash::hash("an older backup", QCryptographicHash::Sha256));
        } else {
            // The database is copied into a Data folder on the small disk, so every copy the
            // restore makes lands there and runs out of room. Untouched then watches that copy.
            QVERIFY(QDir().mkpath(disk.filePath(QStringLiteral("Data"))));
            const QString db = disk.filePath(QStringLiteral("Data/med.mdb"));
            QVERIFY(QFile::copy(folder.databasePath(), db));
            const Untouched database(db);
            result = quorvex::maintenance::restoreDatabase(backup, db);
            QVERIFY(database.holds());
        }
        // Any failure is not enough: it must be reported as a full disk, and the error text is
        // printed if not.
        QVERIFY(!result.ok);
        QVERIFY2(result.diskFull, qPrintable(result.error));
    }

    // A backup is read back before it is called one: a file that does not hold what the bank holds is
    // refused and leaves nothing under the backup's name. The hook stands for a disk that does not keep
    // what it was given.
    void backupReadBack_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("kept as written") << "as written" << true;
        QTest::newRow("the same bank, encrypted anew") << "same bank" << true;
        QTest::newRow("a sound bank of another subject") << "other bank" << false;
        QTest::newRow("the bank with another mark") << "other mark" << false;
        QTest::newRow("a byte flipped") << "flipped" << false;
        QTest::newRow("cut short") << "cut" << false;
    }

    // The hook passed to backupDatabase changes or replaces the written file before it is read
    // back. The backup must then be accepted only when the file still holds the same bank, and a
    // refusal leaves nothing under the target name.
    void backupReadBack() {
        QFETCH(QString, kind);
        QFETCH(bool, accepted);
        TestProgramFolder folder(quorvex::testing::smallBankJson());
        TestProgramFolder other(otherSubjectBankJson());
        QTemporaryDir backups;
        const QString db = folder.databasePath();
        // A file named stand exists only for the "same bank", "other mark" and "other bank" rows;
        // the hook copies it over the written file.
        const QString stand = backups.filePath(QStringLiteral("stand-in"));
        if (kind == QLatin1String("same bank") || kind == QLatin1String("other mark")) {
            QVERIFY(quorvex::maintenance::backupDatabase(db, stand).ok);
        } else if (kind == QLatin1String("other bank")) {
            QVERIFY(quorvex::maintenance::backupDatabase(other.databasePath(), stand).ok);
        }
        if (kind == QLatin1String("other mark")) {
            // Sets a mark on the first question in stand only. It stays the same subject and a
            // sound bank, yet its contents differ from the database.
            alter(stand, {"update question set scbt='1' where id=(select min(id) from question)"});
        }
        const auto disk = [&](const QString& written) {
            // The written file is removed first because QFile::copy does not overwrite an existing
            // file.
            if (QFileInfo::exists(stand)) {
                QFile::remove(written);
                QVERIFY(QFile::copy(stand, written));
            } else if (kind == QLatin1String("flipped")) {
                QFile file(written);
                QVERIFY(file.open(QIODevice::ReadWrite));
                // The seek is repeated because getChar moves the position one byte forward.
                // Example: for a 65536-byte file, the byte at 32768 has one bit flipped by the XOR
                // with 0x10.
                QVERIFY(file.seek(file.size() / 2));
                char byte = 0;
                QVERIFY(file.getChar(&byte));
                QVERIFY(file.seek(file.size() / 2));
                QVERIFY(file.putChar(static_cast<char>(byte ^ 0x10)));
            } else if (kind == QLatin1String("cut")) {
                // Drops the last 4096 bytes of the written file.
                QVERIFY(QFile::resize(written, QFileInfo(written).size() - 4096));
            }
        };
        const QString target = backups.filePath(kBackupMarker);
        const Untouched database(db);
        const CopyResult result = quorvex::maintenance::backupDatabase(db, target, disk);
        QCOMPARE(result.ok, accepted);
        QVERIFY(database.holds());
        QCOMPARE(QFileInfo::exists(target), accepted);
        // Counts stand when it exists, plus the target only when accepted. For example, "same
        // bank" expects 2, "other bank" 1 and "cut" 0. Any work file left behind raises the count.
        QCOMPARE(entriesOf(backups.path()).size(),
                 QFileInfo::exists(stand) ? 1 + int(accepted) : int(accepted));
        // A refused read-back must not be reported as a full disk.
        QVERIFY(!result.diskFull);
    }

    // A restore puts in place exactly the bytes it checked: a file that changed after its check is
    // refused, even when it is itself a sound backup.
    void restoreInstallsWhatWasChecked_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("unchanged") << "unchanged" << true;
        QTest::newRow("replaced by another sound backup") << "other backup" << false;
        QTest::newRow("a byte changed") << "byte" << false;
        QTest::newRow("grown") << "grown" << false;
    }

    // The report from the first check is kept and handed to restoreCheckedFile. The file is then
    // changed in different ways between that check and the restore.
    void restoreInstallsWhatWasChecked() {
        QFETCH(QString, kind);
        QFETCH(bool, accepted);
        TestProgramFolder folder(quorvex::testing::smallBankJson());
        QTemporaryDir backups;
        const QString db = folder.databasePath();
        const QString source = backups.filePath(kBackupMarker);
        QVERIFY(quorvex::maintenance::backupDatabase(db, source).ok);
        const quorvex::maintenance::BackupReport checked = checkBackupFile(source);
        QVERIFY(checked.sound());

        if (kind == QLatin1String("other backup")) {
            // A fresh backup of the same database is written over source and checked as sound. The
            // row expects a refusal, so the checked report must not match this new file.
            QVERIFY(quorvex::maintenance::backupDatabase(db, source).ok);
            QVERIFY(checkBackupFile(source).sound());
        } else if (kind == QLatin1String("byte")) {
            QFile file(source);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Overwrites the byte at offset 100 in place, so the size stays the same and only the
            // contents differ.
            QVERIFY(file.seek(100));
            QVERIFY(file.putChar('x'));
        } else if (kind == QLatin1String("grown")) {
            QFile file(source);
            QVERIFY(file.open(QIODevice::Append));
            // Appends 1024 zero bytes: the first part of the file is unchanged but its size grows.
            QCOMPARE(file.write(QByteArray(1024, '\0')), qint64(1024));
        }
        // The hash is taken after any change. An accepted restore must leave the database byte for
        // byte equal to the source as it is now.
        const QByteArray sourceNow = fileHash(source);
        const Untouched database(db);
        const CopyResult result = quorvex::maintenance::restoreCheckedFile(source, checked, db);
        QCOMPARE(result.ok, accepted);
        if (accepted) {
            QCOMPARE(fileHash(db), sourceNow);
        } else {
            QVERIFY2(result.error.contains(QStringLiteral("changed after it was checked")),
                     qPrintable(result.error));
            QVERIFY(database.holds());
        }
    }

    // The text of the restore dialog's path box, read as a chosen file would be.
    void typedRestorePath_data() {
        // Each row gives the text typed in the box, the path expected back and the refusal text
        // expected. An empty path means the box was refused.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("refusal");
        const QString marker = kBackupMarker;
        QTest::newRow("full path") << "/home/a/" + marker + "1.bak"
                                   << "/home/a/" + marker + "1.bak"
                                   << "";
        // Blanks around the text are trimmed and the path is cleaned: "  /home/a/./b//M  " becomes
        // "/home/a/b/M", where M is the marker.
        QTest::newRow("blanks around, cleaned") << "  /home/a/./b//" + marker + "  "
                                                << "/home/a/b/" + marker << "";
        // The marker may appear in a folder name rather than in the file name.
        QTest::newRow("marker in a folder") << "/media/" + marker + "/x"
                                            << "/media/" + marker + "/x"
                                            << "";
        QTest::newRow("blanks only") << "   "
                                     << ""
                                     << "请选择恢复路径！";
        // Relative paths, a leading ~ and control characters are all refused with the same
        // full-path text. The ~ is not expanded to a home folder.
        QTest::newRow("relative path") << marker + "1.bak"
                                       << "" << quorvex::maintenance::kTypeFullPath;
        QTest::newRow("home shorthand") << "~/" + marker << "" << quorvex::maintenance::kTypeFullPath;
        QTest::newRow("control character") << "/home/a/" + marker + "\n1"
                                           << "" << quorvex::maintenance::kTypeFullPath;
        QTest::newRow("without the marker") << "/home/a/med.mdb.bak"
                                            << ""
                                            << "请恢复您备份的文件！";
        // The marker is looked for after cleaning: "/home/M/../med.mdb" becomes "/home/med.mdb",
        // which no longer holds it.
        QTest::newRow("marker only in a part taken away") << "/home/" + marker + "/../med.mdb"
                                                          << ""
                                                          << "请恢复您备份的文件！";
    }

    void typedRestorePath() {
        QFETCH(QString, box);
        QFETCH(QString, path);
        QFETCH(QString, refusal);
        // Starts as a value no row expects, so a call that leaves said unwritten fails even on
        // rows whose refusal is empty.
        QString said = QStringLiteral("not set");
        QCOMPARE(quorvex::maintenance::restoreSourceFromBox(box, &said), path);
        QCOMPARE(said, refusal);
    }
};

// QTEST_GUILESS_MAIN runs the tests without a window. The moc include is needed because a Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestRestoreCandidate)
#include "test_restore_candidate.moc"

// The names and folders the backup and restore dialogs offer, and the names a restore accepts, without a
// window.

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "fake_home.h"
#include "maintenance/backup_names.h"
#include "maintenance/maintenance_texts.h"

using quorvex::testing::FakeHome;

namespace {

// Creates an empty file at path and any missing parent folders first. Only its existence matters
// to the callers. If the open fails, QVERIFY marks the test failed and returns from this helper
// only, so the calling test goes on and fails again at its own comparison.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

}  // namespace

// Drives the naming functions of the maintenance code directly: the proposed backup name, the
// first free name in a folder, the folder the file dialogs open in, and the path a restore accepts
// from the path box. Each check is fed by its _data table.
class TestBackupNames : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Each row pairs a date with the exact name expected for it. The first row shows the zero
    // padding: month 3 and day 5 become "03" and "05".
    void proposedName_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("name");
        // The ISO date whatever the locale: two digits for month and day, no blanks, the extension.
        QTest::newRow("single-digit month and day") << QDate(2024, 3, 5) << "Quorvex数据备份-2024-03-05.bak";
        QTest::newRow("last day of a year") << QDate(2025, 12, 31) << "Quorvex数据备份-2025-12-31.bak";
        QTest::newRow("leap day") << QDate(2028, 2, 29) << "Quorvex数据备份-2028-02-29.bak";
    }
    void proposedName() {
        QFETCH(QDate, day);
        QFETCH(QString, name);
        // The string comparison pins every character of the name, including the marker, the
        // separators and the extension.
        QCOMPARE(quorvex::maintenance::proposedBackupName(day), name);
        // Each proposed name must also carry the backup marker. That way a file saved under the
        // name the backup offers is one that a restore will take.
        QVERIFY(quorvex::maintenance::hasBackupMarker(name));
    }

    // What lies in the folder already, and the name proposed for 2024-03-05 there.
    void freeName_data() {
        // The files and the folders to create, then the name expected for 2024-03-05 in that
        // folder.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("name");
        const QString day = QStringLiteral("Quorvex数据备份-2024-03-05");
        QTest::newRow("empty folder") << QStringList{} << QStringList{} << day + ".bak";
        QTest::newRow("another day's backup")
            << QStringList{"Quorvex数据备份-2024-03-04.bak"} << QStringList{} << day + ".bak";
        // With the plain name taken, numbering starts at "-2", not "-1".
        QTest::newRow("today's backup exists")
            << QStringList{day + ".bak"} << QStringList{} << day + "-2.bak";
        QTest::newRow("several exist")
            << QStringList{day + ".bak", day + "-2.bak", day + "-3.bak"} << QStringList{} << day + "-4.bak";
        // "-2" is chosen although "-3" exists. The search counts upward from 2 and stops at the
        // first unused number, not above the highest one.
        QTest::newRow("the first gap is taken")
            << QStringList{day + ".bak", day + "-3.bak"} << QStringList{} << day + "-2.bak";
        // A numbered file on its own does not block the unnumbered name. Only the exact candidate
        // name is tested.
        QTest::newRow("only a numbered one exists")
            << QStringList{day + "-2.bak"} << QStringList{} << day + ".bak";
        // A folder occupying the name counts as taken, just as a file does.
        QTest::newRow("a folder of that name")
            << QStringList{} << QStringList{day + ".bak"} << day + "-2.bak";
        // Names equal to the base without ".bak" do not clash, because only the full candidate
        // with its extension is compared.
        QTest::newRow("the name without extension is no clash")
            << QStringList{day, day + "-2"} << QStringList{} << day + ".bak";
    }
    void freeName() {
        QFETCH(QStringList, files);
        QFETCH(QStringList, folders);
        QFETCH(QString, name);
        // The temporary folder and everything created in it are removed when it goes out of scope
        // at the end of the row.
        QTemporaryDir folder;
        for (const QString& file : files) {
            touch(folder.filePath(file));
        }
        for (const QString& sub : folders) {
            QVERIFY(QDir().mkpath(folder.filePath(sub)));
        }
        QCOMPARE(quorvex::maintenance::freeBackupName(folder.path(), QDate(2024, 3, 5)), name);
    }

    // A dangling link is a name a save would write through: it is not free either.
    void freeNameSkipsADanglingLink() {
        QTemporaryDir folder;
        // Makes a symbolic link that points at a "gone" file which is never created. The link
        // itself occupies the proposed name even though its target does not exist.
        QVERIFY(QFile::link(folder.filePath(QStringLiteral("gone")),
                            folder.filePath(QStringLiteral("Quorvex数据备份-2024-03-05.bak"))));
        // "-2" is expected, so the free-name check must see the link entry itself rather than
        // follow it to the missing target.
        QCOMPARE(quorvex::maintenance::freeBackupName(folder.path(), QDate(2024, 3, 5)),
                 QStringLiteral("Quorvex数据备份-2024-03-05-2.bak"));
    }

    // The folder the file dialogs open in. "documents" is what the desktop names the documents folder
    // (empty: no user-dirs.dirs, the default ~/Documents); "made" the folders present in the home folder;
    // "last" a file chosen before, "" for none. "offered" is relative to the home folder.
    void offeredFolder_data() {
        QTest::addColumn<QString>("documents");
        QTest::addColumn<QStringList>("made");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("offered");
        QTest::newRow("Chinese desktop, 文档 present") << "文档" << QStringList{"文档", "Documents"} << ""
                                                       << "文档";
        // An empty "offered" value means the home folder itself (see the expected path built
        // below). With no 文档 folder present, the "Documents" folder that does exist is not taken
        // instead.
        QTest::newRow("Chinese desktop, 文档 absent") << "文档" << QStringList{"Documents"} << ""
                                                      << "";
        QTest::newRow("default, Documents present") << "" << QStringList{"Documents"} << ""
                                                    << "Documents";
        QTest::newRow("default, Documents absent") << "" << QStringList{} << ""
                                                   << "";
        // This row has no column of its own for the file. It is singled out by its data tag in
        // offeredFolder, which creates a plain file named "Documents", and a file is never offered
        // as a folder.
        QTest::newRow("Documents is a file") << "" << QStringList{} << ""
                                             << "";
        // The folder of the last chosen file wins over the documents folder when that folder still
        // exists.
        QTest::newRow("folder of the last file") << "文档" << QStringList{"文档", "U盘"} << "U盘/x.bak"
                                                 << "U盘";
        // When the last file's folder is gone, the offer falls back to the documents folder.
        QTest::newRow("folder of the last file gone") << "文档" << QStringList{"文档"} << "U盘/x.bak"
                                                      << "文档";
    }
    void offeredFolder() {
        QFETCH(QString, documents);
        QFETCH(QStringList, made);
        QFETCH(QString, last);
        QFETCH(QString, offered);
        FakeHome home;
        // Every path below is built inside the fake home, so nothing is checked until it is ready.
        QVERIFY(home.isValid());
        if (!documents.isEmpty()) {
            QVERIFY(home.nameDocumentsFolder(documents));
        }
        for (const QString& folder : made) {
            QVERIFY(QDir().mkpath(home.filePath(folder)));
        }
        if (QString(QTest::currentDataTag()) == QLatin1String("Documents is a file")) {
            touch(home.filePath(QStringLiteral("Documents")));
        }
        // The system is asked, not guessed: its answer is where the folder is looked for.
        const QString named = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Checks the setup before the function under test. If this fails, the documents location
        // was not redirected as the row expects, so the fault lies in the setup rather than in
        // offeredFolder.
        QCOMPARE(named, home.filePath(documents.isEmpty() ? QStringLiteral("Documents") : documents));

        const QString lastFile = last.isEmpty() ? QString() : home.filePath(last);
        // An empty "offered" stands for the home folder, which is the last fallback.
        const QString expected = offered.isEmpty() ? home.path() : home.filePath(offered);
        const QString folder = quorvex::maintenance::offeredFolder(lastFile);
        QCOMPARE(folder, expected);
        // The offered path must be an existing folder. A row whose path merely matches a string
        // but does not exist cannot pass.
        QVERIFY(QFileInfo(folder).isDir());
    }

    // The names a restore takes: the ones proposed before (marker in the file or a folder name) and now.
    void restoreAcceptsOldAndNewNames_data() {
        // An empty "refusal" means the typed path is accepted. Otherwise it holds the exact
        // message the box reports.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        const QString accepted;
        const QString notOurs = quorvex::maintenance::kNotABackupName;
        // The earlier marker (with the program's long name) and earlier naming schemes, with or
        // without an extension, are still accepted.
        QTest::newRow("earlier name") << "/media/u/Quorvex医药软件数据备份2024-3-5" << accepted;
        QTest::newRow("earlier name with extension")
            << "/media/u/Quorvex医药软件数据备份-1.mdb.bak" << accepted;
        // The marker may sit in a folder component of the path; the file name itself need not
        // carry it.
        QTest::newRow("earlier marker as a folder") << "/media/u/Quorvex医药软件数据备份/any.bin" << accepted;
        QTest::newRow("new name") << "/home/u/文档/Quorvex数据备份-2024-03-05.bak" << accepted;
        QTest::newRow("new numbered name") << "/home/u/文档/Quorvex数据备份-2024-03-05-2.bak" << accepted;
        QTest::newRow("new marker as a folder") << "/media/u/Quorvex数据备份/med.mdb" << accepted;
        QTest::newRow("no marker") << "/home/u/文档/med.mdb.bak" << notOurs;
        // A marker that is cut short is refused just as a path with no marker is.
        QTest::newRow("marker cut short") << "/home/u/Quorvex数据-2024-03-05.bak" << notOurs;
        QTest::newRow("program name only") << "/home/u/Quorvex医药软件-2024-03-05.bak" << notOurs;
        // A relative path is refused with its own message even though it carries the new marker.
        QTest::newRow("relative new name")
            << "Quorvex数据备份-2024-03-05.bak" << quorvex::maintenance::kTypeFullPath;
    }
    void restoreAcceptsOldAndNewNames() {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        // The variable is preset to a non-empty value so that the comparison proves the function
        // also writes an empty refusal when it accepts the path.
        QString said = QStringLiteral("not set");
        const QString source = quorvex::maintenance::restoreSourceFromBox(typed, &said);
        QCOMPARE(said, refusal);
        // An accepted path comes back exactly as typed; a refused one comes back as an empty
        // string.
        QCOMPARE(source, refusal.isEmpty() ? typed : QString());
    }
};

// The names test needs no widgets, so a GUI-less application object is enough.
QTEST_GUILESS_MAIN(TestBackupNames)
#include "test_backup_names.moc"

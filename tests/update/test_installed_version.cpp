#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "mainwindow/version_check.h"

using namespace quorvex::mainwindow;

// The build's program folder carries predate.ini with the program's own release date, so the update
// check compares a fetched version file with that date and not with today.
class TestInstalledVersion : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void programFolderHasTheReleaseDate() {
        const QString predate =
            QStringLiteral(QUORVEX_PROGRAM_DIR) + QStringLiteral("/") + kInstalledVersionFile;
        QVERIFY2(QFile::exists(predate), qPrintable(predate));
        const QString release = QStringLiteral(QUORVEX_RELEASE_DATE);
        QVERIFY(QDate::fromString(release, QStringLiteral("yyyy-MM-dd")).isValid());
        QCOMPARE(readVersionDate(predate, QStringLiteral("no date")), release);
    }

    // A release dated between the installed one and today is announced; the same date is not.
    void remoteDatesAgainstTheShippedFile_data() {
        QTest::addColumn<int>("daysAfterRelease");
        QTest::addColumn<bool>("due");
        QTest::newRow("one day later") << 1 << true;
        QTest::newRow("the same day") << 0 << false;
        QTest::newRow("one day earlier") << -1 << false;
    }
    void remoteDatesAgainstTheShippedFile() {
        QFETCH(int, daysAfterRelease);
        QFETCH(bool, due);
        QTemporaryDir folder;
        const QString programFolder = folder.path() + QStringLiteral("/");
        QVERIFY(QFile::copy(QStringLiteral(QUORVEX_PROGRAM_DIR) + QStringLiteral("/") + kInstalledVersionFile,
                            programFolder + kInstalledVersionFile));
        const QDate release =
            QDate::fromString(QStringLiteral(QUORVEX_RELEASE_DATE), QStringLiteral("yyyy-MM-dd"));
        QFile remote(programFolder + kRemoteVersionFile);
        QVERIFY(remote.open(QIODevice::WriteOnly));
        remote.write("[File1]\nDate=" + versionDateOf(release.addDays(daysAfterRelease)).toLatin1() + "\n");
        remote.close();
        // "Today" lies far after the release: without predate.ini every earlier release would be ignored.
        QCOMPARE(isUpdateDueIn(programFolder, versionDateOf(release.addYears(1))), due);
    }
};

QTEST_GUILESS_MAIN(TestInstalledVersion)
#include "test_installed_version.moc"

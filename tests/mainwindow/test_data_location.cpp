// Where the bank lives: beside a writable program, or in the user's data folder, copied from the
// installed bank once and never replaced by a later installed bank.
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <stdexcept>

#include "mainwindow/data_location.h"

using quorvex::mainwindow::DataEnvironment;
using quorvex::mainwindow::DataLocation;
using quorvex::mainwindow::DataLocator;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A program folder with an installed bank, and a separate home.
struct Installation {
    QTemporaryDir root;
    QString program() const { return root.path() + QStringLiteral("/opt/quorvex/"); }
    QString home() const { return root.path() + QStringLiteral("/home"); }
    QString installedBank() const { return program() + QStringLiteral("Data/med.mdb"); }
    QString userFolder() const { return home() + QStringLiteral("/.local/share/quorvex/"); }
    QString userBank() const { return userFolder() + QStringLiteral("Data/med.mdb"); }
    DataEnvironment environment(const QString& place) const { return {QString(), home(), place}; }

    void installBank(const QByteArray& bytes) const {
        QFile::setPermissions(installedBank(), QFile::ReadOwner | QFile::WriteOwner);
        writeAll(installedBank(), bytes);
        QFile::setPermissions(installedBank(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    DataLocation locate(const QString& place = QStringLiteral("user")) const {
        return DataLocator(program(), environment(place)).locate();
    }
};

// The head of a bank changes with every build (its salt); the rest may stay the same.
QByteArray bankBytes(char salt) {
    return QByteArray(16, salt) + QByteArray(100000, 'q');
}

}  // namespace

class TestDataLocation : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void userDataFolder_data() {
        QTest::addColumn<QString>("dataHome");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("expected");
        QTest::newRow("data home set") << "/x/data"
                                       << "/home/a"
                                       << "/x/data/quorvex/";
        QTest::newRow("data home with slash") << "/x/data/"
                                              << "/home/a"
                                              << "/x/data/quorvex/";
        QTest::newRow("data home unset") << ""
                                         << "/home/a"
                                         << "/home/a/.local/share/quorvex/";
        QTest::newRow("relative data home is ignored") << "rel/data"
                                                       << "/home/a"
                                                       << "/home/a/.local/share/quorvex/";
    }
    void userDataFolder() {
        QFETCH(QString, dataHome);
        QFETCH(QString, home);
        QFETCH(QString, expected);
        QCOMPARE(DataLocator::userDataFolder({dataHome, home, QString()}), expected);
    }

    void writableProgramFolderKeepsDataBesideIt_data() {
        QTest::addColumn<QString>("place");
        QTest::newRow("decided") << "";
        QTest::newRow("forced") << "program";
    }
    void writableProgramFolderKeepsDataBesideIt() {
        QFETCH(QString, place);
        Installation install;
        writeAll(install.installedBank(), bankBytes('a'));
        QFile::setPermissions(install.installedBank(), QFile::ReadOwner | QFile::WriteOwner);
        const DataLocation location = install.locate(place);
        QCOMPARE(location.dataFolder, install.program());
        QCOMPARE(location.userBankPath(), install.installedBank());
        QVERIFY(!location.perUser);
        QVERIFY(!QFileInfo::exists(install.home()));
    }

    void firstStartCopiesTheInstalledBank() {
        Installation install;
        install.installBank(bankBytes('a'));
        const DataLocation location = install.locate();
        QVERIFY(location.perUser);
        QCOMPARE(location.programFolder, install.program());
        QCOMPARE(location.dataFolder, install.userFolder());
        QCOMPARE(location.userBankPath(), install.userBank());
        QCOMPARE(readAll(install.userBank()), bankBytes('a'));
        // Copied from a read-only file, the user's copy must still be writable.
        QVERIFY(QFileInfo(install.userBank()).permission(QFile::WriteOwner));
        QVERIFY(!location.newerBankInstalled);
        // Nothing is left beside the copy but the note of the installed bank.
        QCOMPARE(QDir(install.userFolder() + QStringLiteral("Data")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("med.mdb")});
    }

    void theUsersFileIsNeverReplaced() {
        Installation install;
        install.installBank(bankBytes('a'));
        install.locate();
        writeAll(install.userBank(), "the user's marks");

        // The same installed bank: nothing to offer.
        QVERIFY(!install.locate().newerBankInstalled);
        QCOMPARE(readAll(install.userBank()), QByteArray("the user's marks"));

        // A newer package's bank: offered, the user's file kept.
        install.installBank(bankBytes('b'));
        const DataLocation offered = install.locate();
        QVERIFY(offered.newerBankInstalled);
        QCOMPARE(offered.installedBankStamp, DataLocator::bankStamp(install.installedBank()));
        QCOMPARE(readAll(install.userBank()), QByteArray("the user's marks"));
    }

    // What the candidate answered to the offer decides the next start's: nothing noted (以后再说,
    // cancelled, failed) asks again; taken or declined for good does not, until another bank comes.
    void theAnswerToTheOfferDecidesTheNextStart_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("offeredAgain");
        QTest::newRow("later") << "" << true;
        QTest::newRow("taken") << "taken" << false;
        QTest::newRow("declined for good") << "declined" << false;
    }
    void theAnswerToTheOfferDecidesTheNextStart() {
        QFETCH(QString, answer);
        QFETCH(bool, offeredAgain);
        Installation install;
        install.installBank(bankBytes('a'));
        install.locate();
        install.installBank(bankBytes('b'));
        const DataLocation offered = install.locate();
        QVERIFY(offered.newerBankInstalled);
        if (answer == QLatin1String("taken")) {
            DataLocator::noteInstalledBankTaken(offered);
        } else if (answer == QLatin1String("declined")) {
            DataLocator::noteInstalledBankDeclined(offered);
        }
        QCOMPARE(install.locate().newerBankInstalled, offeredAgain);
        QCOMPARE(install.locate().newerBankInstalled, offeredAgain);

        // A later, different bank is offered whatever was answered to this one.
        install.installBank(bankBytes('c'));
        const DataLocation later = install.locate();
        QVERIFY(later.newerBankInstalled);
        // Declined for good too, it joins the banks not offered again; the bank the user's file was
        // matched with is not new either.
        DataLocator::noteInstalledBankDeclined(later);
        QVERIFY(!install.locate().newerBankInstalled);
        install.installBank(bankBytes('b'));
        QCOMPARE(install.locate().newerBankInstalled, answer.isEmpty());
        install.installBank(bankBytes(answer == QLatin1String("taken") ? 'b' : 'a'));
        QVERIFY(!install.locate().newerBankInstalled);
    }

    void answersBesideAWritableProgramAreNotNoted() {
        // Beside a writable program the bank is the installed one itself: there is nothing to offer.
        Installation install;
        writeAll(install.installedBank(), bankBytes('a'));
        QFile::setPermissions(install.installedBank(), QFile::ReadOwner | QFile::WriteOwner);
        const DataLocation location = install.locate(QStringLiteral("program"));
        DataLocator::noteInstalledBankDeclined(location);
        DataLocator::noteInstalledBankTaken(location);
        QVERIFY(!QFileInfo::exists(location.dataFolder + quorvex::mainwindow::kInstalledBankNoteFile));
        QVERIFY(!install.locate(QStringLiteral("program")).newerBankInstalled);
    }

    void aUserFileWithoutNoteIsTakenAsItIs() {
        // A user file from before the note existed (or copied in by hand) is not announced as new.
        Installation install;
        install.installBank(bankBytes('a'));
        writeAll(install.userBank(), "own file");
        QVERIFY(!install.locate().newerBankInstalled);
        QCOMPARE(readAll(install.userBank()), QByteArray("own file"));
    }

    void bankStampTellsBuildsApart() {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a"));
        const QString b = dir.filePath(QStringLiteral("b"));
        const QString c = dir.filePath(QStringLiteral("c"));
        writeAll(a, bankBytes('a'));
        writeAll(b, bankBytes('b'));
        writeAll(c, bankBytes('a') + "more");
        QVERIFY(!DataLocator::bankStamp(a).isEmpty());
        QCOMPARE(DataLocator::bankStamp(a), DataLocator::bankStamp(a));
        QVERIFY(DataLocator::bankStamp(a) != DataLocator::bankStamp(b));
        QVERIFY(DataLocator::bankStamp(a) != DataLocator::bankStamp(c));
        QVERIFY(DataLocator::bankStamp(dir.filePath(QStringLiteral("missing"))).isEmpty());
    }

    void readOnlyProgramFolderIsDetected() {
        if (::geteuid() == 0) {
            QSKIP("root may write a read-only folder; the packaged program test forces the place instead");
        }
        Installation install;
        install.installBank(bankBytes('a'));
        QVERIFY(DataLocator::canWriteData(install.program()));
        const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup;
        QFile::setPermissions(install.program() + QStringLiteral("Data"), readOnly);
        QFile::setPermissions(install.program(), readOnly);
        QVERIFY(!DataLocator::canWriteData(install.program()));
        const DataLocation location = install.locate(QString());
        QVERIFY(location.perUser);
        QCOMPARE(readAll(install.userBank()), bankBytes('a'));
        QFile::setPermissions(install.program(), readOnly | QFile::WriteOwner);
        QFile::setPermissions(install.program() + QStringLiteral("Data"), readOnly | QFile::WriteOwner);
    }

    void aUserFolderThatCannotBeMadeIsReported() {
        Installation install;
        install.installBank(bankBytes('a'));
        // A plain file where the data home should be a folder.
        const QString blocked = install.root.filePath(QStringLiteral("blocked"));
        writeAll(blocked, "not a folder");
        DataLocator locator(install.program(), {blocked, install.home(), QStringLiteral("user")});
        try {
            locator.locate();
            QFAIL("no error for a data folder under a file");
        } catch (const std::runtime_error& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(QStringLiteral("无法创建数据文件夹")),
                     error.what());
        }
    }
};

QTEST_GUILESS_MAIN(TestDataLocation)
#include "test_data_location.moc"

// The crash campaign: the real program (campaign_driver.cpp) grades pages, toggles favourites, removes
// wrong questions, backs up and restores, and is killed with SIGKILL at random moments (a fixed seed).
// After each kill: the database and every backup pass the engine's integrity check, the program starts
// again, and every mark the journal shows as written by a completed action is still in the bank.
//
// QUORVEX_CAMPAIGN_KILLS (default 30) and QUORVEX_CAMPAIGN_SEED (default 20240611) change the run.

#include "bank_file.h"
#include "campaign_journal.h"
#include "store/connection.h"
#include "store/query.h"
#include "store/store_error.h"
#include "test_program_folder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

using quorvex::testing::JournalLine;
using quorvex::testing::MarkSet;
using quorvex::testing::TestProgramFolder;
namespace store = quorvex::store;

namespace {

constexpr int kStartMs = 90000;  // the program's start, under load
constexpr int kLongestRunMs = 4000;

int environmentNumber(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// "ok", or what the engine found wrong.
QString integrityOf(const QString& file) {
    try {
        store::Connection connection(quorvex::tools::connectionStringForFile(file));
        store::Query query(connection);
        query.setSql(QStringLiteral("PRAGMA integrity_check"));
        query.open();
        QStringList lines;
        for (query.first(); !query.eof(); query.next()) {
            lines.append(query.fieldByName(QStringLiteral("integrity_check")).asString());
        }
        query.close();
        connection.close();
        store::Connection::releaseFile(file);
        return lines.join(u'\n');
    } catch (const store::StoreError& error) {
        store::Connection::releaseFile(file);
        return error.message();
    }
}

struct Marks {
    QHash<qint64, bool> favourites;
    QHash<qint64, bool> wrong;
};

Marks marksOf(const QString& file) {
    store::Connection connection(quorvex::tools::connectionStringForFile(file));
    store::Query query(connection);
    query.setSql(QStringLiteral("select id, scbt, ct from question"));
    query.open();
    Marks marks;
    for (query.first(); !query.eof(); query.next()) {
        const qint64 id = query.fieldByName(QStringLiteral("id")).asInteger();
        marks.favourites.insert(id,
                                query.fieldByName(QStringLiteral("scbt")).asString() == QLatin1String("1"));
        marks.wrong.insert(id, query.fieldByName(QStringLiteral("ct")).asString() == QLatin1String("1"));
    }
    query.close();
    connection.close();
    store::Connection::releaseFile(file);
    return marks;
}

// Problems of one kind of mark: a question whose mark differs from the last completed action's, and that
// the action in progress did not touch.
QStringList lostMarks(const char* kind, const QHash<qint64, bool>& stored, const MarkSet& written,
                      const MarkSet& touched) {
    QStringList problems;
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        const bool expected = written.ids.contains(it.key());
        if (!touched.contains(it.key()) && it.value() != expected) {
            problems.append(QStringLiteral("%1 of question %2 is %3, the last completed action left it %4")
                                .arg(QLatin1String(kind))
                                .arg(it.key())
                                .arg(it.value() ? QStringLiteral("set") : QStringLiteral("clear"),
                                     expected ? QStringLiteral("set") : QStringLiteral("clear")));
        }
    }
    return problems;
}

}  // namespace

class TestCrashCampaign : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase();
    void killsAtRandomMoments_data();
    void killsAtRandomMoments();
    void startsAfterTheLastKill();

  private:
    // Starts the program and waits until it has its first page up; false when it does not come up.
    bool startProgram(QProcess& program, quint32 seed);
    void checkAfterKill(int kill);

    TestProgramFolder folder_{quorvex::testing::smallBankJson()};
    QString journal_ = folder_.path() + QStringLiteral("campaign-journal.txt");
    QStringList actionsSeen_;
    QRandomGenerator random_;
    bool broken_ = false;  // a kill failed: the rows after it have nothing sound to start from
};

bool TestCrashCampaign::startProgram(QProcess& program, quint32 seed) {
    program.setProgram(QStringLiteral(QUORVEX_CAMPAIGN_DRIVER));
    program.setArguments({folder_.path(), journal_, QString::number(seed)});
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.start();
    if (!program.waitForStarted(kStartMs)) {
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    QByteArray out;
    while (!out.contains(quorvex::testing::kReadyLine)) {
        if (timer.elapsed() > kStartMs || program.state() == QProcess::NotRunning) {
            return false;
        }
        program.waitForReadyRead(500);
        out += program.readAllStandardOutput();
    }
    return true;
}

void TestCrashCampaign::checkAfterKill(int kill) {
    const QString database = folder_.databasePath();
    QCOMPARE(integrityOf(database), QStringLiteral("ok"));
    QStringList copies = QDir(folder_.path() + quorvex::testing::kBackupFolder)
                             .entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name);
    for (QString& copy : copies) {
        copy = folder_.path() + quorvex::testing::kBackupFolder + u'/' + copy;
    }
    // The copies a restore keeps of the database it replaced (".before-restore-<time>").
    const QFileInfo databaseFile(database);
    for (const QString& copy : databaseFile.dir().entryList(
             {databaseFile.fileName() + QStringLiteral(".before-restore*")}, QDir::Files, QDir::Name)) {
        copies.append(databaseFile.dir().filePath(copy));
    }
    for (const QString& copy : copies) {
        QVERIFY2(integrityOf(copy) == QLatin1String("ok"),
                 qPrintable(copy + QStringLiteral(": ") + integrityOf(copy)));
    }

    // The last completed action and the one begun after it, if any.
    QFile file(journal_);
    QVERIFY(file.open(QIODevice::ReadOnly));
    std::optional<JournalLine> completed;
    std::optional<JournalLine> begun;
    for (const QByteArray& text : file.readAll().split('\n')) {
        const std::optional<JournalLine> line = JournalLine::fromText(QString::fromUtf8(text));
        if (!line) {
            continue;  // the line being written when the kill came
        }
        if (line->kind == QLatin1String("done")) {
            completed = line;
            begun.reset();
        } else {
            begun = line;
        }
    }
    if (!completed) {
        return;  // killed before the first page came up
    }
    actionsSeen_.append(begun ? begun->action + QStringLiteral("*") : completed->action);
    const Marks stored = marksOf(database);
    const MarkSet touchedFavourites = begun ? begun->favourites : MarkSet{};
    const MarkSet touchedWrong = begun ? begun->wrong : MarkSet{};
    const QStringList problems =
        lostMarks("favourite", stored.favourites, completed->favourites, touchedFavourites) +
        lostMarks("wrong-question mark", stored.wrong, completed->wrong, touchedWrong);
    QVERIFY2(problems.isEmpty(),
             qPrintable(QStringLiteral("after kill %1 (last completed: %2, in progress: %3):\n")
                            .arg(kill)
                            .arg(completed->action, begun ? begun->action : QStringLiteral("none")) +
                        problems.join(u'\n')));
}

void TestCrashCampaign::initTestCase() {
    random_.seed(static_cast<quint32>(environmentNumber("QUORVEX_CAMPAIGN_SEED", 20240611)));
}

// One row per kill, in order: each row starts the program on the folder the kills before it left.
void TestCrashCampaign::killsAtRandomMoments_data() {
    QTest::addColumn<int>("kill");
    const int kills = environmentNumber("QUORVEX_CAMPAIGN_KILLS", 30);
    for (int kill = 1; kill <= kills; ++kill) {
        QTest::addRow("kill %d", kill) << kill;
    }
}

void TestCrashCampaign::killsAtRandomMoments() {
    QFETCH(int, kill);
    QVERIFY2(!broken_, "an earlier kill failed");
    broken_ = true;
    QProcess program;
    QVERIFY2(startProgram(program, random_.generate()),
             qPrintable(QStringLiteral("the program did not start again before kill %1:\n").arg(kill) +
                        QString::fromLocal8Bit(program.readAllStandardError())));
    // Let it work for a random while, then kill it without warning.
    const int runMs = static_cast<int>(random_.bounded(kLongestRunMs));
    QVERIFY2(!program.waitForFinished(runMs),
             qPrintable(QStringLiteral("the program stopped on its own before kill %1 (exit %2):\n")
                            .arg(kill)
                            .arg(program.exitCode()) +
                        QString::fromLocal8Bit(program.readAllStandardError())));
    program.kill();  // SIGKILL
    QVERIFY(program.waitForFinished(30000));
    checkAfterKill(kill);
    broken_ = QTest::currentTestFailed();
}

// The program starts once more after the last kill; what the campaign went through.
void TestCrashCampaign::startsAfterTheLastKill() {
    QVERIFY2(!broken_, "a kill failed");
    QProcess program;
    QVERIFY2(startProgram(program, random_.generate()), "the program did not start after the last kill");
    program.kill();
    QVERIFY(program.waitForFinished(30000));
    qInfo("at the kills (* in progress): %s", qPrintable(actionsSeen_.join(u' ')));
    QFile file(journal_);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QMap<QString, int> completed;
    for (const QByteArray& text : file.readAll().split('\n')) {
        const std::optional<JournalLine> line = JournalLine::fromText(QString::fromUtf8(text));
        if (line && line->kind == QLatin1String("done")) {
            ++completed[line->action];
        }
    }
    QStringList counts;
    for (auto it = completed.begin(); it != completed.end(); ++it) {
        counts.append(QStringLiteral("%1 %2").arg(it.key()).arg(it.value()));
    }
    qInfo("completed actions: %s", qPrintable(counts.join(QStringLiteral(", "))));
}

QTEST_GUILESS_MAIN(TestCrashCampaign)
#include "test_crash_campaign.moc"

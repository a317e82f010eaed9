// The crash campaign: the real program (campaign_driver.cpp) is killed with SIGKILL at random moments
// (a fixed seed) while it does one action after another:
// - grades a page,
// - toggles a favourite,
// - saves a note on a question (the editor's 保存),
// - removes a question from the wrong-question bank,
// - backs up,
// - restores a backup,
// - updates the bank: takes, in turn, one of two builds of it (the small bank, and the same with stems,
//   an answer, a case text and a chapter name changed and a question added).
// One kill in five is aimed at an update: it waits for one to begin and strikes within about twice the
// time an update takes on this machine (timed once at the start): most land before the swap, some
// after it.
//
// After each kill: the database, every backup and every copy an update kept pass the engine's integrity
// check; the bank's content is wholly one build or the other (the one of the last completed action, or
// the one an update in progress takes), and so is every kept copy; the program starts again; and every
// mark and note the journal shows as written by a completed action is still in the bank (a mark on a
// question the build lacks is where the update kept it aside; a note stays whatever the build). The journal
// itself must show each completed action changing only the marks it said it might (an update none) and
// holding the build it set out to take.
//
// QUORVEX_CAMPAIGN_KILLS (default 20: the fixed sample the test command runs; set 100 or more for a long
// campaign on demand) and QUORVEX_CAMPAIGN_SEED (default 20240611) change the run.

#include "bank_file.h"
#include "bankupdate/bank_update.h"
#include "campaign_journal.h"
#include "store/connection.h"
#include "store/query.h"
#include "store/schema.h"
#include "store/store_error.h"
#include "test_program_folder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using quorvex::testing::JournalLine;
using quorvex::testing::MarkSet;
using quorvex::testing::TestProgramFolder;
namespace store = quorvex::store;

namespace {

constexpr int kStartMs = 90000;  // the program's start, under load
constexpr int kLongestRunMs = 4000;
// An aimed kill waits this long at most for an update to begin (one action in ten is one).
constexpr int kUpdateWaitMs = 30000;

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
    QHash<qint64, bool> notes;
};

Marks marksOf(const QString& file) {
    store::Connection connection(quorvex::tools::connectionStringForFile(file));
    Marks marks;
    for (const quorvex::testing::QuestionMarks& question : quorvex::testing::marksIn(connection)) {
        marks.favourites.insert(question.id, question.favourite);
        marks.wrong.insert(question.id, question.wrong);
        marks.notes.insert(question.id, question.noted);
    }
    connection.close();
    store::Connection::releaseFile(file);
    return marks;
}

// A digest of the publisher's part of a bank: every column of the bank's tables but the candidate's
// marks on them (which a bank update carries), rows in a fixed order. Empty when the file cannot be read.
QByteArray bankDigestOf(const QString& file) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    try {
        store::Connection connection(quorvex::tools::connectionStringForFile(file));
        for (const store::UsedTable& table : store::usedTables()) {
            if (table.keeper != store::Keeper::Bank) {
                continue;
            }
            QStringList columns;
            for (const QString& column : table.columns) {
                if (!table.candidateColumns.contains(column)) {
                    columns.append(u'"' + column + u'"');
                }
            }
            store::Query query(connection);
            query.setSql(QStringLiteral("select %1 from %2").arg(columns.join(u','), table.name));
            query.open();
            QStringList rows;
            for (query.first(); !query.eof(); query.next()) {
                QStringList values;
                for (const QString& field : query.fieldNames()) {
                    const store::Field value = query.fieldByName(field);
                    values.append(value.isNull() ? QStringLiteral("\\N") : value.asString());
                }
                rows.append(values.join(u'\x1f'));
            }
            query.close();
            rows.sort();
            hash.addData((table.name + u'\x1e' + rows.join(u'\x1e') + u'\x1d').toUtf8());
        }
        connection.close();
    } catch (const store::StoreError&) {
        store::Connection::releaseFile(file);
        return QByteArray();
    }
    store::Connection::releaseFile(file);
    return hash.result();
}

void execute(const QString& file, const QStringList& statements) {
    store::Connection connection(quorvex::tools::connectionStringForFile(file));
    for (const QString& sql : statements) {
        connection.execute(sql);
    }
    connection.close();
    store::Connection::releaseFile(file);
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

// The marks of a "done" line as lostMarks() reads a file: every question either line names.
QHash<qint64, bool> marksNamed(const MarkSet& marks, const MarkSet& before) {
    QHash<qint64, bool> named;
    for (const qint64 id : before.ids + marks.ids) {
        named.insert(id, marks.ids.contains(id));
    }
    return named;
}

// What is wrong in the journal: a completed action whose marks differ from the action's before it
// beyond what it said it might touch, or that holds a build it did not set out to take. The program's
// start after a kill is held to what the killed action might touch.
QStringList journalProblems(const QByteArray& journal) {
    QStringList problems;
    std::optional<JournalLine> completed;
    std::optional<JournalLine> begun;
    int number = 0;
    for (const QByteArray& text : journal.split('\n')) {
        ++number;
        const std::optional<JournalLine> line = JournalLine::fromText(QString::fromUtf8(text));
        if (!line) {
            if (!text.trimmed().isEmpty()) {
                // Cut short by a kill: what came before it is not known to the next lines.
                completed.reset();
                begun.reset();
            }
            continue;
        }
        if (line->kind != QLatin1String("done")) {
            begun = line;
            continue;
        }
        const bool started = line->action == QLatin1String("start");
        if (!started && (!begun || begun->action != line->action)) {
            problems.append(
                QStringLiteral("line %1: %2 was done without being begun").arg(number).arg(line->action));
        } else if (completed) {
            const MarkSet touchedFavourites = begun ? begun->favourites : MarkSet{};
            const MarkSet touchedWrong = begun ? begun->wrong : MarkSet{};
            const MarkSet touchedNotes = begun ? begun->notes : MarkSet{};
            const QString where =
                QStringLiteral("line %1 (%2 after %3): ").arg(number).arg(line->action, completed->action);
            for (const QString& problem :
                 lostMarks("favourite", marksNamed(line->favourites, completed->favourites),
                           completed->favourites, touchedFavourites) +
                     lostMarks("wrong-question mark", marksNamed(line->wrong, completed->wrong),
                               completed->wrong, touchedWrong) +
                     lostMarks("note", marksNamed(line->notes, completed->notes), completed->notes,
                               touchedNotes)) {
                problems.append(where + problem);
            }
            const bool updating = begun && begun->action == QLatin1String("update-bank");
            const bool restoring = begun && begun->action == QLatin1String("restore");
            const bool buildTaken = !started && updating ? line->bank == begun->bank
                                                         : restoring || line->bank == completed->bank ||
                                                               (updating && line->bank == begun->bank);
            if (!buildTaken) {
                problems.append(where + QStringLiteral("the bank is build %1, before it build %2")
                                            .arg(line->bank, completed->bank));
            }
        }
        completed = line;
        begun.reset();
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
    // Waits until the program journals the beginning of a bank update, at most kUpdateWaitMs; false when
    // none began or the program stopped.
    bool waitForUpdate(QProcess& program);
    void checkAfterKill(int kill);
    // The build of the bank ("A", "B") whose content the file holds; empty for neither.
    QString buildOf(const QString& file);
    void checkUpdateCopies();

    TestProgramFolder folder_{quorvex::testing::smallBankJson()};
    QString journal_ = folder_.path() + QStringLiteral("campaign-journal.txt");
    // The two builds of the bank the program's updates alternate between, beside the program folder.
    QString bankA_ = folder_.path() + QStringLiteral("bank-a.mdb");
    QString bankB_ = folder_.path() + QStringLiteral("bank-b.mdb");
    QHash<QString, QByteArray> buildDigests_;
    // The update copies found whole, by name, size and time: a copy never changes once under its name.
    QSet<QString> checkedCopies_;
    QStringList actionsSeen_;
    int updateKills_ = 0;     // kills that came while an update was in progress
    int aimedKills_ = 0;      // kills that found an update begun and struck into it
    int updateStrikeMs_ = 0;  // an aimed kill strikes within this long of the update's beginning
    QRandomGenerator random_;
    bool broken_ = false;  // a kill failed: the rows after it have nothing sound to start from
};

bool TestCrashCampaign::startProgram(QProcess& program, quint32 seed) {
    program.setProgram(QStringLiteral(QUORVEX_CAMPAIGN_DRIVER));
    program.setArguments({folder_.path(), journal_, QString::number(seed), bankA_, bankB_});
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

bool TestCrashCampaign::waitForUpdate(QProcess& program) {
    QFile file(journal_);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    file.seek(file.size());
    QByteArray text;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kUpdateWaitMs) {
        text += file.readAll();
        if (text.startsWith("begin update-bank ") || text.contains("\nbegin update-bank ")) {
            return true;
        }
        if (program.state() != QProcess::Running || program.waitForFinished(3)) {
            return false;
        }
    }
    return false;
}

QString TestCrashCampaign::buildOf(const QString& file) {
    const QByteArray digest = bankDigestOf(file);
    for (auto it = buildDigests_.cbegin(); it != buildDigests_.cend(); ++it) {
        if (!digest.isEmpty() && it.value() == digest) {
            return it.key();
        }
    }
    return QString();
}

// The copies an update keeps of the file it replaces ("<db>.before-update-<time>"): each a whole bank
// file of one build, never a half-written one under its final name.
void TestCrashCampaign::checkUpdateCopies() {
    const QFileInfo databaseFile(folder_.databasePath());
    const QFileInfoList copies = databaseFile.dir().entryInfoList(
        {databaseFile.fileName() + QStringLiteral(".before-update-*")}, QDir::Files, QDir::Name);
    for (const QFileInfo& copy : copies) {
        const QString key = QStringLiteral("%1 %2 %3")
                                .arg(copy.fileName())
                                .arg(copy.size())
                                .arg(copy.lastModified().toMSecsSinceEpoch());
        if (checkedCopies_.contains(key)) {
            continue;
        }
        const QString integrity = integrityOf(copy.filePath());
        QVERIFY2(integrity == QLatin1String("ok"),
                 qPrintable(copy.filePath() + QStringLiteral(": ") + integrity));
        QVERIFY2(!buildOf(copy.filePath()).isEmpty(),
                 qPrintable(copy.filePath() + QStringLiteral(": the bank is neither build A nor build B")));
        checkedCopies_.insert(key);
    }
}

void TestCrashCampaign::checkAfterKill(int kill) {
    const QString database = folder_.databasePath();
    QCOMPARE(integrityOf(database), QStringLiteral("ok"));
    const QString build = buildOf(database);
    QVERIFY2(
        !build.isEmpty(),
        qPrintable(
            QStringLiteral("after kill %1 the bank's content is neither build A nor build B").arg(kill)));
    checkUpdateCopies();
    if (QTest::currentTestFailed()) {
        return;
    }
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
    const QByteArray journal = file.readAll();
    const QStringList journalFaults = journalProblems(journal);
    QVERIFY2(journalFaults.isEmpty(),
             qPrintable(QStringLiteral("after kill %1 the journal shows:\n").arg(kill) +
                        journalFaults.join(u'\n')));
    std::optional<JournalLine> completed;
    std::optional<JournalLine> begun;
    for (const QByteArray& text : journal.split('\n')) {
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
        QCOMPARE(build, QStringLiteral("A"));
        return;  // killed before the first page came up
    }
    // The build: the last completed action's, or one of those an update or restore in progress leaves.
    const bool updating = begun && begun->action == QLatin1String("update-bank");
    const bool restoring = begun && begun->action == QLatin1String("restore");
    QVERIFY2(
        restoring || build == completed->bank || (updating && build == begun->bank),
        qPrintable(QStringLiteral("after kill %1 the bank is build %2; the last completed action (%3) left "
                                  "build %4, the action in progress is %5")
                       .arg(kill)
                       .arg(build, completed->action, completed->bank,
                            begun ? begun->action : QStringLiteral("none"))));
    QString seen = begun ? begun->action + QStringLiteral("*") : completed->action;
    if (updating) {
        // Whether the kill came before the new file was put in place or after.
        seen += build == begun->bank ? QStringLiteral("(new)") : QStringLiteral("(old)");
        ++updateKills_;
    }
    actionsSeen_.append(seen);
    const Marks stored = marksOf(database);
    const MarkSet touchedFavourites = begun ? begun->favourites : MarkSet{};
    const MarkSet touchedWrong = begun ? begun->wrong : MarkSet{};
    const MarkSet touchedNotes = begun ? begun->notes : MarkSet{};
    const QStringList problems =
        lostMarks("favourite", stored.favourites, completed->favourites, touchedFavourites) +
        lostMarks("wrong-question mark", stored.wrong, completed->wrong, touchedWrong) +
        lostMarks("note", stored.notes, completed->notes, touchedNotes);
    QVERIFY2(problems.isEmpty(),
             qPrintable(QStringLiteral("after kill %1 (last completed: %2, in progress: %3):\n")
                            .arg(kill)
                            .arg(completed->action, begun ? begun->action : QStringLiteral("none")) +
                        problems.join(u'\n')));
}

void TestCrashCampaign::initTestCase() {
    random_.seed(static_cast<quint32>(environmentNumber("QUORVEX_CAMPAIGN_SEED", 20240611)));
    // Build A is the bank the program starts with; build B changes some of its texts and an answer and
    // adds a question, and removes none.
    QVERIFY(QFile::copy(folder_.databasePath(), bankA_));
    QVERIFY(QFile::copy(folder_.databasePath(), bankB_));
    execute(
        bankB_,
        {QStringLiteral("update question set content='下列属于职业性有害因素中物理性因素的是' where id=1"),
         QStringLiteral("update question set content='下列因素中属于生物性有害因素的是' where id=2"),
         QStringLiteral("update question set answer='AC' where id=3"),
         QStringLiteral(
             "update readtext set content='患者，男，46岁，某石英砂厂工人，接尘16年，近来咳嗽、气短。' "
             "where content like '患者，男，45岁%'"),
         QStringLiteral(
             "update tree set nodename='第二篇 职业卫生法律法规' where nodename='第二篇 职业卫生法规'"),
         QStringLiteral(
             "insert into question (id, readtextid, content, answer, \"explain\", picurl, itemnum, "
             "lx, scbt, ct, ct1) select (select max(id) from question) + 1, readtextid, "
             "'下列属于物理性有害因素的是', 'B', '高温属于物理因素。', picurl, itemnum, '', '', '', '' "
             "from question where id=1"),
         QStringLiteral("insert into opinion (id, questionid, code, content) select "
                        "(select max(id) from opinion) + rowid, (select max(id) from question), code, "
                        "replace(content, '噪声', '高温') from opinion where questionid=1"),
         QStringLiteral("update geshu set kemugeshu=(select count(*) from question)")});
    buildDigests_.insert(QStringLiteral("A"), bankDigestOf(bankA_));
    buildDigests_.insert(QStringLiteral("B"), bankDigestOf(bankB_));
    QVERIFY(!buildDigests_.value(QStringLiteral("A")).isEmpty());
    QVERIFY(!buildDigests_.value(QStringLiteral("B")).isEmpty());
    QVERIFY(buildDigests_.value(QStringLiteral("A")) != buildDigests_.value(QStringLiteral("B")));

    // How long an update of this bank takes here: prepare and apply on a copy of build A.
    QTemporaryDir probeFolder;
    QVERIFY(probeFolder.isValid());
    const QString probe = probeFolder.filePath(QStringLiteral("med.mdb"));
    QVERIFY(QFile::copy(bankA_, probe));
    QElapsedTimer timer;
    timer.start();
    quorvex::bankupdate::BankUpdate update(probe, bankB_, probe, probeFolder.path());
    QVERIFY2(update.prepare() && update.apply(),
             qPrintable(quorvex::bankupdate::failureMessage(update.failure(), update.detail())));
    store::Connection::releaseFile(probe);
    QCOMPARE(buildOf(probe), QStringLiteral("B"));
    // The program's update runs beside its window and is followed by reading the bank again: twice the
    // time reaches past the swap now and then.
    updateStrikeMs_ = static_cast<int>(timer.elapsed() * 2) + 100;
}

// One row per kill, in order: each row starts the program on the folder the kills before it left.
void TestCrashCampaign::killsAtRandomMoments_data() {
    QTest::addColumn<int>("kill");
    const int kills = environmentNumber("QUORVEX_CAMPAIGN_KILLS", 20);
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
    // Let it work for a random while, then kill it without warning; or wait for an update to begin and
    // kill it a random while into it.
    const bool aimed = random_.bounded(5) == 0;
    int runMs = static_cast<int>(random_.bounded(kLongestRunMs));
    if (aimed && waitForUpdate(program)) {
        runMs = static_cast<int>(random_.bounded(static_cast<quint32>(updateStrikeMs_)));
        ++aimedKills_;
    }
    QVERIFY2(program.state() == QProcess::Running && !program.waitForFinished(runMs),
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
    qInfo(
        "at the kills (* in progress; for an update, whether the file was still the old build or "
        "already the new one): %s",
        qPrintable(actionsSeen_.join(u' ')));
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
    qInfo("kills aimed at an update: %d, striking within %d ms of its beginning", aimedKills_,
          updateStrikeMs_);
    // Most aimed kills land in the update they aimed at; a campaign whose aimed kills all missed has not
    // tried the update's crash safety.
    QVERIFY2(aimedKills_ < 5 || updateKills_ > 0, "no kill came during a bank update");
}

QTEST_GUILESS_MAIN(TestCrashCampaign)
#include "test_crash_campaign.moc"

// One program per data folder, between real processes: a helper process claims a data folder as the
// program does, this test claims it too.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "child_process.h"
#include "instance/single_instance.h"
#include "read_only_folder.h"
#include "store/bank_lock.h"

using quorvex::instance::SingleInstance;
using quorvex::testing::ChildProcess;
using quorvex::testing::ReadOnlyFolder;
using Claim = SingleInstance::Claim;

Q_DECLARE_METATYPE(SingleInstance::Claim)

namespace {

const QString kHelper = QStringLiteral(QUORVEX_INSTANCE_HELPER);
constexpr int kWaitMs = 10000;
// How long a claim here waits for an answer: short, the cases that wait in vain wait that long.
constexpr int kClaimMs = 1500;

// A data folder of its own with its Data/ folder; the bank file itself need not exist for the claim.
class DataFolder {
  public:
    DataFolder() { QDir(dir_.path()).mkdir(QStringLiteral("Data")); }
    QString path() const { return dir_.path() + QLatin1Char('/'); }
    QString bankPath() const { return path() + QStringLiteral("Data/med.mdb"); }

  private:
    QTemporaryDir dir_;
};

}  // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // A later start on a folder that another process holds, by what that process is.
    void laterStart_data() {
        QTest::addColumn<QString>("holderMode");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<Claim>("expected");
        QTest::addColumn<QString>("message");
        QTest::newRow("running program")
            << QStringLiteral("claim") << false << Claim::HandedOver << QString();
        QTest::newRow("hung program") << QStringLiteral("claim") << true << Claim::NotAnswering
                                      << QStringLiteral("Quorvex 已在运行（进程 %1），但没有响应。");
        QTest::newRow("lock only (the bank tool)")
            << QStringLiteral("lock") << false << Claim::Unavailable
            << QStringLiteral("题库文件正被另一个 Quorvex 程序使用（进程 %1）");
    }
    void laterStart() {
        QFETCH(QString, holderMode);
        QFETCH(bool, stopped);
        QFETCH(Claim, expected);
        QFETCH(QString, message);
        const DataFolder folder;
        ChildProcess holder;
        QStringList arguments{holderMode};
        if (holderMode == QLatin1String("claim")) {
            arguments << folder.path();
        }
        QVERIFY(holder.start(kHelper, arguments << folder.bankPath()));
        QVERIFY2(holder.waitForLine(holderMode == QLatin1String("claim") ? "owned" : "locked", kWaitMs),
                 holder.output().constData());
        if (stopped) {
            holder.signal(SIGSTOP);
        }

        SingleInstance later(folder.path(), folder.bankPath());
        QCOMPARE(later.claim(kClaimMs), expected);
        QVERIFY(!later.isListening());
        if (message.isEmpty()) {
            QVERIFY(later.message().isEmpty());
            QVERIFY(holder.waitForLine("show-requested", kWaitMs));
        } else {
            QVERIFY2(later.message().contains(message.arg(holder.pid())), qPrintable(later.message()));
            QVERIFY2(later.message().contains(QDir::toNativeSeparators(folder.bankPath())),
                     qPrintable(later.message()));
            QVERIFY(!holder.hasLine("show-requested"));
        }
        if (stopped) {
            // Woken up, it answers the next start.
            holder.signal(SIGCONT);
            SingleInstance next(folder.path(), folder.bankPath());
            QCOMPARE(next.claim(kWaitMs), Claim::HandedOver);
            QVERIFY(holder.waitForLine("show-requested", kWaitMs));
        }
    }

    // Different data folders do not meet.
    void otherFolder() {
        const DataFolder first;
        const DataFolder second;
        ChildProcess holder;
        QVERIFY(holder.start(kHelper, {QStringLiteral("claim"), first.path(), first.bankPath()}));
        QVERIFY(holder.waitForLine("owned", kWaitMs));
        SingleInstance other(second.path(), second.bankPath());
        QCOMPARE(other.claim(kClaimMs), Claim::Owned);
        QVERIFY(other.isListening());
        QVERIFY(holder.isRunning());
    }

    // A program that died leaves its lock file and its socket behind; the next one takes both over
    // and answers the starts after it.
    void afterACrash() {
        const DataFolder folder;
        ChildProcess crashed;
        QVERIFY(crashed.start(kHelper, {QStringLiteral("claim"), folder.path(), folder.bankPath()}));
        QVERIFY(crashed.waitForLine("owned", kWaitMs));
        crashed.killHard();
        QVERIFY(QFileInfo::exists(quorvex::store::BankLock::lockPathFor(folder.bankPath())));

        SingleInstance next(folder.path(), folder.bankPath());
        QCOMPARE(next.claim(kClaimMs), Claim::Owned);
        QVERIFY(next.isListening());
        QSignalSpy asked(&next, &SingleInstance::showRequested);
        ChildProcess later;
        QVERIFY(later.start(kHelper, {QStringLiteral("claim"), folder.path(), folder.bankPath()}));
        // This process answers from its event loop, which the spy's wait runs.
        QVERIFY(asked.wait(kWaitMs));
        QVERIFY(later.waitForExit(kWaitMs));
        QVERIFY2(later.hasLine("handed-over"), later.output().constData());
        QCOMPARE(later.exitCode(), 0);
    }

    // Nobody holds the bank but its lock file cannot be made: refused at once, with the lock's reason.
    void lockFileCannotBeMade() {
        const ReadOnlyFolder folder;
        if (!folder.isValid()) {
            QSKIP("this process may write into any folder");
        }
        const QString bank = folder.path() + QStringLiteral("/med.mdb");
        SingleInstance instance(folder.path(), bank);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(instance.claim(kWaitMs), Claim::Unavailable);
        QVERIFY(timer.elapsed() < kWaitMs / 2);  // it did not wait for a holder that is not there
        QVERIFY2(instance.message().contains(QStringLiteral("文件夹是只读的")),
                 qPrintable(instance.message()));
    }

    // The socket's name stands for the folder, however it is written.
    void serverName() {
        const DataFolder folder;
        const DataFolder other;
        const QString base = folder.path();
        QVERIFY(QDir().mkpath(base + QStringLiteral("sub")));
        QVERIFY(QFile::link(base, other.path() + QStringLiteral("link")));
        const QString name = SingleInstance::serverNameFor(base);
        QCOMPARE(SingleInstance::serverNameFor(base.chopped(1)), name);
        QCOMPARE(SingleInstance::serverNameFor(base + QStringLiteral("sub/..")), name);
        QCOMPARE(SingleInstance::serverNameFor(other.path() + QStringLiteral("link/")), name);
        QVERIFY(SingleInstance::serverNameFor(other.path()) != name);
        QVERIFY(SingleInstance::serverNameFor(base + QStringLiteral("sub")) != name);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_single_instance.moc"

// The bank file's lock between real processes: a helper process holds it, this test tries it.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "child_process.h"
#include "read_only_folder.h"
#include "store/bank_lock.h"

using quorvex::store::BankLock;
using quorvex::testing::ChildProcess;
using quorvex::testing::ReadOnlyFolder;

namespace {

const QString kHelper = QStringLiteral(QUORVEX_INSTANCE_HELPER);
constexpr int kWaitMs = 10000;

// The id of a process that has ended and been reaped.
qint64 deadProcessId(const QString& scratchBank) {
    ChildProcess child;
    if (!child.start(kHelper, {QStringLiteral("lock"), scratchBank}) ||
        !child.waitForLine("locked", kWaitMs)) {
        return 0;
    }
    child.killHard();
    return child.pid();
}

}  // namespace

class TestBankLock : public QObject {
    Q_OBJECT
  private:
    QTemporaryDir dir_;

    QString bankPath(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

  private Q_SLOTS:
    // A live holder in another process keeps the lock; how it lets go decides how it comes back.
    void anotherProcessHolds_data() {
        QTest::addColumn<bool>("killed");
        QTest::newRow("holder killed") << true;
        QTest::newRow("holder unlocks") << false;
    }
    void anotherProcessHolds() {
        QFETCH(bool, killed);
        const QString bank = bankPath(QTest::currentDataTag());
        const QString lockPath = BankLock::lockPathFor(bank);
        ChildProcess holder;
        QVERIFY(holder.start(kHelper, {QStringLiteral("lock"), bank}));
        QVERIFY2(holder.waitForLine("locked", kWaitMs), holder.output().constData());

        BankLock lock(bank);
        QVERIFY(!lock.tryLock());
        QVERIFY(!lock.isLocked());
        QCOMPARE(lock.holderProcessId(), holder.pid());
        QVERIFY2(lock.error().contains(bank), qPrintable(lock.error()));
        QVERIFY2(lock.error().contains(
                     QStringLiteral("题库文件正被另一个 Quorvex 程序使用（进程 %1）").arg(holder.pid())),
                 qPrintable(lock.error()));

        if (killed) {
            holder.killHard();
            QVERIFY(QFileInfo::exists(lockPath));  // left behind, naming a dead process
        } else {
            holder.write("unlock\n");
            QVERIFY(holder.waitForLine("unlocked", kWaitMs));
            QVERIFY(!QFileInfo::exists(lockPath));
        }
        QVERIFY2(lock.tryLock(), qPrintable(lock.error()));
        QVERIFY(lock.isLocked());
        QCOMPARE(lock.holderProcessId(), 0);
        QVERIFY(lock.error().isEmpty());

        // Now another process is refused and told who holds it.
        ChildProcess late;
        QVERIFY(late.start(kHelper, {QStringLiteral("lock"), bank}));
        QVERIFY(late.waitForExit(kWaitMs));
        QCOMPARE(late.exitCode(), 1);
        QVERIFY2(late.hasLine("refused " + QByteArray::number(QCoreApplication::applicationPid())),
                 late.output().constData());

        lock.unlock();
        QVERIFY(!lock.isLocked());
        QVERIFY(!QFileInfo::exists(lockPath));
    }

    // Lock files found beside the bank that no live process stands behind.
    void leftoverLockFile_data() {
        QTest::addColumn<qint64>("pid");
        QTest::newRow("of a dead process") << deadProcessId(bankPath("scratch"));
        // After a restart ids begin again: a lock naming this process that no BankLock here holds.
        QTest::newRow("of an earlier process with this id") << QCoreApplication::applicationPid();
    }
    void leftoverLockFile() {
        QFETCH(qint64, pid);
        QVERIFY(pid > 0);
        const QString bank = bankPath(QTest::currentDataTag());
        QFile leftover(BankLock::lockPathFor(bank));
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        // As QLockFile writes it: id, program name, host.
        leftover.write(QByteArray::number(pid) + '\n' +
                       QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n' +
                       QSysInfo::machineHostName().toUtf8() + '\n');
        leftover.close();

        BankLock lock(bank);
        QVERIFY2(lock.tryLock(), qPrintable(lock.error()));
        ChildProcess late;
        QVERIFY(late.start(kHelper, {QStringLiteral("lock"), bank}));
        QVERIFY(late.waitForExit(kWaitMs));
        QVERIFY2(late.hasLine("refused " + QByteArray::number(QCoreApplication::applicationPid())),
                 late.output().constData());
    }

    // Two locks of one process on one file exclude each other like two processes.
    void sameProcess() {
        const QString bank = bankPath("same-process");
        BankLock first(bank);
        BankLock second(bank);
        QVERIFY(first.tryLock());
        QVERIFY(first.tryLock());  // holding it already
        QVERIFY(!second.tryLock());
        QCOMPARE(second.holderProcessId(), QCoreApplication::applicationPid());
        QVERIFY2(second.error().contains(QStringLiteral("本程序")) && second.error().contains(bank),
                 qPrintable(second.error()));
        first.unlock();
        QVERIFY2(second.tryLock(), qPrintable(second.error()));
        QVERIFY(!first.tryLock());
    }

    // The lock file cannot be made: the error says why and where.
    void lockFileCannotBeMade_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("why");
        QTest::newRow("read-only folder")
            << true << QStringLiteral("文件夹是只读的，或者您没有在其中写入的权限");
        QTest::newRow("missing folder") << false << QStringLiteral("请确认文件夹存在并且可以写入");
    }
    void lockFileCannotBeMade() {
        QFETCH(bool, readOnly);
        QFETCH(QString, why);
        std::optional<ReadOnlyFolder> folder;
        if (readOnly) {
            folder.emplace();
            if (!folder->isValid()) {
                QSKIP("this process may write into any folder");
            }
        }
        const QString bank = (readOnly ? folder->path() : dir_.filePath(QStringLiteral("missing"))) +
                             QStringLiteral("/med.mdb");
        BankLock lock(bank);
        QVERIFY(!lock.tryLock());
        QVERIFY(!lock.isLocked());
        QCOMPARE(lock.holderProcessId(), 0);
        QVERIFY2(lock.error().contains(QDir::toNativeSeparators(BankLock::lockPathFor(bank))),
                 qPrintable(lock.error()));
        QVERIFY2(lock.error().contains(why), qPrintable(lock.error()));
    }
};

QTEST_GUILESS_MAIN(TestBankLock)
#include "test_bank_lock.moc"

// The real program started twice on one data folder: the second start brings the first to the front
// and ends; on another data folder both run.

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include "child_process.h"

using quorvex::testing::ChildProcess;

namespace {

const QString kProgram = QStringLiteral(QUORVEX_PROGRAM_DIR "/quorvex");
// A start of the web engine on a busy machine.
constexpr int kStartMs = 60000;
// The second start's own time-out for an answer is 5 s.
constexpr int kSecondStartMs = 30000;

// A home of its own: the bank is copied into its data folder on the first start there.
class Home {
  public:
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir_.path());
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
            env.remove(QString::fromLatin1(name));
        }
        env.insert(QStringLiteral("QUORVEX_DATA"), QStringLiteral("user"));
        env.insert(QStringLiteral("QUORVEX_REPORT_INSTANCE"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                   QStringLiteral("--no-sandbox --disable-gpu"));
        return env;
    }

    QString bankPath() const { return dir_.path() + QStringLiteral("/.local/share/quorvex/Data/med.mdb"); }

  private:
    QTemporaryDir dir_;
};

// True when the process has the file open (its descriptors under /proc).
bool hasOpen(qint64 pid, const QString& path) {
    const QString file = QFileInfo(path).canonicalFilePath();
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo& descriptor : descriptors.entryInfoList(QDir::AllEntries | QDir::System)) {
        if (!file.isEmpty() && descriptor.symLinkTarget() == file) {
            return true;
        }
    }
    return false;
}

}  // namespace

class TestSecondStart : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void secondStartBringsTheFirstToTheFront() {
        const Home home;
        ChildProcess first;
        QVERIFY(first.start(kProgram, {}, home.environment()));
        QVERIFY2(first.waitForLine("instance-ready", kStartMs), first.output().constData());

        ChildProcess second;
        QVERIFY(second.start(kProgram, {}, home.environment()));
        QVERIFY(second.waitForExit(kSecondStartMs));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(!second.hasLine("instance-ready"), second.output().constData());  // no window of its own
        QVERIFY2(first.waitForLine("shown-by-second-start", kSecondStartMs), first.output().constData());

        // Another data folder: a program of its own, beside the first.
        const Home otherHome;
        ChildProcess other;
        QVERIFY(other.start(kProgram, {}, otherHome.environment()));
        QVERIFY2(other.waitForLine("instance-ready", kStartMs), other.output().constData());
        QVERIFY(first.isRunning());
        QVERIFY(other.isRunning());
    }

    // A first program that does not answer: the second start says so and does not go on.
    void hungFirstProgram() {
        const Home home;
        ChildProcess first;
        QVERIFY(first.start(kProgram, {}, home.environment()));
        QVERIFY2(first.waitForLine("instance-ready", kStartMs), first.output().constData());
        QVERIFY(hasOpen(first.pid(), home.bankPath()));
        first.signal(SIGSTOP);

        ChildProcess second;
        QVERIFY(second.start(kProgram, {}, home.environment()));
        const bool told = second.waitForLine("instance-not-answering", kSecondStartMs);
        first.signal(SIGCONT);
        QVERIFY2(told, second.output().constData());
        // Its message box is up: it goes no further, makes no window and does not open the bank.
        QVERIFY(!second.waitForLine("instance-ready", 3000));
        QVERIFY(second.isRunning());
        QVERIFY(!hasOpen(second.pid(), home.bankPath()));
        second.stop();

        // Awake again, the first answers the next start.
        ChildProcess third;
        QVERIFY(third.start(kProgram, {}, home.environment()));
        QVERIFY(third.waitForExit(kSecondStartMs));
        QCOMPARE(third.exitCode(), 0);
        QVERIFY2(first.waitForLine("shown-by-second-start", kSecondStartMs), first.output().constData());
    }
};

QTEST_GUILESS_MAIN(TestSecondStart)
#include "test_second_start.moc"

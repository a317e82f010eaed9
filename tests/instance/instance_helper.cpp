// A second Quorvex process for the tests of the bank lock and of one program per data folder.
//
//   quorvex-instance-helper lock BANK_PATH
//       takes the bank's lock; prints "locked" (or "refused PID") and waits; on a line "unlock" on
//       stdin it unlocks and prints "unlocked".
//   quorvex-instance-helper claim DATA_FOLDER BANK_PATH [TIMEOUT_MS]
//       claims the data folder as the program does; prints "owned", "handed-over", "not-answering" or
//       "unavailable". When owned it stays, printing "show-requested" for each later start.

#include <unistd.h>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <cstring>

#include "instance/single_instance.h"
#include "store/bank_lock.h"

namespace {

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

int holdLock(const QString& bankPath) {
    quorvex::store::BankLock lock(bankPath);
    if (!lock.tryLock()) {
        std::printf("refused %lld\n", static_cast<long long>(lock.holderProcessId()));
        std::fflush(stdout);
        return 1;
    }
    say("locked");
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&lock, &input] {
        char line[64] = {};
        const ssize_t size = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (size <= 0) {
            input.setEnabled(false);  // the test closed its end; wait to be killed
            return;
        }
        if (std::strncmp(line, "unlock", 6) == 0) {
            lock.unlock();
            say("unlocked");
        }
    });
    return QCoreApplication::exec();
}

int claim(const QString& dataFolder, const QString& bankPath, int timeoutMs) {
    using quorvex::instance::SingleInstance;
    SingleInstance instance(dataFolder, bankPath);
    switch (instance.claim(timeoutMs)) {
        case SingleInstance::Claim::Owned:
            say("owned");
            break;
        case SingleInstance::Claim::HandedOver:
            say("handed-over");
            return 0;
        case SingleInstance::Claim::NotAnswering:
            say("not-answering");
            return 1;
        case SingleInstance::Claim::Unavailable:
            say("unavailable");
            return 1;
    }
    QObject::connect(&instance, &SingleInstance::showRequested, [] { say("show-requested"); });
    return QCoreApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("lock")) {
        return holdLock(args.at(2));
    }
    if ((args.size() == 4 || args.size() == 5) && args.at(1) == QLatin1String("claim")) {
        const int timeoutMs =
            args.size() == 5 ? args.at(4).toInt() : quorvex::instance::SingleInstance::kDefaultTimeoutMs;
        return claim(args.at(2), args.at(3), timeoutMs);
    }
    std::fprintf(stderr, "usage: quorvex-instance-helper lock BANK | claim DATA_FOLDER BANK [TIMEOUT_MS]\n");
    return 2;
}

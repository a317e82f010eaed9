// update.20000: taking a new bank of 20,000 questions into a candidate's file that holds 2,000 marked
// questions and 50,000 rows of history: the new bank checked and compared with the old one, the dated
// safety copy, the merge, the check of the result and the swap (prepare and apply, with progress).
// update.20000.prepare: the part before the candidate presses 更新题库 (the check and the comparison).

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "bank_file.h"
#include "bankupdate/bank_update.h"
#include "bench_bank.h"
#include "bench_common.h"
#include "stats/history_schema.h"
#include "store/connection.h"
#include "synthetic_bank.h"

namespace {

// Five counted runs. The loop in main runs kRuns + 1 times and drops run 0 as a warm-up.
constexpr int kRuns = 5;
// Every tenth id up to 20,000 gets marked, which makes 2,000 marks; the update must report
// carrying exactly this many favourites.
constexpr int kMarks = 2000;
constexpr int kHistoryPages = 10000;
constexpr int kHistoryLines = 40000;  // with the pages: 50,000 rows of history

int fail(const char* why) {
    std::fprintf(stderr, "bench_update: %s\n", why);
    return 1;
}

// Runs the statements in one transaction, then closes and releases the file, because main copies
// and replaces these files afterwards.
void execute(const QString& path, const QStringList& statements) {
    quorvex::store::Connection connection(quorvex::tools::connectionStringForFile(path));
    connection.beginTransaction();
    for (const QString& sql : statements) {
        connection.execute(sql);
    }
    connection.commit();
    connection.close();
    quorvex::store::Connection::releaseFile(path);
}

// Marks on every tenth question and a long history, as months of practice leave them.
void practise(const QString& path) {
    quorvex::store::Connection connection(quorvex::tools::connectionStringForFile(path));
    quorvex::stats::ensureHistoryTables(connection);
    connection.beginTransaction();
    // Ids 10, 20, …, 20,000 get scbt = '1', 2,000 rows in all.
    connection.execute(
        QStringLiteral("update question set scbt='1' where id % 10 = 0 and id <= %1").arg(kMarks * 10));
    // Every twentieth id up to 20,000 gets ct = '1', 1,000 rows in all.
    connection.execute(
        QStringLiteral("update question set ct='1' where id % 20 = 0 and id <= %1").arg(kMarks * 10));
    for (int page = 1; page <= kHistoryPages; ++page) {
        // Page ids run from 1 to 10,000, and the third value, 3 + page % 50, takes the values 3 to
        // 52.
        connection.execute(
            QStringLiteral("insert into history_page values (?, '2026-06-01 08:00:00', ?, '第一章', "
                           "'习题集', 20, 15)"),
            {page, 3 + page % 50});
    }
    // The lines cycle over the pages as 1 + line % 10,000, so each page gets four lines.
    for (int line = 0; line < kHistoryLines; ++line) {
        connection.execute(QStringLiteral("insert into history_page_type values (?, 'A1型题', 5, 4)"),
                           {1 + line % kHistoryPages});
    }
    connection.commit();
    connection.close();
    quorvex::store::Connection::releaseFile(path);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);

    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/");
    const quorvex::tools::SyntheticBankShape shape;  // 20,000 questions
    if (!dir.isValid() ||
        !quorvex::bench::buildBankFromJson(
            quorvex::tools::generateSyntheticBank(shape).toJson(QJsonDocument::Compact), folder)) {
        return fail("the generated bank could not be built");
    }
    const QString bank = folder + QStringLiteral("Data/med.mdb");
    // The new bank: 200 stems reworded, 50 answers changed, 100 questions gone.
    const QString newBank = folder + QStringLiteral("new.mdb");
    // The new bank is copied before practise runs, so it holds no marks or history. The edits
    // below then touch ids with id % 100 == 1 (200 stems), id % 400 == 3 (50 answers) and id % 200
    // == 7 (100 deletions, with their opinion rows removed first).
    if (!QFile::copy(bank, newBank)) {
        return fail("the new bank could not be copied");
    }
    execute(newBank, {QStringLiteral("update question set content=content || '（修订）' where id % 100 = 1"),
                      QStringLiteral("update question set answer='A' where id % 400 = 3"),
                      QStringLiteral("delete from opinion where questionid % 200 = 7"),
                      QStringLiteral("delete from question where id % 200 = 7")});
    practise(bank);
    // This copy of the practised file is put back before every run, so no run sees what an earlier
    // one wrote.
    const QString pristine = folder + QStringLiteral("practised.mdb");
    if (!QFile::copy(bank, pristine)) {
        return fail("the practised file could not be copied");
    }

    std::vector<double> whole;
    std::vector<double> prepared;
    for (int run = 0; run <= kRuns; ++run) {
        // Every run starts from the practised file; the copies of earlier runs go.
        for (const QString& name :
             QDir(folder + QStringLiteral("Data")).entryList(QDir::Files | QDir::Hidden)) {
            // Hidden files are removed too, so the safety copies left by the previous run are gone
            // and each run makes its own.
            QFile::remove(folder + QStringLiteral("Data/") + name);
        }
        // The file is released before it is overwritten with the practised copy.
        quorvex::store::Connection::releaseFile(bank);
        if (!QFile::copy(pristine, bank)) {
            return fail("the practised file could not be put in place");
        }
        int lastPercent = -1;
        bool backwards = false;
        // Remembers the highest percent seen and flags any drop below it; negative values are
        // skipped by the check. For example, 40 followed by 35 sets backwards.
        const auto progress = [&](int percent, const QString&) {
            backwards = backwards || (percent >= 0 && percent < lastPercent);
            lastPercent = std::max(lastPercent, percent);
        };
        quorvex::bankupdate::BankUpdate update(bank, newBank, bank, QString());
        QElapsedTimer timer;
        timer.start();
        if (!update.prepare(progress)) {
            std::fprintf(stderr, "bench_update: %s\n",
                         qPrintable(quorvex::bankupdate::failureMessage(update.failure(), update.detail())));
            return 1;
        }
        // Taken from the same timer, so the whole figure includes prepare.
        const double preparedAt = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        // Apply reports its own rise from the start, and without this reset its first value would
        // count as a drop from prepare's last one.
        lastPercent = -1;
        if (!update.apply(progress)) {
            std::fprintf(stderr, "bench_update: %s\n",
                         qPrintable(quorvex::bankupdate::failureMessage(update.failure(), update.detail())));
            return 1;
        }
        const double elapsed = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        // Progress must have ended at exactly 100 after apply.
        if (backwards || lastPercent != 100) {
            return fail("the progress did not run from 0 to 100");
        }
        if (update.changes().carried.favourites != kMarks || update.changes().removed != 100) {
            std::fprintf(stderr, "bench_update: %d favourites carried, %d questions removed\n",
                         update.changes().carried.favourites, update.changes().removed);
            return 1;
        }
        // Run 0 is timed but not recorded, which keeps file-cache warm-up out of the figures.
        if (run > 0) {
            whole.push_back(elapsed);
            prepared.push_back(preparedAt);
        }
    }
    quorvex::bench::printMeasure(QStringLiteral("update.20000"), whole);
    quorvex::bench::printMeasure(QStringLiteral("update.20000.prepare"), prepared);
    return 0;
}

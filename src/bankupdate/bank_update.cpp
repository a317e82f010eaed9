/*
 * Carries out a bank update in two calls on one BankUpdate. prepare reads the candidate's file
 * (subject, unknown tables), runs the full backup check on the new bank, requires the same subject
 * code and compares the banks. apply refuses unless prepare succeeded. It keeps a dated copy of
 * the output, copies the new bank into a work file and merges the candidate's data. It then checks
 * row counts and re-runs the backup check before one rename puts the result in place. Each failure
 * is recorded through fail() as an UpdateFailure plus detail, which failureMessage turns into
 * text. cancelled_ is polled between steps.
 */
#include "bankupdate/bank_update.h"

#include "bankupdate/bank_compare.h"
#include "bankupdate/bank_merge.h"
#include "maintenance/backup_check.h"
#include "maintenance/database_copy.h"
#include "maintenance/work_file.h"
#include "store/connection.h"
#include "store/query.h"
#include "store/schema.h"
#include "store/store_error.h"

#include <sqlcipher/sqlite3.h>

#include <QDateTime>
#include <QFileInfo>
#include <QHash>

namespace quorvex::bankupdate {

namespace {

using store::Connection;
using store::Query;

// Added to the end of every failure message except None.
const QString kUnchanged = QStringLiteral("\n\n您的数据文件没有改动。");

// Calls `progress` with the percent of a part of the whole: `from` + `share` × the part's own percent.
UpdateProgress partOf(const UpdateProgress& progress, int from, int share) {
    // Maps a part's percent onto the whole. For example, from 50 with share 45, a part at 40%
    // reports 50 + 45×40/100 = 68 (integer division). A negative percent is passed on as -1.
    // `progress` is copied into the closure, and an empty one makes the call do nothing.
    return [progress, from, share](int percent, const QString& step) {
        if (progress) {
            progress(percent < 0 ? -1 : from + share * percent / 100, step);
        }
    };
}

// The subject's name and code (kemu.ID, kemu.mz); two banks are of one subject when their codes are.
std::pair<QString, QString> subjectOf(Connection& connection) {
    Query kemu(connection);
    kemu.setSql(QStringLiteral("select * from kemu"));
    kemu.open();
    // An empty kemu table gives two empty strings, which the subject check then compares like any
    // other code.
    if (kemu.isEmpty()) {
        return {};
    }
    return {kemu.text(QStringLiteral("ID")), kemu.text(QStringLiteral("mz"))};
}

// Rows of every candidate table of a file, by table (a table the file lacks counts none).
QHash<QString, qint64> candidateRows(Connection& connection) {
    QHash<QString, qint64> rows;
    Query tables(connection);
    // Only tables of the main schema are listed; a listed candidate table the file lacks gets no
    // entry at all.
    tables.setSql(QStringLiteral("select name from sqlite_master where type='table'"));
    tables.open();
    QStringList present;
    for (tables.first(); !tables.eof(); tables.next()) {
        present.append(tables.text(QStringLiteral("name")));
    }
    for (const QString& table : store::candidateTableNames()) {
        if (!present.contains(table)) {
            continue;
        }
        Query count(connection);
        count.setSql(QStringLiteral("select count(*) as n from ") + table);
        count.open();
        rows.insert(table, count.integer(QStringLiteral("n")));
    }
    return rows;
}

bool isDiskFull(const store::StoreError& error) {
    return error.engineCode() == SQLITE_FULL;
}

// Runs `work` on a connection of its own to `path`, closed afterwards. The update runs on a worker
// thread: it never uses the handles the windows share.
template <typename Work>
auto onFile(const QString& path, Work work) {
    // Declared before the connection, so its destructor runs after the connection closes, also
    // when `work` throws.
    struct Release {
        QString path;
        ~Release() { Connection::releaseFile(path); }
    } release{path};
    Connection connection(store::connectionStringForFile(path), Connection::Sharing::Private);
    return work(connection);
}

}  // namespace

// Paths are made absolute once here; with no data folder given, the output's own folder is used.
BankUpdate::BankUpdate(QString userPath, QString newBankPath, QString outputPath, QString dataFolder)
    : userPath_(QFileInfo(userPath).absoluteFilePath()),
      newBankPath_(QFileInfo(newBankPath).absoluteFilePath()),
      outputPath_(QFileInfo(outputPath).absoluteFilePath()),
      dataFolder_(dataFolder.isEmpty() ? QFileInfo(outputPath_).absolutePath() : std::move(dataFolder)) {}

bool BankUpdate::fail(UpdateFailure failure, const QString& detail) {
    failure_ = failure;
    detail_ = detail;
    return false;
}

bool BankUpdate::stopRequested() {
    if (cancelled_) {
        fail(UpdateFailure::Cancelled, QString());
        return true;
    }
    return false;
}

bool BankUpdate::prepare(const UpdateProgress& progress) {
    // Each call starts clean; prepared_ becomes true only on the last line, so any failure leaves
    // apply refusing.
    prepared_ = false;
    failure_ = UpdateFailure::None;
    detail_.clear();

    std::pair<QString, QString> subject;
    try {
        QStringList unknown;
        // One connection serves both reads; a read error maps to UserFileUnreadable.
        onFile(userPath_, [&](Connection& user) {
            subject = subjectOf(user);
            unknown = unknownTables(user);
        });
        if (!unknown.isEmpty()) {
            return fail(UpdateFailure::UnknownTable, unknown.join(QStringLiteral("、")));
        }
    } catch (const store::StoreError& error) {
        return fail(UpdateFailure::UserFileUnreadable, error.message());
    }

    // The new bank is input like a backup to restore: held to every check before anything reads it.
    maintenance::BackupCheck check(newBankPath_, true);
    // The check fills 0–80 of the bar; the comparison uses 85–100.
    const UpdateProgress checkProgress = partOf(progress, 0, 80);
    const maintenance::BackupReport report = check.run([&](int percent, const QString& step) {
        // A cancel is passed to the check from inside its progress callback, so it stops at its
        // next report.
        if (cancelled_) {
            check.cancel();
        }
        checkProgress(percent, step);
    });
    // Both are tested, since a cancel can arrive after the check has already finished.
    if (cancelled_ || report.verdict == maintenance::BackupVerdict::Cancelled) {
        return fail(UpdateFailure::Cancelled, QString());
    }
    if (!report.sound()) {
        return fail(UpdateFailure::NewBankRefused, maintenance::refusalReason(report));
    }
    // The pair's second element is the candidate's subject code.
    if (report.subjectCode != subject.second) {
        return fail(UpdateFailure::OtherSubject,
                    QStringLiteral("新题库：%1（%2）；您的题库：%3（%4）")
                        .arg(report.subjectName, report.subjectCode, subject.first, subject.second));
    }

    if (progress) {
        progress(85, QStringLiteral("正在比较新旧题库…"));
    }
    try {
        // Both files are open at once; the new bank's connection closes first.
        changes_ = onFile(userPath_, [&](Connection& user) {
            return onFile(newBankPath_, [&](Connection& bank) { return compareBanks(user, bank); });
        });
    } catch (const store::StoreError& error) {
        // A read failure in the comparison, from either file, is reported as NewBankRefused.
        return fail(UpdateFailure::NewBankRefused, error.message());
    }
    if (progress) {
        progress(100, QStringLiteral("比较完成"));
    }
    prepared_ = true;
    return true;
}

bool BankUpdate::apply(const UpdateProgress& progress) {
    // The failure and safety copy path are reset on each call; an output that does not exist
    // leaves safetyCopyPath_ empty.
    failure_ = UpdateFailure::None;
    detail_.clear();
    safetyCopyPath_.clear();
    if (!prepared_) {
        return fail(UpdateFailure::WriteFailed, QStringLiteral("the update was not prepared"));
    }
    // A copy that ran out of space becomes DiskFull; any other copy error becomes WriteFailed.
    const auto copyFailure = [this](const maintenance::CopyResult& result) {
        return fail(result.diskFull ? UpdateFailure::DiskFull : UpdateFailure::WriteFailed, result.error);
    };
    if (stopRequested()) {
        return false;
    }

    // 1. The file about to be replaced is kept whole under a dated name of its own.
    const bool replacesFile = QFileInfo::exists(outputPath_);
    if (replacesFile) {
        if (progress) {
            progress(0, QStringLiteral("正在另存原来的数据文件…"));
        }
        const QString copyPath = updateSafetyCopyPathFor(outputPath_);
        const maintenance::CopyResult kept = maintenance::keepCopyOf(outputPath_, copyPath, dataFolder_);
        if (!kept.ok) {
            return copyFailure(kept);
        }
        safetyCopyPath_ = copyPath;
    }
    if (stopRequested()) {
        return false;
    }

    // 2. The new bank in a work file beside the output, the candidate's data merged into it.
    if (progress) {
        progress(20, QStringLiteral("正在复制新题库…"));
    }
    maintenance::WorkFile work(outputPath_, dataFolder_);
    const maintenance::CopyResult copied =
        maintenance::copyIntoWorkFile(newBankPath_, work, replacesFile ? outputPath_ : userPath_);
    if (!copied.ok) {
        return copyFailure(copied);
    }
    if (stopRequested()) {
        return false;
    }
    if (progress) {
        progress(35, QStringLiteral("正在转入您的收藏、错题和学习记录…"));
    }
    // The merged file must hold every row of the candidate's tables.
    try {
        // The candidate's counts are taken from their file before the merge and compared with the
        // work file after it.
        const QHash<QString, qint64> expectedRows =
            onFile(userPath_, [](Connection& user) { return candidateRows(user); });
        // `merged` lives only within this try block, so it is closed before the backup check opens
        // the work file.
        Connection merged(store::connectionStringForFile(work.path()), Connection::Sharing::Private);
        mergeCandidateData(merged, userPath_);
        const QHash<QString, qint64> mergedRows = candidateRows(merged);
        for (auto it = expectedRows.cbegin(); it != expectedRows.cend(); ++it) {
            // A table missing from the merged file counts as -1, so it fails even when 0 rows are
            // expected, though the message shows 0. For example, 118 merged rows against 120 read
            // gives "…：118 行，应为 120 行".
            if (!isWrittenByMerge(it.key()) && mergedRows.value(it.key(), -1) != it.value()) {
                return fail(UpdateFailure::ResultRefused, QStringLiteral("%1：%2 行，应为 %3 行")
                                                              .arg(it.key())
                                                              .arg(mergedRows.value(it.key()))
                                                              .arg(it.value()));
            }
        }
    } catch (const store::StoreError& error) {
        return fail(isDiskFull(error) ? UpdateFailure::DiskFull : UpdateFailure::WriteFailed,
                    error.message());
    }
    if (stopRequested()) {
        return false;
    }

    // 3. The result is checked like any bank file that reaches the program.
    maintenance::BackupCheck check(work.path(), true);
    // The result check fills 50–95 of the bar.
    const UpdateProgress checkProgress = partOf(progress, 50, 45);
    const maintenance::BackupReport report = check.run([&](int percent, const QString&) {
        if (cancelled_) {
            check.cancel();
        }
        checkProgress(percent, QStringLiteral("正在检查更新后的题库…"));
    });
    if (cancelled_ || report.verdict == maintenance::BackupVerdict::Cancelled) {
        return fail(UpdateFailure::Cancelled, QString());
    }
    if (!report.sound()) {
        return fail(UpdateFailure::ResultRefused, maintenance::refusalReason(report));
    }
    // The last moment a cancel is taken: after it the swap is one rename.
    if (stopRequested()) {
        return false;
    }

    // 4. One rename; no connection goes on reading the replaced file.
    if (progress) {
        progress(98, QStringLiteral("正在换用新题库…"));
    }
    // The file is released both before and after the rename, so no pooled handle keeps the
    // replaced file or its old contents.
    Connection::releaseFile(outputPath_);
    QString error;
    // work.commit performs the rename and fills `error` when it fails.
    if (!work.commit(&error)) {
        return fail(UpdateFailure::WriteFailed, error);
    }
    Connection::releaseFile(outputPath_);
    if (progress) {
        progress(100, QStringLiteral("题库已更新"));
    }
    return true;
}

QString failureMessage(UpdateFailure failure, const QString& detail) {
    // `because` is the detail in brackets on a line of its own, or empty; NewBankRefused puts the
    // detail straight into its sentence instead.
    const QString because = detail.isEmpty() ? QString() : QStringLiteral("\n（%1）").arg(detail);
    switch (failure) {
        case UpdateFailure::None:
            return QString();
        case UpdateFailure::Cancelled:
            return QStringLiteral("已取消更新题库。") + kUnchanged;
        case UpdateFailure::NewBankRefused:
            return QStringLiteral("这个文件不能用作新题库：%1").arg(detail) + kUnchanged;
        case UpdateFailure::OtherSubject:
            return QStringLiteral("新题库与您正在使用的题库不是同一个科目，不能用来更新。") + because +
                   kUnchanged;
        case UpdateFailure::UserFileUnreadable:
            return QStringLiteral("无法读取您现在的数据文件，题库没有更新。") + because + kUnchanged;
        case UpdateFailure::UnknownTable:
            return QStringLiteral(
                       "您的数据文件里有本程序不认识的数据，为了不丢失这些数据，题库没有更新。"
                       "请先安装新版本的程序，再更新题库。") +
                   because + kUnchanged;
        case UpdateFailure::DiskFull:
            return QStringLiteral("磁盘已满，题库没有更新。\n请在数据文件所在的磁盘上腾出空间，再试一次。") +
                   kUnchanged;
        case UpdateFailure::WriteFailed:
            return QStringLiteral("写入文件失败，题库没有更新。") + because + kUnchanged;
        case UpdateFailure::ResultRefused:
            return QStringLiteral("更新后的题库没有通过检查，已放弃这次更新。") + because + kUnchanged;
    }
    return QString();
}

// The name is the database path plus ".before-update-yyyyMMdd-HHmmss". A name taken already, as by
// two updates in one second, gets "-2", then "-3" and so on until the name is free.
QString updateSafetyCopyPathFor(const QString& databasePath) {
    const QString base = databasePath + QStringLiteral(".before-update-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = base;
    for (int n = 2; QFileInfo::exists(path); ++n) {
        path = base + QStringLiteral("-%1").arg(n);
    }
    return path;
}

}  // namespace quorvex::bankupdate

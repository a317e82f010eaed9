#pragma once

#include "bankupdate/bank_changes.h"

#include <QString>
#include <atomic>
#include <functional>

namespace quorvex::bankupdate {

// Why an update did not happen. Whatever the reason, the candidate's file is exactly as it was.
enum class UpdateFailure {
    None,
    Cancelled,           // the candidate pressed 取消 before the swap
    NewBankRefused,      // the new bank is not a whole, sound bank of this program (damaged, foreign ...)
    OtherSubject,        // the new bank is of another subject than the candidate's file
    UserFileUnreadable,  // the candidate's own file cannot be read
    UnknownTable,        // the candidate's file holds a table this program does not know how to carry
    DiskFull,            // no room for the safety copy or the work file
    WriteFailed,         // another write error
    ResultRefused,       // the merged file failed its integrity or content check
};

// Progress: `percent` 0..100 over the whole step, `step` says what runs, in Chinese.
using UpdateProgress = std::function<void(int percent, const QString& step)>;

// Takes a new bank, keeping everything the candidate made. Used by the program's 更新题库 and by
// `quorvex-bank import-marks`: one code path.
//
// prepare() reads only: it checks the new bank (as a restore checks a backup: key, tables, integrity,
// the rules of bank text), refuses one of another subject, and compares the two banks (changes()).
// apply() then writes `outputPath` (the candidate's own file, usually the same as `userPath`):
// 1. a dated safety copy of the file at `outputPath`, when there is one, never overwriting another
//    (safetyCopyPath());
// 2. the new bank copied to a work file beside the output, and the candidate's data merged into it
//    (mergeUserData);
// 3. the work file's integrity check and the rules of bank text;
// 4. one rename over the output; the engine's kept handles of the output are released.
// Until step 4 the output is untouched; a kill at any moment leaves it either as it was or merged.
// The caller holds the lock of the files (store::BankLock). Runs on any thread; cancel() may be
// called from another.
class BankUpdate {
  public:
    // `dataFolder` is where work files are noted for clean-up after a crash (the program's data folder).
    BankUpdate(QString userPath, QString newBankPath, QString outputPath, QString dataFolder);

    bool prepare(const UpdateProgress& progress = {});
    const BankChanges& changes() const { return changes_; }

    bool apply(const UpdateProgress& progress = {});

    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }

    UpdateFailure failure() const { return failure_; }
    // For diagnosis: the engine's message, the refused check, the path.
    const QString& detail() const { return detail_; }
    const QString& safetyCopyPath() const { return safetyCopyPath_; }

  private:
    bool fail(UpdateFailure failure, const QString& detail);
    bool stopRequested();

    QString userPath_;
    QString newBankPath_;
    QString outputPath_;
    QString dataFolder_;
    BankChanges changes_;
    bool prepared_ = false;
    UpdateFailure failure_ = UpdateFailure::None;
    QString detail_;
    QString safetyCopyPath_;
    std::atomic<bool> cancelled_{false};
};

// Why an update failed, in Chinese, ending with the fact that the candidate's data are unchanged.
QString failureMessage(UpdateFailure failure, const QString& detail = QString());

// The dated safety copy an update keeps: databasePath + ".before-update-" + yyyyMMdd-HHmmss, with
// "-2", "-3" ... added when that name is taken. Update copies are never removed by the program.
QString updateSafetyCopyPathFor(const QString& databasePath);

}  // namespace quorvex::bankupdate

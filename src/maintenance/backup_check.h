#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>

namespace quorvex::maintenance {

// What a file offered as a backup turned out to be.
enum class BackupVerdict {
    Sound,           // a whole bank of this program: key, tables and integrity check pass
    Missing,         // nothing at that path
    NotAFile,        // a folder (or another kind of entry)
    Unreadable,      // cannot be opened or read through
    Empty,           // 0 bytes
    PlainDatabase,   // an unencrypted SQLite database
    NotOurs,         // the password does not open it: another key, or not a database at all
    NotABank,        // opens with the password, but the bank's tables are missing
    MissingColumns,  // a table the program uses lacks columns it reads or writes
    Incomplete,      // cut short: not whole pages, or fewer pages than the file itself declares
    Damaged,         // the integrity check fails, or a page does not decrypt
    UnsafeContent,   // a text breaks the rules of bank text (markup, names, picture names)
    Cancelled,       // the check was stopped before it ended
};

struct BackupReport {
    BackupVerdict verdict = BackupVerdict::Unreadable;
    QString detail;  // the engine's message, the missing tables or columns, the failed checks
    qint64 size = 0;
    QByteArray sha256;    // of the bytes that were checked (Sound only)
    QString subjectName;  // kemu.ID (Sound only)
    QString subjectCode;  // kemu.mz (Sound only)

    bool sound() const { return verdict == BackupVerdict::Sound; }
};

// Progress of a check: `percent` 0..100, or -1 while a step of unknown length runs; `step` says what
// is being done, for the user.
using CheckProgress = std::function<void(int percent, const QString& step)>;

// Looks at a file where it lies, without changing it or anything beside it, in the steps that run()
// lists in order: its kind and size, its first bytes, the database password and whole pages, every
// table and column the program uses, every byte (hashed), the engine's integrity check over every
// page, the bank's texts (a file to restore), and the subject. The first step that fails gives the verdict.
// Runs on any thread; cancel() may be called from another one.
class BackupCheck {
  public:
    // `withContent`: also hold the bank's texts to the rules of bank text (a file to restore); a backup
    // read back after writing is the user's own bank, whatever tool made it, and is not held to them.
    explicit BackupCheck(QString path, bool withContent = true)
        : path_(std::move(path)), withContent_(withContent) {}

    BackupReport run(const CheckProgress& progress = {});
    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }

  private:
    class Steps;

    QString path_;
    bool withContent_ = true;
    std::atomic<bool> cancelled_{false};
};

// The check without progress or cancelling.
BackupReport checkBackupFile(const QString& path, bool withContent = true);

// Why a file is refused, in words for the user (empty for Sound and Cancelled).
QString refusalReason(const BackupReport& report);

}  // namespace quorvex::maintenance

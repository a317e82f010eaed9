#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace quorvex::store {

// The program's own writes of files (the copies of backup and restore, the safety copies, the work
// files of a bank update, exported tables, downloaded files) ask here before each step, so that a
// failing disk can be stood in for. The engine's writes go through its own file layer instead. No
// check is set by the program: every step goes ahead.
enum class FileStep { Create, Write, Sync, Rename };

// Returns 0 when the step on `path` may go ahead, else the system error (an errno value: ENOSPC, EIO
// ...) it fails with.
using FileStepCheck = std::function<int(FileStep step, const QString& path)>;

// Sets the check (an empty one lets every step go ahead).
void setFileStepCheck(FileStepCheck check);

// The system error the step fails with, 0 when it may go ahead. A refused step also sets errno.
int refusedFileStep(FileStep step, const QString& path);

// Writes `bytes` to `path` whole: to a temporary file beside it, renamed over it only when every byte
// is down, so that a failure leaves the old file (or none). `error` says what failed.
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

}  // namespace quorvex::store

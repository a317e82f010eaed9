#pragma once

#include <QString>
#include <QTextStream>

namespace quorvex::tools {

// Takes a new bank with everything a candidate made, the same update the program's 更新题库 runs
// (bankupdate::BankUpdate): checks the new bank, prints what changes and what moves over, then writes
// `outputPath` (the candidate's own file, usually) as the new bank with the candidate's marks, history
// and settings merged in; a file already at `outputPath` is first kept under a dated name. Refuses a
// file another Quorvex process holds. Messages in Chinese, like the program's.
int importMarks(const QString& userPath, const QString& newBankPath, const QString& outputPath,
                QTextStream& out, QTextStream& err);

}  // namespace quorvex::tools

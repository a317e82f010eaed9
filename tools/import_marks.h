#pragma once

#include <QString>
#include <QTextStream>

namespace quorvex::tools {

// Takes a new bank with a user's marks: writes `outputPath` as a copy of `newBankPath` into which the
// favourites and wrong-question marks of `userPath` are carried by question id, the chapter marks
// made again from them, and the user's exam settings, last practice result and last exam paper
// copied over. Marked questions the new bank lacks are listed. A file already at `outputPath` (the
// user's own file, usually) is kept as `outputPath` + ".before-update". Nothing is written when
// either bank cannot be read or the two banks are of different subjects.
int importMarks(const QString& userPath, const QString& newBankPath, const QString& outputPath,
                QTextStream& out, QTextStream& err);

}  // namespace quorvex::tools

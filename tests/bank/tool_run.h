#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include "bank_tool.h"

namespace quorvex::testing {

// One in-process run of the bank tool with what it wrote to each stream.
struct ToolRun {
    int exitCode;
    QString out;
    QString err;
};

inline ToolRun runTool(const QStringList& args) {
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int exitCode = tools::runBankTool(args, outStream, errStream);
    outStream.flush();
    errStream.flush();
    return {exitCode, out, err};
}

}  // namespace quorvex::testing

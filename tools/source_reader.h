#pragma once

#include "bank_source.h"
#include "source_problem.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace quorvex::tools {

// Limits that keep a source, and what the program reads of it, of a sound size. A bank of 100,000
// questions with texts of real length takes some 140 MB as the tool writes it (indented, ids explicit).
inline constexpr qint64 kMaxSourceBytes = qint64(256) << 20;
inline constexpr qsizetype kMaxTextLength = 100000;  // characters of one text

struct ReadResult {
    BankSource source;  // complete, with every id set, only when there are no problems
    std::vector<SourceProblem> problems;
    bool ok() const { return problems.empty(); }
};

// Parses and checks a bank source. Picture names are looked up relative to pictureFolder.
// Every problem found is reported, not just the first.
ReadResult readBankSource(const QByteArray& json, const QString& pictureFolder);

// The same for a file; pictures are relative to the file's folder.
ReadResult readBankSourceFile(const QString& filePath);

}  // namespace quorvex::tools

#pragma once

#include "source_problem.h"

#include <QByteArray>
#include <QJsonValue>
#include <optional>

namespace quorvex::tools {

// The most deeply nested a source may be (a bank source needs about a dozen levels).
inline constexpr int kMaxJsonDepth = 64;

struct StrictJson {
    QJsonValue root;                       // the document's value, when there is no problem
    std::optional<SourceProblem> problem;  // the first thing wrong, with its path, line and column
};

// Reads JSON text strictly (RFC 8259, UTF-8): no duplicate names in an object, no invalid escapes, no raw
// control characters or NUL anywhere, no NUL escaped into a text or name, no lone surrogates, nothing after
// the document. A whole number is kept exactly when it fits 64 bits; a larger one, or a number with a
// fraction or exponent that is too large to be exact, is refused rather than rounded. A leading UTF-8 byte
// order mark is skipped.
StrictJson readStrictJson(const QByteArray& json);

}  // namespace quorvex::tools

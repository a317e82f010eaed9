/*
 * Reads a JSON document with rapidjson's event reader into a Qt value tree and rejects what it
 * will not accept exactly: duplicate member names, NUL characters, lone surrogate escapes, whole
 * numbers beyond qint64, and other numbers at or past 2^53. TreeBuilder receives the reader's
 * events and keeps a stack of open objects and arrays, each with its path. It records the first
 * problem and the stream offset where it happened. readStrictJson turns that problem, or the
 * reader's own error, into a single SourceProblem carrying a line and column. A leading UTF-8
 * byte-order mark is skipped, and its length is added back so positions refer to the original
 * bytes.
 */
#include "strict_json.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <cmath>
#include <cstring>
#include <vector>

namespace quorvex::tools {

namespace {

// Whole numbers up to this size are exact as doubles.
constexpr double kLargestExactWhole = 9007199254740992.0;

QString positionText(const QByteArray& json, qsizetype offset) {
    offset = std::min(offset, json.size());
    int line = 1;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < offset; ++i) {
        if (json.at(i) == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    // Columns count characters, not bytes: UTF-8 continuation bytes are skipped.
    int column = 1;
    for (qsizetype i = lineStart; i < offset; ++i) {
        // A byte is counted unless its top two bits are 10, which marks a continuation byte.
        if ((static_cast<unsigned char>(json.at(i)) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

// A lone surrogate written as an escape (\udc00) comes out of the parser as the three bytes ED A0..BF xx,
// which are not UTF-8.
bool holdsSurrogate(const char* text, size_t length) {
    // Stopping at i + 1 < length keeps text[i + 1] in bounds, so empty or one-byte text returns
    // false. In valid UTF-8, ED is followed only by 80..9F; A0..BF after it encodes
    // U+D800..U+DFFF.
    for (size_t i = 0; i + 1 < length; ++i) {
        if (static_cast<unsigned char>(text[i]) == 0xED && static_cast<unsigned char>(text[i + 1]) >= 0xA0) {
            return true;
        }
    }
    return false;
}

// Builds the value tree while the reader goes, keeping the path of the value being read.
class TreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder> {
  public:
    // Holds a reference to the stream so fail() can record where the reader stood, so the stream
    // must outlive the builder.
    explicit TreeBuilder(const rapidjson::MemoryStream& stream) : stream_(stream) {}

    bool Null() { return put(QJsonValue(QJsonValue::Null)); }
    bool Bool(bool value) { return put(QJsonValue(value)); }

    // With kParseNumbersAsStringsFlag every number arrives here as its literal text. A literal
    // with no '.', 'e' or 'E' must fit qint64, so "9223372036854775808" fails. Every other literal
    // is read as a double.
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        const QByteArray literal(text, length);
        const bool whole = literal.indexOf('.') < 0 && literal.indexOf('e') < 0 && literal.indexOf('E') < 0;
        if (whole) {
            bool ok = false;
            const qint64 value = literal.toLongLong(&ok);
            if (!ok) {
                return fail(valuePath(), QStringLiteral("the number %1 is too large to be read exactly")
                                             .arg(QString::fromLatin1(literal)));
            }
            return put(QJsonValue(value));
        }
        bool ok = false;
        const double value = literal.toDouble(&ok);
        if (!ok || !std::isfinite(value)) {
            return fail(valuePath(),
                        QStringLiteral("the number %1 is out of range").arg(QString::fromLatin1(literal)));
        }
        // From 2^53 on, doubles skip whole numbers: the number may already have been rounded.
        if (std::fabs(value) >= kLargestExactWhole) {
            // For example, "1e16" is rejected here, while "10000000000000000" takes the
            // whole-number path and is kept exactly.
            return fail(valuePath(),
                        QStringLiteral("the number %1 is 2^53 or more, where numbers are no longer "
                                       "exact; write whole numbers without a fraction or exponent")
                            .arg(QString::fromLatin1(literal)));
        }
        return put(QJsonValue(value));
    }

    bool String(const char* text, rapidjson::SizeType length, bool) {
        // The path given is that of the member or element this text is about to become.
        if (!checkText(text, length, valuePath(), "text")) {
            return false;
        }
        return put(QJsonValue(QString::fromUtf8(text, length)));
    }

    bool Key(const char* text, rapidjson::SizeType length, bool) {
        // The frame's key set catches a repeated name, and the error path points at the repeated
        // member. Storing the key makes the next put insert under it and makes valuePath name it.
        Frame& frame = frames_.back();
        if (!checkText(text, length, frame.path, "name")) {
            return false;
        }
        QString key = QString::fromUtf8(text, length);
        if (frame.keys.contains(key)) {
            return fail(childPath(frame.path, key),
                        QStringLiteral("the name %1 appears twice in the same object").arg(jsonQuoted(key)));
        }
        frame.keys.insert(key);
        frame.key = std::move(key);
        return true;
    }

    bool StartObject() { return open(true); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(false); }
    bool EndArray(rapidjson::SizeType) { return close(); }

    // The path of the value the reader is at: the member after the last name, or the next element.
    QString valuePath() const {
        if (frames_.empty()) {
            return kDocumentPath;
        }
        const Frame& frame = frames_.back();
        if (frame.isObject) {
            // Between members the key is null (put clears it), so the path is the object's own.
            return frame.key.isNull() ? frame.path : childPath(frame.path, frame.key);
        }
        // The array's current size is the index the next element will get; after two elements it
        // is 2.
        return elementPath(frame.path, frame.array.size());
    }

    // Set once the outermost value closes. A handler returning false stops the reader, so problem
    // holds the first failure only, and problemOffset counts from the stream start, after any
    // byte-order mark.
    QJsonValue root;
    std::optional<SourceProblem> problem;
    qsizetype problemOffset = 0;

  private:
    // One frame per open object or array. path is the container's own path and is empty for the
    // outermost one.
    struct Frame {
        bool isObject;
        QString path;
        QJsonObject object;
        QJsonArray array;
        QString key;  // null until a name is read
        QSet<QString> keys;
    };

    bool checkText(const char* text, rapidjson::SizeType length, const QString& path, const char* what) {
        if (std::memchr(text, '\0', length) != nullptr) {
            return fail(
                path,
                QStringLiteral("a NUL character (\\u0000) is not allowed in a %1").arg(QLatin1String(what)));
        }
        if (holdsSurrogate(text, length)) {
            return fail(path, QStringLiteral("a lone surrogate escape (\\ud800 to \\udfff) in a %1")
                                  .arg(QLatin1String(what)));
        }
        return true;
    }

    bool open(bool isObject) {
        // The depth is checked before pushing, so at most kMaxJsonDepth frames are ever open.
        if (frames_.size() >= static_cast<size_t>(kMaxJsonDepth)) {
            return fail(valuePath(), QStringLiteral("nested more than %1 levels deep").arg(kMaxJsonDepth));
        }
        // The outermost container gets an empty path, which refuse in readStrictJson replaces with
        // kDocumentPath.
        const QString path = frames_.empty() ? QString() : valuePath();
        frames_.push_back(Frame{isObject, path, {}, {}, QString(), {}});
        return true;
    }

    bool close() {
        // The frame is moved out before popping, so put hands the finished container to the parent
        // frame or makes it the root.
        Frame frame = std::move(frames_.back());
        frames_.pop_back();
        return frame.isObject ? put(QJsonValue(frame.object)) : put(QJsonValue(frame.array));
    }

    bool put(const QJsonValue& value) {
        if (frames_.empty()) {
            root = value;
            return true;
        }
        Frame& frame = frames_.back();
        if (frame.isObject) {
            // Clearing the key afterwards makes valuePath point back at the object until the next
            // name is read.
            frame.object.insert(frame.key, value);
            frame.key = QString();
        } else {
            frame.array.append(value);
        }
        return true;
    }

    bool fail(const QString& path, const QString& reason) {
        problem = SourceProblem{path, reason};
        problemOffset = static_cast<qsizetype>(stream_.Tell());
        return false;
    }

    const rapidjson::MemoryStream& stream_;
    std::vector<Frame> frames_;
};

QString parseErrorReason(rapidjson::ParseErrorCode code, const QByteArray& json, qsizetype offset) {
    const unsigned char at = offset < json.size() ? static_cast<unsigned char>(json.at(offset)) : 0;
    // A NUL byte at the error offset is reported first, whatever the code says. Past the end, at
    // is 0 and this check is skipped.
    if (offset < json.size() && at == 0) {
        return QStringLiteral("a NUL character is not allowed");
    }
    switch (code) {
        case rapidjson::kParseErrorDocumentEmpty:
            return QStringLiteral("the document is empty");
        case rapidjson::kParseErrorDocumentRootNotSingular:
            return QStringLiteral("more text after the end of the document");
        case rapidjson::kParseErrorValueInvalid:
            return QStringLiteral("not a JSON value");
        case rapidjson::kParseErrorObjectMissName:
            return QStringLiteral("a member name in double quotes expected");
        case rapidjson::kParseErrorObjectMissColon:
            return QStringLiteral("':' expected after the member name");
        case rapidjson::kParseErrorObjectMissCommaOrCurlyBracket:
            return QStringLiteral("',' or '}' expected");
        case rapidjson::kParseErrorArrayMissCommaOrSquareBracket:
            return QStringLiteral("',' or ']' expected");
        case rapidjson::kParseErrorStringUnicodeEscapeInvalidHex:
            return QStringLiteral("a \\u escape needs four hexadecimal digits");
        case rapidjson::kParseErrorStringUnicodeSurrogateInvalid:
            return QStringLiteral("a \\u escape of a surrogate pair is incomplete");
        case rapidjson::kParseErrorStringEscapeInvalid:
            // A byte below 0x20 at the offset is a raw control character rather than a bad escape.
            // A tab, for example, is reported as U+0009.
            if (at < 0x20) {
                return QStringLiteral(
                           "a raw control character (U+%1) in a text; write it as an escape such "
                           "as \\n or \\t")
                    .arg(int(at), 4, 16, QLatin1Char('0'));
            }
            // Quotes the two bytes starting at the error offset.
            return QStringLiteral(
                       "invalid escape %1 in a text (valid: \\\" \\\\ \\/ \\b \\f \\n \\r \\t \\uXXXX)")
                .arg(QLatin1Char('"') + QString::fromUtf8(json.mid(offset, 2)) + QLatin1Char('"'));
        case rapidjson::kParseErrorStringMissQuotationMark:
            return QStringLiteral("a text is not closed with a double quote");
        case rapidjson::kParseErrorStringInvalidEncoding:
            return QStringLiteral("not valid UTF-8");
        case rapidjson::kParseErrorNumberTooBig:
            return QStringLiteral("a number out of range");
        case rapidjson::kParseErrorNumberMissFraction:
            return QStringLiteral("digits expected after the decimal point");
        case rapidjson::kParseErrorNumberMissExponent:
            return QStringLiteral("digits expected in the exponent");
        default:
            // Falls back to rapidjson's English message for any code not listed.
            return QString::fromUtf8(rapidjson::GetParseError_En(code));
    }
}

}  // namespace

StrictJson readStrictJson(const QByteArray& json) {
    qsizetype start = 0;
    // The byte-order mark is skipped, and start is added back to every offset reported.
    if (json.startsWith("\xEF\xBB\xBF")) {
        start = 3;
    }
    rapidjson::MemoryStream stream(json.constData() + start, static_cast<size_t>(json.size() - start));
    TreeBuilder builder(stream);
    rapidjson::Reader reader;
    // The iterative flag keeps the reader from recursing, encoding validation rejects bad UTF-8,
    // and numbers-as-strings routes every number to RawNumber.
    constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag |
                                rapidjson::kParseNumbersAsStringsFlag;
    const rapidjson::ParseResult parsed = reader.Parse<kFlags>(stream, builder);

    StrictJson result;
    // An empty path becomes kDocumentPath, and the reason gets the line and column appended in
    // parentheses.
    const auto refuse = [&](const QString& path, const QString& reason, qsizetype offset) {
        result.problem =
            SourceProblem{path.isEmpty() ? kDocumentPath : path,
                          reason + QStringLiteral(" (") + positionText(json, offset) + QLatin1Char(')')};
    };
    // Checked before parsed, because a handler returning false also makes the parse an error,
    // whose code says less than the builder's own reason.
    if (builder.problem) {
        refuse(builder.problem->path, builder.problem->reason, start + builder.problemOffset);
        return result;
    }
    if (parsed.IsError()) {
        const qsizetype offset = start + static_cast<qsizetype>(parsed.Offset());
        // valuePath at this point names the value the reader was inside when it stopped.
        refuse(builder.valuePath(), parseErrorReason(parsed.Code(), json, offset), offset);
        return result;
    }
    // The reader stops at a NUL as at the end of the text.
    const qsizetype end = start + static_cast<qsizetype>(stream.Tell());
    // Any bytes left here begin with the NUL the reader stopped at, so parseErrorReason reports a
    // NUL character rather than extra text.
    if (end < json.size()) {
        refuse(kDocumentPath, parseErrorReason(rapidjson::kParseErrorDocumentRootNotSingular, json, end),
               end);
        return result;
    }
    // The root is handed out only when no problem was found.
    result.root = builder.root;
    return result;
}

}  // namespace quorvex::tools

// The bank tool run in-process: refused sources, what build writes, export round trips, stats, the
// synthetic generator and the command line.

#include "bank_file.h"
#include "bank_rows.h"
#include "bank_stats.h"
#include "bank_tool.h"
#include "bankupdate/bank_merge.h"
#include "notes/question_notes.h"
#include "source_json.h"
#include "source_reader.h"
#include "stats/history_recorder.h"
#include "stats/history_schema.h"
#include "store/connection.h"
#include "store/query.h"
#include "store/schema.h"
#include "synthetic_bank.h"
#include "test_program_folder.h"
#include "tool_run.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <numeric>
#include <optional>

using namespace quorvex;

using quorvex::testing::runTool;
using quorvex::testing::ToolRun;

namespace {

// Parent folders are made first, so a path such as "src/p/a.png" works in an empty temporary
// folder. QVERIFY2 returns only from this helper, so a failed write shows as a test failure but
// does not by itself stop the caller.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(), qPrintable(path));
}

// One graded page (with the wrong-question bank's first sample) and one exam paper.
void recordSomeHistory(const QString& databasePath) {
    // The stats test counts what this writes: one graded page, one paper handed in, one paper
    // left, one wrong-question sample, and 2 + 7 = 9 logged answers. The earliest and latest of
    // the three times are the span stats prints.
    store::Connection connection(tools::connectionStringForFile(databasePath));
    const QDateTime graded(QDate(2026, 3, 1), QTime(9, 0));
    stats::recordStudyPage(
        connection,
        {graded, 3, stats::kExerciseView, {{QStringLiteral("A1"), 2, 1}}, {{1, true}, {2, false}}});
    stats::ExamPaperRecord paper;
    paper.handedInAt = QDateTime(QDate(2026, 3, 2), QTime(11, 30));
    paper.minutesUsed = 90;
    paper.questions = {2, 1, 3, 1};
    // questions and correct hold four entries each, while answers holds seven. Those seven, plus
    // the page's two, make the nine logged answers.
    paper.correct = {1, 1, 2, 0};
    paper.answers = {{1, true}, {2, false}, {3, true}, {4, true}, {5, true}, {6, false}, {7, false}};
    stats::recordExamPaper(connection, paper);
    stats::LeftPaperRecord left;
    left.leftAt = QDateTime(QDate(2026, 3, 3), QTime(8, 15));
    left.minutesUsed = 10;
    left.paperQuestions = 7;
    left.answered = 2;
    stats::recordLeftPaper(connection, left);
}

// A small real picture (the tool reads every picture's bytes); `shade` tells pictures apart.
QByteArray pngBytes(int shade = 0) {
    // A real 2×2 PNG is encoded on each call. Tests compare copied pictures against a fresh call
    // with the same shade, so equal shades must give equal bytes, and different shades tell two
    // pictures apart.
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(QColor(shade, 80, 120));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A missing or unreadable file reads as an empty array. Any comparison with expected non-empty
// content then fails instead of erroring.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets the value at a JSON path such as "tree[0].children[1].name"; null removes it.
QJsonValue edited(const QJsonValue& node, const QStringList& steps, int step, const QJsonValue& value) {
    // Recurses one step per path part and rebuilds each container on the way back, because a
    // QJsonValue is a value and changes to a copy would be lost. At the last step a null value
    // removes the array element or object key; otherwise the value is set, and missing object keys
    // are created.
    if (step == steps.size()) {
        return value;
    }
    const QString& key = steps.at(step);
    const bool last = step + 1 == steps.size();
    if (key.startsWith(QLatin1Char('['))) {
        QJsonArray array = node.toArray();
        // Strips the brackets, so a step "[12]" gives index 12.
        const int index = key.mid(1, key.size() - 2).toInt();
        if (last && value.isNull()) {
            array.removeAt(index);
        } else {
            array[index] = edited(array.at(index), steps, step + 1, value);
        }
        return array;
    }
    QJsonObject object = node.toObject();
    if (last && value.isNull()) {
        object.remove(key);
    } else {
        object[key] = edited(object.value(key), steps, step + 1, value);
    }
    return object;
}

QByteArray withEdits(const QByteArray& json, const QJsonObject& edits) {
    // Edits are applied one after another in the QJsonObject's key order, each to the result of
    // the ones before it. The output is re-indented JSON, so its bytes differ from the small
    // bank's text even with no edits; spliced works on the raw text for that reason.
    QJsonValue root = QJsonDocument::fromJson(json).object();
    // A step is either a bracketed index or a run of characters other than '.' and '['. For
    // example, "tree[0].children[1].name" gives tree, [0], children, [1], name.
    static const QRegularExpression stepPattern(QStringLiteral(R"(\[\d+\]|[^.\[]+)"));
    for (auto it = edits.begin(); it != edits.end(); ++it) {
        QStringList steps;
        for (const QRegularExpressionMatch& match : stepPattern.globalMatch(it.key())) {
            steps.append(match.captured());
        }
        root = edited(root, steps, 0, it.value());
    }
    return QJsonDocument(root.toObject()).toJson();
}

// The small bank's text with the first occurrence of from replaced by to (for what edits cannot write:
// duplicate names, raw characters, invalid escapes).
QByteArray spliced(const QByteArray& from, const QByteArray& to) {
    // When the target is not found, the result is a text that is not JSON. A misspelt target then
    // makes its row fail, instead of quietly testing the unchanged bank.
    QByteArray json = testing::smallBankJson();
    const qsizetype at = json.indexOf(from);
    return at < 0 ? QByteArray("splice target not found") : json.replace(at, from.size(), to);
}

// Creates the files a row names beside the source: "name" a picture, "name->target" a link to target.
void createFiles(const QString& folder, const QStringList& files) {
    // A row's files are created relative to the source folder. In "name->target" the target is
    // written into the link as given, so it resolves relative to the link's own folder.
    for (const QString& file : files) {
        const QStringList parts = file.split(QStringLiteral("->"));
        const QString path = QDir(folder).filePath(parts.at(0));
        if (parts.size() == 2) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QVERIFY(QFile::link(parts.at(1), path));
        } else {
            // A file named "page.png" is a page, whatever its name says.
            writeFile(path,
                      path.endsWith(QLatin1String("page.png")) ? QByteArray("<html>x</html>") : pngBytes());
        }
    }
}

// Every row of every bank table in stored order, each field as text ("<null>" for NULL).
using Tables = QMap<QString, QList<QStringList>>;

// Only tables with at least one row get an entry, so value() on an empty table gives an empty
// list. NULL is written as "<null>", which keeps it apart from an empty text. The connection is
// closed before returning.
Tables readTables(const QString& databasePath) {
    store::Connection connection(tools::connectionStringForFile(databasePath));
    Tables tables;
    for (const QString& table : store::bankTableNames()) {
        store::Query query(connection);
        query.setSql(QStringLiteral("select * from ") + table + QStringLiteral(" order by rowid"));
        query.open();
        for (query.first(); !query.eof(); query.next()) {
            QStringList row;
            for (const QString& field : query.fieldNames()) {
                const store::Field value = query.fieldByName(field);
                row.append(value.isNull() ? QStringLiteral("<null>") : value.asString());
            }
            tables[table].append(row);
        }
    }
    connection.close();
    return tables;
}

// Runs any query and returns its rows with the same text formatting as readTables, NULL again as
// "<null>".
QList<QStringList> rows(const QString& databasePath, const QString& sql) {
    store::Connection connection(tools::connectionStringForFile(databasePath));
    store::Query query(connection);
    query.setSql(sql);
    query.open();
    QList<QStringList> result;
    for (query.first(); !query.eof(); query.next()) {
        QStringList row;
        for (const QString& field : query.fieldNames()) {
            const store::Field value = query.fieldByName(field);
            row.append(value.isNull() ? QStringLiteral("<null>") : value.asString());
        }
        result.append(row);
    }
    connection.close();
    return result;
}

// `count` option texts: "选项A", "选项B" ... (past Z: "选项27" ...).
QJsonArray lettersOptions(int count) {
    // Letters cover the first 26 options; from the 27th on, the text uses the option's number
    // instead. A count of 27 therefore ends with the text numbered 27.
    QJsonArray options;
    for (int i = 0; i < count; ++i) {
        options.append(i < 26 ? QStringLiteral("选项") + QLatin1Char(static_cast<char>('A' + i))
                              : QStringLiteral("选项%1").arg(i + 1));
    }
    return options;
}

// Paths into the small bank.
const QString kChapter1 = QStringLiteral("tree[0].children[0].children[0]");
const QString kChapter2 = QStringLiteral("tree[0].children[0].children[1]");
const QString kSingle = kChapter1 + QStringLiteral(".groups[0].questions[0]");    // code 1, five options
const QString kMultiple = kChapter1 + QStringLiteral(".groups[1].questions[0]");  // code 4, answer ACE
const QString kCase = kChapter2 + QStringLiteral(".groups[0]");                   // code 8, four options each
const QString kShared = kChapter2 + QStringLiteral(".groups[1]");                 // code 9, opnum 5

// Explicit ids on all six tree nodes of the small bank, in pre-order.
QJsonObject treeIds(const QList<qint64>& ids) {
    // ids must hold six values, matched by position to the nodes in pre-order: first root, its
    // first section, that section's two chapters, its second section, second root.
    const QStringList nodes = {QStringLiteral("tree[0]"),
                               QStringLiteral("tree[0].children[0]"),
                               kChapter1,
                               kChapter2,
                               QStringLiteral("tree[0].children[1]"),
                               QStringLiteral("tree[1]")};
    QJsonObject edits;
    for (int i = 0; i < nodes.size(); ++i) {
        edits.insert(nodes.at(i) + QStringLiteral(".id"), ids.at(i));
    }
    return edits;
}

}  // namespace

// Runs the bank tool's commands in-process through runTool and checks exit codes, messages and the
// files written. temp_ is shared by the test functions that use it and is removed when the test
// object is destroyed.
class TestBankTool : public QObject {
    Q_OBJECT

  private slots:
    void refusedSource_data();
    void refusedSource();
    void oversizedSource();
    void acceptedMarkup();
    void failedBuildChangesNothing();
    void buildWritesEveryTable();
    void twentySixOptions();
    void usedTablesAreWhatTheProgramMakes();
    void buildNumbersIds_data();
    void buildNumbersIds();
    void roundTrip_data();
    void roundTrip();
    void stats_data();
    void stats();
    void exportLeavesTheHistoryOut();
    void notesGoOutOnlyWhenAskedFor();
    void generatedBank();
    void generatedRealisticBank();
    void commandLine_data();
    void commandLine();
    void preview_data();
    void preview();

  private:
    // commandLine writes good.json here for every row and checks that out.json never appears, so
    // rows must leave nothing there.
    QTemporaryDir temp_;
};

// Each row either edits the small bank through JSON paths or gives the whole source text. It also
// names the error path and a piece of the reason that check must print on one line.
void TestBankTool::refusedSource_data() {
    QTest::addColumn<QJsonObject>("edits");       // path -> new value (null removes) on the small bank
    QTest::addColumn<QByteArray>("replacement");  // whole source text instead, when not empty
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QStringList>("files");  // created beside the source: "name" or "name->link target"

    // row builds a source from JSON edits and may create files beside it; text supplies raw bytes,
    // for cases that re-serialised JSON cannot produce.
    const auto row = [](const char* name, const QJsonObject& edits, const QString& path, const char* reason,
                        const QStringList& files = {}) {
        QTest::newRow(name) << edits << QByteArray() << path << QString::fromUtf8(reason) << files;
    };
    const auto text = [](const char* name, const QByteArray& json, const QString& path, const char* reason) {
        QTest::newRow(name) << QJsonObject() << json << path << QString::fromUtf8(reason) << QStringList();
    };
    const auto set = [](const QString& path, const QJsonValue& value) { return QJsonObject{{path, value}}; };

    text("not JSON", "{\"format\": \"quorvex-bank/1\",\n  \"tree\": [", "tree[0]",
         "not valid JSON: not a JSON value (line 2, column 12)");
    // Both the edits and the replacement are empty here, so refusedSource writes an empty file.
    text("empty document", "", tools::kDocumentPath, "the document is empty");
    text("array document", "[]", tools::kDocumentPath, "must be a JSON object");

    // Strict reading: what a lenient reader would let through or silently change.
    text(
        "duplicate name, the later one sound",
        spliced("\"format\": \"quorvex-bank/1\"", "\"format\": \"nonsense\", \"format\": \"quorvex-bank/1\""),
        "format", "the name \"format\" appears twice in the same object (line 2, column ");
    text("duplicate name in a question", spliced("\"answer\": \"B\"", "\"answer\": \"B\", \"answer\": \"C\""),
         kSingle + ".answer", "appears twice");
    text("invalid escape", spliced("噪声属于物理因素；苯、铅为化学因素。", "C:\\temp\\new \\q"),
         kSingle + ".explain", "invalid escape \"\\q\" in a text");
    text("raw tab in a text", spliced("下列属于职业性有害因素中物理因素的是", "物理\t因素"),
         kSingle + ".content", "raw control character (U+0009)");
    text("raw newline in a text", spliced("下列属于职业性有害因素中物理因素的是", "物理\n因素"),
         kSingle + ".content", "raw control character (U+000a)");
    // The size is given because the literal holds a NUL: two 3-byte UTF-8 characters, the NUL,
    // then two more, 6 + 1 + 6 = 13 bytes.
    text("raw NUL in a text", spliced("下列属于职业性有害因素中物理因素的是", QByteArray("物理\0因素", 13)),
         kSingle + ".content", "NUL character");
    text("escaped NUL in a text", spliced("下列属于职业性有害因素中物理因素的是", "物理\\u0000因素"),
         kSingle + ".content", "NUL character");
    // The NUL comes after a complete, valid document, so it is caught even outside any value.
    text("NUL after the document", testing::smallBankJson() + QByteArray("\0garbage", 8),
         tools::kDocumentPath, "NUL character");
    text("lone surrogate escape", spliced("下列属于职业性有害因素中物理因素的是", "\\udc00"),
         kSingle + ".content", "lone surrogate");
    text("invalid UTF-8", spliced("下列属于职业性有害因素中物理因素的是", "\xC3\x28"), kSingle + ".content",
         "not valid UTF-8");
    text("trailing text", testing::smallBankJson() + "{}", tools::kDocumentPath, "more text after the end");
    // 200 levels of arrays; the expected path is "[0]" repeated 64 times, the depth where reading
    // gives up.
    text("deep nesting", QByteArray(200, '[') + QByteArray(200, ']'), QStringLiteral("[0]").repeated(64),
         "nested more than 64");

    // Unknown names are quoted and escaped, so that a path stays on one line and reads back one way.
    text("unknown name with dots and brackets",
         spliced("\"answer\": \"B\"", "\"a.b[0]\": 1, \"answer\": \"B\""), kSingle + "[\"a.b[0]\"]",
         "unknown field");
    text("unknown name with a tab and a newline",
         spliced("\"answer\": \"B\"", "\"x\\ty\\nz\": 1, \"answer\": \"B\""), kSingle + "[\"x\\ty\\nz\"]",
         "unknown field");
    text("unknown name with a quote",
         spliced("\"answer\": \"B\"", "\"say \\\"hi\\\"\": 1, \"answer\": \"B\""),
         kSingle + "[\"say \\\"hi\\\"\"]", "unknown field");
    text("empty unknown name", spliced("\"answer\": \"B\"", "\"\": 1, \"answer\": \"B\""), kSingle + "[\"\"]",
         "unknown field");

    // Numbers: every id fits the program's 32 bits, and none is ever rounded.
    row("tree id above 32 bits", treeIds({1, 2, 3, 4, 5, 2147483648}), "tree[1].id",
        "2147483648 is out of range: must be 1 to 2147483647");
    // 2^53 + 1, the first whole number a double cannot hold, so a reader going through doubles
    // would round it silently.
    row("question id above 2^53", set(kSingle + ".id", QJsonValue(qint64(9007199254740993))), kSingle + ".id",
        "9007199254740993 is out of range");
    // 2^64, beyond any 64-bit integer.
    text("whole number beyond 64 bits",
         spliced("\"examSettings\": [2,", "\"examSettings\": [18446744073709551616,"), "examSettings[0]",
         "too large to be read exactly");
    // The same 2^53 + 1 written with an exponent, refused as 2^53 or more rather than rounded.
    text("large number with an exponent",
         spliced("\"examSettings\": [2,", "\"examSettings\": [9.007199254740993e15,"), "examSettings[0]",
         "2^53 or more");
    text("number beyond double", spliced("\"examSettings\": [2,", "\"examSettings\": [1e400,"),
         "examSettings[0]", "number out of range");
    // 2^32 + 3: keeping only the low 32 bits would give 3, which is the id of a real type in the
    // small bank.
    row("qtype id above 32 bits", set("qtypes[0].id", QJsonValue(qint64(4294967299))), "qtypes[0].id",
        "out of range");

    // Question types the page shows and grades.
    row("type code 0", set("qtypes[0].code", 0), "qtypes[0].code", "must be 1 to 9");
    row("type code 10", set("qtypes[3].code", 10), "qtypes[3].code", "must be 1 to 9");

    // The tree: three levels with at least one chapter.
    row("empty tree", set("tree", QJsonArray()), "tree", "no chapter");
    row("roots only",
        set("tree", QJsonArray{QJsonObject{{"name", "基础知识"}}, QJsonObject{{"name", "相关"}}}), "tree",
        "no chapter");
    row("roots and sections only",
        set("tree", QJsonArray{QJsonObject{{"name", "基础知识"},
                                           {"children", QJsonArray{QJsonObject{{"name", "第一篇"}}}}}}),
        "tree", "no chapter");

    // Limits.
    row("text above the limit", set(kSingle + ".content", QString(tools::kMaxTextLength + 1, u'字')),
        kSingle + ".content", "a text of 100001 characters is too long (at most 100000)");
    row("option text above the limit", set(kSingle + ".options[2]", QString(tools::kMaxTextLength + 1, u'x')),
        kSingle + ".options[2]", "too long");
    row("name above the limit", set("subject.name", QString(tools::kMaxTextLength + 1, u'x')), "subject.name",
        "too long");

    // Pictures stay inside their folder and clear of the program's own files.
    row("picture named like the page file", set(kSingle + ".picture", "ty.html"), kSingle + ".picture",
        "must be a picture file", {"ty.html"});
    row("picture named like the program", set(kSingle + ".picture", "quorvex"), kSingle + ".picture",
        "must be a picture file", {"quorvex"});
    row("picture in Data", set(kSingle + ".picture", "Data/med.png"), kSingle + ".picture", "Data/",
        {"Data/med.png"});
    row("picture in data, other case", set(kSingle + ".picture", "data/x.png"), kSingle + ".picture", "Data/",
        {"data/x.png"});
    row("picture in the help", set(kSingle + ".picture", "help/a.png"), kSingle + ".picture", "help/",
        {"help/a.png"});
    row("picture named like a button picture", set(kSingle + ".picture", "tp/KSTK-1.JPG"),
        kSingle + ".picture", "button pictures", {"tp/KSTK-1.JPG"});
    row("picture name with a quote", set(kSingle + ".picture", "a\" onerror=\"x.png"), kSingle + ".picture",
        "may not hold", {"a\" onerror=\"x.png"});
    // The file a.png exists, but the path reaches it through "./" and "..", and only the plain
    // form is accepted.
    row("picture name not plain", set(kSingle + ".picture", "./pictures/../a.png"), kSingle + ".picture",
        "written plainly, as \"a.png\"", {"a.png"});
    // Two entries are created: ../outside.png, which lies beside the source folder, and p/out.png,
    // a link whose target ../../outside.png resolves from src/p to that same file. The link works,
    // but it leads out of the source folder.
    row("picture linked outside the folder", set(kSingle + ".picture", "p/out.png"), kSingle + ".picture",
        "leads outside", {"../outside.png", "p/out.png->../../outside.png"});
    row("absolute picture", set(kSingle + ".picture", "/etc/hostname.png"), kSingle + ".picture",
        "relative path");
    // The SVG file itself is written by refusedSource for every row; this row only points the
    // picture at it.
    row("SVG picture with a script", set(kSingle + ".picture", "p/bad.svg"), kSingle + ".picture",
        "must be a picture file", {"p/bad.svg"});
    // "page.png" gets HTML content from createFiles, so the tool must look at the bytes, not the
    // extension.
    row("page saved as a picture", set(kSingle + ".picture", "p/page.png"), kSingle + ".picture",
        "is not a PNG, JPEG, GIF or BMP picture", {"p/page.png"});

    // Markup of the texts: what formats stays, what runs is refused.
    row("event handler on a picture",
        set(kSingle + ".content", "题干<img src=\"p/a.png\" onerror=\"location.href='http://scbt1/'\">"),
        kSingle + ".content", "event-handler attribute onerror on <img>", {"p/a.png"});
    row("event handler in capitals", set(kSingle + ".explain", "<B ONMOUSEOVER=alert(1)>x</B>"),
        kSingle + ".explain", "event-handler attribute onmouseover");
    row("event handler after a slash", set(kMultiple + ".options[1]", "<img/src=\"p/a.png\"/onload=x>"),
        kMultiple + ".options[1]", "event-handler attribute onload", {"p/a.png"});
    row("event handler right after a quoted value",
        set(kSingle + ".content", "<span title=\"a\"onclick=\"x\">"), kSingle + ".content",
        "event-handler attribute onclick");
    row("script element", set(kCase + ".content", "病例<script>fetch('Data/med.mdb')</script>"),
        kCase + ".content", "element <script> is not allowed");
    row("iframe", set(kShared + ".content", "<iframe src=\"Data/med.mdb\"></iframe>"), kShared + ".content",
        "element <iframe>");
    row("link", set(kSingle + ".content", "<a href=\"http://scbt1/\">x</a>"), kSingle + ".content",
        "element <a>");
    row("svg inline", set(kSingle + ".content", "<svg><script>x</script></svg>"), kSingle + ".content",
        "element <svg>");
    // Addresses inside src are refused by scheme, or for pointing outside the bank's pictures.
    row("script address", set(kSingle + ".content", "<img src=\"javascript:alert(1)\">"),
        kSingle + ".content", "script address");
    row("data address", set(kSingle + ".content", "<img src=\"data:image/svg+xml,<svg onload=x>\">"),
        kSingle + ".content", "data address");
    row("remote picture", set(kSingle + ".content", "<img src=\"http://example.invalid/x.png\">"),
        kSingle + ".content", "must name a picture file of the bank");
    row("picture that is not there", set(kSingle + ".content", "<img src=\"p/none.png\">"),
        kSingle + ".content", "does not exist");
    // Style attributes are refused when they load an address, or when they hold any backslash
    // escape.
    row("style loading an address",
        set(kSingle + ".content", "<span style=\"background:url(Data/med.mdb)\">x</span>"),
        kSingle + ".content", "url(");
    row("style in escapes", set(kSingle + ".content", "<span style=\"background:u\\72l(x)\">x</span>"),
        kSingle + ".content", "\\");
    row("id attribute", set(kSingle + ".content", "<span id=\"fan1\">x</span>"), kSingle + ".content",
        "attribute id on <span>");
    row("comment", set(kSingle + ".content", "a<!-- x -->b"), kSingle + ".content", "comments");
    row("tag left open", set(kSingle + ".content", "a<b title=\"x"), kSingle + ".content", "not closed");
    row("markup in a type title", set("qtypes[0].title", "<img src=x onerror=alert(1)>"), "qtypes[0].title",
        "event-handler");
    // Field-level checks follow: the format name, required fields and their types, unknown fields,
    // exam settings, duplicate ids, and tree shape.
    row("wrong format", set("format", "quorvex-bank/2"), "format", "wrong format");
    row("missing subject name", set("subject.name", QJsonValue::Null), "subject.name", "missing");
    row("count as a number", set("subject.count", 8), "subject.count", "text");
    row("misspelt field", set(kSingle + ".explian", "x"), kSingle + ".explian", "unknown field");
    row("exam setting above 50", set("examSettings[1]", 51), "examSettings[1]", "0 to 50");
    row("negative exam setting", set("examSettings[0]", -1), "examSettings[0]", "0 to 50");
    row("fractional exam setting", set("examSettings[0]", 2.5), "examSettings[0]", "whole number");
    row("three exam settings", set("examSettings", QJsonArray{1, 2, 3}), "examSettings", "four");
    row("duplicate qtype id", set("qtypes[1].id", 3), "qtypes[1].id", "duplicate");
    row("tree not an array", set("tree", QJsonObject()), "tree", "array");
    row("fourth tree level", set(kChapter1 + ".children", QJsonArray{QJsonObject{{"name", "第一节"}}}),
        kChapter1 + ".children", "three levels");
    row("groups on a section",
        set("tree[0].children[1].groups", QJsonArray{QJsonObject{{"qtype", 3}, {"questions", QJsonArray()}}}),
        "tree[0].children[1].groups", "chapters");
    row("groups on a root", set("tree[1].groups", QJsonArray()), "tree[1].groups", "chapters");
    row("qtype not in qtypes", set(kChapter1 + ".groups[0].qtype", 99), kChapter1 + ".groups[0].qtype",
        "not in qtypes");
    row("question not an object", set(kChapter1 + ".groups[0].questions[1]", "text"),
        kChapter1 + ".groups[0].questions[1]", "object");
    row("question without options", set(kSingle + ".options", QJsonValue::Null), kSingle + ".options",
        "missing");
    // Answer letters must be present, upper case, within the question's options, unrepeated, in
    // option order, and single for the single-answer codes.
    row("empty answer", set(kSingle + ".answer", ""), kSingle + ".answer", "empty");
    row("letter beyond the options", set(kSingle + ".answer", "F"), kSingle + ".answer",
        "not one of the question's options");
    row("lower-case letter", set(kSingle + ".answer", "b"), kSingle + ".answer",
        "not one of the question's options");
    // Case questions have four options each, so E is one past the last.
    row("letter beyond a case question's options", set(kCase + ".questions[0].answer", "E"),
        kCase + ".questions[0].answer", "not one of the question's options");
    row("repeated letter", set(kMultiple + ".answer", "AAC"), kMultiple + ".answer", "repeated");
    row("letters out of order", set(kMultiple + ".answer", "CA"), kMultiple + ".answer", "option order");
    row("two letters for code 1", set(kSingle + ".answer", "BC"), kSingle + ".answer", "one letter");
    // Every single-answer code, not only the one the small bank uses.
    row("two letters for code 2", QJsonObject{{"qtypes[0].code", 2}, {kSingle + ".answer", "BC"}},
        kSingle + ".answer", "a question of type code 2 takes one letter, not 2");
    row("three letters for code 3", QJsonObject{{"qtypes[0].code", 3}, {kSingle + ".answer", "ACE"}},
        kSingle + ".answer", "a question of type code 3 takes one letter, not 3");
    // 27 options, one more than the letters A to Z.
    row("27 options", set(kSingle + ".options", lettersOptions(27)), kSingle + ".options",
        "27 options are too many (at most 26, A to Z)");
    // Code-9 groups take opnum from 1 to 15, and their questions answer with one letter from the
    // group's first opnum options, having no options of their own.
    row("code 9 without opnum", set(kShared + ".opnum", QJsonValue::Null), kShared + ".opnum", "missing");
    row("code 9 opnum 16", set(kShared + ".opnum", 16), kShared + ".opnum", "1 to 15");
    row("code 9 opnum 0", set(kShared + ".opnum", 0), kShared + ".opnum", "1 to 15");
    // opnum is 5 in the small bank, so F lies beyond it.
    row("code 9 letter beyond opnum", set(kShared + ".questions[0].answer", "F"),
        kShared + ".questions[0].answer", "first 5 letters");
    row("code 9 two letters", set(kShared + ".questions[0].answer", "CD"), kShared + ".questions[0].answer",
        "one letter");
    row("code 9 question with options", set(kShared + ".questions[0].options", QJsonArray{"铅", "汞"}),
        kShared + ".questions[0].options", "code 9");
    row("missing picture", set(kSingle + ".picture", "tp/missing.png"), kSingle + ".picture",
        "does not exist");
    // "../bank.json" exists, as the source itself, but lies outside src.
    row("picture outside the source folder", set(kSingle + ".picture", "../bank.json"), kSingle + ".picture",
        "inside the source's folder");
    // Only the second root has an id, and the error is reported at the first node lacking one.
    row("id on one tree node only", set("tree[1].id", 7), "tree[0]", "all or none");
    // The last id repeats 3, already given to the first chapter.
    row("duplicate tree ids", treeIds({1, 2, 3, 4, 5, 3}), "tree[1].id", "duplicate id 3");
    row("tree id 0", treeIds({1, 2, 3, 4, 5, 0}), "tree[1].id", "out of range: must be 1 to 2147483647");
}

// Each refused source names the place and the reason, and neither check nor build writes anything.
void TestBankTool::refusedSource() {
    QFETCH(QJsonObject, edits);
    QFETCH(QByteArray, replacement);
    QFETCH(QString, path);
    QFETCH(QString, reason);
    QFETCH(QStringList, files);

    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("src/bank.json"));
    // The replacement is used when there are no edits, even if it is empty; this is how the "empty
    // document" row gets an empty file.
    writeFile(source, replacement.isEmpty() && !edits.isEmpty() ? withEdits(testing::smallBankJson(), edits)
                                                                : replacement);
    createFiles(dir.filePath(QStringLiteral("src")), files);
    // Written for every row, so that the SVG row finds it.
    writeFile(dir.filePath(QStringLiteral("src/p/bad.svg")),
              "<svg xmlns=\"http://www.w3.org/2000/svg\"><script>fetch('x')</script></svg>");

    const ToolRun check = runTool({QStringLiteral("check"), source});
    QCOMPARE(check.exitCode, int(tools::kExitFailed));
    // err may list several problems; at least one line must start with the expected path followed
    // by ": " and contain the reason.
    const QStringList lines = check.err.split(QLatin1Char('\n'));
    const bool named = std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
        return line.startsWith(path + QStringLiteral(": ")) && line.contains(reason);
    });
    QVERIFY2(named,
             qPrintable(QStringLiteral("expected \"%1: ...%2...\" in:\n%3").arg(path, reason, check.err)));

    // A new folder is not even created; an existing bank is left byte for byte.
    const QString absent = dir.filePath(QStringLiteral("absent"));
    QCOMPARE(runTool({QStringLiteral("build"), source, QStringLiteral("-o"), absent}).exitCode,
             int(tools::kExitFailed));
    QVERIFY(!QFileInfo::exists(absent));

    const QString existing = dir.filePath(QStringLiteral("existing"));
    writeFile(existing + QStringLiteral("/Data/med.mdb"), "old bank");
    QCOMPARE(runTool({QStringLiteral("build"), source, QStringLiteral("-o"), existing}).exitCode,
             int(tools::kExitFailed));
    QCOMPARE(readFile(existing + QStringLiteral("/Data/med.mdb")), QByteArray("old bank"));
    // Hidden files are listed too, so any working or temporary file left beside the old bank would
    // fail the comparison.
    QCOMPARE(QDir(existing + QStringLiteral("/Data"))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("med.mdb")});
    QCOMPARE(QDir(existing).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Data")});
}

// A source above the limit is refused as a whole, without being read into memory.
void TestBankTool::oversizedSource() {
    // resize extends the file without writing its bytes. The message gives its size as 268435457,
    // which is 256 × 1024 × 1024 + 1.
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("bank.json"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(tools::kMaxSourceBytes + 1));
    file.close();
    const ToolRun check = runTool({QStringLiteral("check"), source});
    QCOMPARE(check.exitCode, int(tools::kExitFailed));
    QVERIFY2(
        check.err.startsWith(tools::kDocumentPath + QStringLiteral(": the source is 268435457 bytes, more "
                                                                   "than the 256 MB")),
        qPrintable(check.err));
}

// The markup the bank needs passes: formatting, tables and a picture of the bank, which build copies.
void TestBankTool::acceptedMarkup() {
    // The content mixes accepted forms: sub/sup, bold and italic, a colour style, bare '<' in
    // text, an unquoted attribute value, a table, and a picture with a non-ASCII name. The shared
    // group uses upper-case IMG with single quotes.
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("src/bank.json"));
    const QString content = QStringLiteral(
        "<p>H<sub>2</sub>O 与 CO<sup>2</sup>，<b>粗</b><i>斜</i><u>线</u><br/><span style=\"color:red\">红"
        "</span> 5<6 且 a < b</p><table border=\"1\" cellpadding=2><tr><th colspan=\"2\">表</th></tr><tr>"
        "<td>1</td><td><img src=\"pictures/表图.png\" width=\"40\" alt=\"图\"></td></tr></table>");
    writeFile(source, withEdits(testing::smallBankJson(),
                                {{kSingle + QStringLiteral(".content"), content},
                                 {kShared + QStringLiteral(".content"), "<IMG SRC='pictures/b.png'>"}}));
    writeFile(dir.filePath(QStringLiteral("src/pictures/表图.png")), pngBytes(1));
    writeFile(dir.filePath(QStringLiteral("src/pictures/b.png")), pngBytes(2));

    const ToolRun check = runTool({QStringLiteral("check"), source});
    QVERIFY2(check.exitCode == tools::kExitOk, qPrintable(check.err));
    const QString folder = dir.filePath(QStringLiteral("program"));
    const ToolRun build = runTool({QStringLiteral("build"), source, QStringLiteral("-o"), folder});
    QVERIFY2(build.exitCode == tools::kExitOk, qPrintable(build.err));
    QCOMPARE(readFile(folder + QStringLiteral("/pictures/表图.png")), QByteArray(pngBytes(1)));
    QCOMPARE(readFile(folder + QStringLiteral("/pictures/b.png")), QByteArray(pngBytes(2)));
    // Question id 1 is the single question, and its content is stored exactly as written, not
    // rewritten.
    QCOMPARE(rows(folder + QStringLiteral("/Data/med.mdb"), "select content from question where id=1"),
             (QList<QStringList>{{content}}));
}

// A build that fails after the checks passed (here a picture whose place is taken by a folder) leaves the
// output folder exactly as it was: the old bank, no picture copied before the failure, no working files.
void TestBankTool::failedBuildChangesNothing() {
    // In the output, pictures/b.png is a folder that is not empty, so copying b fails after a has
    // been dealt with. The checks then require that a is gone, the old bank is untouched and no
    // extra entries remain.
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("src/bank.json"));
    writeFile(source, withEdits(testing::smallBankJson(),
                                {{kSingle + QStringLiteral(".picture"), "pictures/a.png"},
                                 {kMultiple + QStringLiteral(".picture"), "pictures/b.png"}}));
    writeFile(dir.filePath(QStringLiteral("src/pictures/a.png")), pngBytes(3));
    writeFile(dir.filePath(QStringLiteral("src/pictures/b.png")), pngBytes(4));
    const QString folder = dir.filePath(QStringLiteral("program"));
    writeFile(folder + QStringLiteral("/Data/med.mdb"), "old bank");
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/pictures/b.png/in the way")));

    const ToolRun build = runTool({QStringLiteral("build"), source, QStringLiteral("-o"), folder});
    QCOMPARE(build.exitCode, int(tools::kExitFailed));
    QVERIFY2(build.err.contains(QStringLiteral("pictures/b.png")), qPrintable(build.err));
    QCOMPARE(readFile(folder + QStringLiteral("/Data/med.mdb")), QByteArray("old bank"));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/pictures/a.png")));
    // "pictures" is expected only because the test itself made it with mkpath.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("Data"), QStringLiteral("pictures")}));
    QCOMPARE(QDir(folder + QStringLiteral("/Data"))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("med.mdb")});

    // A failure while moving into place takes back what was already moved: here the picture went in
    // before a file was found where the Data folder goes.
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    // Here a plain file sits where the Data folder must go, so moving the bank into place fails
    // after the picture has already gone in.
    writeFile(blocked + QStringLiteral("/Data"), "a file where the Data folder goes");
    writeFile(source, withEdits(testing::smallBankJson(),
                                {{kSingle + QStringLiteral(".picture"), "pictures/a.png"}}));
    QCOMPARE(runTool({QStringLiteral("build"), source, QStringLiteral("-o"), blocked}).exitCode,
             int(tools::kExitFailed));
    QCOMPARE(readFile(blocked + QStringLiteral("/Data")), QByteArray("a file where the Data folder goes"));
    QCOMPARE(QDir(blocked).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Data")});
}

// Build over an old file: every table as the program reads it, an encrypted file, no leftovers.
void TestBankTool::buildWritesEveryTable() {
    // The output already holds an old Data/med.mdb, so this build replaces it. The picture path
    // has a non-ASCII name and is copied beside the bank under the same relative path.
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("bank.json"));
    writeFile(source, withEdits(testing::smallBankJson(),
                                {{kSingle + QStringLiteral(".picture"), "tp/物理因素.png"}}));
    writeFile(dir.filePath(QStringLiteral("tp/物理因素.png")), pngBytes());
    const QString folder = dir.filePath(QStringLiteral("program"));
    writeFile(folder + QStringLiteral("/Data/med.mdb"), "old bank");

    const ToolRun build = runTool({QStringLiteral("build"), source, QStringLiteral("-o"), folder});
    QVERIFY2(build.exitCode == tools::kExitOk, qPrintable(build.err));
    QCOMPARE(QDir(folder + QStringLiteral("/Data"))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("med.mdb")});
    QCOMPARE(readFile(folder + QStringLiteral("/tp/物理因素.png")), pngBytes());
    // The first 16 bytes must differ from the plain SQLite header, so the written file is not a
    // readable unencrypted SQLite database.
    const QByteArray header = readFile(folder + QStringLiteral("/Data/med.mdb")).left(16);
    QCOMPARE(header.size(), 16);
    QVERIFY(header != QByteArray("SQLite format 3\0", 16));

    const Tables tables = readTables(folder + QStringLiteral("/Data/med.mdb"));
    QCOMPARE(tables.value("kemu"), (QList<QStringList>{{"职业病", "zyb"}}));
    // geshu holds the question count, 8, as text.
    QCOMPARE(tables.value("geshu"), (QList<QStringList>{{"8"}}));
    QCOMPARE(tables.value("ts"),
             (QList<QStringList>{{"2", "2"}, {"1", "<null>"}, {"1", "<null>"}, {"1", "<null>"}}));
    QCOMPARE(tables.value("qtype").size(), 4);
    QCOMPARE(tables.value("qtype").at(3), (QStringList{"11", "9", "B型题配伍选择题"}));
    // sj and fenshu are created but left without rows by a build.
    QVERIFY(tables.value("sj").isEmpty());
    QVERIFY(tables.value("fenshu").isEmpty());

    const QString db = folder + QStringLiteral("/Data/med.mdb");
    // Group 4 is the code-9 group: its content holds the shared list, opnum is 5, and itemnum is
    // an empty text rather than NULL.
    QCOMPARE(rows(db, "select id, treeid, qtypeid, content, opnum, itemnum from readtext where id=4"),
             (QList<QStringList>{{"4", "4", "11", "A．铅  B．汞  C．苯  D．锰  E．镉", "5", ""}}));
    QCOMPARE(rows(db, "select opnum from readtext where id=1"), (QList<QStringList>{{"<null>"}}));
    QCOMPARE(rows(db,
                  "select readtextid, content, answer, explain, picurl, itemnum, lx, scbt, ct, ct1 "
                  "from question where id=1"),
             (QList<QStringList>{{"1", "下列属于职业性有害因素中物理因素的是", "B",
                                  "噪声属于物理因素；苯、铅为化学因素。", "tp/物理因素.png", "", "", "", "",
                                  ""}}));
    // readtext 3 is the case group: its three questions are numbered 1 to 3 in itemnum.
    QCOMPARE(rows(db, "select itemnum, answer from question where readtextid=3"),
             (QList<QStringList>{{"1", "A"}, {"2", "A"}, {"3", "ABD"}}));
    QCOMPARE(rows(db, "select code, content from opinion where questionid=3"),
             (QList<QStringList>{{"A", "苯"}, {"B", "噪声"}, {"C", "铅"}, {"D", "高温"}, {"E", "汞"}}));
    // Questions 7 and 8 belong to the code-9 group and get no option rows.
    QCOMPARE(rows(db, "select count(*) from opinion where questionid in (7, 8)"),
             (QList<QStringList>{{"0"}}));
    // On a fresh build, a chapter's scbt and ct marks are empty texts.
    QCOMPARE(rows(db, "select scbt, ct from tree where id=3"), (QList<QStringList>{{"", ""}}));
}

// A question may have 26 options, A to Z, and its answer any of them.
void TestBankTool::twentySixOptions() {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("bank.json"));
    // Both questions get 26 options. The answers use the last letter and a spread of letters in
    // option order, "AMZ".
    writeFile(source, withEdits(testing::smallBankJson(), {{kSingle + ".options", lettersOptions(26)},
                                                           {kSingle + ".answer", "Z"},
                                                           {kMultiple + ".options", lettersOptions(26)},
                                                           {kMultiple + ".answer", "AMZ"}}));
    const QString folder = dir.filePath(QStringLiteral("program"));
    const ToolRun build = runTool({QStringLiteral("build"), source, QStringLiteral("-o"), folder});
    QVERIFY2(build.exitCode == tools::kExitOk, qPrintable(build.err));
    const QString db = folder + QStringLiteral("/Data/med.mdb");
    const QList<QStringList> options = rows(db, "select code, content from opinion where questionid=1");
    QCOMPARE(options.size(), 26);
    QCOMPARE(options.first(), (QStringList{"A", "选项A"}));
    QCOMPARE(options.last(), (QStringList{"Z", "选项Z"}));
    QCOMPARE(rows(db, "select answer from question where id in (1, 3) order by id"),
             (QList<QStringList>{{"Z"}, {"AMZ"}}));
}

// The program's one list of the tables and columns it uses (which a restored file is checked against)
// is exactly what a build makes, and what the program adds on first use: a table or column added to
// either side and not to the list fails here.
void TestBankTool::usedTablesAreWhatTheProgramMakes() {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("bank.json"));
    writeFile(source, testing::smallBankJson());
    const QString folder = dir.filePath(QStringLiteral("program"));
    const ToolRun build = runTool({QStringLiteral("build"), source, QStringLiteral("-o"), folder});
    QVERIFY2(build.exitCode == tools::kExitOk, qPrintable(build.err));
    const QString db = folder + QStringLiteral("/Data/med.mdb");

    // table -> its columns, lower case, sorted.
    const auto columnsOf = [&](bool withHistory) {
        store::Connection connection(tools::connectionStringForFile(db));
        if (withHistory) {
            bankupdate::ensureFirstUseTables(connection);
        }
        QMap<QString, QStringList> made;
        store::Query tables(connection);
        tables.setSql(QStringLiteral("select name from sqlite_master where type='table'"));
        tables.open();
        for (tables.first(); !tables.eof(); tables.next()) {
            const QString table = tables.text(QStringLiteral("name"));
            store::Query columns(connection);
            columns.setSql(QStringLiteral("PRAGMA table_info('") + table + QStringLiteral("')"));
            columns.open();
            QStringList names;
            for (columns.first(); !columns.eof(); columns.next()) {
                names.append(columns.text(QStringLiteral("name")).toLower());
            }
            names.sort();
            made.insert(table.toLower(), names);
        }
        connection.close();
        store::Connection::releaseFile(db);
        return made;
    };
    // Tables marked madeOnFirstUse are left out unless withHistory is set, which mirrors
    // columnsOf.
    const auto listed = [](bool withHistory) {
        QMap<QString, QStringList> used;
        for (const store::UsedTable& table : store::usedTables()) {
            if (!table.madeOnFirstUse || withHistory) {
                QStringList names;
                for (const QString& column : table.columns) {
                    names.append(column.toLower());
                }
                names.sort();
                used.insert(table.name.toLower(), names);
            }
        }
        return used;
    };
    QCOMPARE(columnsOf(false), listed(false));
    QCOMPARE(columnsOf(true), listed(true));
}

void TestBankTool::buildNumbersIds_data() {
    QTest::addColumn<QJsonObject>("edits");
    QTest::addColumn<QList<QStringList>>("tree");  // id, parentid, code, nodename in stored order

    // Roots have parentid 0 and code 1; every other node has code 0. Without ids, nodes are
    // numbered 1 to 6 in pre-order.
    QTest::newRow("numbered in pre-order") << QJsonObject()
                                           << QList<QStringList>{{"1", "0", "1", "基础知识"},
                                                                 {"2", "1", "0", "第一篇 职业卫生概论"},
                                                                 {"3", "2", "0", "第一章 职业性有害因素"},
                                                                 {"4", "2", "0", "第二章 职业病诊断"},
                                                                 {"5", "1", "0", "第二篇 职业卫生法规"},
                                                                 {"6", "0", "1", "相关专业知识"}};
    // Explicit ids are used as given, even in descending order, and parent ids follow them. The
    // rows are still stored in document order.
    QTest::newRow("explicit ids kept") << treeIds({60, 50, 40, 30, 20, 10})
                                       << QList<QStringList>{{"60", "0", "1", "基础知识"},
                                                             {"50", "60", "0", "第一篇 职业卫生概论"},
                                                             {"40", "50", "0", "第一章 职业性有害因素"},
                                                             {"30", "50", "0", "第二章 职业病诊断"},
                                                             {"20", "60", "0", "第二篇 职业卫生法规"},
                                                             {"10", "0", "1", "相关专业知识"}};
}

// Without ids every kind is numbered 1, 2, 3 ... in document order; rows go in in that order.
void TestBankTool::buildNumbersIds() {
    QFETCH(QJsonObject, edits);
    QFETCH(QList<QStringList>, tree);

    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("bank.json"));
    writeFile(source, withEdits(testing::smallBankJson(), edits));
    const ToolRun build = runTool({QStringLiteral("build"), source, QStringLiteral("-o"), dir.path()});
    QVERIFY2(build.exitCode == tools::kExitOk, qPrintable(build.err));
    const QString db = dir.filePath(QStringLiteral("Data/med.mdb"));

    QCOMPARE(rows(db, "select id, parentid, code, nodename from tree order by rowid"), tree);
    // Groups are numbered 1 to 4 in document order and point to the chapter id from the expected
    // tree: tree[2] is the first chapter, tree[3] the second. So the treeid column is 3 and 4 in
    // one row and 40 and 30 in the other.
    QCOMPARE(rows(db, "select id, treeid, qtypeid from readtext order by rowid"),
             (QList<QStringList>{{"1", tree[2][0], "3"},
                                 {"2", tree[2][0], "6"},
                                 {"3", tree[3][0], "10"},
                                 {"4", tree[3][0], "11"}}));
    QCOMPARE(
        rows(db, "select id, readtextid from question order by rowid"),
        (QList<QStringList>{
            {"1", "1"}, {"2", "1"}, {"3", "2"}, {"4", "3"}, {"5", "3"}, {"6", "3"}, {"7", "4"}, {"8", "4"}}));
    // Options: questions 1 to 3 have five, the case questions four, the code-9 questions none.
    QList<QStringList> options;
    // 5 + 5 + 5 + 4 + 4 + 4 = 27 option rows with ids running on across questions. For example,
    // question 4's option A is id 16.
    const int optionCounts[] = {5, 5, 5, 4, 4, 4};
    for (int question = 1; question <= 6; ++question) {
        for (int letter = 0; letter < optionCounts[question - 1]; ++letter) {
            options.append({QString::number(options.size() + 1), QString::number(question),
                            QString(QChar('A' + letter))});
        }
    }
    QCOMPARE(rows(db, "select id, questionid, code from opinion order by rowid"), options);
}

void TestBankTool::roundTrip_data() {
    QTest::addColumn<QByteArray>("json");     // written to a temporary source folder
    QTest::addColumn<QString>("sourceFile");  // or a source file used where it is
    QTest::addColumn<QString>("picture");     // a picture to create beside the written source

    // The picture sits two folders down and has a non-ASCII name, so the round trip must carry the
    // path and copy the file.
    QTest::newRow("small bank with a picture")
        << withEdits(testing::smallBankJson(),
                     {{kCase + QStringLiteral(".questions[1].picture"), "tp/x/胸片.png"}})
        << QString() << QStringLiteral("tp/x/胸片.png");
    // Shape {2, 2, 3, 25}: 2 roots, 2 sections each, 3 chapters each, 25 questions per chapter,
    // which makes 12 chapters and 300 questions.
    QTest::newRow("generated bank") << tools::generateSyntheticBank({2, 2, 3, 25}).toJson() << QString()
                                    << QString();
    // The sample bank is read where it is, and the row is skipped when the file is absent.
    QTest::newRow("sample bank") << QByteArray()
                                 << QStringLiteral(QUORVEX_SOURCE_DIR "/resources/sample-bank/bank.json")
                                 << QString();
}

// build -> export -> build gives the same tables, and export of the second build the same source.
void TestBankTool::roundTrip() {
    QFETCH(QByteArray, json);
    QFETCH(QString, sourceFile);
    QFETCH(QString, picture);

    QTemporaryDir dir;
    if (sourceFile.isEmpty()) {
        sourceFile = dir.filePath(QStringLiteral("source/bank.json"));
        writeFile(sourceFile, json);
        if (!picture.isEmpty()) {
            writeFile(dir.filePath(QStringLiteral("source/") + picture), pngBytes());
        }
    } else if (!QFileInfo::exists(sourceFile)) {
        QSKIP("resources/sample-bank/bank.json is not there yet");
    }

    const QString first = dir.filePath(QStringLiteral("first"));
    const QString exported = dir.filePath(QStringLiteral("exported/bank.json"));
    const QString second = dir.filePath(QStringLiteral("second"));
    const QString again = dir.filePath(QStringLiteral("again/bank.json"));
    // The steps run in order and each depends on the one before, so one failing step fails the row
    // with its command line and err shown.
    for (const QStringList& args : {QStringList{"build", sourceFile, "-o", first},
                                    QStringList{"export", first + "/Data/med.mdb", "-o", exported},
                                    QStringList{"build", exported, "-o", second},
                                    QStringList{"export", second + "/Data/med.mdb", "-o", again}}) {
        const ToolRun run = runTool(args);
        QVERIFY2(run.exitCode == tools::kExitOk && run.err.isEmpty(),
                 qPrintable(args.join(' ') + ":\n" + run.err));
    }

    const Tables before = readTables(first + QStringLiteral("/Data/med.mdb"));
    const Tables after = readTables(second + QStringLiteral("/Data/med.mdb"));
    // Guards against two empty readings comparing equal.
    QVERIFY(!before.value("question").isEmpty());
    for (const QString& table : store::bankTableNames()) {
        QCOMPARE(after.value(table), before.value(table));
    }
    // After one build and export, a second round gives the same source bytes.
    QCOMPARE(readFile(again), readFile(exported));
    if (!picture.isEmpty()) {
        QCOMPARE(readFile(second + QLatin1Char('/') + picture), pngBytes());
    }
}

void TestBankTool::stats_data() {
    QTest::addColumn<bool>("withHistory");
    QTest::addColumn<QStringList>("historyLines");
    // With no history, every count is zero and no time-span line is printed.
    QTest::newRow("no history")
        << false
        << QStringList{
               "history: 0 graded pages, 0 exam papers, 0 papers left without hand-in, "
               "0 wrong-question bank samples, 0 logged answers"};
    QTest::newRow("a page, a paper handed in and one left, the latest")
        << true
        << QStringList{
               "history: 1 graded pages, 1 exam papers, 1 papers left without hand-in, "
               "1 wrong-question bank samples, 9 logged answers",
               "history from 2026-03-01 09:00:00 to 2026-03-03 08:15:00"};
}

void TestBankTool::stats() {
    QFETCH(bool, withHistory);
    QFETCH(QStringList, historyLines);
    testing::TestProgramFolder folder(testing::smallBankJson());
    if (withHistory) {
        recordSomeHistory(folder.databasePath());
    }
    const ToolRun run = runTool({QStringLiteral("stats"), folder.databasePath()});
    QVERIFY2(run.exitCode == tools::kExitOk, qPrintable(run.err));
    // The output ends with a newline, so splitting it leaves a trailing empty string. The a1 to a4
    // lines count questions, cases and groups by ranges of qtypeid, and their sum does not need to
    // equal the question total.
    QCOMPARE(run.out.split(QLatin1Char('\n')),
             QStringList({"roots: 2", "sections: 2", "chapters: 2", "groups: 4", "questions: 8",
                          "options: 27", "qtype 3 (code 1, A1型题：单句型最佳选择题): 1 groups, 2 questions",
                          "qtype 6 (code 4, X型题：多项选择题): 1 groups, 1 questions",
                          "qtype 10 (code 8, A3/A4型题：每个案例至少有3个提问，每个提问有4-12个备选答案，"
                          "其中正确答案有一个或多个。): 1 groups, 3 questions",
                          "qtype 11 (code 9, B型题配伍选择题): 1 groups, 2 questions",
                          "a1 questions (qtypeid 3-5): 2", "a2 questions (qtypeid 6-9): 1",
                          "a3 cases (qtypeid 10): 1", "a4 groups (qtypeid 11): 1"}) +
                 historyLines +
                 QStringList(
                     {"notes: 0 on questions, 0 kept aside (their question is no longer in the bank)", ""}));
}

// The study history is the user's, not the bank's: export leaves it out.
void TestBankTool::exportLeavesTheHistoryOut() {
    // Two folders from the same source, one given history, must export to identical bytes.
    testing::TestProgramFolder plain(testing::smallBankJson());
    testing::TestProgramFolder studied(testing::smallBankJson());
    recordSomeHistory(studied.databasePath());
    QTemporaryDir dir;
    const QString fromPlain = dir.filePath(QStringLiteral("plain/bank.json"));
    const QString fromStudied = dir.filePath(QStringLiteral("studied/bank.json"));
    QCOMPARE(runTool({"export", plain.databasePath(), "-o", fromPlain}).exitCode, int(tools::kExitOk));
    QCOMPARE(runTool({"export", studied.databasePath(), "-o", fromStudied}).exitCode, int(tools::kExitOk));
    const QByteArray exported = readFile(fromStudied);
    QVERIFY(!exported.isEmpty());
    QCOMPARE(exported, readFile(fromPlain));
    QVERIFY(!exported.contains("history"));
}

// The candidate's notes are not the bank's either: export writes them only with --with-notes, and they
// build back onto the same questions; stats counts them and lists those kept aside, and so does
// import-marks for the notes whose question the new bank lacks.
void TestBankTool::notesGoOutOnlyWhenAskedFor() {
    testing::TestProgramFolder plain(testing::smallBankJson());
    testing::TestProgramFolder noted(testing::smallBankJson());
    // The note mixes an emoji, markup and a quote, all of which must survive export and rebuild
    // unchanged.
    const QString first = QStringLiteral("口诀 🩺 <b>粗</b> \"引号");
    {
        store::Connection connection(tools::connectionStringForFile(noted.databasePath()));
        QCOMPARE(notes::saveNote(connection, 1, first), notes::SaveOutcome::Saved);
        QCOMPARE(notes::saveNote(connection, 2, QStringLiteral("第二题\n两行")), notes::SaveOutcome::Saved);
        // A note whose question an earlier update took away, with where it was.
        connection.execute(
            QStringLiteral("insert into question_note (question_id, body, saved_at) values (99, '旧笔记', "
                           "'2026-01-01 08:00:00')"));
        connection.execute(
            QStringLiteral("insert into kept_aside_note (question_id, chapter, stem, kept_at) values "
                           "(99, '第一篇 / 第九章', '旧题干', '2026-02-01 08:00:00')"));
        connection.close();
        store::Connection::releaseFile(noted.databasePath());
    }
    QTemporaryDir dir;
    const QString fromPlain = dir.filePath(QStringLiteral("plain/bank.json"));
    const QString without = dir.filePath(QStringLiteral("without/bank.json"));
    const QString with = dir.filePath(QStringLiteral("with/bank.json"));
    QCOMPARE(runTool({"export", plain.databasePath(), "-o", fromPlain}).exitCode, int(tools::kExitOk));
    QCOMPARE(runTool({"export", noted.databasePath(), "-o", without}).exitCode, int(tools::kExitOk));
    // Without --with-notes, a noted bank exports exactly as the plain one does.
    QCOMPARE(readFile(without), readFile(fromPlain));
    const ToolRun exported = runTool({"export", noted.databasePath(), "--with-notes", "-o", with});
    QVERIFY2(exported.exitCode == tools::kExitOk, qPrintable(exported.err));
    QVERIFY2(exported.out.contains(QStringLiteral(", 2 notes")), qPrintable(exported.out));
    const QJsonArray notesOut = QJsonDocument::fromJson(readFile(with)).object().value("notes").toArray();
    QCOMPARE(notesOut.size(), 2);
    QCOMPARE(notesOut.at(0).toObject().value("question").toInt(), 1);
    QCOMPARE(notesOut.at(0).toObject().value("text").toString(), first);

    // Built again, the notes are on the same questions.
    const QString rebuilt = dir.filePath(QStringLiteral("rebuilt"));
    const ToolRun build = runTool({"build", with, "-o", rebuilt});
    QVERIFY2(build.exitCode == tools::kExitOk, qPrintable(build.err));
    {
        store::Connection connection(
            tools::connectionStringForFile(rebuilt + QStringLiteral("/Data/med.mdb")));
        const QHash<qint64, QString> back = notes::readAllNotes(connection);
        QCOMPARE(back.value(1), first);
        QCOMPARE(back.value(2), QStringLiteral("第二题\n两行"));
        QCOMPARE(back.size(), 2);
        connection.close();
    }

    const ToolRun counted = runTool({"stats", noted.databasePath()});
    QVERIFY2(counted.exitCode == tools::kExitOk, qPrintable(counted.err));
    QVERIFY2(counted.out.contains(QStringLiteral(
                 "notes: 2 on questions, 1 kept aside (their question is no longer in the bank)\n"
                 "kept-aside note on question 99 (第一篇 / 第九章) 旧题干: 旧笔记\n")),
             qPrintable(counted.out));

    // import-marks onto a bank without question 1: its note is kept aside and listed, none is lost.
    testing::executeOn(plain.databasePath(), {QStringLiteral("delete from question where id=1"),
                                              QStringLiteral("delete from opinion where questionid=1")});
    const QString output = dir.filePath(QStringLiteral("updated.mdb"));
    const ToolRun imported =
        runTool({"import-marks", noted.databasePath(), plain.databasePath(), "-o", output});
    QVERIFY2(imported.exitCode == tools::kExitOk, qPrintable(imported.err));
    QVERIFY2(imported.out.contains(QStringLiteral("笔记：1 条在题目上；2 条所在的题新题库已没有")),
             qPrintable(imported.out));
    QVERIFY2(
        imported.out.contains(QStringLiteral("kept-aside note on question 1 (第一篇 职业卫生概论 / 第一章 "
                                             "职业性有害因素) 下列属于职业性有害因素中物理因素的是: ") +
                              first + QLatin1Char('\n')),
        qPrintable(imported.out));
    QCOMPARE(testing::rowsOf(output, QStringLiteral("select question_id from question_note order by 1")),
             (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("99")}));
}

// The generator's shape: every chapter covers the codes 1 to 9, cases of three, shared lists of five.
void TestBankTool::generatedBank() {
    // Fields: roots, sections per root, chapters per section, questions per chapter. So 2 × 3 = 6
    // sections, 6 × 4 = 24 chapters and 24 × 20 = 480 questions. Generating twice gives the same
    // bytes.
    const tools::SyntheticBankShape shape{2, 3, 4, 20};
    const QByteArray json = tools::generateSyntheticBank(shape).toJson();
    QCOMPARE(tools::generateSyntheticBank(shape).toJson(), json);

    const tools::ReadResult read = tools::readBankSource(json, temp_.path());
    QVERIFY(read.ok());
    const tools::BankSize size = tools::sizeOf(read.source);
    QCOMPARE(size.roots, 2);
    QCOMPARE(size.sections, 6);
    QCOMPARE(size.chapters, 24);
    QCOMPARE(size.questions, 24 * 20);
    QCOMPARE(read.source.subjectCount, QStringLiteral("480"));

    // Level 3 nodes are chapters. Each chapter must have all nine qtype ids, five options on every
    // question outside qtype 11, three questions in every qtype 10 group, and opnum 5 only on
    // qtype 11 groups.
    tools::forEachNode(read.source.tree, [](const tools::SourceNode& node, int level) {
        if (level != 3) {
            return;
        }
        QSet<qint64> qtypes;
        int questions = 0;
        for (const tools::SourceGroup& group : node.groups) {
            qtypes.insert(group.qtype);
            questions += static_cast<int>(group.questions.size());
            for (const tools::SourceQuestion& question : group.questions) {
                QCOMPARE(question.options.size(), size_t(group.qtype == 11 ? 0 : 5));
            }
            if (group.qtype == 10) {
                QCOMPARE(group.questions.size(), size_t(3));
            }
            QVERIFY(group.opnum == (group.qtype == 11 ? std::optional<int>(5) : std::nullopt));
        }
        QCOMPARE(qtypes, (QSet<qint64>{3, 4, 5, 6, 7, 8, 9, 10, 11}));
        QCOMPARE(questions, 20);
    });

    // The paper candidates of one chapter of 20: codes 1-3 take 3 + 2 + 2, codes 4-7 2 each.
    const QString source = temp_.filePath(QStringLiteral("generated/bank.json"));
    // The options are given both as "--roots=1" and as a separate value, so both spellings are
    // read.
    QCOMPARE(runTool({"generate", "-o", source, "--roots=1", "--sections", "1", "--chapters", "1",
                      "--questions", "20"})
                 .exitCode,
             int(tools::kExitOk));
    const QString folder = temp_.filePath(QStringLiteral("generated"));
    QCOMPARE(runTool({"build", source, "-o", folder}).exitCode, int(tools::kExitOk));
    store::Connection connection(tools::connectionStringForFile(folder + QStringLiteral("/Data/med.mdb")));
    const tools::BankStats stats = tools::collectBankStats(connection);
    QCOMPARE(stats.questions, 20);
    // a2 is four codes at 2 each, 8; this plus 7 in a1, 3 in the one case and 2 in the shared
    // group makes 20.
    QCOMPARE(stats.a1Questions, 7);
    QCOMPARE(stats.a2Questions, 8);
    QCOMPARE(stats.a3Cases, 1);
    QCOMPARE(stats.a4Groups, 1);
}

// Realistic texts and long last chapters: the counts land on the last chapters only, every type stays in
// every chapter, and the texts have the lengths of a real bank.
void TestBankTool::generatedRealisticBank() {
    const QString source = temp_.filePath(QStringLiteral("realistic/bank.json"));
    // 1 root × 2 sections × 2 chapters gives four chapters. "--last 60,45" replaces the counts of
    // the last two, so 20 + 20 + 60 + 45 = 145 questions.
    QCOMPARE(runTool({"generate", "-o", source, "--roots=1", "--sections", "2", "--chapters", "2",
                      "--questions", "20", "--last", "60,45", "--realistic"})
                 .exitCode,
             int(tools::kExitOk));
    const tools::ReadResult read = tools::readBankSourceFile(source);
    QVERIFY(read.ok());
    tools::SyntheticBankShape shape{1, 2, 2, 20};
    shape.trailingChapters = {60, 45};
    QCOMPARE(tools::questionCountOf(shape), qint64(20 + 20 + 60 + 45));
    QCOMPARE(tools::sizeOf(read.source).questions, 145);

    QList<int> perChapter;
    QList<qsizetype> stems;
    QList<qsizetype> caseStems;
    QList<qsizetype> options;
    QList<qsizetype> explanations;
    tools::forEachNode(read.source.tree, [&](const tools::SourceNode& node, int level) {
        if (level != 3) {
            return;
        }
        QSet<qint64> qtypes;
        int questions = 0;
        for (const tools::SourceGroup& group : node.groups) {
            qtypes.insert(group.qtype);
            if (group.qtype == 10) {
                caseStems << group.content.size();
            }
            for (const tools::SourceQuestion& question : group.questions) {
                ++questions;
                stems << question.content.size();
                explanations << question.explain.size();
                for (const tools::SourceOption& option : question.options) {
                    options << option.content.size();
                }
            }
        }
        QCOMPARE(qtypes, (QSet<qint64>{3, 4, 5, 6, 7, 8, 9, 10, 11}));
        perChapter << questions;
    });
    QCOMPARE(perChapter, (QList<int>{20, 20, 60, 45}));
    // Averages in double. Every list here is filled by the realistic bank, so the division never
    // has zero items.
    const auto mean = [](const QList<qsizetype>& lengths) {
        return std::accumulate(lengths.begin(), lengths.end(), 0.0) / static_cast<double>(lengths.size());
    };
    const auto within = [](const QList<qsizetype>& lengths, qsizetype low, qsizetype high) {
        return std::all_of(lengths.begin(), lengths.end(),
                           [=](qsizetype n) { return n >= low && n <= high; });
    };
    // Stems of about 15 to 200 characters, case texts over 100, options of 2 to 30, explanations of 40 to
    // 420.
    QVERIFY(within(stems, 15, 220));
    QVERIFY(mean(stems) > 35 && mean(stems) < 120);
    QVERIFY(within(caseStems, 120, 340));
    QVERIFY(within(options, 2, 30));
    QVERIFY(mean(options) > 4 && mean(options) < 16);
    QVERIFY(within(explanations, 40, 420));
    QVERIFY(mean(explanations) > 80 && mean(explanations) < 250);
}

void TestBankTool::commandLine_data() {
    // Exit code 0 is success, 1 a failed operation, 2 a usage error. The placeholders are swapped
    // for real paths before the run.
    QTest::addColumn<QStringList>("args");  // @json: a valid source, @out: a new path
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("text");  // expected in err (or in out when the exit code is 0)

    QTest::newRow("help") << QStringList{"--help"} << 0 << "generate -o SOURCE.json";
    QTest::newRow("no arguments") << QStringList{} << 2 << "Usage: quorvex-bank";
    QTest::newRow("unknown command") << QStringList{"compile", "@json"} << 2 << "unknown command 'compile'";
    QTest::newRow("unknown option") << QStringList{"check", "@json", "--fast"} << 2
                                    << "unknown option '--fast'";
    QTest::newRow("build without -o") << QStringList{"build", "@json"} << 2 << "needs -o";
    QTest::newRow("export without -o") << QStringList{"export", "@json"} << 2 << "needs -o";
    QTest::newRow("generate without -o") << QStringList{"generate", "--roots", "1"} << 2 << "needs -o";
    QTest::newRow("-o without a value") << QStringList{"build", "@json", "-o"} << 2 << "needs a value";
    QTest::newRow("check without a file") << QStringList{"check"} << 2 << "takes 1 file argument";
    QTest::newRow("missing source") << QStringList{"check", "/no/such/bank.json"} << 2 << "no such file";
    QTest::newRow("missing database") << QStringList{"stats", "/no/such/med.mdb"} << 2 << "no such file";
    QTest::newRow("bad shape") << QStringList{"generate", "-o", "@out", "--roots", "many"} << 2
                               << "whole number";
    QTest::newRow("bad chapter list")
        << QStringList{"generate", "-o", "@out", "--last", "5000,x"} << 2 << "--last needs whole numbers";
    QTest::newRow("stats of a file that is not a bank")
        << QStringList{"stats", "@json"} << 1 << "cannot open";
    QTest::newRow("preview without --chapter")
        << QStringList{"preview", "@db", "-o", "@out"} << 2 << "needs --chapter ID";
    QTest::newRow("preview of an unknown view")
        << QStringList{"preview", "@db", "--chapter", "3", "--view", "all", "-o", "@out"} << 2
        << "--view is exercise, favourites or wrong";
    QTest::newRow("preview of a missing chapter")
        << QStringList{"preview", "@db", "--chapter", "99", "-o", "@out"} << 1 << "no chapter with id 99";
    // On success the message goes to out, so the row's text is looked for there.
    QTest::newRow("check of a good source")
        << QStringList{"check", "@json"} << 0
        << "ok, 2 roots, 2 sections, 2 chapters, 4 groups, 8 questions, 27 options";
}

void TestBankTool::commandLine() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, text);

    const QString json = temp_.filePath(QStringLiteral("good.json"));
    writeFile(json, testing::smallBankJson());
    // Replaces the placeholder inside each argument, so it would also work inside a longer
    // argument.
    args.replaceInStrings(QStringLiteral("@json"), json);
    args.replaceInStrings(QStringLiteral("@out"), temp_.filePath(QStringLiteral("out.json")));
    std::optional<testing::TestProgramFolder> folder;
    // contains on a QStringList matches whole arguments, so a program folder is made only for rows
    // with a bare "@db".
    if (args.contains(QStringLiteral("@db"))) {
        folder.emplace(testing::smallBankJson());
        args.replaceInStrings(QStringLiteral("@db"), folder->databasePath());
    }

    const ToolRun run = runTool(args);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2((exitCode == 0 ? run.out : run.err).contains(text), qPrintable(run.out + run.err));
    // No row may write out.json, whether it fails or only prints help. Because temp_ is shared, a
    // file left by one row would also fail the rows after it.
    QVERIFY(!QFileInfo::exists(temp_.filePath(QStringLiteral("out.json"))));
}

// The page an author opens: the program's page file with the chapter's fragments before </body>.
void TestBankTool::preview_data() {
    QTest::addColumn<QString>("view");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    // Question 2 is marked in scbt before the preview runs, so the favourites view lists only it,
    // numbered 1, and leaves out the other question and the X-type heading. Nothing is in ct, so
    // the wrong view lists no question and no group heading.
    QTest::newRow("exercise") << "exercise"
                              << QStringList{"'fan1'>1. 下列属于职业性有害因素中物理因素的是",
                                             "'fan2'>2. 下列属于生物性有害因素的是",
                                             "<b>X型题：多项选择题</b>"}
                              << QStringList{};
    QTest::newRow("favourites") << "favourites" << QStringList{"'fan2'>1. 下列属于生物性有害因素的是"}
                                << QStringList{"'fan1'", "<b>X型题：多项选择题</b>"};
    QTest::newRow("wrong") << "wrong" << QStringList{} << QStringList{"'fan1'", "'fan2'", "<b>"};
}

void TestBankTool::preview() {
    QFETCH(QString, view);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    testing::TestProgramFolder folder(testing::smallBankJson());
    {
        store::Connection connection(tools::connectionStringForFile(folder.databasePath()));
        // Marks question 2 in scbt, the field the favourites view lists.
        connection.execute(QStringLiteral("update question set scbt='1' where id=2"));
    }
    const QString page = folder.path() + QStringLiteral("preview.html");
    const ToolRun run =
        runTool({"preview", folder.databasePath(), "--chapter", "3", "--view", view, "-o", page});
    QVERIFY2(run.exitCode == tools::kExitOk, qPrintable(run.err));

    const QString pageFile = QString::fromUtf8(readFile(folder.path() + QStringLiteral("ty.html")));
    const QString written = QString::fromUtf8(readFile(page));
    // The page file's last </body>, found without regard to case, is where the fragments go. The
    // written page must be the page file with text inserted there and nothing else changed.
    const qsizetype bodyEnd = pageFile.lastIndexOf(QStringLiteral("</body>"), -1, Qt::CaseInsensitive);
    QVERIFY(bodyEnd > 0);
    QVERIFY(written.startsWith(pageFile.left(bodyEnd)));
    QVERIFY(written.endsWith(pageFile.mid(bodyEnd)));
    // The inserted fragments are exactly the extra length: written size minus page file size,
    // starting at bodyEnd.
    const QString inserted = written.mid(bodyEnd, written.size() - pageFile.size());
    for (const QString& text : shown) {
        QVERIFY2(inserted.contains(text), qPrintable(text));
    }
    for (const QString& text : hidden) {
        QVERIFY2(!inserted.contains(text), qPrintable(text));
    }
}

QTEST_GUILESS_MAIN(TestBankTool)
#include "test_bank_tool.moc"

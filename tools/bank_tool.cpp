/*
 * Implements the quorvex-bank command line, which converts between a JSON bank source and the
 * program's database and also checks, counts, generates, previews and merges marks. runBankTool
 * turns the arguments into a CommandLine and validates them per command with expect and
 * requireFile. It then calls one command function, which returns kExitOk, kExitFailed or
 * kExitUsage. Commands that read a database open it through openBank, which also verifies the
 * schema, and turn store::StoreError into an error line and kExitFailed. Files are written through
 * QSaveFile, so a failed command leaves the earlier output in place.
 */
#include "bank_tool.h"

#include "bank_file.h"
#include "bank_stats.h"
#include "database_reader.h"
#include "database_writer.h"
#include "import_marks.h"
#include "notes/question_notes.h"
#include "source_json.h"
#include "source_reader.h"
#include "store/connection.h"
#include "store/query.h"
#include "store/schema.h"
#include "store/store_error.h"
#include "study/static_page.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>

namespace quorvex::tools {

namespace {

// With a total of 12000 questions, the lines printed are 5000, 10000 and 12000. With 9999 or
// fewer, nothing is printed.
constexpr int kProgressFrom = 10000;  // banks from this many questions report progress
constexpr int kProgressStep = 5000;

struct CommandLine {
    QString command;
    QStringList positional;
    // Flags without a value are stored with the value "1", so callers test them with contains().
    QHash<QString, QString> options;  // by long name without dashes: output, roots ...
};

// Returns kExitUsage so that a caller can both report and exit with "return usageError(...)".
int usageError(const QString& message, QTextStream& err) {
    err << "quorvex-bank: " << message << '\n' << "Try 'quorvex-bank --help'." << Qt::endl;
    return kExitUsage;
}

QString sizeText(const BankSize& size) {
    return QStringLiteral("%1 roots, %2 sections, %3 chapters, %4 groups, %5 questions, %6 options")
        .arg(size.roots)
        .arg(size.sections)
        .arg(size.chapters)
        .arg(size.groups)
        .arg(size.questions)
        .arg(size.options);
}

// Splits the arguments into the command, plain arguments and "--name value" / "--name=value" options.
std::optional<CommandLine> parseCommandLine(const QStringList& args, QTextStream& err, int* exitCode) {
    static const QHash<QString, QString> kOptionNames = {
        {QStringLiteral("-o"), QStringLiteral("output")},
        {QStringLiteral("--output"), QStringLiteral("output")},
        {QStringLiteral("--roots"), QStringLiteral("roots")},
        {QStringLiteral("--sections"), QStringLiteral("sections")},
        {QStringLiteral("--chapters"), QStringLiteral("chapters")},
        {QStringLiteral("--questions"), QStringLiteral("questions")},
        {QStringLiteral("--chapter"), QStringLiteral("chapter")},
        {QStringLiteral("--view"), QStringLiteral("view")},
        {QStringLiteral("--page"), QStringLiteral("page")},
        {QStringLiteral("--last"), QStringLiteral("last")},
    };
    // Options that take no value.
    static const QHash<QString, QString> kFlagNames = {
        {QStringLiteral("--with-notes"), QStringLiteral("with-notes")},
        {QStringLiteral("--realistic"), QStringLiteral("realistic")},
    };
    // The first argument that is not an option becomes the command and the rest become positional,
    // so options may come first: "-o out build s.json" is the build command with output "out".
    CommandLine line;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // A lone "-" counts as a plain argument rather than an option.
        if (!arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            if (line.command.isEmpty()) {
                line.command = arg;
            } else {
                line.positional.append(arg);
            }
            continue;
        }
        // Flags are matched on the whole argument before any "=" split, so "--with-notes=1" is
        // reported as an unknown option.
        if (kFlagNames.contains(arg)) {
            line.options.insert(kFlagNames.value(arg), QStringLiteral("1"));
            continue;
        }
        // "--roots=5" is split at the first "=". Without "=", the next argument is taken as the
        // value even if it starts with a dash, so "-o -x" gives output "-x".
        const qsizetype equals = arg.indexOf(QLatin1Char('='));
        const QString flag = equals < 0 ? arg : arg.left(equals);
        if (!kOptionNames.contains(flag)) {
            *exitCode = usageError(QStringLiteral("unknown option '%1'").arg(flag), err);
            return std::nullopt;
        }
        QString value;
        if (equals >= 0) {
            value = arg.mid(equals + 1);
        } else if (i + 1 < args.size()) {
            value = args.at(++i);
        } else {
            *exitCode = usageError(QStringLiteral("option '%1' needs a value").arg(flag), err);
            return std::nullopt;
        }
        // Giving an option twice keeps the later value, because the hash insert replaces the
        // earlier one.
        line.options.insert(kOptionNames.value(flag), value);
    }
    return line;
}

// Checks the plain arguments and options a command takes.
bool expect(const CommandLine& line, int positional, const QSet<QString>& allowedOptions, QTextStream& err,
            int* exitCode) {
    // Example: import-marks given one file gives "'import-marks' takes 2 file arguments, got 1";
    // the "s" is dropped only when one argument is expected.
    if (line.positional.size() != positional) {
        *exitCode =
            usageError(positional == 0 ? QStringLiteral("'%1' takes no file argument").arg(line.command)
                                       : QStringLiteral("'%1' takes %2 file argument%3, got %4")
                                             .arg(line.command)
                                             .arg(positional)
                                             .arg(positional == 1 ? QString() : QStringLiteral("s"))
                                             .arg(line.positional.size()),
                       err);
        return false;
    }
    // Flags are checked here too, so --with-notes on anything but export is refused.
    for (auto it = line.options.cbegin(); it != line.options.cend(); ++it) {
        if (!allowedOptions.contains(it.key())) {
            *exitCode =
                usageError(QStringLiteral("'%1' does not take --%2").arg(line.command, it.key()), err);
            return false;
        }
    }
    // Each command that accepts an output also requires it. That is why the later commands can
    // read the output option without checking it.
    if (allowedOptions.contains(QStringLiteral("output")) &&
        !line.options.contains(QStringLiteral("output"))) {
        *exitCode = usageError(QStringLiteral("'%1' needs -o PATH").arg(line.command), err);
        return false;
    }
    return true;
}

// isFile() is false for folders as well as missing paths; both get the same usage error and exit
// 2.
bool requireFile(const QString& path, QTextStream& err, int* exitCode) {
    if (!QFileInfo(path).isFile()) {
        *exitCode = usageError(QStringLiteral("no such file: %1").arg(path), err);
        return false;
    }
    return true;
}

bool writeFile(const QString& path, const QByteArray& bytes, QTextStream& err) {
    // The parent folder is created first. If that fails, the open below fails and its error is
    // reported.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // A short write counts as a failure. Without the commit, the save file drops its temporary
    // data and the old file remains.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        err << "error: cannot write " << path << ": " << file.errorString() << Qt::endl;
        return false;
    }
    return true;
}

// Opens a bank file for reading; reports and returns false when it is not one.
bool openBank(store::Connection& connection, const QString& databasePath, QTextStream& err) {
    // Schema verification sits inside the same try, so a file that opens but lacks the bank tables
    // is reported like an unreadable one.
    try {
        connection.setConnectionString(connectionStringForFile(databasePath));
        connection.open();
        store::verifySchema(connection);
        return true;
    } catch (const store::StoreError& error) {
        err << "error: cannot open " << databasePath << " as a bank: " << error.message() << Qt::endl;
        return false;
    }
}

// Copies the pictures an exported source names from the program folder of the database (the folder
// above Data/) to the same names beside the source, so that the source builds again.
void copyExportedPictures(const BankSource& source, const QString& databasePath, const QString& sourcePath,
                          QTextStream& err) {
    // Example: /x/Data/med.mdb gives the program folder /x. A database in any other folder uses
    // that folder itself. The name is compared without regard to case.
    QDir programFolder = QFileInfo(databasePath).absoluteDir();
    if (programFolder.dirName().compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0) {
        programFolder.cdUp();
    }
    const QDir sourceFolder = QFileInfo(sourcePath).absoluteDir();
    QSet<QString> done;
    forEachNode(source.tree, [&](const SourceNode& node, int) {
        for (const SourceGroup& group : node.groups) {
            for (const SourceQuestion& question : group.questions) {
                // Names are cleaned and deduplicated the same way pictureNames does it. Only each
                // question's own picture is copied, not pictures named inside the texts.
                const QString name = QDir::cleanPath(question.picture);
                if (question.picture.trimmed().isEmpty() || done.contains(name)) {
                    continue;
                }
                done.insert(name);
                const QString from = programFolder.absoluteFilePath(name);
                const QString to = sourceFolder.absoluteFilePath(name);
                // Names that are absolute or climb with ".." only warn, because their target would
                // fall outside the source folder.
                if (QDir::isAbsolutePath(name) || name.startsWith(QLatin1String(".."))) {
                    err << "warning: picture " << name << " is outside the program folder; not copied"
                        << Qt::endl;
                } else if (!QFileInfo(from).isFile()) {
                    err << "warning: picture " << name << " not found in " << programFolder.path()
                        << Qt::endl;
                } else if (QFileInfo(from).canonicalFilePath() != QFileInfo(to).canonicalFilePath()) {
                    QString error;
                    if (!copyFileReplacing(from, to, &error)) {
                        err << "warning: " << error << Qt::endl;
                    }
                }
            }
        }
    });
}

// The candidate's notes on the questions the source holds, by question id.
std::vector<SourceNote> exportedNotes(store::Connection& connection, const BankSource& source) {
    // Notes on questions that the source does not hold are dropped. Sorting by question id gives
    // the same order on every export.
    const QHash<qint64, QString> notes = notes::readAllNotes(connection);
    std::vector<SourceNote> kept;
    forEachNode(source.tree, [&](const SourceNode& node, int) {
        for (const SourceGroup& group : node.groups) {
            for (const SourceQuestion& question : group.questions) {
                if (notes.contains(question.id)) {
                    kept.push_back({question.id, notes.value(question.id)});
                }
            }
        }
    });
    std::sort(kept.begin(), kept.end(),
              [](const SourceNote& a, const SourceNote& b) { return a.questionId < b.questionId; });
    return kept;
}

// A missing option yields the default. A non-number or a negative value sets exitCode and yields
// nullopt.
std::optional<int> shapeValue(const CommandLine& line, const QString& name, int fallback, QTextStream& err,
                              int* exitCode) {
    if (!line.options.contains(name)) {
        return fallback;
    }
    bool ok = false;
    const int value = line.options.value(name).toInt(&ok);
    if (!ok || value < 0) {
        *exitCode = usageError(QStringLiteral("--%1 needs a whole number of 0 or more, not '%2'")
                                   .arg(name, line.options.value(name)),
                               err);
        return std::nullopt;
    }
    return value;
}

}  // namespace

QString bankToolUsage() {
    return QStringLiteral(
        "Usage: quorvex-bank COMMAND [ARGUMENTS]\n"
        "\n"
        "Turns a bank source (JSON, format quorvex-bank/1) into the program's database file and back.\n"
        "\n"
        "Commands:\n"
        "  check SOURCE.json            check a source; print each problem with its JSON path\n"
        "  build SOURCE.json -o FOLDER  write FOLDER/Data/med.mdb and copy the question pictures into\n"
        "                               FOLDER; a refused source writes nothing\n"
        "  export DB -o SOURCE.json [--with-notes]\n"
        "                               write a database back out as a source, every id explicit\n"
        "                               (pictures are copied beside the source); the candidate's notes\n"
        "                               only with --with-notes\n"
        "  stats DB                     count tree levels, groups, questions, options, question types,\n"
        "                               exam paper candidates and the candidate's notes; list the notes\n"
        "                               kept aside by a bank update\n"
        "  generate -o SOURCE.json [--roots R] [--sections S] [--chapters C] [--questions N]\n"
        "           [--last N1,N2...] [--realistic]\n"
        "                               write a synthetic bank of R roots x S sections x C chapters with\n"
        "                               N questions each (default 10 x 10 x 10 chapters, 20 questions);\n"
        "                               the last chapters hold N1, N2 ... questions instead; every\n"
        "                               question type in each chapter; --realistic: texts of the\n"
        "                               lengths real banks have instead of short numbered ones\n"
        "  preview DB --chapter ID [--view exercise|favourites|wrong] [--page ty.html] -o PAGE.html\n"
        "                               write one chapter's page as the program shows it: the page file\n"
        "                               (default: ty.html of the program folder that holds DB) with the\n"
        "                               chapter's questions before its closing body tag; write it into\n"
        "                               the program folder to see the question pictures\n"
        "  import-marks USER_DB NEW_DB -o OUTPUT_DB\n"
        "                               write NEW_DB with everything the candidate made in USER_DB\n"
        "                               (marks and notes by question id, history, exam settings, last\n"
        "                               paper),\n"
        "                               as the program's bank update does; an existing OUTPUT_DB is\n"
        "                               kept as OUTPUT_DB.before-update-<date>; messages in Chinese\n"
        "\n"
        "Options:\n"
        "  -o, --output PATH            where build, export, generate and import-marks write\n"
        "  --with-notes                 export: the candidate's notes too (a \"notes\" list)\n"
        "  -h, --help                   show this text\n"
        "\n"
        "Exit status: 0 done, 1 refused source or failed command, 2 wrong command line.\n");
}

int checkSource(const QString& sourcePath, QTextStream& out, QTextStream& err) {
    const ReadResult result = readBankSourceFile(sourcePath);
    // Every problem is printed before the summary line, so a single run shows all of them.
    if (!result.ok()) {
        for (const SourceProblem& problem : result.problems) {
            err << problem.toString() << '\n';
        }
        err << sourcePath << ": " << result.problems.size() << " problem(s)" << Qt::endl;
        return kExitFailed;
    }
    out << sourcePath << ": ok, " << sizeText(sizeOf(result.source)) << Qt::endl;
    return kExitOk;
}

int buildBank(const QString& sourcePath, const QString& outputFolder, QTextStream& out, QTextStream& err) {
    const ReadResult result = readBankSourceFile(sourcePath);
    if (!result.ok()) {
        for (const SourceProblem& problem : result.problems) {
            err << problem.toString() << '\n';
        }
        err << sourcePath << ": refused, " << result.problems.size() << " problem(s); nothing written"
            << Qt::endl;
        return kExitFailed;
    }
    // The progress lines go to err, so the summary on out stays a single line.
    const WriteProgress progress = [&err](int written, int total) {
        if (total >= kProgressFrom && (written % kProgressStep == 0 || written == total)) {
            err << written << " of " << total << " questions written" << Qt::endl;
        }
    };
    // The source's own folder is passed so that relative picture names resolve against it.
    if (!buildBankFolder(result.source, QFileInfo(sourcePath).absolutePath(), outputFolder, err, progress)) {
        return kExitFailed;
    }
    out << "built " << QDir(outputFolder).filePath(QStringLiteral("Data/med.mdb")) << ": "
        << sizeText(sizeOf(result.source)) << Qt::endl;
    return kExitOk;
}

int exportBank(const QString& databasePath, const QString& sourcePath, bool withNotes, QTextStream& out,
               QTextStream& err) {
    store::Connection connection;
    if (!openBank(connection, databasePath, err)) {
        return kExitFailed;
    }
    DatabaseContent content;
    // The notes are read inside the same try while the connection is open. The connection is
    // closed before the file is written.
    try {
        content = readBankDatabase(connection);
        if (withNotes) {
            content.source.notes = exportedNotes(connection, content.source);
        }
    } catch (const store::StoreError& error) {
        err << "error: reading " << databasePath << " failed: " << error.message() << Qt::endl;
        return kExitFailed;
    }
    connection.close();
    // Reading warnings are printed but do not change the exit status.
    for (const QString& warning : content.warnings) {
        err << "warning: " << warning << '\n';
    }
    // Explicit ids let a rebuild keep every id, which notes and marks refer to. generate writes
    // Omit instead, so its ids are numbered at build time.
    if (!writeFile(sourcePath, toJson(content.source, SourceIds::Explicit).toJson(QJsonDocument::Indented),
                   err)) {
        return kExitFailed;
    }
    // Pictures are copied only after the JSON is written. Copy problems only warn, so the export
    // still exits 0.
    copyExportedPictures(content.source, databasePath, sourcePath, err);
    out << "exported " << sourcePath << ": " << sizeText(sizeOf(content.source));
    if (withNotes) {
        out << ", " << content.source.notes.size() << " notes";
    }
    out << Qt::endl;
    return kExitOk;
}

int showStats(const QString& databasePath, QTextStream& out, QTextStream& err) {
    store::Connection connection;
    if (!openBank(connection, databasePath, err)) {
        return kExitFailed;
    }
    try {
        printBankStats(collectBankStats(connection), out);
    } catch (const store::StoreError& error) {
        err << "error: reading " << databasePath << " failed: " << error.message() << Qt::endl;
        return kExitFailed;
    }
    return kExitOk;
}

int generateBank(const QString& sourcePath, const SyntheticBankShape& shape, QTextStream& out,
                 QTextStream& err) {
    const BankSource source = generateSyntheticSource(shape);
    if (!writeFile(sourcePath, toJson(source, SourceIds::Omit).toJson(QJsonDocument::Indented), err)) {
        return kExitFailed;
    }
    out << "generated " << sourcePath << ": " << sizeText(sizeOf(source)) << Qt::endl;
    return kExitOk;
}

int previewChapter(const QString& databasePath, qint64 treeId, study::StudyView view, const QString& pageFile,
                   const QString& pagePath, QTextStream& out, QTextStream& err) {
    // The page file is read before the database is opened, so a missing page fails without
    // touching the bank.
    QFile page(pageFile);
    if (!page.open(QIODevice::ReadOnly)) {
        err << "error: cannot read the page file " << pageFile << ": " << page.errorString() << Qt::endl;
        return kExitFailed;
    }
    const QString pageText = QString::fromUtf8(page.readAll());
    store::Connection connection;
    if (!openBank(connection, databasePath, err)) {
        return kExitFailed;
    }
    QStringList fragments;
    try {
        store::Query chapter(connection);
        chapter.setSql(QStringLiteral("select * from tree where id=?"));
        chapter.setParams({treeId});
        chapter.open();
        // This only checks that a tree row with that id exists; any level passes.
        if (chapter.isEmpty()) {
            err << "error: " << databasePath << " has no chapter with id " << treeId << Qt::endl;
            return kExitFailed;
        }
        fragments = study::chapterFragments(connection, treeId, view);
    } catch (const store::StoreError& error) {
        err << "error: reading " << databasePath << " failed: " << error.message() << Qt::endl;
        return kExitFailed;
    }
    connection.close();
    if (!writeFile(pagePath, study::pageWithFragments(pageText, fragments).toUtf8(), err)) {
        return kExitFailed;
    }
    out << "wrote " << pagePath << ": chapter " << treeId << ", " << fragments.size() << " fragments"
        << Qt::endl;
    return kExitOk;
}

int runBankTool(const QStringList& args, QTextStream& out, QTextStream& err) {
    // A help option anywhere wins, even after a command; "help" counts only as the first argument.
    if (args.contains(QLatin1String("-h")) || args.contains(QLatin1String("--help")) ||
        args.value(0) == QLatin1String("help")) {
        out << bankToolUsage() << Qt::flush;
        return kExitOk;
    }
    if (args.isEmpty()) {
        err << bankToolUsage() << Qt::flush;
        return kExitUsage;
    }
    // Starts as kExitUsage and is overwritten by whichever helper fails.
    int exitCode = kExitUsage;
    const std::optional<CommandLine> line = parseCommandLine(args, err, &exitCode);
    if (!line) {
        return exitCode;
    }
    const QString& command = line->command;
    // This is empty without -o. Only commands whose expect() demands the output read it.
    const QString output = line->options.value(QStringLiteral("output"));

    if (command == QLatin1String("check")) {
        // expect() runs first, so positional.at(0) exists by the time requireFile reads it.
        if (!expect(*line, 1, {}, err, &exitCode) || !requireFile(line->positional.at(0), err, &exitCode)) {
            return exitCode;
        }
        return checkSource(line->positional.at(0), out, err);
    }
    if (command == QLatin1String("build")) {
        if (!expect(*line, 1, {QStringLiteral("output")}, err, &exitCode) ||
            !requireFile(line->positional.at(0), err, &exitCode)) {
            return exitCode;
        }
        return buildBank(line->positional.at(0), output, out, err);
    }
    if (command == QLatin1String("export")) {
        if (!expect(*line, 1, {QStringLiteral("output"), QStringLiteral("with-notes")}, err, &exitCode) ||
            !requireFile(line->positional.at(0), err, &exitCode)) {
            return exitCode;
        }
        return exportBank(line->positional.at(0), output,
                          line->options.contains(QStringLiteral("with-notes")), out, err);
    }
    if (command == QLatin1String("stats")) {
        if (!expect(*line, 1, {}, err, &exitCode) || !requireFile(line->positional.at(0), err, &exitCode)) {
            return exitCode;
        }
        return showStats(line->positional.at(0), out, err);
    }
    if (command == QLatin1String("generate")) {
        const QSet<QString> allowed = {QStringLiteral("output"),    QStringLiteral("roots"),
                                       QStringLiteral("sections"),  QStringLiteral("chapters"),
                                       QStringLiteral("questions"), QStringLiteral("last"),
                                       QStringLiteral("realistic")};
        if (!expect(*line, 0, allowed, err, &exitCode)) {
            return exitCode;
        }
        const SyntheticBankShape defaults;
        // Each value is read only if the one before succeeded, so "--roots x --sections y" reports
        // only the roots error and its exit code.
        const std::optional<int> roots =
            shapeValue(*line, QStringLiteral("roots"), defaults.roots, err, &exitCode);
        const std::optional<int> sections =
            roots ? shapeValue(*line, QStringLiteral("sections"), defaults.sections, err, &exitCode)
                  : std::nullopt;
        const std::optional<int> chapters =
            sections ? shapeValue(*line, QStringLiteral("chapters"), defaults.chapters, err, &exitCode)
                     : std::nullopt;
        const std::optional<int> questions =
            chapters
                ? shapeValue(*line, QStringLiteral("questions"), defaults.questionsPerChapter, err, &exitCode)
                : std::nullopt;
        if (!questions) {
            return exitCode;
        }
        // The braces fill the shape's fields in declaration order; the defaults cover the fields
        // not given.
        SyntheticBankShape shape{*roots, *sections, *chapters, *questions};
        shape.realisticTexts = line->options.contains(QStringLiteral("realistic"));
        if (line->options.contains(QStringLiteral("last"))) {
            // "--last 5, 0,12" gives 5, 0 and 12. An empty piece as in "5,,6" fails to parse and
            // refuses the whole line.
            for (const QString& count : line->options.value(QStringLiteral("last")).split(QLatin1Char(','))) {
                bool ok = false;
                const int value = count.trimmed().toInt(&ok);
                if (!ok || value < 0) {
                    return usageError(
                        QStringLiteral(
                            "--last needs whole numbers of 0 or more separated by commas, not '%1'")
                            .arg(line->options.value(QStringLiteral("last"))),
                        err);
                }
                shape.trailingChapters.push_back(value);
            }
        }
        return generateBank(output, shape, out, err);
    }
    if (command == QLatin1String("import-marks")) {
        // Both input databases must exist; the output need not.
        if (!expect(*line, 2, {QStringLiteral("output")}, err, &exitCode) ||
            !requireFile(line->positional.at(0), err, &exitCode) ||
            !requireFile(line->positional.at(1), err, &exitCode)) {
            return exitCode;
        }
        return importMarks(line->positional.at(0), line->positional.at(1), output, out, err);
    }
    if (command == QLatin1String("preview")) {
        const QSet<QString> allowed = {QStringLiteral("output"), QStringLiteral("chapter"),
                                       QStringLiteral("view"), QStringLiteral("page")};
        if (!expect(*line, 1, allowed, err, &exitCode) ||
            !requireFile(line->positional.at(0), err, &exitCode)) {
            return exitCode;
        }
        bool isNumber = false;
        // Without --chapter the value is empty, the parse fails, and this usage error is given.
        const qint64 treeId = line->options.value(QStringLiteral("chapter")).toLongLong(&isNumber);
        if (!isNumber) {
            return usageError(QStringLiteral("'preview' needs --chapter ID, the tree id of a chapter"), err);
        }
        static const QHash<QString, study::StudyView> kViews = {
            {QStringLiteral("exercise"), study::StudyView::Exercise},
            {QStringLiteral("favourites"), study::StudyView::Favourites},
            {QStringLiteral("wrong"), study::StudyView::WrongQuestions},
        };
        // The view defaults to exercise.
        const QString viewName = line->options.value(QStringLiteral("view"), QStringLiteral("exercise"));
        if (!kViews.contains(viewName)) {
            return usageError(
                QStringLiteral("--view is exercise, favourites or wrong, not '%1'").arg(viewName), err);
        }
        // Example: bank/Data/med.mdb gives bank/Data/../ty.html, which cleanPath below turns into
        // bank/ty.html.
        const QString databasePath = line->positional.at(0);
        // The database lies in Data/ of its program folder, beside which ty.html lies.
        const QString pageFile = line->options.value(
            QStringLiteral("page"),
            QFileInfo(databasePath).absoluteDir().absoluteFilePath(QStringLiteral("../ty.html")));
        return previewChapter(databasePath, treeId, kViews.value(viewName), QDir::cleanPath(pageFile), output,
                              out, err);
    }
    // The command is empty when only options were given, for example "quorvex-bank -o x".
    if (command.isEmpty()) {
        return usageError(QStringLiteral("no command given"), err);
    }
    return usageError(QStringLiteral("unknown command '%1'").arg(command), err);
}

}  // namespace quorvex::tools

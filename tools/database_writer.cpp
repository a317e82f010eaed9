/*
 * Builds a bank folder from a checked source. DatabaseWriter turns the source into rows of a new
 * database file inside one transaction. stagePictures copies the pictures the source names into a
 * working folder. FolderCommit then moves the staged files over the output folder and undoes its
 * own moves if one fails. buildBankFolder runs these in a fixed order: database, then pictures,
 * then the moves, with the database moved last; each staged file sits at staging/new/NAME and each
 * replaced file is kept at staging/old/NAME until the working folder is removed.
 */
#include "database_writer.h"

#include "notes/question_notes.h"

#include "bank_file.h"
#include "store/connection.h"
#include "store/store_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QVariant>
#include <optional>
#include <vector>

namespace quorvex::tools {

namespace {

// Written into the lx, scbt, ct and ct1 columns of new rows, where other columns use an empty
// QVariant() for no value.
const QString kEmpty = QStringLiteral("");

// Walks one source top-down and inserts each part as rows through the given connection. It holds
// references only, so the source, connection and progress callback must outlive it. It never
// opens, commits or closes: writeBankDatabase wraps write() in the transaction.
class DatabaseWriter {
  public:
    DatabaseWriter(const BankSource& source, store::Connection& connection, const WriteProgress& progress)
        : source_(source), connection_(connection), progress_(progress), total_(sizeOf(source).questions) {}

    // Subject rows, question types and exam settings go in before the tree, and the notes come
    // last, after every question row has been inserted.
    void write() {
        connection_.execute(QStringLiteral("insert into kemu (ID, mz) values (?, ?)"),
                            {source_.subjectName, source_.subjectCode});
        connection_.execute(QStringLiteral("insert into geshu (kemugeshu) values (?)"),
                            {source_.subjectCount});
        for (const SourceQtype& qtype : source_.qtypes) {
            connection_.execute(QStringLiteral("insert into qtype (id, code, title) values (?, ?, ?)"),
                                {qtype.id, qtype.code, qtype.title});
        }
        // Row 1 also keeps the configured a1 count in fg; the other rows leave fg empty.
        for (size_t row = 0; row < source_.examSettings.size(); ++row) {
            // The setting is stored as text; e.g. settings {50, 20} give the rows ("50", "50") and
            // ("20", empty QVariant).
            const QString txs = QString::number(source_.examSettings[row]);
            connection_.execute(QStringLiteral("insert into ts (txs, fg) values (?, ?)"),
                                {txs, row == 0 ? QVariant(txs) : QVariant()});
        }
        // Top-level nodes get parent id 0 and level 1.
        writeNodes(source_.tree, 0, 1);
        for (const SourceNote& note : source_.notes) {
            notes::saveNote(connection_, note.questionId, note.text);
        }
    }

  private:
    // Depth-first: a node's row is followed by all its descendants' rows and only then by its own
    // groups, so a parent's groups land after those of its children. The code column is 1 for a
    // top-level node and 0 for every node below it.
    void writeNodes(const std::vector<SourceNode>& nodes, qint64 parentId, int level) {
        for (const SourceNode& node : nodes) {
            connection_.execute(
                QStringLiteral(
                    "insert into tree (id, nodename, parentid, code, scbt, ct) values (?, ?, ?, ?, ?, ?)"),
                {node.id, node.name, parentId, level == 1 ? 1 : 0, kEmpty, kEmpty});
            writeNodes(node.children, node.id, level + 1);
            for (const SourceGroup& group : node.groups) {
                writeGroup(group, node.id);
            }
        }
    }

    void writeGroup(const SourceGroup& group, qint64 treeId) {
        // opnum is optional in the source; when absent the column gets an empty QVariant() instead
        // of a number.
        connection_.execute(QStringLiteral("insert into readtext (id, treeid, qtypeid, content, opnum, "
                                           "itemnum) values (?, ?, ?, ?, ?, ?)"),
                            {group.id, treeId, group.qtype, group.content,
                             group.opnum ? QVariant(*group.opnum) : QVariant(), group.itemnum});
        for (const SourceQuestion& question : group.questions) {
            connection_.execute(
                QStringLiteral("insert into question (id, readtextid, content, answer, \"explain\", "
                               "picurl, itemnum, lx, scbt, ct, ct1) "
                               "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {question.id, group.id, question.content, question.answer, question.explain, question.picture,
                 question.itemnum, kEmpty, kEmpty, kEmpty, kEmpty});
            // Options are lettered by their position in the list via optionLetter(0),
            // optionLetter(1) and so on, so reordering options in the source changes their codes.
            for (size_t i = 0; i < question.options.size(); ++i) {
                const SourceOption& option = question.options[i];
                connection_.execute(
                    QStringLiteral("insert into opinion (id, questionid, code, content) values (?, ?, ?, ?)"),
                    {option.id, question.id, QString(optionLetter(static_cast<int>(i))), option.content});
            }
            // Only questions move the progress; groups, options and notes do not.
            ++written_;
            if (progress_) {
                progress_(written_, total_);
            }
        }
    }

    const BankSource& source_;
    store::Connection& connection_;
    const WriteProgress& progress_;
    // Fixed at construction from sizeOf(source).questions and passed unchanged as the second
    // argument of every progress call.
    const int total_;
    int written_ = 0;
};

// Files moved into the output folder, and how to take each move back.
class FolderCommit {
  public:
    FolderCommit(QString outputFolder, QString stagingFolder)
        : output_(std::move(outputFolder)), staging_(std::move(stagingFolder)) {}

    // Moves staging/new/NAME over outputFolder/NAME for each name, keeping what it replaces in
    // staging/old/ until all moves are done. Takes back every move when one fails.
    bool moveIntoPlace(const QStringList& names, QString* error) {
        for (const QString& name : names) {
            if (!moveOne(name, error)) {
                rollBack();
                return false;
            }
        }
        return true;
    }

  private:
    struct Move {
        QString target;
        QString staged;
        QString kept;  // empty when nothing was replaced
    };

    // Handles one name in three steps: make the target's parent folders, move any existing target
    // aside to staging/old/NAME, then move staging/new/NAME onto the target. If the last step
    // fails, the kept file is put back right here, because this move was never added to done_ and
    // rollBack would not restore it.
    bool moveOne(const QString& name, QString* error) {
        const QString target = QDir(output_).absoluteFilePath(name);
        const QString staged = staging_ + QStringLiteral("/new/") + name;
        if (!makeFolder(QFileInfo(target).absolutePath(), error)) {
            return false;
        }
        Move move{target, staged, QString()};
        if (QFileInfo::exists(target)) {
            move.kept = staging_ + QStringLiteral("/old/") + name;
            if (!QDir().mkpath(QFileInfo(move.kept).absolutePath()) ||
                !renameReplacing(target, move.kept, error)) {
                return false;
            }
        }
        if (!renameReplacing(staged, target, error)) {
            if (!move.kept.isEmpty()) {
                // Best effort with no error text, so the message from the failed rename is the one
                // reported.
                renameReplacing(move.kept, target, nullptr);
            }
            return false;
        }
        done_.push_back(move);
        return true;
    }

    // Creates the folder and remembers each level it created, so that a roll-back removes them.
    bool makeFolder(const QString& folder, QString* error) {
        QStringList missing;
        // Climbs from folder toward the root until some level exists, prepending each missing
        // level so creation runs outermost first. For example, for out/a/b with only out present,
        // missing becomes [out/a, out/a/b].
        for (QString level = folder; !QFileInfo::exists(level); level = QFileInfo(level).absolutePath()) {
            missing.prepend(level);
        }
        for (const QString& level : missing) {
            if (!QDir().mkdir(level)) {
                if (error) {
                    *error = QStringLiteral("cannot create the folder %1").arg(level);
                }
                return false;
            }
            // Only the levels this call made are recorded, so rollBack never removes a folder that
            // was there before.
            created_.append(level);
        }
        // When a file already has the folder's own name, the climb stops at once and nothing is
        // created; this check turns that case into an error.
        if (!QFileInfo(folder).isDir()) {
            if (error) {
                *error = QStringLiteral("cannot create the folder %1: a file of that name is in the way")
                             .arg(folder);
            }
            return false;
        }
        return true;
    }

    void rollBack() {
        // Undoes completed moves newest first: each new file goes back to staging/new, then the
        // file it replaced returns from staging/old.
        for (auto it = done_.rbegin(); it != done_.rend(); ++it) {
            renameReplacing(it->target, it->staged, nullptr);
            if (!it->kept.isEmpty()) {
                renameReplacing(it->kept, it->target, nullptr);
            }
        }
        // Created folders are removed deepest first. QDir::rmdir removes only empty folders, so a
        // folder that still holds files stays.
        for (auto it = created_.crbegin(); it != created_.crend(); ++it) {
            QDir().rmdir(*it);
        }
    }

    const QString output_;
    const QString staging_;
    std::vector<Move> done_;
    QStringList created_;
};

// Copies the pictures into staging/new/ under their names; returns the names copied. A picture that is
// already in place (building into the source's own folder) is left out.
std::optional<QStringList> stagePictures(const BankSource& source, const QString& pictureFolder,
                                         const QString& outputFolder, const QString& stagingFolder,
                                         QTextStream& err) {
    QStringList staged;
    for (const QString& name : pictureNames(source)) {
        const QString sourceFile = QDir(pictureFolder).absoluteFilePath(name);
        const QString targetFile = QDir(outputFolder).absoluteFilePath(name);
        // Canonical paths resolve links and relative parts, so building into the pictures' own
        // folder does not stage a file over itself.
        if (QFileInfo(sourceFile).canonicalFilePath() == QFileInfo(targetFile).canonicalFilePath()) {
            continue;
        }
        // Refusing here ends the build before any move has happened.
        if (QFileInfo::exists(targetFile) && !QFileInfo(targetFile).isFile()) {
            err << "error: cannot put the picture " << name << " in place: " << targetFile
                << " is there and is not a file" << Qt::endl;
            return std::nullopt;
        }
        const QString stagedFile = stagingFolder + QStringLiteral("/new/") + name;
        QFile from(sourceFile);
        // mkpath covers names with subfolders; e.g. img/q1.png is staged as
        // staging/new/img/q1.png.
        if (!QDir().mkpath(QFileInfo(stagedFile).absolutePath()) || !from.copy(stagedFile)) {
            err << "error: cannot copy the picture " << sourceFile << ": " << from.errorString() << Qt::endl;
            return std::nullopt;
        }
        staged.append(name);
    }
    return staged;
}

}  // namespace

// Creates the file, opens it and runs every insert in one transaction. Any exception rolls back,
// closes and releases the file before the same exception is rethrown, so a failed write leaves no
// open handle on the partial file.
void writeBankDatabase(const BankSource& source, const QString& filePath, const WriteProgress& progress) {
    store::Connection::createDatabase(filePath);
    store::Connection connection(connectionStringForFile(filePath));
    connection.open();
    connection.beginTransaction();
    try {
        DatabaseWriter(source, connection, progress).write();
        connection.commit();
    } catch (...) {
        try {
            connection.rollback();
        } catch (const store::StoreError&) {
            // The first failure is the one worth reporting.
        }
        connection.close();
        store::Connection::releaseFile(filePath);
        throw;
    }
    connection.close();
    // Let go of the engine handle kept for the file, so nothing holds it when it is renamed.
    store::Connection::releaseFile(filePath);
}

// Steps run in this order: create the output folder, refuse a non-file at Data/med.mdb, make the
// working folder inside the output folder so the final renames stay within it, write the database
// there, stage the pictures, then commit the moves.
bool buildBankFolder(const BankSource& source, const QString& pictureFolder, const QString& outputFolder,
                     QTextStream& err, const WriteProgress& progress) {
    const QString output = QFileInfo(outputFolder).absoluteFilePath();
    const bool outputExisted = QFileInfo::exists(output);
    // A failed build leaves no trace: not even the output folder when it was not there before.
    const auto fail = [&]() {
        if (!outputExisted) {
            QDir(output).removeRecursively();
        }
        return false;
    };
    if (!QDir().mkpath(output)) {
        err << "error: cannot create the folder " << output << Qt::endl;
        return fail();
    }
    const QString databaseName = QStringLiteral("Data/med.mdb");
    const QString target = QDir(output).absoluteFilePath(databaseName);
    if (QFileInfo::exists(target) && !QFileInfo(target).isFile()) {
        err << "error: " << target << " is there and is not a file" << Qt::endl;
        return fail();
    }
    // The inner block ends the QTemporaryDir's life before the handle on target is released. That
    // removes the working folder together with the replaced files kept under old/. moved is true
    // whenever control leaves the block normally.
    bool moved = false;
    {
        // Everything is written beside its target first and moved into place only when all is written.
        QTemporaryDir staging(output + QStringLiteral("/.quorvex-bank-XXXXXX"));
        if (!staging.isValid()) {
            err << "error: cannot create a working folder in " << output << ": " << staging.errorString()
                << Qt::endl;
            return fail();
        }
        const QString stagedDatabase = staging.path() + QStringLiteral("/new/") + databaseName;
        QDir().mkpath(QFileInfo(stagedDatabase).absolutePath());
        try {
            writeBankDatabase(source, stagedDatabase, progress);
        } catch (const store::StoreError& error) {
            err << "error: writing the database failed: " << error.message() << Qt::endl;
            // Only StoreError is caught here. fail() removes the output folder only when this call
            // created it.
            return fail();
        }
        std::optional<QStringList> names = stagePictures(source, pictureFolder, output, staging.path(), err);
        if (!names) {
            return fail();
        }
        // The database goes last: a program started meanwhile finds its pictures.
        names->append(databaseName);
        QString error;
        FolderCommit commit(output, staging.path());
        if (!commit.moveIntoPlace(*names, &error)) {
            err << "error: " << error << "; nothing was changed" << Qt::endl;
            return fail();
        }
        moved = true;
    }
    // A handle this process kept on the old file must not serve the new one.
    store::Connection::releaseFile(target);
    return moved;
}

}  // namespace quorvex::tools

#pragma once

#include <QString>
#include <QStringList>

namespace quorvex::maintenance {

// The hidden work file the program writes beside a file it is about to put in place:
// "." + target name + ".quorvex-tmp-" + process id + "-" + six letters or digits.
QString workFileNameFor(const QString& targetFileName, qint64 processId, const QString& tag);

// True for a name of that pattern, with or without the engine's "-journal" beside it; `processId`
// receives the id of the process that wrote it.
bool isWorkFileName(const QString& fileName, qint64* processId = nullptr);

// A work file beside `target`, created empty and exclusively, readable and writable with the mode of
// `modeFrom` when that file exists and otherwise with the user's usual mode for new files (the
// umask). A work file outside `dataFolder` (the program's Data/ folder) is noted in a list there
// while it exists, so that one left behind by a crash is found at the next start. The destructor
// removes the file and its journal unless it was renamed into place with commit().
class WorkFile {
  public:
    WorkFile(const QString& target, const QString& dataFolder);
    ~WorkFile();
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    bool create(const QString& modeFrom, QString* error);
    const QString& path() const { return path_; }
    // Renames the work file over the target in one step.
    bool commit(QString* error);

  private:
    void forget();

    QString target_;
    QString dataFolder_;
    QString path_;
    bool noted_ = false;
    bool committed_ = false;
};

// Renames `from` over `to` in one step: `to` names either its old or its new content, never neither.
bool replaceFile(const QString& from, const QString& to, QString* error);

// Removes the program's work files left behind by a process that has ended: those of the pattern in
// `dataFolder` (and the unmarked ".med.mdb.XXXXXX" names older versions left there) and those noted
// in its list, wherever they lie. Files of a running process and every other file stay. Returns the
// paths removed.
QStringList removeStaleWorkFiles(const QString& dataFolder);

}  // namespace quorvex::maintenance

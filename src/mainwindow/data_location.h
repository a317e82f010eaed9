#pragma once

#include <QString>

namespace quorvex::mainwindow {

// Forces where the data lives: "program" (beside the program) or "user" (the user's data folder).
// Without it the program decides by whether it may write its own Data/ folder.
inline constexpr char kDataPlaceVariable[] = "QUORVEX_DATA";

// The folder, under the user's data home, that stands for the program folder in what is written.
inline const QString kUserDataFolderName = QStringLiteral("quorvex");

// Where the program finds its files. Both folders end with "/".
struct DataLocation {
    // The program, the page file, the pictures, the help and the installed bank.
    QString programFolder;
    // Holds the bank file the program opens (Data/med.mdb) and the settings files the program writes.
    // The program folder itself when that can be written, the user's data folder otherwise.
    QString dataFolder;
    bool perUser = false;
    // The installed bank differs from the one the user's file was last matched with, and the candidate
    // has not declined it for good: it is offered at start until it is taken or declined for good.
    bool newerBankInstalled = false;
    // The fingerprint of the installed bank when the user's file lives apart from it (bankStamp).
    QString installedBankStamp;

    QString installedBankPath() const;
    QString userBankPath() const;
};

// What the decision reads from the process environment.
struct DataEnvironment {
    QString dataHome;     // XDG_DATA_HOME
    QString home;         // HOME
    QString forcedPlace;  // kDataPlaceVariable: "program", "user" or empty

    static DataEnvironment fromProcess();
};

// Decides where the data lives and prepares the user's copy. Runs before any window exists.
//
// A program folder that can be written keeps everything beside the program. Otherwise the bank lives
// in $XDG_DATA_HOME/quorvex/Data/med.mdb (~/.local/share when the variable is unset or not absolute),
// copied from the installed one on the first start. A user file that exists is never replaced here:
// when the installed bank changes (a newer package), the user keeps their file and the new bank is
// offered (newerBankInstalled) until the candidate takes it or declines it for good.
class DataLocator {
  public:
    DataLocator(const QString& programFolder, const DataEnvironment& environment);

    // Throws std::runtime_error (with a message for the user) when the user's folder or file cannot
    // be made.
    DataLocation locate() const;

    // The user's data folder for this environment, ending with "/".
    static QString userDataFolder(const DataEnvironment& environment);
    // True when the program may write Data/ of the folder: a file can be made there and the bank
    // file, when present, is writable.
    static bool canWriteData(const QString& programFolder);
    // A short fingerprint of a bank file (its size and the hash of its head, which holds the file's
    // own random salt): two builds of a bank differ even with the same questions.
    static QString bankStamp(const QString& bankPath);

    // What the candidate answered to the offer of the installed bank, kept in the note beside their
    // file for the next start. Taken: their file now holds that bank. Declined for good: "不再提醒这个
    // 版本"; a later, different installed bank is offered again. Without either the offer comes again.
    static void noteInstalledBankTaken(const DataLocation& location);
    static void noteInstalledBankDeclined(const DataLocation& location);

  private:
    bool keepsDataBesideProgram() const;
    bool offersInstalledBank(const DataLocation& location) const;

    QString programFolder_;
    DataEnvironment environment_;
};

// Remembers, beside the user's bank, which installed bank the user's file was last matched with and
// which one the candidate declined for good.
inline const QString kInstalledBankNoteFile = QStringLiteral("installed-bank.ini");

}  // namespace quorvex::mainwindow

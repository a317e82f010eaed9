#include "mainwindow/data_location.h"

#include "mainwindow/version_check.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryFile>
#include <stdexcept>

#include "store/file_writes.h"

namespace quorvex::mainwindow {

namespace {

const QString kBankFile = QStringLiteral("Data/med.mdb");
const QString kNoteSection = QStringLiteral("Bank");
const QString kNoteKey = QStringLiteral("Stamp");
const QString kDeclinedKey = QStringLiteral("Declined");
constexpr qint64 kStampHeadBytes = 64 * 1024;

QString withSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool canMakeFileIn(const QString& folder) {
    QTemporaryFile probe(withSlash(folder) + QStringLiteral(".quorvex-write-XXXXXX"));
    return probe.open();
}

void fail(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

// Copies through a temporary file, so that an interrupted first start leaves no half file behind.
void copyInstalledBank(const QString& from, const QString& to) {
    if (!QDir().mkpath(QFileInfo(to).absolutePath())) {
        fail(QStringLiteral("无法创建数据文件夹：%1").arg(QFileInfo(to).absolutePath()));
    }
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("无法读取题库文件：%1").arg(from));
    }
    QSaveFile target(to);
    if (store::refusedFileStep(store::FileStep::Create, to) != 0 || !target.open(QIODevice::WriteOnly)) {
        fail(QStringLiteral("无法创建数据文件：%1").arg(to));
    }
    while (!source.atEnd()) {
        const QByteArray block = source.read(1 << 20);
        if (block.isEmpty() || store::refusedFileStep(store::FileStep::Write, to) != 0 ||
            target.write(block) != block.size()) {
            target.cancelWriting();
            fail(QStringLiteral("复制题库失败：%1").arg(to));
        }
    }
    if (store::refusedFileStep(store::FileStep::Rename, to) != 0 || !target.commit()) {
        fail(QStringLiteral("复制题库失败：%1").arg(to));
    }
    // The installed file is read-only; the user's copy must not be.
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

// How many banks declined for good the note keeps (the latest ones): going back to an older package
// is rare, and the note stays small.
constexpr int kDeclinedKept = 8;

struct InstalledBankNote {
    QString matched;       // the installed bank the user's file was last matched with
    QStringList declined;  // installed banks the candidate declined for good, the latest last
};

QString notePathFor(const DataLocation& location) {
    return location.dataFolder + kInstalledBankNoteFile;
}

InstalledBankNote readNote(const QString& path) {
    return {readIniValue(path, kNoteSection, kNoteKey, QString()),
            readIniValue(path, kNoteSection, kDeclinedKey, QString())
                .split(QLatin1Char(','), Qt::SkipEmptyParts)};
}

void writeNote(const QString& path, const InstalledBankNote& note) {
    QString text = QStringLiteral("[%1]\n%2=%3\n").arg(kNoteSection, kNoteKey, note.matched);
    if (!note.declined.isEmpty()) {
        text += QStringLiteral("%1=%2\n").arg(kDeclinedKey, note.declined.join(QLatin1Char(',')));
    }
    const QByteArray bytes = text.toUtf8();
    store::writeWholeFile(path, bytes);
}

}  // namespace

QString DataLocation::installedBankPath() const {
    return programFolder + kBankFile;
}

QString DataLocation::userBankPath() const {
    return dataFolder + kBankFile;
}

DataEnvironment DataEnvironment::fromProcess() {
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    return {system.value(QStringLiteral("XDG_DATA_HOME")), system.value(QStringLiteral("HOME")),
            system.value(QString::fromLatin1(kDataPlaceVariable))};
}

DataLocator::DataLocator(const QString& programFolder, const DataEnvironment& environment)
    : programFolder_(withSlash(programFolder)), environment_(environment) {}

QString DataLocator::userDataFolder(const DataEnvironment& environment) {
    // A relative XDG_DATA_HOME is invalid and to be ignored.
    QString base = environment.dataHome;
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
        QString home = environment.home;
        if (home.isEmpty()) {
            home = QDir::homePath();
        }
        base = withSlash(home) + QStringLiteral(".local/share");
    }
    return withSlash(QDir::cleanPath(base)) + kUserDataFolderName + QLatin1Char('/');
}

bool DataLocator::canWriteData(const QString& programFolder) {
    const QString folder = withSlash(programFolder);
    const QFileInfo bank(folder + kBankFile);
    if (bank.exists() && !bank.isWritable()) {
        return false;
    }
    // The engine writes its journal beside the bank; the update check writes beside the program.
    const QString dataFolder = folder + QStringLiteral("Data");
    if (QFileInfo(dataFolder).isDir() && !canMakeFileIn(dataFolder)) {
        return false;
    }
    return canMakeFileIn(folder);
}

QString DataLocator::bankStamp(const QString& bankPath) {
    QFile file(bankPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(file.read(kStampHeadBytes));
    return QString::number(file.size()) + QLatin1Char('-') + QString::fromLatin1(hash.result().toHex());
}

bool DataLocator::keepsDataBesideProgram() const {
    const QString forced = environment_.forcedPlace.trimmed().toLower();
    if (forced == QLatin1String("program")) {
        return true;
    }
    if (forced == QLatin1String("user")) {
        return false;
    }
    return canWriteData(programFolder_);
}

DataLocation DataLocator::locate() const {
    DataLocation location;
    location.programFolder = programFolder_;
    if (keepsDataBesideProgram()) {
        location.dataFolder = programFolder_;
        return location;
    }
    location.perUser = true;
    location.dataFolder = userDataFolder(environment_);
    if (!QDir().mkpath(location.dataFolder)) {
        fail(QStringLiteral("无法创建数据文件夹：%1").arg(location.dataFolder));
    }
    const QString installed = location.installedBankPath();
    const QString user = location.userBankPath();
    if (!QFileInfo::exists(user)) {
        if (!QFileInfo::exists(installed)) {
            // Nothing to copy: the start-up reports the missing bank like any other.
            return location;
        }
        copyInstalledBank(installed, user);
    }
    location.installedBankStamp = bankStamp(installed);
    location.newerBankInstalled = offersInstalledBank(location);
    return location;
}

// True when the installed bank is neither the one the user's file was last matched with nor one the
// candidate declined for good. A missing note (the first start, or a file from before the note)
// records the installed bank as matched without offering it. Nothing else is written here: the
// candidate's answer to the offer is (noteInstalledBankTaken, noteInstalledBankDeclined).
bool DataLocator::offersInstalledBank(const DataLocation& location) const {
    const QString& stamp = location.installedBankStamp;
    if (stamp.isEmpty()) {
        return false;
    }
    const QString notePath = notePathFor(location);
    InstalledBankNote note = readNote(notePath);
    if (note.matched.isEmpty()) {
        note.matched = stamp;
        writeNote(notePath, note);
        return false;
    }
    return note.matched != stamp && !note.declined.contains(stamp);
}

void DataLocator::noteInstalledBankTaken(const DataLocation& location) {
    if (!location.perUser || location.installedBankStamp.isEmpty()) {
        return;
    }
    InstalledBankNote note = readNote(notePathFor(location));
    note.matched = location.installedBankStamp;
    writeNote(notePathFor(location), note);
}

void DataLocator::noteInstalledBankDeclined(const DataLocation& location) {
    if (!location.perUser || location.installedBankStamp.isEmpty()) {
        return;
    }
    InstalledBankNote note = readNote(notePathFor(location));
    note.declined.removeAll(location.installedBankStamp);
    note.declined.append(location.installedBankStamp);
    while (note.declined.size() > kDeclinedKept) {
        note.declined.removeFirst();
    }
    writeNote(notePathFor(location), note);
}

}  // namespace quorvex::mainwindow

#include "mainwindow/data_location.h"

#include "mainwindow/version_check.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QTemporaryFile>
#include <stdexcept>

namespace quorvex::mainwindow {

namespace {

const QString kBankFile = QStringLiteral("Data/med.mdb");
const QString kNoteSection = QStringLiteral("Bank");
const QString kNoteKey = QStringLiteral("Stamp");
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
    if (!target.open(QIODevice::WriteOnly)) {
        fail(QStringLiteral("无法创建数据文件：%1").arg(to));
    }
    while (!source.atEnd()) {
        const QByteArray block = source.read(1 << 20);
        if (block.isEmpty() || target.write(block) != block.size()) {
            target.cancelWriting();
            fail(QStringLiteral("复制题库失败：%1").arg(to));
        }
    }
    if (!target.commit()) {
        fail(QStringLiteral("复制题库失败：%1").arg(to));
    }
    // The installed file is read-only; the user's copy must not be.
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

void writeNote(const QString& path, const QString& stamp) {
    QSaveFile note(path);
    const QByteArray text = QStringLiteral("[%1]\n%2=%3\n").arg(kNoteSection, kNoteKey, stamp).toUtf8();
    if (note.open(QIODevice::WriteOnly) && note.write(text) == text.size()) {
        note.commit();
    }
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
    location.newerBankInstalled = noteInstalledBank(location);
    return location;
}

// Records the installed bank's stamp; true when a recorded one differed (the user has not been told
// about this bank yet). A missing note (the first start) records without telling.
bool DataLocator::noteInstalledBank(const DataLocation& location) const {
    const QString stamp = bankStamp(location.installedBankPath());
    if (stamp.isEmpty()) {
        return false;
    }
    const QString notePath = location.dataFolder + kInstalledBankNoteFile;
    const QString recorded = readIniValue(notePath, kNoteSection, kNoteKey, QString());
    if (recorded == stamp) {
        return false;
    }
    writeNote(notePath, stamp);
    return !recorded.isEmpty();
}

QString newerBankMessage(const DataLocation& location) {
    const QString user = location.userBankPath();
    return QStringLiteral(
               "已安装新版题库。\n\n"
               "您的收藏、错题和答题记录保存在您自己的数据文件中，程序继续使用它，没有改动：\n%1\n\n"
               "如需换用新题库并保留收藏和错题，请先退出本程序，再在终端运行：\n"
               "quorvex-bank import-marks \"%1\" \"%2\" -o \"%1\"\n\n"
               "原来的数据文件会保留为 med.mdb.before-update。")
        .arg(user, location.installedBankPath());
}

}  // namespace quorvex::mainwindow

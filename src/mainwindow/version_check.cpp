/*
 * Helpers of the version check: a small line-based INI reader, an ordinal date comparison, and the
 * update URL built from a configurable host and the subject code. It also locates the updater
 * program and writes the texts that explain a failed check or a new version. The reader decodes
 * UTF-8 and drops a byte order mark. It matches section and key names case-insensitively and
 * returns the first matching value with one pair of quotes removed. The date comparison relies on
 * the yyyy-MM-dd form written by versionDateOf.
 */
#include "version_check.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "mainwindow/main_window_texts.h"

namespace quorvex::mainwindow {

namespace {

// An empty folder stays empty, so appending a file name gives a bare relative name; either slash
// already present is accepted.
QString withTrailingSeparator(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) {
        return folder;
    }
    return folder + QLatin1Char('/');
}

QString unquoted(const QString& value) {
    // Needs two characters, so a lone `"` is returned unchanged rather than emptied.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'))) {
        return value.mid(1, value.size() - 2);
    }
    return value;
}

}  // namespace

// Zero-padded year-month-day makes an ordinal string comparison agree with calendar order.
QString versionDateOf(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QString readIniValue(const QString& iniPath, const QString& section, const QString& key,
                     const QString& fallback) {
    QFile file(iniPath);
    // A missing or unreadable file yields the fallback, the same as a file without the key.
    if (!file.open(QIODevice::ReadOnly)) {
        return fallback;
    }
    return iniValueInText(QString::fromUtf8(file.readAll()), section, key, fallback);
}

QString iniValueInText(const QString& text, const QString& section, const QString& key,
                       const QString& fallback) {
    // Lines before any section header are skipped. A later header with the wanted name turns
    // matching back on, so the first match across repeated sections wins.
    bool inSection = false;
    const QString body = text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;  // a UTF-8 byte order mark
    const QStringList lines = body.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString& rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) {
            continue;
        }
        if (line.startsWith(QLatin1Char('['))) {
            const int close = line.indexOf(QLatin1Char(']'));
            // `"[ A ]"` has its close at 4, so mid(1, 3) gives `" A "`, trimmed to `"A"`. A header
            // without `]` takes the rest of the line.
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        if (!inSection || equals < 0) {
            continue;
        }
        if (line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            // Only the first `=` splits, so `Date = "x=y"` yields x=y.
            return unquoted(line.mid(equals + 1).trimmed());
        }
    }
    return fallback;
}

bool isVersionFile(const QByteArray& content) {
    // A body without a non-empty version value, such as a web page, is rejected and never written.
    return !iniValueInText(QString::fromUtf8(content), kVersionSection, kVersionKey, QString()).isEmpty();
}

QString readVersionDate(const QString& iniPath, const QString& today) {
    // `today` stands in for a missing file or key, so callers choose what absence means.
    return readIniValue(iniPath, kVersionSection, kVersionKey, today);
}

bool isUpdateDue(const QString& remoteDate, const QString& installedDate) {
    // QString compares UTF-16 code units: an ordinal comparison, independent of the locale.
    return QString::compare(remoteDate, installedDate, Qt::CaseSensitive) > 0;
}

bool isUpdateDueIn(const QString& programFolder, const QString& today) {
    const QString folder = withTrailingSeparator(programFolder);
    // Both files fall back to today. A missing remote file is due when the installed date is
    // earlier than today, and a missing installed file is due when the remote date is later than
    // today.
    return isUpdateDue(readVersionDate(folder + kRemoteVersionFile, today),
                       readVersionDate(folder + kInstalledVersionFile, today));
}

QString updateHostFor(const QString& programFolder) {
    const QString configured = readIniValue(withTrailingSeparator(programFolder) + kUpdateSettingsFile,
                                            QStringLiteral("Update"), QStringLiteral("Host"), QString());
    // A host name or address with an optional port; anything else would change the address's path.
    static const QRegularExpression kPlainHost(QStringLiteral("^[A-Za-z0-9.-]+(:[0-9]{1,5})?$"));
    return kPlainHost.match(configured).hasMatch() ? configured : kUpdateHost;
}

QString updateIniUrlFor(const QString& programFolder, const QString& subjectCode) {
    // An empty subject code gives an empty URL, which startDownload reports as no address.
    if (subjectCode.isEmpty()) {
        return QString();
    }
    return QStringLiteral("http://") + updateHostFor(programFolder) + QStringLiteral("/radazir/") +
           subjectCode + QStringLiteral("/Predate.ini");
}

QString updaterProgramPath(const QString& programFolder) {
#ifdef Q_OS_WIN
    return withTrailingSeparator(programFolder) + QStringLiteral("app_upd.exe");
#else
    return withTrailingSeparator(programFolder) + QStringLiteral("app_upd");
#endif
}

// The first switch returns fixed texts; only FetchFailed reaches the second, and None shares the
// Unreachable text.
QString updateCheckProblemText(UpdateCheckProblem problem, FetchFailure failure, const QString& host,
                               int httpStatus, int timeoutMs) {
    const QString prefix = QStringLiteral("无法检查更新：");
    const QString tryLater = QStringLiteral("\n请稍后再试。");
    switch (problem) {
        case UpdateCheckProblem::Offline:
            return prefix + QStringLiteral("这台电脑没有连接网络。\n") + kCheckNetwork +
                   QStringLiteral("后再试。");
        case UpdateCheckProblem::NoAddress:
            return prefix +
                   QStringLiteral("题库文件未能读取，不知道本科目的更新地址。\n请确认题库能正常打开后再试。");
        case UpdateCheckProblem::NoInstalledVersion:
            return prefix + QStringLiteral("程序文件夹中没有本机的版本文件 %1。").arg(kInstalledVersionFile);
        case UpdateCheckProblem::FetchFailed:
            break;
    }
    switch (failure) {
        case FetchFailure::NoAnswer:
            return prefix +
                   QStringLiteral("更新服务器 %1 在 %2 秒内没有应答。")
                       .arg(host)
                       .arg((timeoutMs + 999) / 1000) +
                   tryLater;
        case FetchFailure::HttpError:
            return prefix +
                   QStringLiteral("更新服务器 %1 返回了错误（HTTP %2）。").arg(host).arg(httpStatus) +
                   tryLater;
        case FetchFailure::NotAccepted:
            return prefix +
                   QStringLiteral("更新服务器 %1 的应答不是版本文件（有的网络要先在网页上登录）。")
                       .arg(host) +
                   tryLater;
        case FetchFailure::NotWritten:
            return prefix + QStringLiteral("取到的版本文件无法保存（文件夹不能写入）。");
        case FetchFailure::None:
        case FetchFailure::Unreachable:
            break;
    }
    return prefix + QStringLiteral("连接不上更新服务器 %1。\n").arg(host) + kCheckNetwork +
           QStringLiteral("后再试。");
}

QString newVersionText(const QString& remoteDate, const QString& programFolder) {
    const QString news = QStringLiteral("有新版本（%1）。\n").arg(remoteDate);
    // The separator is added first, so the packaged folder matches with or without a trailing
    // slash.
    if (withTrailingSeparator(programFolder) == kPackagedProgramFolder) {
        return news + QStringLiteral("请用系统的软件包管理器升级，例如在终端中运行：\n") +
               kPackageUpgradeCommand;
    }
    return news + QStringLiteral("请向软件的发行者索取新版本：") + kPublisherAddress;
}

bool hasUpdater(const QString& programFolder) {
    const QFileInfo updater(updaterProgramPath(programFolder));
    // A directory or a non-executable file of that name does not count as the updater.
    return updater.isFile() && updater.isExecutable();
}

}  // namespace quorvex::mainwindow

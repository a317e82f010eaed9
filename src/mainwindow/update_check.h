#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>

#include "mainwindow/version_check.h"

class QNetworkAccessManager;
class QWidget;

namespace quorvex {
class UserDialogs;
}

namespace quorvex::mainwindow {

// Fetches one small file over HTTP into memory and saves it, without blocking: finished(true) once the
// file is written, finished(false) on any failure (no connection, a status other than 2xx, a body over
// the size cap, the time-out, a write error). The file is written only on success, through a temporary
// file renamed over it, so it is never left half written. Emits finished exactly once.
// A plain GET without proxy; redirects are followed as QNetworkAccessManager does by default.
class FileDownload : public QObject {
    Q_OBJECT
  public:
    // Why a download failed, so that a message can say it.
    using Failure = FetchFailure;

    FileDownload(QNetworkAccessManager& manager, const QUrl& url, const QString& filePath, int timeoutMs,
                 qint64 maxBytes, QObject* parent = nullptr);
    ~FileDownload() override;

    // Content that fails the check counts as a failed download (and is not written).
    void setContentCheck(std::function<bool(const QByteArray&)> check) { contentCheck_ = std::move(check); }
    void start();

    // After finished(false): why. The HTTP status is 0 when the server never answered with one.
    Failure failure() const { return failure_; }
    int httpStatus() const { return httpStatus_; }

  Q_SIGNALS:
    void finished(bool ok);

  private:
    void checkDeclaredSize();
    void readAvailable();
    void replyFinished();
    void fail(Failure failure);
    void finish(bool ok);

    QNetworkAccessManager& manager_;
    QUrl url_;
    QString filePath_;
    qint64 maxBytes_;
    QTimer deadline_;
    QPointer<QNetworkReply> reply_;  // owned by the manager, which may go first
    QByteArray body_;
    std::function<bool(const QByteArray&)> contentCheck_;
    Failure failure_ = Failure::None;
    int httpStatus_ = 0;
    bool done_ = false;
};

// The version check: at start (once, after the window is shown) and on demand from the toolbar. Both
// fetch the subject's remote version file into tmp.ini and compare its "Date" with that of predate.ini
// (the installed version). When the remote date is later: with the updater beside the program,
// "软件需要更新" and the updater starts; without it (every Linux install), the new version's date and
// where to get it, and nothing starts.
class UpdateChecker : public QObject {
    Q_OBJECT
  public:
    // True when the computer has a network connection.
    using ConnectedTest = std::function<bool()>;
    // Starts the updater; its result is ignored.
    using UpdaterLauncher = std::function<void(const QString& programPath, const QString& workingFolder)>;
    // Whether the updater exists beside the program.
    using UpdaterTest = std::function<bool(const QString& programFolder)>;

    static constexpr int kDefaultTimeoutMs = 10000;
    static constexpr qint64 kDefaultMaxBytes = 64 * 1024;

    // `programFolder` ends with "/"; `updateIniUrl` is the subject's remote version file (empty when
    // the bank could not be read). Messages go through `dialogs`, owned by `window` (also the parent of
    // this object; may be null). Empty seams mean the real ones: systemIsConnected(), startUpdater()
    // and hasUpdater().
    UpdateChecker(const QString& programFolder, const QString& updateIniUrl, UserDialogs& dialogs,
                  QWidget* window, ConnectedTest isConnected = {}, UpdaterLauncher launchUpdater = {},
                  UpdaterTest updaterExists = {});
    ~UpdateChecker() override;

    // Where the fetched tmp.ini is kept and compared from (default the program folder); predate.ini is
    // always read from the program folder.
    void setDownloadFolder(const QString& folder) { downloadFolder_ = folder; }
    // A restored or updated bank may belong to another subject.
    void setUpdateIniUrl(const QString& url) { updateIniUrl_ = url; }

    // Limits of the download (tests shorten the time-out).
    void setDownloadLimits(int timeoutMs, qint64 maxBytes);

    // A check on demand is fetching the version file.
    bool isChecking() const { return onDemand_ != nullptr; }

    // The network's reachability; without a reachability backend the answer is "connected".
    static bool systemIsConnected();
    // Starts the program detached, in the given folder, without parameters.
    static void startUpdater(const QString& programPath, const QString& workingFolder);

  public Q_SLOTS:
    // The start-up check, once per object: fetches updateIniUrl into tmp.ini in the background and
    // returns at once; when the fetch succeeds and an update is due, the message (and the updater)
    // follow. Every failure ends the check silently. Later calls do nothing.
    void startStartupCheck();
    // The toolbar's check ("rjsj"): says why it cannot check when not connected or without an address;
    // otherwise fetches the version file in the background (returning at once, with a busy cursor)
    // and then announces the update, says "已经是最新版本", or says why it could not check. A call while
    // a check is under way does nothing.
    void checkOnDemand();

  Q_SIGNALS:
    // The start-up check has ended; `downloaded` tells whether tmp.ini was fetched, `updateDue`
    // whether the update was announced.
    void startupCheckFinished(bool downloaded, bool updateDue);
    // The check on demand has said its word.
    void onDemandCheckFinished();

  private:
    FileDownload* startDownload();
    void startupDownloadFinished(bool ok);
    void onDemandDownloadFinished(FileDownload* download, bool ok);
    void finishOnDemand(const QString& problem);
    void announceUpdate(const QString& remoteDate);
    QString host() const;

    QString programFolder_;
    QString downloadFolder_;
    QString updateIniUrl_;
    UserDialogs& dialogs_;
    QWidget* window_;
    ConnectedTest isConnected_;
    UpdaterLauncher launchUpdater_;
    UpdaterTest updaterExists_;
    int timeoutMs_ = kDefaultTimeoutMs;
    qint64 maxBytes_ = kDefaultMaxBytes;
    QNetworkAccessManager* network_ = nullptr;
    QPointer<FileDownload> onDemand_;
    bool startupCheckStarted_ = false;
};

}  // namespace quorvex::mainwindow

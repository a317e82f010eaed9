/*
 * Fetches the remote version file in the background and decides whether to announce an update.
 * FileDownload issues one GET, bounded by a single-shot deadline and a byte cap. It accumulates
 * the body as it arrives, then checks the status, the network error and the content before saving.
 * Every path ends in finish(), which detaches the reply and emits finished once. UpdateChecker
 * lazily creates one shared network manager and a fresh FileDownload per check. It has two paths:
 * the silent start-up check, and the on-demand check with its busy cursor and a message for every
 * outcome. Both paths compare the dates of tmp.ini and predate.ini.
 */
#include "update_check.h"

#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QWidget>

#include "common/user_dialogs.h"
#include "store/file_writes.h"

namespace quorvex::mainwindow {

// --- FileDownload ---

FileDownload::FileDownload(QNetworkAccessManager& manager, const QUrl& url, const QString& filePath,
                           int timeoutMs, qint64 maxBytes, QObject* parent)
    : QObject(parent), manager_(manager), url_(url), filePath_(filePath), maxBytes_(maxBytes) {
    // One deadline covers the whole download from start(), not each read; expiry fails with
    // NoAnswer.
    deadline_.setSingleShot(true);
    deadline_.setInterval(timeoutMs);
    connect(&deadline_, &QTimer::timeout, this, [this] { fail(Failure::NoAnswer); });
}

// `reply_` is a QPointer, so it is null if the manager already deleted the reply. Disconnecting
// before abort keeps the abort's own signals from calling back into this object while it is being
// destroyed.
FileDownload::~FileDownload() {
    if (reply_ != nullptr) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
}

void FileDownload::start() {
    QNetworkRequest request(url_);
    request.setRawHeader("Accept", "text/html, */*");
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QByteArrayLiteral("Mozilla/5.0 (compatible; Quorvex)"));
    // Bypasses any cached copy, so a stale version file is never compared.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    reply_ = manager_.get(request);
    // One byte past the cap is enough to detect an overflow: with a cap of 65536 the buffer holds
    // 65537.
    reply_->setReadBufferSize(maxBytes_ + 1);  // the cap bounds memory too
    // Once headers arrive, a declared length over the cap fails before any body is read.
    connect(reply_, &QNetworkReply::metaDataChanged, this, &FileDownload::checkDeclaredSize);
    connect(reply_, &QNetworkReply::readyRead, this, &FileDownload::readAvailable);
    connect(reply_, &QNetworkReply::finished, this, &FileDownload::replyFinished);
    deadline_.start();
}

void FileDownload::checkDeclaredSize() {
    if (reply_ == nullptr) {
        return;
    }
    // Without a Content-Length the variant is invalid, and the cap is enforced only by
    // readAvailable.
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > maxBytes_) {
        fail(Failure::NotAccepted);
    }
}

void FileDownload::readAvailable() {
    if (reply_ == nullptr) {
        return;
    }
    // Read as it arrives, so that an endless body is cut off at the cap rather than kept in memory.
    body_ += reply_->read(maxBytes_ + 1 - body_.size());
    if (body_.size() > maxBytes_) {
        fail(Failure::NotAccepted);
    }
}

void FileDownload::replyFinished() {
    // Drains the last buffered bytes first. That read may itself fail and set `done_`, hence the
    // check right after.
    readAvailable();
    if (done_ || reply_ == nullptr) {
        return;
    }
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    httpStatus_ = status;
    // A real status outside 2xx, such as 404 or 503, is HttpError; status 0 means none was
    // received.
    if (status != 0 && (status < 200 || status > 299)) {
        fail(Failure::HttpError);
        return;
    }
    // Also catches a 2xx reply whose transfer then broke; only a time-out reported by the reply
    // maps to NoAnswer.
    if (reply_->error() != QNetworkReply::NoError || status == 0) {
        // No status line at all: the connection failed, or it broke before the server answered.
        fail(reply_->error() == QNetworkReply::TimeoutError ? Failure::NoAnswer : Failure::Unreachable);
        return;
    }
    // Without a content check, any body under the cap is saved.
    if (contentCheck_ && !contentCheck_(body_)) {
        fail(Failure::NotAccepted);
        return;
    }
    if (store::writeWholeFile(filePath_, body_)) {
        finish(true);
    } else {
        fail(Failure::NotWritten);
    }
}

// Only the first failure is kept; a call after the download is done changes nothing.
void FileDownload::fail(Failure failure) {
    if (!done_) {
        failure_ = failure;
    }
    finish(false);
}

// `done_` makes this the single exit. `reply_` is nulled before the reply is aborted, so any
// handler reached during the abort returns early. The reply is deleted later because this may run
// inside one of its own signals. `finished` comes last, so a receiver may delete this object.
void FileDownload::finish(bool ok) {
    if (done_) {
        return;
    }
    done_ = true;
    deadline_.stop();
    if (reply_ != nullptr) {
        QNetworkReply* reply = reply_;
        reply_ = nullptr;
        reply->disconnect(this);
        if (reply->isRunning()) {
            reply->abort();
        }
        reply->deleteLater();
    }
    body_.clear();
    Q_EMIT finished(ok);
}

// --- UpdateChecker ---

namespace {

// The remote date when it is later than the installed one; empty when no update is due. Throws nothing:
// a missing or dateless file reads as "".
struct Comparison {
    QString remoteDate;
    QString installedDate;
    // Both dates must be non-empty, so a file that is missing or has no date never makes an update
    // due.
    bool due() const {
        return !remoteDate.isEmpty() && !installedDate.isEmpty() && isUpdateDue(remoteDate, installedDate);
    }
};

// An empty fallback makes a missing file read as "" rather than as some default date.
Comparison compareVersions(const QString& remoteFile, const QString& installedFile) {
    // No default date: a file that is missing must never make an update due.
    return {readVersionDate(remoteFile, QString()), readVersionDate(installedFile, QString())};
}

}  // namespace

// Parented to the window, so it is deleted with it. The download folder starts as the program
// folder. Each empty seam is replaced by its static counterpart.
UpdateChecker::UpdateChecker(const QString& programFolder, const QString& updateIniUrl, UserDialogs& dialogs,
                             QWidget* window, ConnectedTest isConnected, UpdaterLauncher launchUpdater,
                             UpdaterTest updaterExists)
    : QObject(window),
      programFolder_(programFolder),
      downloadFolder_(programFolder),
      updateIniUrl_(updateIniUrl),
      dialogs_(dialogs),
      window_(window),
      isConnected_(isConnected ? std::move(isConnected) : ConnectedTest(&UpdateChecker::systemIsConnected)),
      launchUpdater_(launchUpdater ? std::move(launchUpdater)
                                   : UpdaterLauncher(&UpdateChecker::startUpdater)),
      updaterExists_(updaterExists ? std::move(updaterExists) : UpdaterTest(&hasUpdater)) {}

// A pending on-demand check still holds the busy cursor; this pops it so the cursor stack stays
// balanced.
UpdateChecker::~UpdateChecker() {
    if (onDemand_ != nullptr) {
        QGuiApplication::restoreOverrideCursor();
    }
}

// Applies only to downloads created after the call.
void UpdateChecker::setDownloadLimits(int timeoutMs, qint64 maxBytes) {
    timeoutMs_ = timeoutMs;
    maxBytes_ = maxBytes;
}

// No backend loaded and none loadable means connected is assumed. Only the Disconnected
// reachability counts as offline; Unknown and the rest count as connected.
bool UpdateChecker::systemIsConnected() {
    if (QNetworkInformation::instance() == nullptr &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        return true;
    }
    const QNetworkInformation* information = QNetworkInformation::instance();
    return information == nullptr ||
           information->reachability() != QNetworkInformation::Reachability::Disconnected;
}

void UpdateChecker::startUpdater(const QString& programPath, const QString& workingFolder) {
    QProcess::startDetached(programPath, {}, workingFolder);
}

// Returns null for an empty or invalid URL, which both callers treat as having no address. The
// network manager is created once, without a proxy, and reused. The caller must connect `finished`
// and call start().
FileDownload* UpdateChecker::startDownload() {
    const QUrl url(updateIniUrl_);
    if (updateIniUrl_.isEmpty() || !url.isValid()) {
        return nullptr;
    }
    if (network_ == nullptr) {
        network_ = new QNetworkAccessManager(this);
        network_->setProxy(QNetworkProxy::NoProxy);
    }
    auto* download =
        new FileDownload(*network_, url, downloadFolder_ + kRemoteVersionFile, timeoutMs_, maxBytes_, this);
    download->setContentCheck(&isVersionFile);
    return download;
}

// `port()` is -1 when the URL names none; for example, host h on port 8080 gives "h:8080".
QString UpdateChecker::host() const {
    const QUrl url(updateIniUrl_);
    return url.port() > 0 ? QStringLiteral("%1:%2").arg(url.host()).arg(url.port()) : url.host();
}

void UpdateChecker::startStartupCheck() {
    if (startupCheckStarted_) {
        return;
    }
    // Set before the download is made, so even the no-address path counts as the one start-up run.
    startupCheckStarted_ = true;

    FileDownload* download = startDownload();
    if (download == nullptr) {
        // Reported like a failed fetch: later, and without a word.
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT startupCheckFinished(false, false); }, Qt::QueuedConnection);
        return;
    }
    connect(download, &FileDownload::finished, this, [this, download](bool ok) {
        // Deleted later because this lambda runs inside the download's own signal.
        download->deleteLater();
        startupDownloadFinished(ok);
    });
    download->start();
}

void UpdateChecker::startupDownloadFinished(bool ok) {
    // The start-up check never troubles the user with its own failures.
    const Comparison versions =
        compareVersions(downloadFolder_ + kRemoteVersionFile, programFolder_ + kInstalledVersionFile);
    // The files on disk are read even after a failed fetch, but `ok` is required, so a tmp.ini
    // left by an earlier run never announces anything.
    const bool due = ok && versions.due();
    if (due) {
        announceUpdate(versions.remoteDate);
    }
    Q_EMIT startupCheckFinished(ok, due);
}

void UpdateChecker::checkOnDemand() {
    // `onDemand_` is set only once a fetch is running, so the busy cursor set below is always
    // matched by the restore in onDemandDownloadFinished.
    if (onDemand_ != nullptr) {
        return;
    }
    if (!isConnected_()) {
        finishOnDemand(updateCheckProblemText(UpdateCheckProblem::Offline));
        return;
    }
    FileDownload* download = startDownload();
    if (download == nullptr) {
        finishOnDemand(updateCheckProblemText(UpdateCheckProblem::NoAddress));
        return;
    }
    onDemand_ = download;
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    connect(download, &FileDownload::finished, this,
            [this, download](bool ok) { onDemandDownloadFinished(download, ok); });
    download->start();
}

void UpdateChecker::onDemandDownloadFinished(FileDownload* download, bool ok) {
    // Deletion is deferred, so failure() and httpStatus() can still be read below.
    download->deleteLater();
    onDemand_ = nullptr;
    QGuiApplication::restoreOverrideCursor();
    if (!ok) {
        finishOnDemand(updateCheckProblemText(UpdateCheckProblem::FetchFailed, download->failure(), host(),
                                              download->httpStatus(), timeoutMs_));
        return;
    }
    const Comparison versions =
        compareVersions(downloadFolder_ + kRemoteVersionFile, programFolder_ + kInstalledVersionFile);
    // A successful fetch passed isVersionFile, so tmp.ini carries a date; only the installed side
    // can be empty here.
    if (versions.installedDate.isEmpty()) {
        finishOnDemand(updateCheckProblemText(UpdateCheckProblem::NoInstalledVersion));
    } else if (versions.due()) {
        announceUpdate(versions.remoteDate);
        // An announced update needs no further message, so the signal goes out directly.
        Q_EMIT onDemandCheckFinished();
    } else {
        // Also covers an equal date: only a strictly later remote date is due.
        finishOnDemand(kAlreadyLatest);
    }
}

void UpdateChecker::finishOnDemand(const QString& message) {
    dialogs_.showMessage(window_, message);
    Q_EMIT onDemandCheckFinished();
}

void UpdateChecker::announceUpdate(const QString& remoteDate) {
    // With the updater present, a fixed message appears before the updater starts in the program
    // folder. Otherwise only the remote date and where to get the new version are shown.
    if (updaterExists_(programFolder_)) {
        dialogs_.showMessage(window_, kUpdateNeeded, kUpdateNeededTitle, UserDialogs::Icon::Information);
        launchUpdater_(updaterProgramPath(programFolder_), programFolder_);
    } else {
        dialogs_.showMessage(window_, newVersionText(remoteDate, programFolder_), kUpdateNeededTitle,
                             UserDialogs::Icon::Information);
    }
}

}  // namespace quorvex::mainwindow

/*
 * Runs the restore dialog, from choosing or typing a backup path to copying it over the database.
 * restoreBackup disables both buttons and creates a window-modal progress dialog and a shared
 * BackupCheck, then starts a QThread whose progress callback is queued back to the window's
 * thread. When the thread finishes, its BackupReport reaches checkDone, which ends the check with
 * finishCheck and then refuses, asks or copies. A non-null check_ marks a running check.
 * Cancelling from the progress window, reject or the destructor all go through
 * BackupCheck::cancel.
 */
#include "restore_dialog.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <exception>

#include "common/user_dialogs.h"
#include "maintenance/backup_names.h"
#include "maintenance/database_copy.h"
#include "maintenance/maintenance_texts.h"
#include "store/connection.h"
#include "store/query.h"

namespace quorvex::maintenance {

namespace {

// A check shorter than this shows no progress window.
constexpr int kProgressDelayMs = 400;
// How long closing the dialog waits for a cancelled check to stop.
constexpr int kStopWaitMs = 30000;

}  // namespace

RestoreDialog::RestoreDialog(const QString& programFolder, UserDialogs& dialogs, QWidget* parent)
    : DataFileDialog(kRestoreTitle, QSize(399, 200), parent),
      programFolder_(programFolder),
      databasePath_(store::databasePathFor(programFolder)),
      dialogs_(dialogs) {
    setObjectName(QStringLiteral("restoreDialog"));
    chooseButton()->setToolTip(QStringLiteral("选择要恢复的备份文件"));
    connect(chooseButton(), &QPushButton::clicked, this, &RestoreDialog::chooseSource);
    connect(okButton(), &QPushButton::clicked, this, &RestoreDialog::restoreBackup);
}

// The thread's lambdas capture this, so the destructor cancels first and then waits at most
// kStopWaitMs (30 s) for the thread to end. worker_ is null once the finished handler has run.
RestoreDialog::~RestoreDialog() {
    if (check_) {
        check_->cancel();
    }
    if (worker_ != nullptr) {
        worker_->wait(QDeadlineTimer(kStopWaitMs));
    }
}

void RestoreDialog::chooseSource() {
    const QString chosen =
        dialogs_.openFileName(this, kOpenBackupCaption, offeredFolder(source_), kOpenBackupFilter);
    if (chosen.isEmpty()) {
        return;
    }
    // The absolute, cleaned form is what restoreBackup later compares, in native separators,
    // against the box text.
    const QString path = QDir::cleanPath(QDir(chosen).absolutePath());
    if (!hasBackupMarker(path)) {
        dialogs_.showMessage(this, kNotABackupName);
        return;
    }
    source_ = path;
    pathEdit()->setText(QDir::toNativeSeparators(source_));
}

void RestoreDialog::restoreBackup() {
    // A second 确定 is ignored while check_ is set, that is, until finishCheck.
    if (isChecking()) {
        return;
    }
    // The box names the source: the file chosen through "..." as it shows it, or a path typed there,
    // which is taken like a chosen file.
    if (source_.isEmpty() || pathEdit()->text() != QDir::toNativeSeparators(source_)) {
        QString refusal;
        const QString typed = restoreSourceFromBox(pathEdit()->text(), &refusal);
        // An empty result means the typed path was refused, with the reason in refusal.
        // restoreFinished still fires because this 确定 has been dealt with.
        if (typed.isEmpty()) {
            dialogs_.showMessage(this, refusal);
            emit restoreFinished();
            return;
        }
        source_ = typed;
    }

    // Both buttons stay disabled until finishCheck, so the source cannot change under a running
    // check.
    okButton()->setEnabled(false);
    chooseButton()->setEnabled(false);
    progress_ = new QProgressDialog(kCheckingBackup, QStringLiteral("取消"), 0, 0, this);
    progress_->setObjectName(QStringLiteral("checkProgress"));
    progress_->setWindowTitle(kRestoreTitle);
    progress_->setWindowModality(Qt::WindowModal);
    progress_->setMinimumDuration(kProgressDelayMs);
    // Range 0..0 shows a busy bar until a percentage arrives. With auto close and auto reset off,
    // a value of 100 neither hides nor resets the window, so wasCanceled can still be read in
    // checkDone.
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);

    // The dialog, the cancel lambda and the thread each hold a reference. The check therefore
    // outlives check_.reset() in finishCheck.
    auto check = std::make_shared<BackupCheck>(source_);
    check_ = check;
    connect(progress_, &QProgressDialog::canceled, this, [check] { check->cancel(); });
    // Written on the worker thread and read only in the finished handler, after the thread has
    // ended.
    auto report = std::make_shared<BackupReport>();
    // The check runs where the window's thread cannot wait for it; progress comes back as events.
    worker_ = QThread::create([this, check, report] {
        *report = check->run([this](int percent, const QString& step) {
            // The callback runs on the worker thread. Queuing hands showProgress to the dialog's
            // thread, the only one that may touch the widgets.
            QMetaObject::invokeMethod(
                this, [this, percent, step] { showProgress(percent, step); }, Qt::QueuedConnection);
        });
    });
    // The thread object emits this itself, so it is deleted later rather than here. Clearing
    // worker_ tells the destructor there is nothing to wait for.
    connect(worker_, &QThread::finished, this, [this, report] {
        worker_->deleteLater();
        worker_ = nullptr;
        checkDone(*report);
    });
    worker_->start();
}

// The thread still ends normally. checkDone then sees the dialog hidden and only emits
// restoreFinished.
void RestoreDialog::reject() {
    if (check_) {
        check_->cancel();
    }
    QDialog::reject();
}

// progress_ is null after finishCheck, so progress events queued late are dropped. For example,
// (-1, "") keeps the label and shows a busy bar, while (40, "x") sets the label to x at 40 %.
void RestoreDialog::showProgress(int percent, const QString& step) {
    if (progress_ == nullptr) {
        return;
    }
    if (!step.isEmpty()) {
        progress_->setLabelText(step);
    }
    if (percent < 0) {
        progress_->setRange(0, 0);
    } else {
        progress_->setRange(0, 100);
        progress_->setValue(percent);
    }
}

void RestoreDialog::finishCheck() {
    // Clearing check_ makes isChecking false again.
    check_.reset();
    if (progress_ != nullptr) {
        progress_->hide();
        progress_->deleteLater();
        progress_ = nullptr;
    }
    okButton()->setEnabled(true);
    chooseButton()->setEnabled(true);
}

void RestoreDialog::checkDone(const BackupReport& report) {
    // Read before finishCheck, which clears check_ and deletes progress_ and so would hide both
    // signs of a cancel.
    const bool cancelled =
        (check_ && check_->cancelled()) || (progress_ != nullptr && progress_->wasCanceled());
    finishCheck();
    if (cancelled || report.verdict == BackupVerdict::Cancelled || !isVisible()) {
        emit restoreFinished();
        return;
    }
    if (!report.sound()) {
        dialogs_.showMessage(this,
                             restoreRefusedMessage(QDir::toNativeSeparators(source_), refusalReason(report)),
                             QString(), UserDialogs::Icon::Warning);
        emit restoreFinished();
        return;
    }
    // An empty subject (unreadable bank) skips the question. Any answer but Yes declines the
    // restore.
    const QString installed = installedSubject();
    if (!installed.isEmpty() && installed != report.subjectName &&
        dialogs_.ask(this, QStringLiteral("提示"), otherSubjectQuestion(report.subjectName, installed),
                     UserDialogs::Buttons::YesNo, UserDialogs::Icon::Question) != UserDialogs::Answer::Yes) {
        emit restoreFinished();
        return;
    }
    const CopyResult result = restoreCheckedFile(source_, report, databasePath_);
    if (!result.ok) {
        dialogs_.showMessage(
            this,
            result.diskFull ? kRestoreDiskFull
                            : kRestoreFailed + QStringLiteral("\n（") + result.error + QStringLiteral("）"),
            QString(), UserDialogs::Icon::Warning);
        emit restoreFinished();
        return;
    }
    dialogs_.showMessage(this, kRestoreSucceeded);
    // Order: the dialog closes, then restored reaches its listeners, then restoreFinished.
    accept();
    emit restored();
    emit restoreFinished();
}

// The value is ID from the first row of kemu, or empty for an empty table or any std::exception
// while connecting or querying.
QString RestoreDialog::installedSubject() {
    try {
        store::Connection connection(store::connectionStringFor(programFolder_));
        store::Query query(connection);
        query.setSql(QStringLiteral("select * from kemu"));
        query.open();
        return query.isEmpty() ? QString() : query.fieldByName(QStringLiteral("ID")).asString();
    } catch (const std::exception&) {
        return QString();
    }
}

}  // namespace quorvex::maintenance

/*
 * Runs the window that takes a new bank into the candidate's file in two steps on the worker's
 * thread: the check and comparison (BankUpdate::prepare), then, after the report, the update
 * (BankUpdate::apply). stage_ tells what a worker's finished signal means: in Checking it goes to
 * checkDone, in Applying to updateDone, and in any other stage it is dropped. The first show
 * starts the check, which takes the file's lock unless the program already holds it; end() drops
 * the lock and closes the window. stopRequested_ marks a step the candidate cancelled, so its
 * progress is no longer shown.
 */
#include "bank_update_dialog.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextOption>
#include <QVBoxLayout>

#include "bankupdate/bank_update.h"
#include "bankupdate/bank_update_texts.h"
#include "bankupdate/update_worker.h"
#include "common/user_dialogs.h"
#include "store/bank_lock.h"
#include "store/connection.h"

namespace quorvex::bankupdate {

namespace {

QLabel* plainLabel(const QString& text, const char* objectName, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QPushButton* button(const QString& text, const char* objectName, QWidget* parent) {
    auto* pushButton = new QPushButton(text, parent);
    pushButton->setObjectName(QString::fromLatin1(objectName));
    pushButton->setAutoDefault(false);
    pushButton->setMinimumWidth(96);
    return pushButton;
}

}  // namespace

// The output path is the user bank itself, so the update replaces the candidate's file in place;
// update_ is shared so the steps' functions can keep it alive past the window.
BankUpdateDialog::BankUpdateDialog(const Files& files, Offer offer, UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      files_(files),
      offer_(offer),
      dialogs_(dialogs),
      update_(std::make_shared<BankUpdate>(files.userBank, files.newBank, files.userBank, files.dataFolder)),
      worker_(new UpdateWorker(this)) {
    setObjectName(QStringLiteral("bankUpdateDialog"));
    setWindowTitle(kImportTitle);
    setModal(true);
    setMinimumSize(480, 360);
    resize(640, 500);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    layout->addWidget(plainLabel(offer == Offer::Installed ? kInstalledBankIntro : kChosenBankIntro,
                                 "bankUpdateIntro", this));
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("bankUpdatePages"));
    workPage_ = buildWorkPage();
    reportPage_ = buildReportPage();
    pages_->addWidget(workPage_);
    pages_->addWidget(reportPage_);
    layout->addWidget(pages_, 1);
    // Must follow buildReportPage, which creates the box; it is offered only for a bank a newer
    // package installed.
    skipVersionBox_->setVisible(offer == Offer::Installed);
    // The window opens on the work page with a busy bar, before the check is started by the first
    // show.
    showWork(kChecking);

    connect(worker_, &UpdateWorker::progressed, this, &BankUpdateDialog::showProgress);
    // A finished signal arriving in Report, Ended or NotStarted reaches neither handler.
    connect(worker_, &UpdateWorker::finished, this, [this](bool ok) {
        if (stage_ == Stage::Checking) {
            checkDone(ok);
        } else if (stage_ == Stage::Applying) {
            updateDone(ok);
        }
    });
}

BankUpdateDialog::~BankUpdateDialog() {
    // Only a running step needs this; the worker, a child deleted after this body, does the
    // bounded wait in its own destructor.
    if (worker_->isRunning()) {
        // Nothing is told any more; the worker waits (bounded) for the cancelled step as it goes.
        worker_->disconnect(this);
        update_->cancel();
    }
}

QWidget* BankUpdateDialog::buildWorkPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("bankUpdateWorkPage"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    stepLabel_ = plainLabel(QString(), "bankUpdateStep", page);
    layout->addWidget(stepLabel_);
    progressBar_ = new QProgressBar(page);
    progressBar_->setObjectName(QStringLiteral("bankUpdateProgress"));
    // A 0..0 range shows a busy bar until the first percentage arrives.
    progressBar_->setRange(0, 0);
    layout->addWidget(progressBar_);
    layout->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    cancelButton_ = button(kCancelText, "bankUpdateCancelButton", page);
    connect(cancelButton_, &QPushButton::clicked, this, &BankUpdateDialog::cancelStep);
    row->addWidget(cancelButton_);
    layout->addLayout(row);
    return page;
}

QWidget* BankUpdateDialog::buildReportPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("bankUpdateReportPage"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // The report quotes chapter names and question stems of the banks: plain text only.
    reportView_ = new QPlainTextEdit(page);
    reportView_->setObjectName(QStringLiteral("bankUpdateReport"));
    reportView_->setReadOnly(true);
    reportView_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->addWidget(reportView_, 1);
    skipVersionBox_ = new QCheckBox(kSkipVersionText, page);
    skipVersionBox_->setObjectName(QStringLiteral("bankUpdateSkipVersion"));
    layout->addWidget(skipVersionBox_);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    applyButton_ = button(kApplyText, "bankUpdateApplyButton", page);
    laterButton_ = button(kLaterText, "bankUpdateLaterButton", page);
    connect(applyButton_, &QPushButton::clicked, this, &BankUpdateDialog::applyUpdate);
    // Goes through the reject override, so "以后再说" shares the decline and cancel rules of Esc and
    // the close button.
    connect(laterButton_, &QPushButton::clicked, this, &BankUpdateDialog::reject);
    row->addWidget(applyButton_);
    row->addWidget(laterButton_);
    layout->addLayout(row);
    return page;
}

bool BankUpdateDialog::isWorking() const {
    return worker_->isRunning();
}

void BankUpdateDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Later shows do nothing, since the stage has moved on from NotStarted.
    if (stage_ == Stage::NotStarted) {
        startCheck();
    }
}

void BankUpdateDialog::startCheck() {
    stage_ = Stage::Checking;
    // The program holds its own file's lock for its whole run; anywhere else the window takes it.
    if (!store::BankLock::isHeldHere(files_.userBank)) {
        lock_ = std::make_unique<store::BankLock>(files_.userBank);
    }
    // With lock_ left null no try is made; a failed try ends the window as NotDone before any step
    // starts.
    if (lock_ && !lock_->tryLock()) {
        dialogs_.showMessage(this, lock_->error(), kImportTitle, UserDialogs::Icon::Warning);
        end(UpdateOutcome::NotDone, QDialog::Rejected);
        return;
    }
    // A copy captured by value: the step's thread keeps the BankUpdate alive even if the window is
    // destroyed while it runs.
    const std::shared_ptr<BankUpdate> update = update_;
    worker_->start([update](const UpdateProgress& progress) { return update->prepare(progress); });
}

void BankUpdateDialog::showWork(const QString& heading) {
    stepLabel_->setText(heading);
    progressBar_->setRange(0, 0);
    cancelButton_->setEnabled(true);
    pages_->setCurrentWidget(workPage_);
}

void BankUpdateDialog::showProgress(int percent, const QString& step) {
    // After 取消 the "正在取消…" line stays; later progress is ignored.
    if (stopRequested_) {
        return;
    }
    if (!step.isEmpty()) {
        stepLabel_->setText(step);
    }
    // A negative percent returns to the busy bar; above 100 is clipped, so 130 shows 100. An empty
    // step keeps the previous text.
    if (percent < 0) {
        progressBar_->setRange(0, 0);
    } else {
        progressBar_->setRange(0, 100);
        progressBar_->setValue(qMin(percent, 100));
    }
}

void BankUpdateDialog::cancelStep() {
    // Without a running step there is nothing to cancel, so the flag stays clear.
    if (!worker_->isRunning()) {
        return;
    }
    // Set before the cancel, so a check that still ends well closes the window in checkDone
    // instead of showing the report.
    stopRequested_ = true;
    update_->cancel();
    cancelButton_->setEnabled(false);
    stepLabel_->setText(kCancelling);
}

void BankUpdateDialog::applyUpdate() {
    // Only from the report; a second click after the update started does nothing.
    if (stage_ != Stage::Report) {
        return;
    }
    stage_ = Stage::Applying;
    showWork(kUpdating);
    const std::shared_ptr<BankUpdate> update = update_;
    worker_->start([update](const UpdateProgress& progress) { return update->apply(progress); });
}

void BankUpdateDialog::reject() {
    // The wait emits finished before returning, which reaches checkDone or updateDone and so
    // end(), closing the window.
    if (worker_->isRunning()) {
        cancelStep();
        // The step's end is dealt with now, while the window is still there; that closes the window.
        if (worker_->waitForEnd(UpdateWorker::kStopWaitMs)) {
            return;
        }
        // Still running after the wait: it ends on its own, and nothing more is told.
        worker_->disconnect(this);
        end(UpdateOutcome::NotDone, QDialog::Rejected);
        return;
    }
    // Over the report, declined for good only for an installed bank with the box ticked; otherwise
    // Declined.
    if (stage_ == Stage::Report) {
        end(offer_ == Offer::Installed && skipVersionBox_->isChecked() ? UpdateOutcome::DeclinedForGood
                                                                       : UpdateOutcome::Declined,
            QDialog::Rejected);
        return;
    }
    // NotStarted or Ended: a plain close, outcome_ left as it stands.
    QDialog::reject();
}

void BankUpdateDialog::end(UpdateOutcome outcome, int result) {
    // Ended makes any late finished signal fall through the router in the constructor.
    stage_ = Stage::Ended;
    outcome_ = outcome;
    // The lock is let go before done() closes the window.
    lock_.reset();
    done(result);
}

void BankUpdateDialog::checkDone(bool ok) {
    // A check that ended well but was cancelled meanwhile falls through to the closing path below.
    if (ok && !stopRequested_) {
        stage_ = Stage::Report;
        reportView_->setPlainText(kNewBankLine.arg(QDir::toNativeSeparators(files_.newBank)) +
                                  QStringLiteral("\n\n") + changesReport(update_->changes()));
        pages_->setCurrentWidget(reportPage_);
        applyButton_->setFocus();
        return;
    }
    const UpdateFailure failure = update_->failure();
    // No message after 取消: the candidate asked for the stop. A check that succeeded after 取消 has
    // no failure and ends silently as NotDone.
    if (!ok && !stopRequested_ && failure != UpdateFailure::Cancelled) {
        dialogs_.showMessage(this, failureMessage(failure, update_->detail()), kImportTitle,
                             UserDialogs::Icon::Warning);
    }
    // Only a bad or foreign bank counts as Refused, e.g. OtherSubject gives Refused while
    // UserFileUnreadable or DiskFull gives NotDone.
    const bool refused = failure == UpdateFailure::NewBankRefused || failure == UpdateFailure::OtherSubject;
    end(refused ? UpdateOutcome::Refused : UpdateOutcome::NotDone, QDialog::Rejected);
}

void BankUpdateDialog::updateDone(bool ok) {
    if (ok) {
        // The engine's handles kept on the replaced file are let go on the window's thread too, where
        // the window's own connection keeps them.
        store::Connection::releaseFile(files_.userBank);
        dialogs_.showMessage(this, updateSummary(update_->changes(), update_->safetyCopyPath()), kImportTitle,
                             UserDialogs::Icon::Information);
        end(UpdateOutcome::Updated, QDialog::Accepted);
        // Emitted after end(), so listeners act once the window has closed and the lock is let go.
        emit updated();
        return;
    }
    const UpdateFailure failure = update_->failure();
    // A cancelled update is told as information, any other failure as a warning; both end as
    // NotDone.
    dialogs_.showMessage(
        this, failureMessage(failure, update_->detail()), kImportTitle,
        failure == UpdateFailure::Cancelled ? UserDialogs::Icon::Information : UserDialogs::Icon::Warning);
    end(UpdateOutcome::NotDone, QDialog::Rejected);
}

}  // namespace quorvex::bankupdate

/*
 * Lets the candidate pick a bank file and runs the update window for it over their own file.
 * chooseAndOffer picks a start folder, asks the dialogs object for a `.mdb` file, turns away the
 * candidate's own file and passes the path to offer. offer builds the update window from the
 * candidate's file path, the new path and the data folder, and runs it modally. It emits updated
 * only when the window reports Updated. lastFolder_ is the only state kept between calls.
 */
#include "bank_import.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "bankupdate/bank_update_texts.h"
#include "common/user_dialogs.h"
#include "store/connection.h"

namespace quorvex::bankupdate {

namespace {

// canonicalFilePath is empty for a file that does not exist, so the canonical test only counts
// when `a` exists. The cleaned absolute paths are the fallback, so "Data/./med.mdb" still matches
// "Data/med.mdb".
bool sameFile(const QString& a, const QString& b) {
    const QFileInfo first(a);
    const QFileInfo second(b);
    const QString canonical = first.canonicalFilePath();
    return (!canonical.isEmpty() && canonical == second.canonicalFilePath()) ||
           QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

}  // namespace

BankImport::BankImport(const QString& dataFolder, UserDialogs& dialogs, ModalRunner runModal, QWidget* window)
    : QObject(window),
      dataFolder_(dataFolder),
      dialogs_(dialogs),
      runModal_(std::move(runModal)),
      window_(window) {}

QString BankImport::userBankPath() const {
    return store::databasePathFor(dataFolder_);
}

void BankImport::chooseAndOffer() {
    QString folder = lastFolder_;
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    }
    // The download folder can be unknown (empty) or absent on disk; the home folder is the last
    // resort.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        folder = QDir::homePath();
    }
    const QString chosen = dialogs_.openFileName(window_, kChooseBankCaption, folder, kBankFileFilter);
    if (chosen.isEmpty()) {
        return;
    }
    const QString path = QDir::cleanPath(QFileInfo(chosen).absoluteFilePath());
    // The folder is remembered even when the choice is then turned away as the candidate's own
    // file.
    lastFolder_ = QFileInfo(path).absolutePath();
    if (sameFile(path, userBankPath())) {
        dialogs_.showMessage(window_, kSameFileMessage, kImportTitle, UserDialogs::Icon::Information);
        return;
    }
    offer(path, BankUpdateDialog::Offer::Chosen);
}

UpdateOutcome BankImport::offer(const QString& newBankPath, BankUpdateDialog::Offer offer) {
    BankUpdateDialog dialog({userBankPath(), newBankPath, dataFolder_}, offer, dialogs_, window_);
    // Without a runner the dialog runs its own loop. The int either way returns is ignored; the
    // result is read from the dialog.
    runModal_ ? runModal_(dialog) : dialog.exec();
    const UpdateOutcome outcome = dialog.outcome();
    // Told once the window has closed, so that what reads the bank again finds it alone.
    if (outcome == UpdateOutcome::Updated) {
        emit updated(newBankPath);
    }
    return outcome;
}

}  // namespace quorvex::bankupdate

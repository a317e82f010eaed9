#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "bankupdate/bank_update_dialog.h"

class QDialog;
class QWidget;

namespace quorvex {
class UserDialogs;
}

namespace quorvex::bankupdate {

// What the main window's "导入题库" button and the start-up offer of an installed bank run: the
// choice of a bank file, then the update window for it over the candidate's own file. The window
// around it runs the update window (its modal runner) and reads the bank again on updated().
class BankImport : public QObject {
    Q_OBJECT
  public:
    using ModalRunner = std::function<int(QDialog&)>;

    // `dataFolder` (ending with "/") holds the candidate's file, Data/med.mdb.
    BankImport(const QString& dataFolder, UserDialogs& dialogs, ModalRunner runModal, QWidget* window);

    // "导入题库": asks for a bank file ("题库文件 (*.mdb)") and offers it. Nothing happens when no
    // file is chosen; the candidate's own file is not taken as a new bank.
    void chooseAndOffer();
    // Offers `newBankPath` in the update window and returns how that ended. `offer` says whether the
    // candidate may decline this bank for good (the installed bank at start).
    UpdateOutcome offer(const QString& newBankPath, BankUpdateDialog::Offer offer);

    QString userBankPath() const;

  Q_SIGNALS:
    // The candidate's file now holds the bank of `newBankPath`.
    void updated(const QString& newBankPath);

  private:
    QString dataFolder_;
    UserDialogs& dialogs_;
    ModalRunner runModal_;
    QWidget* window_;
    // Where the last file was chosen; the next choice starts there.
    QString lastFolder_;
};

}  // namespace quorvex::bankupdate

#pragma once

#include <QString>
#include <memory>

#include "maintenance/backup_check.h"
#include "maintenance/data_file_dialog.h"

class QProgressDialog;
class QThread;

namespace quorvex {
class UserDialogs;
}

namespace quorvex::maintenance {

// "数据还原": puts a backup file in the bank's place. Create it once and show it with exec() each time:
// the accepted file is remembered for the rest of the run. Only a file whose full path holds
// "Quorvex数据备份" or the earlier "Quorvex医药软件数据备份" is accepted (hasBackupMarker). "确定" first
// checks the file where it lies (BackupCheck) on a worker thread, with a progress window when the check takes
// a while, the dialog responding all the time; a refused file is named with the reason and nothing is copied.
// A sound backup of another subject than the installed one is restored only after a question naming both.
// Only then is the file copied over the database (restoreCheckedFile keeps dated safety copies of the
// replaced file). A path typed into the box is the source as a chosen file would be: it must be a full path
// that holds the marker, and is checked and restored the same way (restoreSourceFromBox says why one is
// refused).
class RestoreDialog : public DataFileDialog {
    Q_OBJECT
  public:
    // `programFolder` holds Data/med.mdb; every message and file dialog goes through `dialogs`.
    RestoreDialog(const QString& programFolder, UserDialogs& dialogs, QWidget* parent = nullptr);
    ~RestoreDialog() override;

    // The backup file accepted last (chosen or typed); empty until one is accepted.
    const QString& source() const { return source_; }
    // True while the chosen file is being checked.
    bool isChecking() const { return check_ != nullptr; }

  public Q_SLOTS:
    // "...": the open dialog; the file is accepted if its path holds the backup marker.
    void chooseSource();
    // "确定": starts the check; the restore (or the refusal) follows when it ends.
    void restoreBackup();
    // Closing the dialog stops a check that is running.
    void reject() override;

  Q_SIGNALS:
    // The database file has been replaced; the next read of every connection sees the restored data.
    void restored();
    // A "确定" has been dealt with: restored, refused, declined or cancelled.
    void restoreFinished();

  private:
    void showProgress(int percent, const QString& step);
    void checkDone(const BackupReport& report);
    void finishCheck();
    // kemu.ID of the installed bank; empty when it cannot be read.
    QString installedSubject();

    QString programFolder_;
    QString databasePath_;
    UserDialogs& dialogs_;
    QString source_;
    std::shared_ptr<BackupCheck> check_;
    QThread* worker_ = nullptr;
    QProgressDialog* progress_ = nullptr;
};

}  // namespace quorvex::maintenance

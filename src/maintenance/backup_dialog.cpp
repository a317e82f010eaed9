/*
 * Copies the bank to a file the user picks. chooseTarget stores the picked file in target_ and
 * shows it in the read-only path box. writeBackup copies databasePath_ to target_, shows the
 * outcome and closes the dialog only on success.
 */
#include "backup_dialog.h"

#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include "common/user_dialogs.h"
#include "maintenance/backup_names.h"
#include "maintenance/database_copy.h"
#include "maintenance/maintenance_texts.h"
#include "store/connection.h"

namespace quorvex::maintenance {

BackupDialog::BackupDialog(const QString& programFolder, UserDialogs& dialogs, QWidget* parent)
    : DataFileDialog(kBackupTitle, QSize(401, 199), parent),
      databasePath_(store::databasePathFor(programFolder)),
      dialogs_(dialogs) {
    setObjectName(QStringLiteral("backupDialog"));
    pathEdit()->setReadOnly(true);
    chooseButton()->setToolTip(QStringLiteral("选择备份文件的保存位置"));
    connect(chooseButton(), &QPushButton::clicked, this, &BackupDialog::chooseTarget);
    connect(okButton(), &QPushButton::clicked, this, &BackupDialog::writeBackup);
}

void BackupDialog::chooseTarget() {
    const QDir folder(offeredFolder(target_));
    const QString proposed = folder.filePath(freeBackupName(folder.path(), QDate::currentDate()));
    const QString chosen = dialogs_.saveFileName(this, kSaveBackupCaption, proposed, kSaveBackupFilter);
    // An empty name means the save dialog was cancelled; the previous target stays.
    if (chosen.isEmpty()) {
        return;
    }
    target_ = QDir::cleanPath(QDir(chosen).absolutePath());
    pathEdit()->setText(QDir::toNativeSeparators(target_));
}

void BackupDialog::writeBackup() {
    // Only chooseTarget fills the read-only box, so empty text means no target has been chosen
    // yet.
    if (pathEdit()->text().trimmed().isEmpty()) {
        dialogs_.showMessage(this, kChooseBackupPath);
        return;
    }
    const CopyResult result = backupDatabase(databasePath_, target_);
    if (!result.ok) {
        // A full disk gets its own message; any other failure gets the general one.
        dialogs_.showMessage(this, result.diskFull ? kBackupDiskFull : kBackupFailed);
        return;
    }
    dialogs_.showMessage(this, kBackupSucceeded);
    // Reached only after a successful copy.
    accept();
}

}  // namespace quorvex::maintenance

#pragma once

#include <QString>

namespace quorvex::maintenance {

// Every backup file name the program proposes carries this marker; the restore accepts only paths that
// contain it or the marker of the names proposed before it.
inline const QString kBackupMarker = QStringLiteral("Quorvex数据备份");
inline const QString kEarlierBackupMarker = QStringLiteral("Quorvex医药软件数据备份");

inline const QString kBackupFilesFilter = QStringLiteral("备份文件 (*.bak *.mdb.bak)");
inline const QString kAllFilesFilter = QStringLiteral("所有文件 (*)");
// The save dialog shows backup files first. The open dialog shows every file first: backups made
// before the names had an extension must be visible without changing the filter.
inline const QString kSaveBackupFilter = kBackupFilesFilter + QStringLiteral(";;") + kAllFilesFilter;
inline const QString kOpenBackupFilter = kAllFilesFilter + QStringLiteral(";;") + kBackupFilesFilter;
inline const QString kSaveBackupCaption = QStringLiteral("选择备份文件的保存位置");
inline const QString kOpenBackupCaption = QStringLiteral("选择要恢复的备份文件");

inline const QString kBackupTitle = QStringLiteral("数据备份");
inline const QString kRestoreTitle = QStringLiteral("数据还原");
inline const QString kFileLabel = QStringLiteral("数据备份文件");
inline const QString kExplanation = QStringLiteral(
    "说明：重装系统或重新安装本软件时，请进行数据备份操作，重新安装本软件后，再进行数据还原操作。"
    "这样，可以保留原来的答题历史记录等重要数据。");

inline const QString kChooseBackupPath = QStringLiteral("请选择备份路径！");
inline const QString kBackupSucceeded = QStringLiteral("备份成功！");
inline const QString kBackupFailed = QStringLiteral("备份失败，请重试！");
inline const QString kChooseRestorePath = QStringLiteral("请选择恢复路径！");
inline const QString kNotABackupName = QStringLiteral("请恢复您备份的文件！");
inline const QString kRestoreSucceeded = QStringLiteral("成功恢复数据！");
inline const QString kRestoreFailed = QStringLiteral("恢复失败，请重试!");
inline const QString kCheckingBackup = QStringLiteral("正在检查备份文件…");
// A backup or restore that found no room left on the disk it writes to; nothing was replaced.
inline const QString kBackupDiskFull = QStringLiteral(
    "磁盘已满，备份没有完成。\n请腾出磁盘空间，或者把备份保存到别的磁盘上，再试一次。\n\n"
    "现有的数据和原来的备份文件都没有改动。");
inline const QString kRestoreDiskFull = QStringLiteral(
    "磁盘已满，数据没有恢复。\n请在本软件所在的磁盘上腾出空间，再试一次。\n\n现有的数据没有改动。");
// A path typed into the restore dialog's box that names no file on its own (relative, or not a path).
inline const QString kTypeFullPath =
    QStringLiteral("请填写备份文件的完整路径（从根目录或盘符写起），或者点“...”选择文件。");

// A file refused by the check: which file, why, and that the data in use is as it was.
QString restoreRefusedMessage(const QString& path, const QString& reason);
// The question before a sound backup of another subject replaces the installed bank.
QString otherSubjectQuestion(const QString& backupSubject, const QString& installedSubject);

// A restore source must have one of the markers somewhere in its full path (folder or file name).
bool hasBackupMarker(const QString& path);

// The restore source named by the text of the path box, taken as a chosen file is: a full path (blanks
// at both ends dropped, either kind of separator), cleaned, holding the marker. Empty when it is not
// one, with the message for the user in `refusal` (kChooseRestorePath for a box with blanks only).
QString restoreSourceFromBox(const QString& boxText, QString* refusal);

}  // namespace quorvex::maintenance

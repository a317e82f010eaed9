#pragma once

#include <QDate>
#include <QString>

namespace quorvex::maintenance {

// The names and places the backup and restore dialogs offer. None of it needs a window.

// "Quorvex数据备份-2024-03-05.bak": the marker, the ISO date (sorts by day, the same in every locale)
// and an extension the file dialogs' filter shows.
QString proposedBackupName(const QDate& day);

// The proposed name for `day` in `folder`, or with "-2", "-3", ... before the extension when files of
// those names are there already: the proposal never points at a file that a backup would replace.
QString freeBackupName(const QString& folder, const QDate& day);

// The user's documents folder as the desktop names it (on a Chinese desktop often "文档"), or the home
// folder when it does not exist.
QString documentsOrHomeFolder();

// The folder a file dialog opens in: that of the file chosen last while it exists, else
// documentsOrHomeFolder(). Always a folder that exists (the home folder at worst).
QString offeredFolder(const QString& lastFile);

}  // namespace quorvex::maintenance

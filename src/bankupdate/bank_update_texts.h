#pragma once

#include <QString>

namespace quorvex::bankupdate {

// What the window of taking a new bank says. The report, the summary and the failures come from the
// update itself (bank_changes.h, bank_update.h).
inline const QString kImportTitle = QStringLiteral("导入题库");
inline const QString kImportToolTip = QStringLiteral("导入新题库…");
inline const QString kChooseBankCaption = QStringLiteral("选择新题库");
inline const QString kBankFileFilter = QStringLiteral("题库文件 (*.mdb)");

inline const QString kApplyText = QStringLiteral("更新题库");
inline const QString kLaterText = QStringLiteral("以后再说");
inline const QString kSkipVersionText = QStringLiteral("不再提醒这个版本");
inline const QString kCancelText = QStringLiteral("取消");

inline const QString kInstalledBankIntro = QStringLiteral(
    "软件已安装新版题库。换用新题库时，您的收藏、错题题库、考试设置和学习记录都会保留，原来的数据文件另存一份"
    "。");
inline const QString kChosenBankIntro = QStringLiteral(
    "换用所选的题库时，您的收藏、错题题库、考试设置和学习记录都会保留，原来的数据文件另存一份。");
inline const QString kChecking = QStringLiteral("正在检查新题库…");
inline const QString kUpdating = QStringLiteral("正在更新题库，请稍候…");
inline const QString kCancelling = QStringLiteral("正在取消…");
// The first line of the report: which file would be taken.
inline const QString kNewBankLine = QStringLiteral("新题库文件：%1");
// The file chosen is the one the program works on.
inline const QString kSameFileMessage =
    QStringLiteral("所选的文件就是您正在使用的数据文件。\n请选择新题库文件（扩展名 .mdb）。");

}  // namespace quorvex::bankupdate

/*
 * Builds the window's fixed texts by joining the prefixes declared in the header with the values
 * passed in. None of these functions holds state.
 */
#include "main_window_texts.h"

namespace quorvex::mainwindow {

QString titleForSubject(const QString& subjectName) {
    return kDesignTitle + QStringLiteral("  ") + subjectName;
}

// The count fills %1 and the first problem fills %2, in that order.
QString unsafeBankTextNotice(int offendingTexts, const QString& firstProblem) {
    return QStringLiteral(
               "题库中有 %1 处内容不符合题库文字的安全规则（题库可能由旧版工具生成或被修改过）。"
               "这些内容按原样显示为文字，其中的标记和脚本不会生效，不合规的图片不显示。\n\n第一处：%2")
        .arg(offendingTexts)
        .arg(firstProblem);
}

QString questionCountText(const QString& storedCount) {
    return QStringLiteral("试题量：") + storedCount;
}

QString buildTimeText(const QDateTime& when) {
    return kBuildTimePrefix + when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

}  // namespace quorvex::mainwindow

/*
 * Keeps the main window's key table as a function-local static that is built on the first call.
 * Two helpers go with it: one renders a key in the platform's own wording, and one appends that
 * key in full-width parentheses to a tool tip label. installShortcutKeys walks the table and calls
 * toolTipWithShortcut with an empty label to get the bare suffix that a tool tip must end with.
 */
#include "shortcuts/action_shortcuts.h"

namespace quorvex::shortcuts {

const QVector<ActionShortcut>& actionShortcuts() {
    // The table is built once, on the first call, and lives until the program ends, so the
    // returned reference stays valid. Ctrl+E and Ctrl+Shift+E are separate keys here, and each
    // entry lists its buttons in the order they are tried.
    static const QVector<ActionShortcut> table{
        // The toolbar.
        {QKeySequence(Qt::CTRL | Qt::Key_1), {QStringLiteral("exerciseButton")}},
        {QKeySequence(Qt::CTRL | Qt::Key_2), {QStringLiteral("favouritesButton")}},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), {QStringLiteral("computerExamButton")}},
        {QKeySequence(Qt::CTRL | Qt::Key_E), {QStringLiteral("examRoomButton")}},
        {QKeySequence(Qt::CTRL | Qt::Key_3), {QStringLiteral("wrongQuestionsButton")}},
        {QKeySequence(Qt::CTRL | Qt::Key_4), {QStringLiteral("dailyReviewButton")}},
        {QKeySequence(Qt::CTRL | Qt::Key_T), {QStringLiteral("statisticsButton")}},
        {QKeySequence(Qt::CTRL | Qt::Key_B), {QStringLiteral("backupButton")}},
        // Restoring replaces the data: a key not pressed by accident.
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), {QStringLiteral("dataRestoreButton")}},
        {QKeySequence(Qt::CTRL | Qt::Key_I), {QStringLiteral("importBankButton")}},
        {QKeySequence(Qt::CTRL | Qt::Key_U), {QStringLiteral("updateButton")}},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), {QStringLiteral("serviceButton")}},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), {QStringLiteral("purchaseButton")}},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), {QStringLiteral("nightModeButton")}},
        {QKeySequence(Qt::Key_F1), {QStringLiteral("helpButton")}},
        // The button row above the page.
        {QKeySequence(Qt::CTRL | Qt::Key_D),
         {QStringLiteral("showAnswersButton"), QStringLiteral("hideAnswersButton")}},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), {QStringLiteral("answerAgainButton")}},
        {QKeySequence(Qt::CTRL | Qt::Key_Return), {QStringLiteral("handInButton")}},
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), {QStringLiteral("largerTextButton")}},
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), {QStringLiteral("smallerTextButton")}},
        {QKeySequence(Qt::Key_F11), {QStringLiteral("fullScreenButton"), QStringLiteral("windowModeButton")}},
    };
    // Callers get the one shared table, not a copy.
    return table;
}

QString shortcutText(const QKeySequence& keys) {
    // NativeText follows the platform, so the same key reads differently on macOS than on other
    // systems.
    return keys.toString(QKeySequence::NativeText);
}

QString toolTipWithShortcut(const QString& label, const QKeySequence& keys) {
    // The parentheses are full-width to sit with the Chinese labels. With an empty label only
    // "（Ctrl+B）" is left, which is the suffix ToolTipKey looks for.
    return label + QStringLiteral("（") + shortcutText(keys) + QStringLiteral("）");
}

}  // namespace quorvex::shortcuts

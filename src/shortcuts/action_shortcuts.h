#pragma once

#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <QVector>

namespace quorvex::shortcuts {

// The main window's keyboard shortcuts: each key clicks the first of its buttons that is shown (the
// buttons sharing a key share a place on screen: 显示答案 / 隐藏答案, 全屏显示 / 窗口显示).
struct ActionShortcut {
    QKeySequence keys;
    QStringList buttonNames;  // object names of the buttons, in the order tried
};

const QVector<ActionShortcut>& actionShortcuts();

// The key shown to the user, in the system's own words ("Ctrl+B").
QString shortcutText(const QKeySequence& keys);
// A button's tool tip with its key: "数据备份（Ctrl+B）".
QString toolTipWithShortcut(const QString& label, const QKeySequence& keys);

}  // namespace quorvex::shortcuts

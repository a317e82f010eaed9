/*
 * A one-line field that turns Enter into a search request carrying the typed text, and Esc into
 * emptying the field followed by a request to leave the search.
 */
#include "search/search_field.h"

#include <QKeyEvent>

namespace quorvex::search {

SearchField::SearchField(QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("searchField"));
    setPlaceholderText(QStringLiteral("搜索全部试题：输入关键词，按回车"));
    setToolTip(
        QStringLiteral("在题干、选项、解析、病例和章节名称中查找（Ctrl+"
                       "F）。\n多个词用空格分开，须同时出现；用引号括起的词组按原样查找。"));
    setClearButtonEnabled(true);
    // Long enough for a phrase, short enough that a pasted page does not become a query.
    setMaxLength(200);
}

bool SearchField::event(QEvent* event) {
    // Accepting the override sends these three keys to keyPressEvent below as ordinary presses, so
    // no window shortcut bound to them fires while the field has focus.
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void SearchField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit searchRequested(text());
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Clearing comes before the signal, so a listener that reads text() finds the field
        // already empty.
        clear();
        emit searchLeft();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace quorvex::search

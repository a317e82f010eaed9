#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "common/page_state.h"

class QDialog;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace quorvex {
class UserDialogs;
}

namespace quorvex::store {
class Connection;
}

namespace quorvex::study {
class PageView;
}

namespace quorvex::notes {

// Notes as the main window shows them: the "笔记" link's command on the question page (the editor, then
// the note put into the page on screen without building it again), the 我的笔记 node of the tree and its
// page of every question with a note.
class NoteEntry : public QObject {
    Q_OBJECT
  public:
    using ModalRunner = std::function<int(QDialog&)>;

    // `window` is the main window: it owns the messages and the editor.
    NoteEntry(store::Connection& connection, study::PageView& pageView, PageState& state,
              UserDialogs& dialogs, ModalRunner runModal, QWidget& window);

    // Puts the 我的笔记 node at `position` among the tree's top nodes (the tree emptied just before); the
    // entry keeps it until the next.
    void addTreeNode(QTreeWidget& tree, int position);
    bool isTreeNode(const QTreeWidgetItem* node) const { return node != nullptr && node == node_; }
    QTreeWidgetItem* treeNode() const { return node_; }

    // The notes page, read now; a bank that cannot be read gives a page saying so.
    ChosenPage notesPage();

    // The page view's navigation handler for "http://note" + id: false for any other address. While a
    // page is being written the command is dropped; otherwise the question's editor opens.
    bool handleCommand(const QString& url);
    // The editor of one question, run modally; a saved or deleted note shows on the page at once.
    void editNote(qint64 questionId);

  Q_SIGNALS:
    // A note was saved or deleted (its text changed what search finds).
    void noteChanged(qint64 questionId);

  private:
    store::Connection& connection_;
    study::PageView& pageView_;
    PageState& state_;
    UserDialogs& dialogs_;
    ModalRunner runModal_;
    QWidget& window_;
    QTreeWidgetItem* node_ = nullptr;
};

}  // namespace quorvex::notes

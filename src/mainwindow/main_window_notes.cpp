// Notes in the main window: the "笔记" link's editor, the 我的笔记 node and its page.

#include <QTreeWidget>

#include "mainwindow/main_window.h"
#include "notes/note_entry.h"
#include "search/bank_search.h"
#include "study/chapter_pages.h"

namespace quorvex::mainwindow {

void MainWindow::wireNotes() {
    noteEntry_ = new notes::NoteEntry(
        connection_, *pageView_, state_, dialogs_, [this](QDialog& dialog) { return runModal(dialog); },
        *this);
    // Search finds note text: a changed note is read at the next search.
    connect(noteEntry_, &notes::NoteEntry::noteChanged, this, [this] { bankSearch_->invalidate(); });
}

bool MainWindow::handleNoteCommand(const QString& url) {
    return noteEntry_->handleCommand(url);
}

void MainWindow::openNotesPage() {
    submit(
        [this] {
            pageNode_ = -1;
            if (QTreeWidgetItem* node = noteEntry_->treeNode()) {
                tree_->setCurrentItem(node);
            }
            chapterPages_->openChosen(noteEntry_->notesPage());
        },
        PageActionQueue::Kind::PageRequest);
}

}  // namespace quorvex::mainwindow

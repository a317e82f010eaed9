/*
 * Wires notes into the main window. handleCommand picks note commands out of the page view's
 * navigation. editNote runs the editor modally over the shared connection, then patches the page
 * on screen with scripts from note_markup instead of rebuilding it. notesPage builds the page
 * behind the tree node that addTreeNode inserts. PageState is shared with the rest of the window,
 * and the connection is closed after each read or edit rather than held open between them.
 */
#include "notes/note_entry.h"

#include <QTreeWidget>
#include <exception>

#include "common/user_dialogs.h"
#include "notes/note_editor.h"
#include "notes/note_markup.h"
#include "notes/notes_page.h"
#include "notes/question_notes.h"
#include "store/connection.h"
#include "study/page_command.h"
#include "study/page_view.h"

namespace quorvex::notes {

NoteEntry::NoteEntry(store::Connection& connection, study::PageView& pageView, PageState& state,
                     UserDialogs& dialogs, ModalRunner runModal, QWidget& window)
    : QObject(&window),
      connection_(connection),
      pageView_(pageView),
      state_(state),
      dialogs_(dialogs),
      runModal_(std::move(runModal)),
      window_(window) {}

// The item is created without a parent and belongs to the tree once inserted; node_ only points at
// it, so isTreeNode compares against the item made by the latest call.
void NoteEntry::addTreeNode(QTreeWidget& tree, int position) {
    node_ = new QTreeWidgetItem;
    node_->setText(0, kNotesTitle);
    node_->setToolTip(0, QStringLiteral("写过笔记的题目，按章节排列"));
    QFont font = tree.font();
    font.setBold(true);
    node_->setFont(0, font);
    tree.insertTopLevelItem(position, node_);
}

// A std::exception from reading becomes a page with only the title and the error as its empty
// text; no source is set on that page.
ChosenPage NoteEntry::notesPage() {
    ChosenPage page;
    try {
        page = notes::notesPage(connection_);
    } catch (const std::exception& error) {
        page = ChosenPage{};
        page.title = kNotesTitle;
        page.emptyText = QStringLiteral("无法读取笔记：") + QString::fromUtf8(error.what());
    }
    // Reached on success and on failure alike, since the catch falls through instead of returning.
    connection_.close();
    return page;
}

bool NoteEntry::handleCommand(const QString& url) {
    const std::optional<qint64> questionId = study::commandQuestionId(url, QLatin1String(kNoteCommand));
    if (!questionId) {
        return false;
    }
    // Only when pageReady is exactly 1 does the editor open; otherwise the command is still
    // reported as handled and simply dropped.
    if (state_.pageReady == 1) {
        // The editor hands the focus back to the window: that activation keeps the page.
        state_.skipActivateReload = 1;
        editNote(*questionId);
    }
    return true;
}

void NoteEntry::editNote(qint64 questionId) {
    NoteEditor editor(connection_, dialogs_, questionId, state_.questionLabels.value(questionId), &window_);
    runModal_(editor);
    connection_.close();
    // The setting is applied first because it reshapes every box on the page; then the one note is
    // written into its own box. A cancel that changed nothing runs no script and emits nothing.
    if (editor.followChanged()) {
        pageView_.runScript(noteDisplayScript(editor.followsAnswers()));
    }
    if (editor.outcome() != NoteEditor::Outcome::Unchanged) {
        pageView_.runScript(showNoteScript(questionId, editor.note()));
        Q_EMIT noteChanged(questionId);
    }
}

}  // namespace quorvex::notes

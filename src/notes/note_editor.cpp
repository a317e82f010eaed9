/*
 * A dialog for one question's note and for the shared choice of whether notes show and hide with
 * the answer. The constructor reads both through the connection and then closes it. save and
 * remove use the connection again for their writes and close it afterwards. Each ends the dialog
 * with accept only when every step succeeded; otherwise it shows a warning and stays open. The
 * result is left in outcome_, note_ and followStored_ for reading after the dialog closes.
 */
#include "notes/note_editor.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <exception>

#include "common/user_dialogs.h"
#include "notes/question_notes.h"
#include "store/connection.h"

namespace quorvex::notes {

NoteEditor::NoteEditor(store::Connection& connection, UserDialogs& dialogs, qint64 questionId,
                       const QString& questionLabel, QWidget* parent)
    : QDialog(parent),
      connection_(connection),
      dialogs_(dialogs),
      questionId_(questionId),
      edit_(new QPlainTextEdit(this)),
      count_(new QLabel(this)),
      follow_(new QCheckBox(QStringLiteral("笔记随答案一起显示和隐藏"), this)),
      save_(new QPushButton(QStringLiteral("保存"), this)),
      cancel_(new QPushButton(QStringLiteral("取消"), this)),
      delete_(new QPushButton(QStringLiteral("删除"), this)) {
    setObjectName(QStringLiteral("noteEditor"));
    setWindowTitle(questionLabel.isEmpty() ? QStringLiteral("笔记")
                                           : QStringLiteral("第 %1 题的笔记").arg(questionLabel));
    // If either read throws, whatever was read before it stays, the rest keeps its default, and
    // the dialog still opens.
    try {
        note_ = readNote(connection_, questionId_).value_or(QString());
        followAtOpen_ = notesFollowAnswers(connection_);
    } catch (const std::exception&) {
        // An unreadable note starts empty; saving tells what is wrong with the file.
    }
    // Closed while the dialog waits on the user, so the connection is not held during editing.
    connection_.close();

    edit_->setObjectName(QStringLiteral("noteEdit"));
    edit_->setPlainText(note_);
    edit_->setPlaceholderText(QStringLiteral("写下自己的话：记忆口诀、易错点、教材出处……"));
    edit_->setTabChangesFocus(true);
    edit_->setMinimumSize(440, 200);
    count_->setObjectName(QStringLiteral("noteCount"));
    follow_->setObjectName(QStringLiteral("noteFollowBox"));
    follow_->setChecked(followAtOpen_);
    follow_->setToolTip(QStringLiteral("选中时，笔记和答案一起显示和隐藏；不选时，笔记总是显示"));
    save_->setObjectName(QStringLiteral("noteSaveButton"));
    save_->setDefault(true);
    cancel_->setObjectName(QStringLiteral("noteCancelButton"));
    delete_->setObjectName(QStringLiteral("noteDeleteButton"));
    // Delete is offered only for a note that already exists. Emptying the text and saving goes
    // through saveNote, which can report Deleted.
    delete_->setVisible(!note_.isEmpty());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit_, 1);
    auto* under = new QHBoxLayout;
    under->addWidget(follow_);
    under->addStretch(1);
    under->addWidget(count_);
    layout->addLayout(under);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(delete_);
    buttons->addStretch(1);
    buttons->addWidget(save_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);

    connect(edit_, &QPlainTextEdit::textChanged, this, &NoteEditor::showCount);
    connect(save_, &QPushButton::clicked, this, &NoteEditor::save);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(delete_, &QPushButton::clicked, this, &NoteEditor::remove);
    // The [over="true"] rule turns the counter red; showCount sets that property.
    setStyleSheet(
        QStringLiteral("#noteCount { color: #5d6975; } #noteCount[over=\"true\"] { color: #b3261e; }"));
    showCount();
    edit_->moveCursor(QTextCursor::End);
    edit_->setFocus();
}

bool NoteEditor::followsAnswers() const {
    return follow_->isChecked();
}

bool NoteEditor::followChanged() const {
    return followStored_;
}

void NoteEditor::showCount() {
    const int length = noteLength(edit_->toPlainText());
    count_->setText(remainingText(length));
    const bool over = length > kNoteLimit;
    // Qt does not restyle a widget when a property changes, so unpolish and polish re-apply the
    // sheet. This runs only when the state flips, e.g. when the text goes one character past
    // kNoteLimit or back under it.
    if (count_->property("over").toBool() != over) {
        count_->setProperty("over", over);
        count_->style()->unpolish(count_);
        count_->style()->polish(count_);
    }
}

void NoteEditor::showError(const QString& text) {
    // Closes the connection first, so a failed write does not leave it open while the message is
    // shown.
    connection_.close();
    dialogs_.showMessage(this, text, QString(), UserDialogs::Icon::Warning);
}

bool NoteEditor::storeFollow() {
    // Writes only when the box differs from its state at opening, so followStored_ is set only
    // when the shared setting was actually written.
    if (follow_->isChecked() != followAtOpen_) {
        setNotesFollowAnswers(connection_, follow_->isChecked());
        followStored_ = true;
    }
    return true;
}

void NoteEditor::save() {
    const QString text = edit_->toPlainText();
    const int length = noteLength(text);
    // Checked before any write: an over-long note is never stored, and the dialog stays open with
    // the text intact.
    if (length > kNoteLimit) {
        dialogs_.showMessage(this, noteTooLongMessage(length), QString(), UserDialogs::Icon::Warning);
        return;
    }
    try {
        const SaveOutcome saved = saveNote(connection_, questionId_, text);
        // The question is gone from the bank: neither the note nor the follow choice is stored,
        // and the dialog stays open.
        if (saved == SaveOutcome::NoQuestion) {
            showError(QStringLiteral("题库中已没有这道题，笔记未保存。"));
            return;
        }
        // The follow choice is written only after the note, so a failed note write leaves the
        // choice unsaved as well.
        storeFollow();
        connection_.close();
        // saveNote may turn a save into a delete, so outcome_ and note_ follow what it reported
        // rather than which button was pressed.
        outcome_ = saved == SaveOutcome::Deleted ? Outcome::Deleted : Outcome::Saved;
        note_ = saved == SaveOutcome::Deleted ? QString() : text;
    } catch (const std::exception& error) {
        showError(QStringLiteral("笔记未能保存：") + QString::fromUtf8(error.what()));
        return;
    }
    accept();
}

void NoteEditor::remove() {
    // Any answer but Yes leaves the note and the dialog as they are.
    if (dialogs_.ask(this, QStringLiteral("删除笔记"), QStringLiteral("确定删除这道题的笔记吗？"),
                     UserDialogs::Buttons::YesNo) != UserDialogs::Answer::Yes) {
        return;
    }
    try {
        deleteNote(connection_, questionId_);
        // The follow choice is stored with a delete as well, so a changed box is not lost when the
        // note is removed.
        storeFollow();
        connection_.close();
    } catch (const std::exception& error) {
        showError(QStringLiteral("笔记未能删除：") + QString::fromUtf8(error.what()));
        return;
    }
    outcome_ = Outcome::Deleted;
    note_.clear();
    accept();
}

}  // namespace quorvex::notes

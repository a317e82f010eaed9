#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace quorvex {
class UserDialogs;
}

namespace quorvex::store {
class Connection;
}

namespace quorvex::notes {

// The note editor of one question: the note as plain text, the count of what is left, 保存 and 取消, 删除 for
// a note already there, and the one setting of whether notes follow the answers. 保存 writes the note into
// the file before the window closes; a note over the limit is refused with a message and the window stays.
class NoteEditor : public QDialog {
    Q_OBJECT
  public:
    enum class Outcome { Unchanged, Saved, Deleted };

    // Reads the question's note and the setting; `questionLabel` is the question's number on the page
    // ("3", "5.2"), empty when the page has none for it.
    NoteEditor(store::Connection& connection, UserDialogs& dialogs, qint64 questionId,
               const QString& questionLabel, QWidget* parent = nullptr);

    Outcome outcome() const { return outcome_; }
    // The note as it is in the file after the editor closed (empty: none).
    const QString& note() const { return note_; }
    bool followsAnswers() const;
    // The setting was changed and stored (by 保存 or 删除).
    bool followChanged() const;

    QPlainTextEdit* textEdit() const { return edit_; }
    QLabel* countLabel() const { return count_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* deleteButton() const { return delete_; }
    QCheckBox* followBox() const { return follow_; }

  public Q_SLOTS:
    void save();
    void remove();

  private:
    void showCount();
    bool storeFollow();
    void showError(const QString& text);

    store::Connection& connection_;
    UserDialogs& dialogs_;
    qint64 questionId_;
    QString note_;
    bool followAtOpen_ = false;
    bool followStored_ = false;
    Outcome outcome_ = Outcome::Unchanged;
    QPlainTextEdit* edit_;
    QLabel* count_;
    QCheckBox* follow_;
    QPushButton* save_;
    QPushButton* cancel_;
    QPushButton* delete_;
};

}  // namespace quorvex::notes

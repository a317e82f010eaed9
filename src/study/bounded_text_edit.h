#pragma once

#include <QPlainTextEdit>

namespace quorvex::study {

// A plain text box that takes at most maxLength() characters. Typing, input methods, pasting and
// dropping are cut before the text goes in, so a huge paste never reaches the box's layout; cut()
// tells when something was left out.
class BoundedTextEdit : public QPlainTextEdit {
    Q_OBJECT
  public:
    BoundedTextEdit(qsizetype maxLength, QWidget* parent = nullptr);

    qsizetype maxLength() const { return maxLength_; }
    qsizetype length() const;

  Q_SIGNALS:
    // Some of what was typed, pasted or set did not fit.
    void textCut();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

  private:
    // What of `incoming` fits in place of the current selection.
    QString fitting(const QString& incoming) const;
    // Text set from elsewhere (setPlainText) is cut afterwards.
    void enforceLimit();

    qsizetype maxLength_;
    bool enforcing_ = false;
};

}  // namespace quorvex::study

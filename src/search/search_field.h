#pragma once

#include <QLineEdit>

namespace quorvex::search {

// The search field above the chapter tree: Enter asks for a search of what is typed, Esc empties the field
// and asks to go back to the chapter that was on screen.
class SearchField : public QLineEdit {
    Q_OBJECT
  public:
    explicit SearchField(QWidget* parent = nullptr);

  Q_SIGNALS:
    void searchRequested(const QString& typed);
    void searchLeft();

  protected:
    // Esc and Enter belong to the field while it has the focus, not to the window's shortcuts.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace quorvex::search

#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class QTreeWidget;
class QPushButton;

namespace quorvex {
class UserDialogs;
}

namespace quorvex::store {
class Connection;
}

namespace quorvex::practice {

// The wrong-question bank manager: lists the questions whose ct is "1", in id order, with a check box
// each, and takes the ticked ones out of the bank (ct cleared; ct1 and the question stay). List item i
// stands for row i + 1 of the source query; the list is never sorted.
//
// A database error closes the manager (also from inside its modal loop) and then shows the error's
// message through `dialogs`, so that the window under it is usable again.
class WrongBankManager : public QDialog {
    Q_OBJECT
  public:
    WrongBankManager(const QString& programFolder, UserDialogs& dialogs, QWidget* parent = nullptr);
    ~WrongBankManager() override;

    QTreeWidget* list() const { return list_; }

  public Q_SLOTS:
    void loadList();
    void selectAll();
    void invertSelection();
    void removeTicked();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

  private:
    // Runs one piece of database work; on an error closes the manager and reports it.
    template <typename Work>
    void guarded(Work&& work);
    void failWith(const QString& message);
    // Reads the bank into the list; throws on a database error.
    void readList();
    void closeConnection();

    UserDialogs& dialogs_;
    std::unique_ptr<store::Connection> connection_;
    QTreeWidget* list_;
    bool failing_ = false;
};

}  // namespace quorvex::practice

#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace quorvex {
class UserDialogs;
}

namespace quorvex::store {
class BankLock;
}

namespace quorvex::bankupdate {

class BankUpdate;
class UpdateWorker;

// How the window of taking a new bank ended.
enum class UpdateOutcome {
    Updated,          // the candidate's file now holds the new bank with everything they made
    Declined,         // "以后再说" (or the window closed over the report)
    DeclinedForGood,  // the same with "不再提醒这个版本" ticked
    Refused,          // the new bank is damaged, foreign or of another subject: nothing was touched
    NotDone,          // cancelled, or failed on the way: the candidate's file is as it was
};

// "导入题库": takes a new bank into the candidate's own file, keeping everything they made.
//
// Shown, it checks the new bank and compares it with the candidate's (BankUpdate::prepare) on a worker
// thread, with a progress bar and 取消; a refused bank is told and nothing is touched. Then it shows
// what would change as plain text, with "更新题库" and "以后再说" (and "不再提醒这个版本" when it is
// offered). "更新题库" runs the update on the worker thread with a progress bar and 取消; at the end
// a message says what moved over, or why nothing changed, and the window closes. Closing the window
// while a step runs cancels it and waits (bounded) for its end. From the check to its end the window
// holds the lock of the candidate's file (store::BankLock): a bank tool at work on it is told, not
// raced. Show it once; it is not reused.
class BankUpdateDialog : public QDialog {
    Q_OBJECT
  public:
    struct Files {
        QString userBank;    // the candidate's file, which the update replaces
        QString newBank;     // the bank to take (read only)
        QString dataFolder;  // the program's data folder, where work files are noted
    };
    enum class Offer {
        Chosen,     // a file the candidate chose
        Installed,  // the bank a newer package installed, offered at start: may be declined for good
    };

    BankUpdateDialog(const Files& files, Offer offer, UserDialogs& dialogs, QWidget* parent = nullptr);
    ~BankUpdateDialog() override;

    UpdateOutcome outcome() const { return outcome_; }
    // True while the check or the update runs.
    bool isWorking() const;

  public Q_SLOTS:
    // "更新题库".
    void applyUpdate();
    // 取消 during a step.
    void cancelStep();
    // "以后再说", Esc and the window's close: cancels a running step and waits for it.
    void reject() override;

  Q_SIGNALS:
    // The candidate's file has been replaced by the updated one.
    void updated();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    enum class Stage { NotStarted, Checking, Report, Applying, Ended };

    QWidget* buildWorkPage();
    QWidget* buildReportPage();
    void startCheck();
    void showWork(const QString& heading);
    void showProgress(int percent, const QString& step);
    void checkDone(bool ok);
    void updateDone(bool ok);
    // Closes the window with `outcome`; the lock is let go.
    void end(UpdateOutcome outcome, int result);

    Files files_;
    Offer offer_;
    UserDialogs& dialogs_;
    std::shared_ptr<BankUpdate> update_;
    std::unique_ptr<store::BankLock> lock_;
    UpdateWorker* worker_ = nullptr;
    Stage stage_ = Stage::NotStarted;
    UpdateOutcome outcome_ = UpdateOutcome::NotDone;
    // 取消 or a close while a step ran: a step that ends well anyway goes no further.
    bool stopRequested_ = false;

    QStackedWidget* pages_ = nullptr;
    QWidget* workPage_ = nullptr;
    QWidget* reportPage_ = nullptr;
    QLabel* stepLabel_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPlainTextEdit* reportView_ = nullptr;
    QCheckBox* skipVersionBox_ = nullptr;
    QPushButton* applyButton_ = nullptr;
    QPushButton* laterButton_ = nullptr;
};

}  // namespace quorvex::bankupdate

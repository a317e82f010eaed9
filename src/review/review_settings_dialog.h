#pragma once

#include <QDialog>

#include "review/review_options.h"

class QCheckBox;
class QPushButton;
class QSpinBox;

namespace quorvex {
class UserDialogs;
}

namespace quorvex::store {
class Connection;
}

namespace quorvex::review {

// "复习设置": the retention the schedule aims at (in percent), the daily limit and mastery on or off. OK
// stores them; values that cannot be kept are refused with the reason and the dialog stays open.
class ReviewSettingsDialog : public QDialog {
    Q_OBJECT
  public:
    ReviewSettingsDialog(store::Connection& connection, UserDialogs& dialogs, QWidget* parent = nullptr);

    // The options as the controls show them.
    ReviewOptions shownOptions() const;

  public Q_SLOTS:
    void accept() override;

  private:
    store::Connection& connection_;
    UserDialogs& dialogs_;
    QSpinBox* retention_;
    QSpinBox* dailyLimit_;
    QCheckBox* mastery_;
};

}  // namespace quorvex::review

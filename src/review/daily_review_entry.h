#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "common/page_state.h"
#include "stats/due_forecast.h"

class QAbstractButton;
class QAction;
class QDialog;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace quorvex {
class UserDialogs;
}

namespace quorvex::store {
class Connection;
}

namespace quorvex::review {

// 每日复习 as the main window shows it: the count of questions due today on the toolbar button and on the
// tree's first node, today's page of chosen questions, what a graded review page does to the wrong-question
// bank (mastery), the settings dialog (the button's context menu) and the forecast 学习统计 draws.
class DailyReviewEntry : public QObject {
    Q_OBJECT
  public:
    using ModalRunner = std::function<int(QDialog&)>;

    // `window` is the main window: it owns the messages and the settings dialog.
    DailyReviewEntry(store::Connection& connection, const PageState& state, UserDialogs& dialogs,
                     ModalRunner runModal, QWidget& window);
    ~DailyReviewEntry() override;

    // Shows the count on the button (a badge in its corner, and in its text) and gives it the settings in
    // its context menu.
    void attachButton(QAbstractButton* button);
    // Puts the 每日复习 node first in the tree (emptied just before); the entry keeps it until the next.
    void addTreeNode(QTreeWidget& tree);
    bool isTreeNode(const QTreeWidgetItem* node) const { return node != nullptr && node == node_; }
    QTreeWidgetItem* treeNode() const { return node_; }

    // Today's page, read now; a bank that cannot be read gives a page saying so.
    ChosenPage todaysPage();
    // Reads the count due today again and shows it; errors leave it as it was.
    void refreshCount();
    int dueToday() const { return dueToday_; }
    // For the page grader: after a review page was graded, the mastered questions leave the wrong bank;
    // returns the line for the result window.
    QStringList afterGrading();
    // The next 30 days' due questions; empty figures when the bank cannot be read.
    stats::DueForecast forecast();

    QAction* settingsAction() const { return settingsAction_; }

  public Q_SLOTS:
    // "复习设置": stored options take effect at once (settingsChanged).
    void openSettings();

  Q_SIGNALS:
    void settingsChanged();

  private:
    void showCount();

    store::Connection& connection_;
    const PageState& state_;
    UserDialogs& dialogs_;
    ModalRunner runModal_;
    QWidget& window_;
    QAction* settingsAction_;
    QPointer<QAbstractButton> button_;
    QPointer<QLabel> badge_;
    QTreeWidgetItem* node_ = nullptr;
    int dueToday_ = 0;
};

}  // namespace quorvex::review

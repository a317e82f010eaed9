/*
 * Connects the daily review to the main window. It keeps the count of questions due today and
 * shows it in the tree node's text, in the toolbar button's text and tooltip, and in a badge on
 * the button. It also serves today's page, the due forecast and the mastery step after grading.
 * Each read uses the shared connection and closes it afterwards, whether the read succeeded or
 * threw, and each failure leaves a fallback rather than an exception. todaysPage and refreshCount
 * update dueToday_ and redraw through showCount; attachButton and addTreeNode redraw at once, so a
 * widget added later shows the current count.
 */
#include "review/daily_review_entry.h"

#include <QAbstractButton>
#include <QAction>
#include <QDate>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>
#include <algorithm>
#include <exception>

#include "common/user_dialogs.h"
#include "review/daily_review.h"
#include "review/review_settings_dialog.h"
#include "stats/answer_log.h"
#include "store/connection.h"

namespace quorvex::review {

namespace {

// For example, 12 due gives "每日复习 (12)", while 0 or less gives the bare title.
QString countedTitle(int due) {
    return due > 0 ? QStringLiteral("%1 (%2)").arg(kDailyReviewTitle).arg(due) : kDailyReviewTitle;
}

}  // namespace

DailyReviewEntry::DailyReviewEntry(store::Connection& connection, const PageState& state,
                                   UserDialogs& dialogs, ModalRunner runModal, QWidget& window)
    : QObject(&window),
      connection_(connection),
      state_(state),
      dialogs_(dialogs),
      runModal_(std::move(runModal)),
      window_(window),
      settingsAction_(new QAction(QStringLiteral("复习设置…"), this)) {
    settingsAction_->setObjectName(QStringLiteral("reviewSettingsAction"));
    connect(settingsAction_, &QAction::triggered, this, &DailyReviewEntry::openSettings);
}

DailyReviewEntry::~DailyReviewEntry() = default;

void DailyReviewEntry::attachButton(QAbstractButton* button) {
    if (button == nullptr) {
        return;
    }
    button_ = button;
    // The badge is a child of the button, so it moves with the button and is destroyed with it.
    // Being mouse-transparent, it lets clicks on the button's corner still reach the button.
    badge_ = new QLabel(button);
    badge_->setObjectName(QStringLiteral("dailyReviewCount"));
    badge_->setAlignment(Qt::AlignCenter);
    badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
    badge_->setStyleSheet(QStringLiteral(
        "background: #e0452b; color: white; border-radius: 8px; font-size: 10px; font-weight: bold; "
        "padding: 0 4px;"));
    badge_->hide();
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(button, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(button_);
        menu.setObjectName(QStringLiteral("dailyReviewMenu"));
        menu.addAction(settingsAction_);
        menu.exec(button_->mapToGlobal(at));
    });
    showCount();
}

void DailyReviewEntry::addTreeNode(QTreeWidget& tree) {
    // A new item is made on each call. The tree takes ownership on insertion, and node_ only
    // remembers the item for isTreeNode and showCount.
    node_ = new QTreeWidgetItem;
    node_->setToolTip(0, QStringLiteral("今天到期的题目，最久未复习的在前（右击工具栏的“每日复习”可设置）"));
    QFont font = tree.font();
    font.setBold(true);
    node_->setFont(0, font);
    tree.insertTopLevelItem(0, node_);
    showCount();
}

ChosenPage DailyReviewEntry::todaysPage() {
    ChosenPage page;
    try {
        const ReviewOptions options = readReviewOptions(connection_);
        const ReviewPlan plan = readReviewPlan(connection_, options, QDate::currentDate());
        page = reviewPage(plan, options);
        dueToday_ = plan.dueToday;
    } catch (const std::exception& error) {
        // A fresh page drops any groups set before the throw. dueToday_ keeps its last value,
        // because it is assigned only after a whole plan was read.
        page = ChosenPage{};
        page.title = kDailyReviewTitle;
        page.emptyText = QStringLiteral("无法读取复习计划：") + QString::fromUtf8(error.what());
    }
    connection_.close();
    showCount();
    return page;
}

void DailyReviewEntry::refreshCount() {
    try {
        const ReviewOptions options = readReviewOptions(connection_);
        dueToday_ = readReviewPlan(connection_, options, QDate::currentDate()).dueToday;
    } catch (const std::exception&) {
        // The count is an aid; the next grading tries again.
    }
    connection_.close();
    showCount();
}

void DailyReviewEntry::showCount() {
    const QString title = countedTitle(dueToday_);
    if (node_ != nullptr) {
        node_->setText(0, title);
    }
    if (button_) {
        button_->setText(title);
        button_->setToolTip(dueToday_ > 0 ? QStringLiteral("每日复习：今天有 %1 道题到期").arg(dueToday_)
                                          : QStringLiteral("每日复习：今天没有到期的题"));
    }
    if (badge_) {
        // Counts of 1000 or more show as 999+. The badge is at least 16 pixels wide and sits 2
        // pixels in from the top right of the button's preferred size. While badge_ is alive,
        // button_ is alive too, since the badge is the button's child.
        badge_->setText(dueToday_ > 999 ? QStringLiteral("999+") : QString::number(dueToday_));
        badge_->adjustSize();
        const int width = std::max(16, badge_->width());
        badge_->setGeometry(button_->sizeHint().width() - width - 2, 2, width, 16);
        badge_->setVisible(dueToday_ > 0);
        badge_->raise();
    }
}

QStringList DailyReviewEntry::afterGrading() {
    QStringList notes;
    // Because of this check, a chapter page neither reads the options nor closes the connection.
    if (!state_.chosenPage || state_.chosenPage->source != stats::kReviewSource) {
        return notes;  // a chapter page: nothing to read
    }
    try {
        notes = releaseMasteredAfterGrading(connection_, state_, readReviewOptions(connection_));
    } catch (const std::exception& error) {
        // A failure is logged and yields no line, so no exception leaves afterGrading.
        qWarning("daily review: mastery was not applied: %s", error.what());
    }
    connection_.close();
    return notes;
}

stats::DueForecast DailyReviewEntry::forecast() {
    stats::DueForecast figures;
    try {
        figures = readDueForecast(connection_, readReviewOptions(connection_), QDate::currentDate());
    } catch (const std::exception&) {
        figures = stats::DueForecast{};
    }
    connection_.close();
    return figures;
}

void DailyReviewEntry::openSettings() {
    ReviewSettingsDialog dialog(connection_, dialogs_, &window_);
    // runModal_ decides how the dialog is shown; settingsChanged is emitted only when the dialog
    // is accepted.
    if (runModal_(dialog) == QDialog::Accepted) {
        Q_EMIT settingsChanged();
    }
}

}  // namespace quorvex::review

/*
 * Shows the stored review options in two spin boxes and a check box, and on OK writes them back.
 * The constructor reads the options once. shownOptions turns the controls back into a
 * ReviewOptions, with the retention changed from a percent to a fraction. accept stores those
 * options; if the write refuses them or throws, it keeps the dialog open with a warning. The
 * connection is closed after the read and again after each write, whatever the outcome.
 */
#include "review/review_settings_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

#include "common/user_dialogs.h"
#include "store/connection.h"

namespace quorvex::review {

ReviewSettingsDialog::ReviewSettingsDialog(store::Connection& connection, UserDialogs& dialogs,
                                           QWidget* parent)
    : QDialog(parent), connection_(connection), dialogs_(dialogs) {
    setObjectName(QStringLiteral("reviewSettingsDialog"));
    setWindowTitle(QStringLiteral("复习设置"));

    ReviewOptions options;
    try {
        options = readReviewOptions(connection_);
    } catch (const std::exception&) {
        // A bank that cannot be read shows the defaults; storing them says why it fails.
    }
    // Closed whether the read succeeded or threw, before any control is built.
    connection_.close();

    // The spin box takes any percentage, so that a value outside the schedule's range is refused in words.
    retention_ = new QSpinBox(this);
    retention_->setObjectName(QStringLiteral("reviewRetentionBox"));
    retention_->setRange(1, 100);
    retention_->setSuffix(QStringLiteral(" %"));
    // The stored fraction is shown as a whole percent: 0.9 gives 90, and 0.875 gives 88, since
    // lround rounds a half away from zero.
    retention_->setValue(static_cast<int>(std::lround(options.retention * 100)));
    dailyLimit_ = new QSpinBox(this);
    dailyLimit_->setObjectName(QStringLiteral("reviewDailyLimitBox"));
    // The range admits 0, below ReviewOptions::kMinDailyLimit, so such a value can be entered and
    // is left to writeReviewOptions to refuse.
    dailyLimit_->setRange(0, 9999);
    dailyLimit_->setSuffix(QStringLiteral(" 题"));
    dailyLimit_->setValue(options.dailyLimit);
    mastery_ = new QCheckBox(QStringLiteral("复习中连续两天答对的错题自动移出错题库"), this);
    mastery_->setObjectName(QStringLiteral("reviewMasteryBox"));
    mastery_->setChecked(options.mastery);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("目标记忆保持率（70%–97%）："), retention_);
    form->addRow(QStringLiteral("每日复习题数上限："), dailyLimit_);
    form->addRow(mastery_);
    auto* hint = new QLabel(
        QStringLiteral(
            "保持率越高，复习越频繁。一组案例题或配伍题总是整组出现，所以当天的题数可能略多于上限。"),
        this);
    hint->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("reviewSettingsOkButton"));
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("reviewSettingsCancelButton"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ReviewSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

ReviewOptions ReviewSettingsDialog::shownOptions() const {
    ReviewOptions options;
    // The percent goes back to a fraction: 90 becomes 0.9.
    options.retention = retention_->value() / 100.0;
    options.dailyLimit = dailyLimit_->value();
    options.mastery = mastery_->isChecked();
    return options;
}

void ReviewSettingsDialog::accept() {
    QString refusal;
    try {
        refusal = writeReviewOptions(connection_, shownOptions());
    } catch (const std::exception& error) {
        // A thrown error's message becomes the refusal, so a store failure shows in the same
        // warning and also keeps the dialog open.
        refusal = QString::fromUtf8(error.what());
    }
    connection_.close();
    if (!refusal.isEmpty()) {
        dialogs_.showMessage(this, refusal, QString(), UserDialogs::Icon::Warning);
        // Returning without QDialog::accept leaves the dialog open with the user's values for
        // another try.
        return;
    }
    QDialog::accept();
}

}  // namespace quorvex::review

/*
 * Builds the settings dialog: four digit-only count fields (the case-analysis one disabled), a
 * list of ways of drawing and two check boxes in one grid, above a hint and two buttons. Each
 * showing recolours the window and, through reload(), places it beside the main window, clears
 * enterChosen_ and loads every control from the store. The list and the check boxes write to the
 * store as soon as the candidate changes them and put the control back when the write throws a
 * StoreError. The counts are written only by save(), after checkExamCounts accepts them.
 */
#include "examroom/exam_settings_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <iterator>

#include "common/user_dialogs.h"
#include "examroom/exam_options.h"
#include "nightmode/night_colours.h"
#include "store/store_error.h"

namespace quorvex::examroom {

namespace {

// Where the window sits relative to the main window's top-left corner.
constexpr int kOffsetRight = 190;
constexpr int kOffsetDown = 150;

// Indexed by position minus one, in the same order as examTypeName(i + 1) and fields_, so each
// field gets its object name from here.
const char* const kFieldNames[kExamTypeCount] = {"singleChoiceCount", "multipleChoiceCount",
                                                 "caseAnalysisCount", "matchingCount"};

}  // namespace

// connection_ is built from the data folder and lives with the dialog; closeEvent closes it.
ExamSettingsDialog::ExamSettingsDialog(const QString& dataFolder, UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), connection_(store::connectionStringFor(dataFolder)) {
    setObjectName(QStringLiteral("ExamSettingsDialog"));
    setWindowTitle(QStringLiteral("参数设置"));
    setModal(true);
    setFixedSize(460, 410);
    // Colours are set once here so the widgets built below start styled; showEvent sets them again
    // before each showing.
    applyColours();

    auto* heading = new QLabel(QStringLiteral("请您设置模拟考试题的参数"), this);
    heading->setObjectName(QStringLiteral("settingsHeading"));
    heading->setAlignment(Qt::AlignCenter);
    QFont headingFont = heading->font();
    headingFont.setPixelSize(20);
    headingFont.setBold(true);
    heading->setFont(headingFont);

    // Digits only: what is typed and what is pasted alike (backspace and the other editing keys still work).
    const auto* digitsOnly =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(10);
    rows->setVerticalSpacing(10);
    // Row i holds the type at position i + 1: the label in column 1, the field in column 2, the
    // unit in column 3. Columns 0 and 4 stretch to centre the three.
    for (int i = 0; i < kExamTypeCount; ++i) {
        auto* label = new QLabel(examTypeName(i + 1) + QStringLiteral(":"), this);
        auto* field = new QLineEdit(this);
        field->setObjectName(QString::fromLatin1(kFieldNames[i]));
        field->setValidator(digitsOnly);
        field->setFixedWidth(120);
        field->setInputMethodHints(Qt::ImhDigitsOnly);
        label->setBuddy(field);
        fields_[static_cast<size_t>(i)] = field;
        rows->addWidget(label, i, 1, Qt::AlignRight);
        rows->addWidget(field, i, 2);
        rows->addWidget(new QLabel(QStringLiteral("题:"), this), i, 3);
    }
    rows->setColumnStretch(0, 1);
    rows->setColumnStretch(4, 1);
    // The case-analysis count is shown, not edited here.
    fields_[2]->setEnabled(false);

    paperAim_ = new QComboBox(this);
    paperAim_->setObjectName(QStringLiteral("paperAimChoice"));
    // Item i of the list is kPaperAims[i]; showPaperAim and storePaperAim depend on this order.
    for (PaperAim aim : kPaperAims) {
        paperAim_->addItem(paperAimName(aim));
    }
    paperAim_->setToolTip(
        QStringLiteral("随机组卷：从整个题库中随机抽题。\n"
                       "错题组卷：先从错题库中抽题，某题型错题不够时从题库其余试题中补足。\n"
                       "薄弱章节：练习正确率越低的章节（及尚未练习的章节）抽中的机会越大。\n"
                       "到期复习：先抽每日复习中今天到期的试题，不够时随机补足。"));
    auto* aimLabel = new QLabel(QStringLiteral("组卷方式:"), this);
    aimLabel->setBuddy(paperAim_);
    // Choices only: loading the stored way in reload() must not write it back.
    connect(paperAim_, qOverload<int>(&QComboBox::activated), this, &ExamSettingsDialog::storePaperAim);
    rows->addWidget(aimLabel, kExamTypeCount, 1, Qt::AlignRight);
    rows->addWidget(paperAim_, kExamTypeCount, 2);

    autoHandIn_ = new QCheckBox(QStringLiteral("时间用完自动交卷"), this);
    autoHandIn_->setObjectName(QStringLiteral("autoHandInCheck"));
    autoHandIn_->setToolTip(
        QStringLiteral("不勾选：考试时间到 0 时计时停止，考生可以继续答题，答完自己交卷。\n"
                       "勾选：考试时间用完时自动交卷。"));
    // Clicks only: loading the stored state in reload() must not write it back.
    connect(autoHandIn_, &QCheckBox::clicked, this, &ExamSettingsDialog::storeAutoHandIn);
    rows->addWidget(autoHandIn_, kExamTypeCount + 1, 1, 1, 3, Qt::AlignLeft);

    caseRules_ = new QCheckBox(QStringLiteral("案例分析按真实考试规则"), this);
    caseRules_->setObjectName(QStringLiteral("caseRulesCheck"));
    caseRules_->setToolTip(
        QStringLiteral("勾选：同一病例的提问按顺序作答，进入后面的提问后前面的提问即锁定、不能返回；\n"
                       "每个提问按选项计分：选对一项得 1 分，选错一项扣 1 分，最低 0 分。\n"
                       "不勾选：提问可随时返回，答案与正确答案完全相同才算答对。"));
    // setChecked does not emit clicked, so reload() and the rollback in storeCaseRules do not
    // write the state back.
    connect(caseRules_, &QCheckBox::clicked, this, &ExamSettingsDialog::storeCaseRules);
    rows->addWidget(caseRules_, kExamTypeCount + 2, 1, 1, 3, Qt::AlignLeft);

    auto* tip = new QLabel(QStringLiteral("温馨提示：请您注意，每种题型不能设置超过50道题。"), this);
    tip->setObjectName(QStringLiteral("settingsTip"));
    tip->setAlignment(Qt::AlignCenter);
    tip->setWordWrap(true);

    auto* saveButton = new QPushButton(QStringLiteral("确 定"), this);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    // With neither button auto-default, pressing Return in a count field presses neither button.
    saveButton->setAutoDefault(false);
    auto* enterButton = new QPushButton(QStringLiteral("进 入"), this);
    enterButton->setObjectName(QStringLiteral("enterButton"));
    enterButton->setAutoDefault(false);
    connect(saveButton, &QPushButton::clicked, this, &ExamSettingsDialog::save);
    connect(enterButton, &QPushButton::clicked, this, &ExamSettingsDialog::enter);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    buttons->addSpacing(24);
    buttons->addWidget(enterButton);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 20);
    layout->addWidget(heading);
    layout->addSpacing(14);
    layout->addLayout(rows);
    layout->addSpacing(12);
    layout->addWidget(tip);
    layout->addStretch(1);
    layout->addLayout(buttons);
}

// Positions are 1-based; any other value, such as 0 or 5, gives nullptr.
QLineEdit* ExamSettingsDialog::countField(int position) const {
    return position >= 1 && position <= kExamTypeCount ? fields_[static_cast<size_t>(position - 1)] : nullptr;
}

void ExamSettingsDialog::applyColours() {
    // Light by day; dark like the windows around it under night mode's palette, which may have been
    // switched since the dialog was made.
    const bool night = nightmode::isDarkPalette(QApplication::palette());
    const nightmode::NightColours& c = nightmode::nightColours();
    // Under the dark palette, pick returns the night colour's name; otherwise it returns the fixed
    // light value. The eight pairs below fill %1 to %8 in order.
    const auto pick = [night](const QColor& dark, const char* light) {
        return night ? dark.name() : QString::fromLatin1(light);
    };
    // Set on the dialog itself, so the unscoped QLineEdit and QPushButton rules reach only this
    // dialog's children.
    setStyleSheet(
        QStringLiteral(
            "QDialog#ExamSettingsDialog { background: %1; }"
            "QDialog#ExamSettingsDialog QLabel, QDialog#ExamSettingsDialog QCheckBox { color: %2; }"
            "QDialog#ExamSettingsDialog QLabel#settingsHeading { color: %3; }"
            "QDialog#ExamSettingsDialog QLabel#settingsTip { color: %4; }"
            "QLineEdit { padding: 3px 6px; border: 1px solid %5; border-radius: 3px; background: %6;"
            " color: %2; }"
            "QLineEdit:disabled { background: %7; color: %8; }"
            "QPushButton { min-width: 88px; min-height: 30px; }")
            .arg(pick(c.window, "#f3f7fa"), pick(c.windowText, "#1c2a36"), pick(c.accent, "#1d5f82"),
                 pick(c.wrongMark, "#b3412f"), pick(c.accentLine, "#9fb4c4"), pick(c.base, "white"),
                 pick(c.control, "#e6ebef"), pick(c.disabledText, "#55636e")));
}

void ExamSettingsDialog::showEvent(QShowEvent* event) {
    // Colours and contents are refreshed before the base class shows the window, so it never
    // appears with stale values.
    applyColours();
    reload();
    QDialog::showEvent(event);
}

void ExamSettingsDialog::closeEvent(QCloseEvent* event) {
    connection_.close();
    QDialog::closeEvent(event);
}

void ExamSettingsDialog::reload() {
    // Without a parent the window is not placed at all.
    if (const QWidget* mainWindow = parentWidget()) {
        const QPoint mainAt = mainWindow->frameGeometry().topLeft();
        // placedBeside_ starts empty, so the first showing always places the window. For example,
        // with the main window's frame at (100, 80), the dialog moves to (290, 230).
        if (placedBeside_ != mainAt) {
            move(mainAt + QPoint(kOffsetRight, kOffsetDown));
            placedBeside_ = mainAt;
        }
    }
    enterChosen_ = 0;
    ExamCountTexts counts;
    bool autoHandIn = false;
    bool caseRules = false;
    PaperAim aim = PaperAim::Random;
    // All four reads share one try block. When one throws, the reads after it are skipped and keep
    // the defaults above. The fields are still set from these values. For example, if
    // readCaseRules throws, the counts and the hand-in option show what was stored, case rules
    // show unchecked and the way of drawing shows Random.
    try {
        counts = readExamCounts(connection_);
        autoHandIn = readAutoHandIn(connection_);
        caseRules = readCaseRules(connection_);
        aim = readPaperAim(connection_);
    } catch (const store::StoreError& error) {
        dialogs_.showMessage(this, error.message(), windowTitle(), UserDialogs::Icon::Warning);
    }
    for (int i = 0; i < kExamTypeCount; ++i) {
        fields_[static_cast<size_t>(i)]->setText(counts[static_cast<size_t>(i)]);
    }
    autoHandIn_->setChecked(autoHandIn);
    caseRules_->setChecked(caseRules);
    showPaperAim(aim);
}

// shownAim_ remembers what the list shows so that a failed write can put it back. When no entry
// matches, the current index stays.
void ExamSettingsDialog::showPaperAim(PaperAim aim) {
    shownAim_ = aim;
    for (int i = 0; i < paperAim_->count(); ++i) {
        if (kPaperAims[i] == aim) {
            paperAim_->setCurrentIndex(i);
        }
    }
}

void ExamSettingsDialog::storePaperAim(int index) {
    // activated can pass an index outside the list, such as -1; such an index is ignored.
    if (index < 0 || index >= static_cast<int>(std::size(kPaperAims))) {
        return;
    }
    const PaperAim aim = kPaperAims[index];
    try {
        writePaperAim(connection_, aim);
        // shownAim_ moves only after the write succeeds, so on failure showPaperAim restores the
        // way shown before the choice.
        shownAim_ = aim;
    } catch (const store::StoreError& error) {
        dialogs_.showMessage(this, QStringLiteral("“组卷方式”没有保存：") + error.message(), windowTitle(),
                             UserDialogs::Icon::Warning);
        showPaperAim(shownAim_);
    }
}

void ExamSettingsDialog::storeAutoHandIn(bool on) {
    try {
        writeAutoHandIn(connection_, on);
    } catch (const store::StoreError& error) {
        dialogs_.showMessage(this, QStringLiteral("“时间用完自动交卷”没有保存：") + error.message(),
                             windowTitle(), UserDialogs::Icon::Warning);
        // One statement wrote nothing: the file still holds the state shown before the click.
        autoHandIn_->setChecked(!on);
    }
}

// Same pattern as storeAutoHandIn: on failure, setChecked(!on) shows the stored state again
// without emitting clicked, so no second write follows.
void ExamSettingsDialog::storeCaseRules(bool on) {
    try {
        writeCaseRules(connection_, on);
    } catch (const store::StoreError& error) {
        dialogs_.showMessage(this, QStringLiteral("“案例分析按真实考试规则”没有保存：") + error.message(),
                             windowTitle(), UserDialogs::Icon::Warning);
        caseRules_->setChecked(!on);
    }
}

// Raw texts, unchecked; save() runs them through checkExamCounts.
ExamCountTexts ExamSettingsDialog::typedCounts() const {
    ExamCountTexts counts;
    for (int i = 0; i < kExamTypeCount; ++i) {
        counts[static_cast<size_t>(i)] = fields_[static_cast<size_t>(i)]->text();
    }
    return counts;
}

// Only the Accepted outcome reaches the write. Every other outcome shows its message and returns,
// leaving the store unchanged.
void ExamSettingsDialog::save() {
    const ExamCountTexts counts = typedCounts();
    const ExamCountsCheck check = checkExamCounts(counts);
    switch (check.outcome) {
        case ExamCountsCheck::Outcome::Accepted:
            break;
        case ExamCountsCheck::Outcome::AboveLimit:
            // The typed values are dropped: the window shows what is stored again.
            dialogs_.showMessage(this, check.message(), windowTitle());
            reload();
            return;
        // check.position is 1-based, so the offending field is fields_[position - 1]. Focus moves
        // there so the candidate can correct it.
        case ExamCountsCheck::Outcome::NotAWholeNumber:
            dialogs_.showMessage(this, check.message(), windowTitle(), UserDialogs::Icon::Warning);
            fields_[static_cast<size_t>(check.position - 1)]->setFocus();
            return;
        // Unlike AboveLimit, the typed values stay in the fields.
        case ExamCountsCheck::Outcome::NoQuestions:
            dialogs_.showMessage(this, check.message(), windowTitle());
            return;
    }
    try {
        writeExamCounts(connection_, counts);
    } catch (const store::StoreError& error) {
        dialogs_.showMessage(this, error.message(), windowTitle(), UserDialogs::Icon::Warning);
        return;
    }
    dialogs_.showMessage(this, kSavedMessage, windowTitle());
}

// Counts typed but not saved are dropped. enterChosen_ is set before accept() so the caller can
// read 1 once exec returns.
void ExamSettingsDialog::enter() {
    enterChosen_ = 1;
    accept();
}

}  // namespace quorvex::examroom

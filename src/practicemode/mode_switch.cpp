/*
 * A segmented three-button widget for choosing the practice mode. The buttons sit in an exclusive
 * QButtonGroup whose ids are the modes' int values, so a click maps straight back to a
 * PracticeMode. shown_ follows both showMode and user clicks, which lets modeChosen fire only when
 * the mode actually changes. The look comes from one style sheet keyed on the dynamic properties
 * "segment" and "night".
 */
#include "practicemode/mode_switch.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

namespace quorvex::practicemode {

namespace {

struct Segment {
    PracticeMode mode;
    const char* objectName;
    const char* toolTip;
};

// The order here is the left-to-right order of the buttons. The constructor's first, middle and
// last styling assumes exactly three entries.
const Segment kSegments[] = {
    {PracticeMode::Practice, "practiceModeButton", "答完整页后提交试卷评分"},
    {PracticeMode::Judge, "judgeModeButton", "每答一题立即判断对错并显示答案解析"},
    {PracticeMode::Recite, "reciteModeButton", "显示每题的正确答案和解析，不评分、不记录"},
};

}  // namespace

ModeSwitch::ModeSwitch(QWidget* parent) : QWidget(parent), buttons_(new QButtonGroup(this)) {
    setObjectName(QStringLiteral("practiceModeSwitch"));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 0, 0);  // apart from the text-size buttons on its left
    layout->setSpacing(0);
    buttons_->setExclusive(true);
    int index = 0;
    for (const Segment& segment : kSegments) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(segment.objectName));
        button->setText(modeCaption(segment.mode));
        button->setToolTip(QString::fromUtf8(segment.toolTip));
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::TabFocus);
        buttons_->addButton(button, static_cast<int>(segment.mode));
        layout->addWidget(button);
        // Index 0 takes the left rounded corners and index 2 the right ones; a middle button drops
        // its left border so adjacent borders do not double.
        button->setProperty("segment", index == 0 ? "first" : index == 2 ? "last" : "middle");
        ++index;
    }
    setStyleSheet(QStringLiteral(R"(
#practiceModeSwitch QToolButton { background: #f7fafb; color: #2f4a55; border: 1px solid #8eaab5;
    padding: 1px 10px; font-size: 12px; min-height: 19px; }
#practiceModeSwitch QToolButton[segment="first"] { border-top-left-radius: 4px; border-bottom-left-radius: 4px; }
#practiceModeSwitch QToolButton[segment="middle"] { border-left: none; }
#practiceModeSwitch QToolButton[segment="last"] { border-left: none; border-top-right-radius: 4px;
    border-bottom-right-radius: 4px; }
#practiceModeSwitch QToolButton:hover { background: #e3eef2; }
#practiceModeSwitch QToolButton:checked { background: #2f6690; color: #ffffff; border-color: #2f6690; }
#practiceModeSwitch[night="true"] QToolButton { background: palette(button); color: palette(button-text);
    border-color: palette(mid); }
#practiceModeSwitch[night="true"] QToolButton:hover { background: palette(midlight); }
#practiceModeSwitch[night="true"] QToolButton:checked { background: palette(highlight);
    color: palette(highlighted-text); border-color: palette(highlight); }
)"));
    // Night mode sets this to true (and back), for the rules above.
    setProperty("night", false);
    // Starts with the Practice segment checked so that it matches shown_'s default.
    showMode(PracticeMode::Practice);
    // idClicked also fires when the already checked button is clicked again. The comparison with
    // shown_ keeps that from emitting a signal.
    connect(buttons_, &QButtonGroup::idClicked, this, [this](int id) {
        const auto mode = static_cast<PracticeMode>(id);
        if (mode != shown_) {
            shown_ = mode;
            emit modeChosen(mode);
        }
    });
}

void ModeSwitch::showMode(PracticeMode mode) {
    shown_ = mode;
    // A mode with no button updates shown_ but leaves the checked button as it was.
    if (QAbstractButton* button = buttons_->button(static_cast<int>(mode))) {
        button->setChecked(true);
    }
}

PracticeMode ModeSwitch::shownMode() const {
    return shown_;
}

}  // namespace quorvex::practicemode

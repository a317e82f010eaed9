/*
 * A framed overlay that shows a HandInSummary. The constructor builds the heading, the counts and
 * question labels and four buttons, colours them once from the palette in use at that moment, and
 * leaves the panel hidden. present() stores the summary, fills the labels, enables each jump
 * button only when its target is non-empty, then positions, shows and raises the panel with the
 * focus on the back button. The jump buttons emit the tid held in summary_ when clicked, so they
 * follow the latest present() call; the other two buttons forward their clicks as plain signals.
 */
#include "examroom/hand_in_summary_panel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "nightmode/night_colours.h"

namespace quorvex::examroom {

namespace {

// The panel has a fixed size. placeOver narrows the width to fit the area but always keeps the
// height.
constexpr int kWidth = 560;
constexpr int kHeight = 200;

QPushButton* button(const QString& text, const QString& name, QWidget* parent) {
    auto* result = new QPushButton(text, parent);
    result->setObjectName(name);
    result->setMinimumHeight(34);
    // With autoDefault off, a button does not become the dialog default just because it has the
    // focus.
    result->setAutoDefault(false);
    return result;
}

}  // namespace

HandInSummaryPanel::HandInSummaryPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("handInSummary"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(2);
    setAutoFillBackground(true);
    // Light by day, dark under night mode's palette (the room is made afresh for every exam).
    const bool night = nightmode::isDarkPalette(QApplication::palette());
    const nightmode::NightColours& c = nightmode::nightColours();
    setStyleSheet(QStringLiteral("#handInSummary { background: %1; border: 2px solid %2; }"
                                 "#handInSummary QLabel { color: %3; }")
                      .arg(night ? c.window.name() : QStringLiteral("#f7fbff"),
                           night ? c.accentLine.name() : QStringLiteral("#3b78b0"),
                           night ? c.windowText.name() : QStringLiteral("#1c2a36")));

    auto* heading = new QLabel(handInSummaryHeading(), this);
    heading->setObjectName(QStringLiteral("handInSummaryHeading"));
    QFont big = heading->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    heading->setFont(big);
    heading->setAlignment(Qt::AlignCenter);
    counts_ = new QLabel(this);
    counts_->setObjectName(QStringLiteral("handInSummaryCounts"));
    QFont strong = counts_->font();
    strong.setPointSize(strong.pointSize() + 2);
    strong.setBold(true);
    counts_->setFont(strong);
    counts_->setAlignment(Qt::AlignCenter);
    question_ = new QLabel(this);
    question_->setObjectName(QStringLiteral("handInSummaryQuestion"));
    question_->setAlignment(Qt::AlignCenter);
    question_->setWordWrap(true);

    firstUnanswered_ =
        button(QStringLiteral("转到第一道未答题"), QStringLiteral("summaryFirstUnansweredButton"), this);
    firstMarked_ =
        button(QStringLiteral("转到第一道标记题"), QStringLiteral("summaryFirstMarkedButton"), this);
    back_ = button(QStringLiteral("返回答题"), QStringLiteral("summaryBackButton"), this);
    handIn_ = button(QStringLiteral("确认交卷"), QStringLiteral("summaryHandInButton"), this);
    // Only the hand-in button gets the warning colour, on top of the panel's own style sheet.
    handIn_->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: bold; }")
                               .arg(night ? c.wrongMark.name() : QStringLiteral("#a00000")));
    // The lambda reads summary_ at click time rather than capturing a tid, so a new present()
    // retargets the button without reconnecting it.
    connect(firstUnanswered_, &QPushButton::clicked, this,
            [this] { Q_EMIT firstUnansweredChosen(summary_.firstUnanswered); });
    connect(firstMarked_, &QPushButton::clicked, this,
            [this] { Q_EMIT firstMarkedChosen(summary_.firstMarked); });
    connect(back_, &QPushButton::clicked, this, &HandInSummaryPanel::backChosen);
    connect(handIn_, &QPushButton::clicked, this, &HandInSummaryPanel::handInChosen);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(firstUnanswered_);
    buttons->addWidget(firstMarked_);
    buttons->addWidget(back_);
    buttons->addWidget(handIn_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 18);
    column->setSpacing(10);
    column->addWidget(heading);
    column->addWidget(counts_);
    column->addWidget(question_);
    column->addStretch(1);
    column->addLayout(buttons);
    // The panel stays hidden until present() is called.
    hide();
}

void HandInSummaryPanel::placeOver(const QWidget& area) {
    // The area's geometry is in its parent's coordinates, so the panel lands over it when both
    // share a parent. For an 800x600 area at (0,0), the width is 560, x is 120 and y is
    // (600-200)/3 = 133. An area shorter than 200 puts the panel at area.y().
    const int width = std::min(kWidth, area.width());
    setGeometry(area.x() + (area.width() - width) / 2, area.y() + std::max(0, (area.height() - kHeight) / 3),
                width, kHeight);
}

void HandInSummaryPanel::present(const HandInSummary& summary, const QWidget& area) {
    summary_ = summary;
    counts_->setText(handInSummaryCounts(summary.progress));
    question_->setText(handInSummaryQuestion(summary.progress));
    // An empty target means there is no such row, so the button is disabled and its signal cannot
    // carry an empty tid.
    firstUnanswered_->setEnabled(!summary.firstUnanswered.isEmpty());
    firstMarked_->setEnabled(!summary.firstMarked.isEmpty());
    placeOver(area);
    show();
    raise();
    // The focus is set after show(), because a hidden widget cannot take it.
    back_->setFocus(Qt::OtherFocusReason);
}

}  // namespace quorvex::examroom

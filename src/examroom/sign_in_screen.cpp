/*
 * Builds the sign-in screen, creating every control at left 0 and at its designed height.
 * controlLefts gives signInLefts the button width, so the horizontal positions can be worked out
 * for any screen width. The admission number field is shown but never read. enterExamHall only
 * runs the candidate screen modally, and closes this screen with kExamHeld when that screen
 * returns it.
 */
#include "examroom/sign_in_screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "examroom/candidate_screen.h"

namespace quorvex::examroom {

namespace {

// Vertical positions of the design; the left edges come from the centring.
constexpr int kTitleTop = 150;
// The number row at 272 sits inside the panel, which starts at 240. The tiles at 410 lie below the
// panel's 150-pixel height, since 240 + 150 = 390.
constexpr int kPanelTop = 240;
constexpr int kNumberTop = 272;
constexpr int kButtonsTop = 330;
constexpr int kTilesTop = 410;
// Both buttons share this size. controlLefts passes its width on, so the leave button's left edge
// moves with it.
constexpr QSize kButtonSize(100, 36);

}  // namespace

SignInScreen::SignInScreen(const QString& programFolder, CandidateScreen& candidateScreen, QWidget* parent)
    : ExamHallScreen(programFolder, parent), candidateScreen_(candidateScreen) {
    using namespace sign_in;
    setObjectName(QStringLiteral("SignInScreen"));
    setWindowTitle(QStringLiteral("卫生专业技术资格考试"));
    // The style sheet picks controls by object name. The names set below must therefore match the
    // sign_in constants, or the colours are lost.
    setStyleSheet(
        QStringLiteral("QLabel#signInTitle { color: white; }"
                       "QLabel#admissionNumberLabel { color: #1c3a55; }"
                       "QLineEdit#admissionNumberField { border: none; background: white; color: #1c3a55;"
                       " padding: 0 6px; }"
                       "QPushButton { color: white; border-radius: 5px; font-weight: bold; }"
                       "QPushButton#enterExamHallButton { background: #2573b6; border: 1px solid #1b5a8f; }"
                       "QPushButton#enterExamHallButton:hover { background: #2e86cf; }"
                       "QPushButton#enterExamHallButton:pressed { background: #1d5f97; }"
                       "QPushButton#leaveExamHallButton { background: #7b8a97; border: 1px solid #5f6d79; }"
                       "QPushButton#leaveExamHallButton:hover { background: #8d9ca8; }"
                       "QPushButton#leaveExamHallButton:pressed { background: #66737e; }"));

    // The title is 380 wide with centred text. signInLefts places it at middle - 190, so the text
    // is centred on the screen.
    auto* title = new QLabel(QStringLiteral("卫生专业技术资格考试"), this);
    title->setObjectName(kTitle);
    QFont titleFont = font();
    titleFont.setPixelSize(32);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(0, kTitleTop, 380, 56);

    // The tiles share one top and sit at middle - 303 and middle + 10. That leaves a 20-pixel gap
    // between the two 293-pixel tiles.
    addPicture(kPanel, QStringLiteral("kc-dlk.png"), kPanelTop, QSize(606, 150));
    addPicture(kSeatTile, QStringLiteral("kc-zwh.png"), kTilesTop, QSize(293, 150));
    addPicture(kStatusTile, QStringLiteral("kc-sjwz.png"), kTilesTop, QSize(293, 150));

    QFont fieldFont = font();
    fieldFont.setPixelSize(16);
    auto* numberLabel = new QLabel(QStringLiteral("准考证号："), this);
    numberLabel->setObjectName(kNumberLabel);
    QFont labelFont = fieldFont;
    labelFont.setPixelSize(15);
    labelFont.setBold(true);
    numberLabel->setFont(labelFont);
    // The label is 77 wide, the same as its offset left of the middle, so it ends exactly where
    // the field begins.
    numberLabel->setGeometry(0, kNumberTop, 77, 30);
    auto* numberField = new QLineEdit(QStringLiteral("00000000001"), this);
    numberField->setObjectName(kNumberField);
    numberField->setFrame(false);
    numberField->setFont(fieldFont);
    numberField->setGeometry(0, kNumberTop, 210, 30);

    QFont buttonFont = font();
    buttonFont.setPixelSize(15);
    auto* enterButton = new QPushButton(QStringLiteral("登录考场"), this);
    enterButton->setObjectName(kEnterButton);
    auto* leaveButton = new QPushButton(QStringLiteral("退出考场"), this);
    leaveButton->setObjectName(kLeaveButton);
    for (QPushButton* button : {enterButton, leaveButton}) {
        button->setFont(buttonFont);
        // These buttons are not auto-default, so Return in the number field presses neither of
        // them.
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        button->setGeometry(QRect(QPoint(0, kButtonsTop), kButtonSize));
    }
    connect(enterButton, &QPushButton::clicked, this, &SignInScreen::enterExamHall);
    // "退出考场" rejects the dialog, so its exec returns the rejected result and not kExamHeld.
    connect(leaveButton, &QPushButton::clicked, this, &SignInScreen::reject);
}

QVector<ControlLeft> SignInScreen::controlLefts(int screenWidth) const {
    return signInLefts(screenWidth, kButtonSize.width());
}

void SignInScreen::enterExamHall() {
    // The candidate screen runs its own modal loop. Only its kExamHeld result closes this screen;
    // any other result leaves sign-in open for another try.
    if (candidateScreen_.exec() == kExamHeld) {
        done(kExamHeld);
    }
}

}  // namespace quorvex::examroom

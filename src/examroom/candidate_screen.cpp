/*
 * Lays out the candidate screen of the exam hall at fixed vertical positions, with every widget at
 * x 0 and given an object name. The widgets are a title, three pictures, one label per detail
 * line, a hidden title-level group and three picture buttons. Their left edges come from
 * controlLefts, which receives the same detail count the constructor uses. "开始考试" first writes the
 * single-choice count for the checked level to the bank. It then runs a room from the factory
 * modally and closes the screen with kExamHeld. "重新登录" closes the screen through reject.
 */
#include "examroom/candidate_screen.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/picture_button.h"
#include "common/user_dialogs.h"
#include "examroom/exam_counts.h"
#include "examroom/sample_candidate.h"
#include "store/store_error.h"

namespace quorvex::examroom {

namespace {

// Vertical positions of the design; the left edges come from the centring.
constexpr int kTitleTop = 112;
constexpr int kPhotoTop = 150;
constexpr int kCardTop = 400;
constexpr int kPanelTop = 150;
// Detail line i (from 0) sits at 176 + 34·i, so the eleventh line, i = 10, sits at 516.
constexpr int kFirstDetailTop = 176;
constexpr int kDetailStep = 34;
constexpr int kSelectorTop = 180;
// All three buttons share this top; only their left edges differ.
constexpr int kButtonsTop = 596;

const QString kDemoMessage = QStringLiteral("该视频完善中~！！");

}  // namespace

// Fixed sample text. Its line count also sizes controlLefts, so labels and left edges stay in step
// when a line is added or removed.
QStringList CandidateScreen::detailTexts() {
    return {
        QStringLiteral("姓名：") + kSampleCandidateName,
        QStringLiteral("      性别：男"),
        QStringLiteral("准考证号：00000001"),
        QStringLiteral("报考专业：测试专业"),
        QStringLiteral("报考级别：测试级别"),
        QStringLiteral("证件类型：身份证"),
        QStringLiteral("证件编号：123456199001010000"),
        QStringLiteral("所在考场：") + kSampleExamSite,
        QStringLiteral("当前场次：测试场次"),
        QStringLiteral("所在试室：01教室"),
        QStringLiteral("所在单位：测试单位"),
    };
}

CandidateScreen::CandidateScreen(const QString& programFolder, const QString& dataFolder,
                                 UserDialogs& dialogs, ExamRoomFactory makeExamRoom, QWidget* parent)
    : ExamHallScreen(programFolder, parent),
      dialogs_(dialogs),
      connection_(store::connectionStringFor(dataFolder)),
      makeExamRoom_(std::move(makeExamRoom)) {
    using namespace candidate;
    setObjectName(QStringLiteral("CandidateScreen"));
    setWindowTitle(QStringLiteral("卫生专业技术资格考试"));
    // The second rule selects labels by the dynamic property "detail", which each detail label
    // gets below.
    setStyleSheet(
        QStringLiteral("QLabel#candidateTitle { color: white; }"
                       "QLabel[detail=\"true\"] { color: #1c3a55; }"));

    auto* title = new QLabel(QStringLiteral("卫生专业技术资格考试"), this);
    title->setObjectName(kTitle);
    QFont titleFont = font();
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setGeometry(0, kTitleTop, 400, 28);

    addPicture(kPhoto, QStringLiteral("kc-zp.png"), kPhotoTop, QSize(200, 240));
    addPicture(kCardPicture, QStringLiteral("kc-zj.png"), kCardTop, QSize(200, 140));
    addPicture(kDetailsPanel, QStringLiteral("kc-xxk.png"), kPanelTop, QSize(436, 430));

    QFont detailFont = font();
    detailFont.setPixelSize(17);
    const QStringList details = detailTexts();
    for (int i = 0; i < details.size(); ++i) {
        auto* label = new QLabel(details[i], this);
        // Names run from prefix + "1" to prefix + "11", matching the order of detailTexts.
        label->setObjectName(kDetailLabelPrefix + QString::number(i + 1));
        // Without this property the label would not match the style sheet's detail colour.
        label->setProperty("detail", true);
        label->setFont(detailFont);
        label->setGeometry(0, kFirstDetailTop + i * kDetailStep, 390, 28);
    }

    // Hidden: a candidate never changes the title level, but both levels work.
    auto* selector = new QGroupBox(QStringLiteral("选择职称"), this);
    selector->setObjectName(kTitleLevel);
    // Ids 0 and 1 are passed to addButton, so checkedId returns the item index. The group is
    // exclusive, so after the preset exactly one id is checked.
    titleLevels_ = new QButtonGroup(selector);
    auto* selectorLayout = new QVBoxLayout(selector);
    const QString items[] = {QStringLiteral("正高级职称"), QStringLiteral("副高级职称")};
    for (int index = 0; index < 2; ++index) {
        auto* item = new QRadioButton(items[index], selector);
        item->setObjectName(QStringLiteral("titleLevel%1").arg(index));
        titleLevels_->addButton(item, index);
        selectorLayout->addWidget(item);
    }
    // The preset is the level startExam uses, because the group stays hidden and nothing else
    // checks a button.
    titleLevels_->button(kAssociateTitleLevel)->setChecked(true);
    selector->setGeometry(0, kSelectorTop, 200, 90);
    // Hidden but still live: startExam reads titleLevelIndex from it.
    selector->hide();

    const QString pictures = pictureFolder();
    auto* demoButton = new PictureButton(pictures, QStringLiteral("gksp-1.png"), QStringLiteral("gksp-2.png"),
                                         QStringLiteral("gksp-3.png"), QStringLiteral("观看演示"), this);
    demoButton->setObjectName(kDemoButton);
    demoButton->hide();
    auto* againButton =
        new PictureButton(pictures, QStringLiteral("cxdl-1.png"), QStringLiteral("cxdl-2.png"),
                          QStringLiteral("cxdl-3.png"), QStringLiteral("重新登录"), this);
    againButton->setObjectName(kSignInAgainButton);
    auto* startButton =
        new PictureButton(pictures, QStringLiteral("ksks-1.png"), QStringLiteral("ksks-2.png"),
                          QStringLiteral("ksks-3.png"), QStringLiteral("开始考试"), this);
    startButton->setObjectName(kStartButton);
    for (PictureButton* button : {demoButton, againButton, startButton}) {
        button->setCursor(Qt::PointingHandCursor);
        // Each button takes its own size hint at the shared top; x 0 is a placeholder until the
        // lefts are applied.
        button->setGeometry(QRect(QPoint(0, kButtonsTop), button->sizeHint()));
    }
    connect(demoButton, &QAbstractButton::clicked, this, &CandidateScreen::watchDemo);
    connect(againButton, &QAbstractButton::clicked, this, &CandidateScreen::reject);
    connect(startButton, &QAbstractButton::clicked, this, &CandidateScreen::startExam);
}

int CandidateScreen::titleLevelIndex() const {
    return titleLevels_->checkedId();
}

QVector<ControlLeft> CandidateScreen::controlLefts(int screenWidth) const {
    // The detail count tells candidateLefts how many detail labels need a left edge.
    return candidateLefts(screenWidth, static_cast<int>(detailTexts().size()));
}

void CandidateScreen::watchDemo() {
    dialogs_.showMessage(this, kDemoMessage);
}

// The count is written before the room is made, so the room draws its paper with the count for
// this level.
void CandidateScreen::startExam() {
    const int titleLevel = titleLevelIndex();
    try {
        // Throws store::StoreError, for example when table ts has no row; the screen then stays
        // open and the candidate can press again.
        prepareSingleChoiceCount(connection_, titleLevel);
    } catch (const store::StoreError& error) {
        // Without the count the room would draw a paper from stale settings: no exam.
        dialogs_.showMessage(this, error.message(), QString(), UserDialogs::Icon::Warning);
        return;
    }
    // A fresh room for every exam: a fresh paper and a fresh clock.
    if (std::unique_ptr<QDialog> room = makeExamRoom_(this, titleLevel)) {
        room->exec();
    }
    // Reached after the room is gone, or at once when the factory gave no room.
    done(kExamHeld);
}

}  // namespace quorvex::examroom

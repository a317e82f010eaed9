/*
 * The exam room dialog runs one timed paper from drawing to score sheet. The constructor builds
 * the site box, the page view, the bottom bar and the palette column, with the summary and time
 * banners laid over them. The first show starts the clock and queues describePaper, which waits
 * for the window to map, tells the paper, shows a notice and then draws. An ExamSession answers
 * every move with an ExamStep, which carryOut applies to the palette, the counters, messages,
 * locks and the page. User actions run one after another through inTurn, and shutDown_ stops any
 * that are still waiting. The store connection is closed after each bout of work.
 */
#include "exam_room.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "common/page_action_queue.h"
#include "common/picture_button.h"
#include "common/user_dialogs.h"
#include "examroom/calculator_window.h"
#include "examroom/drawing_notice.h"
#include "examroom/exam_history.h"
#include "examroom/exam_options.h"
#include "examroom/hand_in_summary_panel.h"
#include "examroom/key_answer.h"
#include "examroom/key_answer_filter.h"
#include "examroom/pace_bars.h"
#include "examroom/palette_layout.h"
#include "examroom/palette_square.h"
#include "examroom/paper_aim.h"
#include "examroom/paper_drawer.h"
#include "examroom/paper_marks.h"
#include "examroom/paper_mistakes.h"
#include "examroom/paper_walk.h"
#include "examroom/question_markup.h"
#include "examroom/sample_candidate.h"
#include "examroom/time_banner.h"
#include "nightmode/night_colours.h"
#include "store/store_error.h"
#include "study/page_view.h"

namespace quorvex::examroom {

namespace {

const QColor kSkyBlue(0x87, 0xce, 0xeb);
const QColor kTimeRed(0xc0, 0x00, 0x00);
const QColor kLateTimeRed(0xd0, 0x00, 0x00);

// Night mode is detected from the application palette at the time of each call, so colours follow
// a palette switch made before a widget is built.
bool isNight() {
    return nightmode::isDarkPalette(QApplication::palette());
}

// The room's sky-blue surfaces, deep blue under night mode's dark palette.
QColor surfaceColour() {
    return isNight() ? nightmode::nightColours().roomSurface : kSkyBlue;
}

// Under night mode both reds give way to the one night colour for wrong marks.
QString timeColour(const QColor& day) {
    return (isNight() ? nightmode::nightColours().wrongMark : day).name();
}

// Without auto-fill the Window colour of the palette would not be painted behind a plain widget.
void fillWith(QWidget* widget, const QColor& colour) {
    widget->setAutoFillBackground(true);
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Window, colour);
    widget->setPalette(colours);
}

QLabel* label(const QString& text, QWidget* parent, const QString& name = QString()) {
    auto* result = new QLabel(text, parent);
    if (!name.isEmpty()) {
        result->setObjectName(name);
    }
    return result;
}

}  // namespace

// A null clock or random source is replaced by the timer clock or a seeded random source, so the
// two are never null.
ExamRoom::ExamRoom(const QString& programFolder, const QString& dataFolder, UserDialogs& dialogs,
                   int titleLevelIndex, QWidget* parent, std::unique_ptr<ExamClock> clock,
                   std::unique_ptr<RandomSource> random)
    // Only the close button: the room fills the screen and offers no way to be made smaller (see
    // changeEvent).
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      programFolder_(programFolder),
      dialogs_(dialogs),
      titleLevelIndex_(titleLevelIndex),
      connection_(store::connectionStringFor(dataFolder)),
      clock_(clock ? std::move(clock) : std::make_unique<TimerExamClock>()),
      random_(random ? std::move(random) : std::make_unique<SeededRandom>()) {
    setObjectName(QStringLiteral("ExamRoom"));
    setWindowTitle(QStringLiteral("人机对话"));
    setMinimumSize(900, 600);

    pageView_ = new study::PageView(this);
    pageView_->setObjectName(QStringLiteral("examPageView"));
    pageView_->setContentRoot(programFolder_);
    pageView_->setLoadFailureHint(QStringLiteral("请在右边再点一次题号，重新打开这道题。"));

    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    // siteBox_ is kept because the time banners are placed over it.
    siteBox_ = buildSiteBox();
    left->addWidget(siteBox_);
    // Only the page view stretches, so the site box and the bottom bar keep their fixed heights.
    left->addWidget(pageView_, 1);
    left->addWidget(buildBottomBar());
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // The left column takes all the spare width; the palette column is fixed at 247 pixels.
    root->addLayout(left, 1);
    root->addWidget(buildPaletteColumn());
    // Over the question, above the page view: the summary before hand-in and the time banners.
    summary_ = new HandInSummaryPanel(this);
    // Going back is queued behind any actions still waiting, like every other move.
    connect(summary_, &HandInSummaryPanel::backChosen, this, [this] { inTurn([this] { closeSummary(); }); });
    connect(summary_, &HandInSummaryPanel::handInChosen, this, [this] {
        inTurn([this] {
            closeSummary();
            handInNow();
        });
    });
    // summaryGoTo does its own queuing, so both summary jumps are connected to it directly.
    connect(summary_, &HandInSummaryPanel::firstUnansweredChosen, this, &ExamRoom::summaryGoTo);
    connect(summary_, &HandInSummaryPanel::firstMarkedChosen, this, &ExamRoom::summaryGoTo);
    banner_ = new TimeBanner(this);
    // No session exists yet: showTime shows the full time and sets the pace bars to zero answered
    // of zero.
    showTime();

    connect(clock_.get(), &ExamClock::ticked, this, &ExamRoom::clockTicked);
    actions_ = new PageActionQueue(this);
    // The filter is only created here; drawPaper installs it once the paper is on screen.
    keyFilter_ = std::make_unique<KeyAnswerFilter>(this, [this](int key) { letterReleased(key); });
}

ExamRoom::~ExamRoom() {
    // shutDown is guarded, so after done() has already run it this call does nothing.
    shutDown();
}

QWidget* ExamRoom::buildSiteBox() {
    auto* box = new QGroupBox(QStringLiteral("考场信息"), this);
    box->setObjectName(QStringLiteral("examSiteBox"));
    box->setFixedHeight(88);
    auto* lines = new QVBoxLayout(box);
    lines->addWidget(label(QStringLiteral("所在教室：01教室        当前场次：") + kSampleExamSite +
                               QStringLiteral("        座位号：0001号"),
                           box, QStringLiteral("examSiteLine")));
    lines->addWidget(label(QStringLiteral("姓名：") + kSampleCandidateName +
                               QStringLiteral("        准考证号：0000001        包括专业：测试专业"),
                           box, QStringLiteral("candidateLine")));
    return box;
}

QWidget* ExamRoom::buildBottomBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("examBottomBar"));
    bar->setFixedHeight(132);
    fillWith(bar, surfaceColour());

    auto* buttons = new QWidget(bar);
    buttons->setFixedHeight(58);
    const QString pictures = programFolder_ + QStringLiteral("tp");
    // Each picture button takes stem-1, stem-2 and stem-3 .bmp files from tp, and sits at y 8 at
    // 113 by 45 pixels; the x positions are 148 pixels apart.
    const auto pictureButton = [&](const char* stem, const QString& text, const QString& name, int x) {
        const QString base = QString::fromLatin1(stem);
        auto* button =
            new PictureButton(pictures, base + QStringLiteral("-1.bmp"), base + QStringLiteral("-2.bmp"),
                              base + QStringLiteral("-3.bmp"), text, buttons);
        button->setObjectName(name);
        button->setGeometry(x, 8, 113, 45);
        return button;
    };
    previousButton_ =
        pictureButton("syt", QStringLiteral("上一题"), QStringLiteral("previousQuestionButton"), 30);
    nextButton_ = pictureButton("xyt", QStringLiteral("下一题"), QStringLiteral("nextQuestionButton"), 178);
    markButton_ = pictureButton("bj", QStringLiteral("标 记"), QStringLiteral("markButton"), 326);
    markButton_->setToolTip(QStringLiteral("标记本题，交卷前便于回头检查（快捷键 M）"));
    calculatorButton_ =
        pictureButton("jsq", QStringLiteral("计算器"), QStringLiteral("calculatorButton"), 474);
    handInButton_ = pictureButton("jj", QStringLiteral("交 卷"), QStringLiteral("handInButton"), 622);
    // Shown once the paper is handed in, in the place of 标 记: the sheet's figures beside the history of
    // every paper, and the paper's mistakes into the wrong-question bank.
    statisticsButton_ =
        pictureButton("kstj", QStringLiteral("学习统计"), QStringLiteral("examStatisticsButton"), 326);
    statisticsButton_->hide();
    wrongBankButton_ =
        pictureButton("ctrk", QStringLiteral("错题加入错题库"), QStringLiteral("wrongBankButton"), 770);
    // The wrong-bank button is widened to 170 for its longer caption, at the last slot, x 770.
    wrongBankButton_->resize(170, 45);
    wrongBankButton_->hide();
    helpButton_ = new QPushButton(QStringLiteral("帮 助(3)"), buttons);
    helpButton_->setObjectName(QStringLiteral("helpButton"));
    helpButton_->setGeometry(474, 8, 113, 45);
    // The help button shares the calculator's slot at x 474 and is hidden here.
    helpButton_->hide();
    // "下一题" takes the focus after a letter key or a click on the background, so Enter or Space go on.
    nextButton_->setFocusPolicy(Qt::StrongFocus);
    // eventFilter takes Enter and Space on this button, so both go through the queue rather than
    // the button's own click handling.
    nextButton_->installEventFilter(this);
    connect(previousButton_, &QAbstractButton::clicked, this, &ExamRoom::previousQuestion);
    connect(nextButton_, &QAbstractButton::clicked, this, &ExamRoom::nextQuestion);
    connect(markButton_, &QAbstractButton::clicked, this, &ExamRoom::markQuestion);
    connect(calculatorButton_, &QAbstractButton::clicked, this, &ExamRoom::openCalculator);
    connect(handInButton_, &QAbstractButton::clicked, this, &ExamRoom::handIn);
    connect(helpButton_, &QAbstractButton::clicked, this, &ExamRoom::showHelp);
    connect(statisticsButton_, &QAbstractButton::clicked, this, &ExamRoom::statisticsRequested);
    connect(wrongBankButton_, &QAbstractButton::clicked, this, &ExamRoom::addMistakesToWrongBank);

    auto* rule = new QFrame(bar);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    auto* timeLine = new QHBoxLayout;
    timeLine->setContentsMargins(30, 0, 0, 0);
    timeLineLabel_ =
        label(QStringLiteral("考试总时间是90分钟，剩余时间是："), bar, QStringLiteral("timeLineLabel"));
    timeLine->addWidget(timeLineLabel_);
    // The minutes start at the full exam time until the first tick.
    minutesLabel_ = label(QString::number(Countdown::kExamMinutes), bar, QStringLiteral("minutesLabel"));
    QFont strong = minutesLabel_->font();
    strong.setBold(true);
    minutesLabel_->setFont(strong);
    minutesLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(timeColour(kTimeRed)));
    timeLine->addWidget(minutesLabel_);
    minutesUnitLabel_ = label(QStringLiteral("分钟"), bar, QStringLiteral("minutesUnitLabel"));
    timeLine->addWidget(minutesUnitLabel_);
    timeLine->addStretch(1);

    auto* counters = new QHBoxLayout;
    counters->setContentsMargins(30, 0, 0, 0);
    counters->addWidget(label(QStringLiteral("总题数："), bar, QStringLiteral("paperTotalLabel")));
    progress_ = new QProgressBar(bar);
    progress_->setObjectName(QStringLiteral("answerProgress"));
    progress_->setTextVisible(false);
    progress_->setFixedSize(300, 16);
    // A range of 0 to 0 makes QProgressBar show a busy indicator; drawPaper sets the real range to
    // the paper size.
    progress_->setRange(0, 0);
    progress_->setValue(0);
    counters->addWidget(progress_);
    answeredLabel_ = label(QStringLiteral("0"), bar, QStringLiteral("answeredLabel"));
    counters->addWidget(answeredLabel_);
    paperSizeLabel_ = label(QStringLiteral("/0"), bar, QStringLiteral("paperSizeLabel"));
    counters->addWidget(paperSizeLabel_);
    counters->addStretch(1);

    // Beside the time line and the counters: the time used against the questions answered.
    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    lines->addLayout(timeLine);
    lines->addLayout(counters);
    paceBars_ = new PaceBars(bar);
    auto* lower = new QHBoxLayout;
    lower->setContentsMargins(0, 0, 0, 0);
    lower->addLayout(lines);
    lower->addSpacing(24);
    lower->addWidget(paceBars_, 0, Qt::AlignVCenter);
    lower->addStretch(1);

    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(4);
    column->addWidget(buttons);
    column->addWidget(rule);
    column->addLayout(lower);
    return bar;
}

QScrollArea* ExamRoom::buildPaletteColumn() {
    auto* area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("paletteArea"));
    area->setFixedWidth(247);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setFrameShape(QFrame::NoFrame);
    fillWith(area, surfaceColour());
    paletteCanvas_ = new QWidget;
    paletteCanvas_->setObjectName(QStringLiteral("paletteCanvas"));
    fillWith(paletteCanvas_, surfaceColour());
    // A height of 60 holds the legend alone; buildPalette grows the canvas once the squares are
    // known.
    paletteCanvas_->setFixedSize(kPaletteCanvasWidth, 60);

    // The legend: three framed colour boxes with their labels, and the sign of a question marked for
    // review (key M) on a face-coloured box.
    const auto legend = [&](ButtonColour colour, const QString& text, const QString& name, int x) {
        auto* box = new QLabel(paletteCanvas_);
        box->setFrameStyle(QFrame::Box | QFrame::Plain);
        // The boxes sit at x 4, 60 and 116, 56 pixels apart, each caption 18 pixels to the right
        // of its box.
        box->setGeometry(x, 14, 14, 14);
        fillWith(box, PaletteSquare::colourOf(colour));
        auto* caption = label(text, paletteCanvas_, name);
        caption->setGeometry(x + 18, 10, 36, 22);
        return caption;
    };
    legendBlue_ = legend(ButtonColour::Blue, QStringLiteral("已答"), QStringLiteral("legendBlueLabel"), 4);
    legendRed_ = legend(ButtonColour::Red, QStringLiteral("在答"), QStringLiteral("legendRedLabel"), 60);
    legend(ButtonColour::Face, QStringLiteral("未答"), QStringLiteral("legendFaceLabel"), 116);
    // A picture of a marked square, not a square itself: the palette's squares are the paper's numbers.
    PaletteSquare sample{QString(), QString()};
    sample.resize(20, 20);
    sample.setMarked(true);
    auto* markBox = new QLabel(paletteCanvas_);
    markBox->setObjectName(QStringLiteral("legendMarkBox"));
    markBox->setPixmap(sample.grab());
    markBox->setGeometry(172, 11, 20, 20);
    label(QStringLiteral("标记"), paletteCanvas_, QStringLiteral("legendMarkLabel"))
        ->setGeometry(196, 10, 34, 22);
    area->setWidget(paletteCanvas_);
    return area;
}

void ExamRoom::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Later shows, for example after a restore, neither restart the clock nor draw again.
    if (shownOnce_) {
        return;
    }
    shownOnce_ = true;
    // A dialog shown by exec() comes up at its own size; the room fills the screen.
    setWindowState(windowState() | Qt::WindowMaximized);
    clock_->start(Countdown::kTickMs);
    // The start time is taken at the first show, together with the clock, and both history records
    // use it.
    startedAt_ = QDateTime::currentDateTime();
    // Queued with a zero delay so that the description runs after the show event has returned.
    QTimer::singleShot(0, this, &ExamRoom::describePaper);
}

void ExamRoom::askToBeMaximized() {
    // A window manager may map a dialog at its own size whatever state was asked for before the map;
    // asked again once the window is mapped, it maximizes it.
    const QScreen* shownOn = screen();
    // It acts only when the frame is narrower than the screen's available width. Clearing the flag
    // and setting it again makes a real state change that the window manager sees.
    if (shownOn != nullptr && frameGeometry().width() < shownOn->availableGeometry().width()) {
        setWindowState(windowState() & ~Qt::WindowMaximized);
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

void ExamRoom::describePaper() {
    // paperDrawn_ is set to 2 before the description, so later queued calls and the waiting
    // retries return at once.
    if (paperDrawn_ == 2 || shutDown_) {
        return;
    }
    // The window manager maximizes a window it has mapped: the description waits for that, at most a
    // second.
    if (windowHandle() != nullptr && !windowHandle()->isExposed() && mappingWaits_ < kMappingWaitsMax) {
        ++mappingWaits_;
        QTimer::singleShot(kMappingWaitMs, this, &ExamRoom::describePaper);
        return;
    }
    paperDrawn_ = 2;
    askToBeMaximized();
    message(paperDescription(titleLevelIndex_), QStringLiteral("试卷描述"));
    // The description box is modal, and the room may have been closed while it was open.
    if (shutDown_) {
        return;
    }
    notice_ = new DrawingNotice(this);
    notice_->placeOver(*this);
    notice_->show();
    // The notice is repainted at once, so it is already on screen before the draw, which runs on
    // the same thread, blocks.
    notice_->repaint();
    QTimer::singleShot(kNoticeMs, this, [this] { inTurn([this] { drawPaper(); }); });
}

void ExamRoom::drawPaper() {
    if (shutDown_) {
        return;
    }
    QVector<PaperRow> paper;
    QString failure;
    QString drawingNotice;
    // The aim, the counts, the draw and both options are read in one try, so any store error
    // abandons the whole draw with that error's text.
    try {
        const PaperAim aim = readPaperAim(connection_);
        PaperDrawer drawer(connection_, *random_);
        countsSet_ = drawer.readCounts();
        DrawnPaper drawn = drawer.draw(countsSet_, aim, QDate::currentDate());
        paper = std::move(drawn.rows);
        drawnBy_ = drawn.drawnBy;
        drawingNotice = drawn.notice;
        autoHandIn_ = readAutoHandIn(connection_);
        caseRules_ = readCaseRules(connection_);
    } catch (const store::StoreError& error) {
        failure = error.message();
    }
    // A draw that succeeds but yields no rows is treated as a failure, with its own message.
    if (failure.isEmpty() && paper.isEmpty()) {
        failure = QStringLiteral("题库中没有符合考试设置的试题，请修改考试参数。");
    }
    if (!failure.isEmpty()) {
        // Nothing half-drawn stays on screen: the room closes back to the window that opened it.
        delete notice_;
        message(failure);
        // paperReady is emitted on failure as well, before the room rejects, so anything waiting
        // for it is told either way.
        Q_EMIT paperReady();
        reject();
        return;
    }
    session_ = std::make_unique<ExamSession>(connection_, paper, caseRules_);
    buildPalette();
    // The real range ends the busy indicator; the maximum is also the cap in setAnswered.
    progress_->setRange(0, static_cast<int>(paper.size()));
    paperSizeLabel_->setText(QStringLiteral("/") + QString::number(paper.size()));
    const ExamStep first = session_->start();
    applyPaints(first.paints);
    setAnswered(first.answered);
    showQuestion(*first.show, first.variant);
    delete notice_;
    paletteCanvas_->update();
    // How the paper was drawn is told only after the first question is on screen.
    if (!drawingNotice.isEmpty()) {
        message(drawingNotice, QStringLiteral("组卷方式"));
    }
    for (const QString& text : first.messages) {
        message(text, QStringLiteral("提示"));
    }
    // The connection stays open from the draw until the first step is done, then closes.
    connection_.close();
    // A message box during the draw could have led to closing, so the filter is installed only if
    // the room is still running.
    if (!shutDown_) {
        keyFilter_->install();
    }
    Q_EMIT paperReady();
}

void ExamRoom::buildPalette() {
    const QFont captionFont = paletteCanvas_->font();
    // Under the case rules a case question's square keeps room for the lock beside its caption.
    const bool lockRoom = session_->caseRules();
    const PaletteLayout layout =
        layoutPalette(session_->paper(), [&captionFont, lockRoom](const QString& caption) {
            // Under the case rules, a caption that contains a dot is taken as a case question and
            // gets kLockRoom of extra width.
            const bool caseQuestion = caption.contains(QLatin1Char('.'));
            return PaletteSquare::widthFor(caption, captionFont) +
                   (lockRoom && caseQuestion ? PaletteSquare::kLockRoom : 0);
        });
    for (const PaletteHeading& heading : layout.headings) {
        QLabel* title = label(heading.text, paletteCanvas_,
                              QStringLiteral("paletteHeading_") + paperTypeCode(heading.type));
        QFont font = title->font();
        font.setPointSize(10);
        font.setBold(true);
        title->setFont(font);
        title->setGeometry(heading.rect);
        title->show();
    }
    for (const PaletteButton& button : layout.buttons) {
        auto* square = new PaletteSquare(button.name, button.caption, paletteCanvas_);
        square->setGeometry(button.rect);
        connect(square, &PaletteSquare::clicked, this, &ExamRoom::paletteClicked);
        square->show();
        // Squares are keyed by button name; paints, locks and marks all find them through this
        // map.
        squares_.insert(button.name, square);
    }
    // The canvas gets 20 pixels below the layout and is never less than 60: a layout height of 500
    // gives 520.
    paletteCanvas_->setFixedSize(kPaletteCanvasWidth, std::max(60, layout.height + 20));
}

void ExamRoom::applyPaints(const QVector<ButtonPaint>& paints) {
    for (const ButtonPaint& paint : paints) {
        // A paint for a name that has no square is ignored.
        if (PaletteSquare* square = squares_.value(paint.buttonName)) {
            square->setColour(paint.colour);
        }
    }
}

void ExamRoom::setAnswered(int answered) {
    // The bar's value is capped at its maximum, while the label shows the full count.
    progress_->setValue(std::min(answered, progress_->maximum()));
    answeredLabel_->setText(QString::number(answered));
    // The pace bars depend on the answered count, so the time line is redrawn along with it.
    showTime();
}

void ExamRoom::message(const QString& text, const QString& title) {
    // Keys pressed in the box are the box's.
    const bool filtering = keyFilter_->isInstalled();
    keyFilter_->remove();
    // A small box has no room for the application's name in its title bar.
    dialogs_.showMessage(this, text, title.isEmpty() ? QStringLiteral("提示") : title);
    if (filtering && !shutDown_) {
        keyFilter_->install();
    }
}

void ExamRoom::showQuestion(const PaperRow& row, ShowVariant variant) {
    // Under the case rules a case question's review tells its points under the correct answer.
    const bool casePoints =
        variant == ShowVariant::Review && session_->caseRules() && row.lx == QStringLiteral("a3");
    const QuestionPage page = questionPage(row, session_->contentFor(row), variant,
                                           casePoints ? caseReviewFragment(row.tjda, row.da) : QString());
    // Each question reloads ty.html and then appends its fragments. Checks and select values are
    // restored after the append, and flush sends the whole change at once.
    pageView_->loadPageFile(programFolder_ + QStringLiteral("ty.html"));
    pageView_->appendFragments(page.fragments);
    for (const QString& id : page.checkedIds) {
        pageView_->setChecked(id, true);
    }
    for (const auto& selection : page.selectValues) {
        pageView_->setSelectValue(selection.first, selection.second);
    }
    pageView_->flush();
    Q_EMIT questionShown(row.tid);
}

ScreenSnapshot ExamRoom::readScreen() {
    ScreenSnapshot screen;
    // Only the control ids that the session asks for are read from the page.
    const QHash<QString, study::ControlState> states = pageView_->readControls(session_->screenIds());
    for (auto it = states.begin(); it != states.end(); ++it) {
        screen.insert(it.key(), ScreenControl{it->exists, it->checked, it->value});
    }
    return screen;
}

void ExamRoom::carryOut(const ExamStep& step) {
    // The order is paints, counts, messages, locks, then the page, so the palette is up to date
    // before any box appears.
    applyPaints(step.paints);
    setAnswered(step.answered);
    for (const QString& text : step.messages) {
        message(text);
    }
    // After the messages: the explanation of the first lock comes before the lock shows.
    for (const QString& name : step.lockedButtons) {
        if (PaletteSquare* square = squares_.value(name)) {
            square->setLocked(true);
        }
    }
    if (step.show) {
        showQuestion(*step.show, step.variant);
    }
}

void ExamRoom::inTurn(std::function<void()> action) {
    actions_->submit([this, action = std::move(action)] {
        // shutDown_ is tested when the action runs, not when it is queued, so a close drops every
        // action still waiting.
        if (!shutDown_) {
            action();
        }
    });
}

bool ExamRoom::actionsPending() const {
    return actions_->isBusy() || actions_->pendingCount() > 0;
}

void ExamRoom::previousQuestion() {
    inTurn([this] {
        if (session_) {
            // After hand-in no answers are taken, so an empty snapshot is passed instead of
            // reading the page.
            carryOut(session_->previous(session_->handedIn() ? ScreenSnapshot() : readScreen()));
        }
    });
}

void ExamRoom::nextQuestion() {
    inTurn([this] {
        if (session_) {
            carryOut(session_->next(session_->handedIn() ? ScreenSnapshot() : readScreen()));
        }
    });
}

void ExamRoom::paletteClicked(const QString& caption) {
    inTurn([this, caption] {
        // The palette stays enabled under the summary, so its clicks are dropped here while the
        // summary is shown.
        if (session_ && !summary_->isVisible()) {
            carryOut(session_->paletteClick(caption, session_->handedIn() ? ScreenSnapshot() : readScreen()));
        }
    });
}

void ExamRoom::handIn() {
    inTurn([this] {
        // Before hand-in the button opens the summary; after hand-in, handInNow only repeats its
        // "already handed in" message.
        if (session_ && !session_->handedIn()) {
            showSummary();
        } else {
            handInNow();
        }
    });
}

bool ExamRoom::summaryShown() const {
    return summary_->isVisible();
}

bool ExamRoom::paperInProgress() const {
    return session_ && !session_->isEmpty() && !session_->handedIn();
}

void ExamRoom::showSummary() {
    if (summary_->isVisible()) {
        return;
    }
    // The answer on screen counts: it is stored first, and its question stays on screen.
    const ExamStep kept = session_->keepAnswerOnScreen(readScreen());
    applyPaints(kept.paints);
    setAnswered(kept.answered);
    QStringList marked;
    try {
        marked = PaperMarks(connection_).marked();
    } catch (const store::StoreError&) {
        // Without the marks the summary still counts the answers; the squares show the marks.
        for (auto it = squares_.cbegin(); it != squares_.cend(); ++it) {
            if (it.value()->isMarked()) {
                marked.append(it.value()->text());
            }
        }
    }
    connection_.close();
    setAnsweringEnabled(false);
    // The summary gets the paper, the marked questions, the current question and the locked ones,
    // and lays itself over the page view.
    summary_->present(
        summarizeForHandIn(session_->paper(), marked, session_->currentTid(), session_->locked()),
        *pageView_);
}

void ExamRoom::closeSummary() {
    if (!summary_->isVisible()) {
        return;
    }
    summary_->hide();
    setAnsweringEnabled(true);
}

void ExamRoom::summaryGoTo(const QString& tid) {
    inTurn([this, tid] {
        closeSummary();
        // An empty tid only closes the summary. Otherwise the jump works like a palette click,
        // with the page read because the summary only comes before hand-in.
        if (session_ && !tid.isEmpty()) {
            carryOut(session_->paletteClick(tid, readScreen()));
        }
    });
}

void ExamRoom::setAnsweringEnabled(bool enabled) {
    // The palette stays as it is (its legend readable) and ignores clicks while the summary is up.
    for (QWidget* control : {static_cast<QWidget*>(pageView_), static_cast<QWidget*>(previousButton_),
                             static_cast<QWidget*>(nextButton_), static_cast<QWidget*>(markButton_),
                             static_cast<QWidget*>(handInButton_)}) {
        control->setEnabled(enabled);
    }
    if (!enabled) {
        keyFilter_->remove();
    } else if (!shutDown_ && paperInProgress()) {
        keyFilter_->install();
        nextButton_->setFocus(Qt::OtherFocusReason);
    }
}

void ExamRoom::handInNow() {
    if (!session_) {
        return;
    }
    // A second hand-in changes nothing and only tells the candidate that the paper is already in.
    if (session_->handedIn()) {
        message(handedInAgainMessage());
        return;
    }
    closeSummary();
    // The filter and the clock stop for good, before the last screen is read into the hand-in.
    keyFilter_->remove();
    clock_->stop();
    const HandInStep result = session_->handIn(readScreen());
    markButton_->hide();
    // Every question can be reviewed now: the locks of the case rules go.
    for (PaletteSquare* square : std::as_const(squares_)) {
        square->setLocked(false);
    }
    // From here the legend's blue and red stand for right and wrong answers rather than answered
    // and current.
    legendBlue_->setText(QStringLiteral("答对"));
    legendRed_->setText(QStringLiteral("答错"));
    applyPaints(result.step.paints);
    setAnswered(result.step.answered);
    // The score sheet takes the place of the question page.
    pageView_->loadPageFile(programFolder_ + QStringLiteral("ty.html"));
    pageView_->appendFragment(result.scoreSheet);
    pageView_->flush();
    for (const QString& text : result.step.messages) {
        message(text);
    }
    // With no tally in the result, nothing is written to the history.
    if (result.tally) {
        recordInHistory(*result.tally, result.casePoints);
    }
    statisticsButton_->show();
    wrongBankButton_->show();
    Q_EMIT scoreSheetShown();
}

void ExamRoom::recordInHistory(const PaperTally& tally, const std::optional<CasePoints>& casePoints) {
    // The minutes used come from countdown_, which the clock's ticks advance, not from the start
    // and hand-in times.
    stats::ExamPaperRecord record = examPaperRecord(startedAt_, QDateTime::currentDateTime(),
                                                    countdown_.minutesLeft(), countsSet_, tally);
    record.aim = paperAimName(drawnBy_);
    if (casePoints) {
        record.caseRules = true;
        record.casePoints = casePoints->points;
        record.caseMaxPoints = casePoints->max;
    }
    QString failure;
    try {
        // The paper's answers go to the answer log in the same transaction as its record.
        record.answers = paperAnswerLog(connection_, session_->paper());
        stats::recordExamPaper(connection_, record);
    } catch (const store::StoreError& error) {
        failure = error.message();
    }
    // The connection is closed whether the write worked or not.
    connection_.close();
    // The paper is graded and on screen either way; only the history misses it.
    if (!failure.isEmpty()) {
        message(QStringLiteral("本次考试成绩未能记入学习统计：") + failure);
    }
}

void ExamRoom::addMistakesToWrongBank() {
    inTurn([this] {
        // The mistakes can only be collected after hand-in, once the paper is graded.
        if (!session_ || !session_->handedIn()) {
            return;
        }
        QString text;
        try {
            const QVector<qint64> mistakes = paperMistakes(connection_, session_->paper());
            const int added = addToWrongBank(connection_, mistakes);
            // The message is given both the number newly added and the number of mistakes found.
            text = wrongBankAddedMessage(added, static_cast<int>(mistakes.size()));
        } catch (const store::StoreError& error) {
            text = QStringLiteral("错题未能加入错题库：") + error.message();
        }
        connection_.close();
        message(text);
    });
}

void ExamRoom::openCalculator() {
    inTurn([this] { showCalculator(); });
}

void ExamRoom::showCalculator() {
    // The window is made and placed only once. Later calls show, raise and activate the same
    // window where it was left.
    if (!calculator_) {
        calculator_ = new CalculatorWindow(this);
        calculator_->adjustSize();
        // It is placed left of the 247-pixel palette with a 40-pixel gap, 120 down, and x is never
        // below 0: at a room width of 1920 and a calculator width of 300, x is 1333.
        calculator_->move(mapToGlobal(QPoint(std::max(0, width() - 247 - calculator_->width() - 40), 120)));
    }
    calculator_->show();
    calculator_->raise();
    calculator_->activateWindow();
}

void ExamRoom::showHelp() {
    message(QStringLiteral("该功能完善中！！"));
}

CalculatorWindow* ExamRoom::calculator() const {
    return calculator_;
}

bool ExamRoom::keyFilterInstalled() const {
    return keyFilter_->isInstalled();
}

void ExamRoom::letterReleased(int qtKey) {
    if (!session_ || session_->handedIn()) {
        return;
    }
    // M answers no question (letters answer single choice only, A to H): it marks the question on screen
    // for review, or takes the mark off.
    if (qtKey == Qt::Key_M) {
        // M is queued even while the summary is up; toggleMark itself ignores it then.
        actions_->post([this] { toggleMark(); });
        return;
    }
    if (summary_->isVisible()) {
        return;
    }
    // Answered after the key event is done with (the page is changed by script calls that wait), in turn
    // with the clicks and keys before and after it.
    actions_->post([this, qtKey] {
        // The state is checked again when the action runs, since a hand-in or a close may have
        // come between the key and its turn.
        const std::optional<PaperRow> row = session_ ? session_->currentRow() : std::nullopt;
        if (!row || session_->handedIn() || shutDown_) {
            return;
        }
        // answerForKey decides which ids to check for this row and its options, and whether the
        // focus should move on to the next-question button.
        const KeyAnswer answer = answerForKey(qtKey, *row, session_->contentFor(*row).options);
        for (const QString& id : answer.checkIds) {
            pageView_->setChecked(id, true);
        }
        if (answer.focusNext) {
            nextButton_->setFocus(Qt::OtherFocusReason);
        }
    });
}

void ExamRoom::markQuestion() {
    inTurn([this] { toggleMark(); });
}

void ExamRoom::toggleMark() {
    if (!session_ || session_->handedIn() || shutDown_ || summary_->isVisible()) {
        return;
    }
    const QString tid = session_->currentTid();
    QString failure;
    std::optional<PaperMarks::Toggle> result;
    try {
        result = PaperMarks(connection_).toggle(tid);
    } catch (const store::StoreError& error) {
        failure = error.message();
    }
    connection_.close();
    // A failed save leaves the square as it was, so the square never shows a mark that was not
    // stored.
    if (!failure.isEmpty()) {
        message(QStringLiteral("标记未能保存：") + failure);
        return;
    }
    // The square is found through the button name made from the tid, not the tid itself.
    if (PaletteSquare* square = squares_.value(paletteButtonName(tid))) {
        square->setMarked(result == PaperMarks::Toggle::Marked);
    }
}

void ExamRoom::clockTicked() {
    // tick returns true when the time has just run out; the clock is stopped before the display is
    // updated.
    const bool ranOut = countdown_.tick();
    if (ranOut) {
        clock_->stop();
    }
    minutesLabel_->setText(QString::number(countdown_.minutesLeft()));
    showTime();
    if (paperInProgress()) {
        // Warnings are announced only while a paper is being answered; dueAt gives the minute a
        // warning is due at, if any.
        if (const std::optional<int> due = timeWarnings_.dueAt(countdown_.minutesLeft())) {
            banner_->announce(timeWarningText(*due), *siteBox_);
        }
    }
    if (ranOut && paperInProgress()) {
        timeRanOut();
    }
}

void ExamRoom::timeRanOut() {
    // Without auto hand-in, only the banner says the time is up; the paper stays open and can
    // still be answered.
    if (!autoHandIn_) {
        banner_->announce(timeUpText(), *siteBox_);
        return;
    }
    // As 交 卷 would, without the summary: in turn with the actions before it.
    inTurn([this] {
        // A hand-in queued earlier may already have ended the paper by the time this turn comes.
        if (paperInProgress()) {
            handInNow();
            message(timeUpHandedInText());
        }
    });
}

void ExamRoom::showTime() {
    const int left = countdown_.minutesLeft();
    // Past the red threshold, the text and the unit turn bold red, and the minutes get a tinted
    // backing as well; the minutes are always red.
    const QString colour = timeLineIsRed(left)
                               ? QStringLiteral("color: %1; font-weight: bold;").arg(timeColour(kLateTimeRed))
                               : QString();
    timeLineLabel_->setStyleSheet(colour);
    minutesUnitLabel_->setStyleSheet(colour);
    const QString backing = isNight() ? nightmode::nightColours().control.name() : QStringLiteral("#ffe0e0");
    minutesLabel_->setStyleSheet(
        QStringLiteral("color: %1;").arg(timeColour(kTimeRed)) +
        (timeLineIsRed(left) ? QStringLiteral(" background: %1;").arg(backing) : QString()));
    const int paperSize = session_ ? static_cast<int>(session_->paper().size()) : 0;
    // The pace is minutes used out of the exam minutes, against answered out of paper size; both
    // counts are 0 before a session exists.
    paceBars_->setPace(Countdown::kExamMinutes - left, Countdown::kExamMinutes,
                       session_ ? session_->answeredCount() : 0, paperSize);
}

void ExamRoom::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Maximized it stays: a state change that leaves the screen (a double click on the title bar, a window
    // manager's own key) is undone once the change is done with.
    if (event->type() == QEvent::WindowStateChange && shownOnce_ && !shutDown_ &&
        !windowState().testFlag(Qt::WindowMaximized)) {
        // The restore is queued, so it runs after the change that left the maximized state has
        // finished.
        QTimer::singleShot(0, this, [this] {
            if (!shutDown_ && isVisible() && !windowState().testFlag(Qt::WindowMaximized)) {
                setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
            }
        });
    }
}

void ExamRoom::mousePressEvent(QMouseEvent* event) {
    // A click that reaches the room itself moves the focus to the next-question button, so Enter
    // or Space can go on.
    nextButton_->setFocus(Qt::MouseFocusReason);
    QDialog::mousePressEvent(event);
}

void ExamRoom::keyPressEvent(QKeyEvent* event) {
    // Escape would close the room; the exam ends only by its close button. Over the summary it goes back
    // to the paper.
    if (event->key() == Qt::Key_Escape) {
        if (summary_->isVisible()) {
            inTurn([this] { closeSummary(); });
        }
        // Escape is always accepted, so QDialog never sees it and never rejects the room.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ExamRoom::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The overlays are not in any layout, so each is placed again over its widget after a resize.
    if (summary_->isVisible()) {
        summary_->placeOver(*pageView_);
    }
    if (banner_->isVisible()) {
        banner_->placeOver(*siteBox_);
    }
}

void ExamRoom::closeEvent(QCloseEvent* event) {
    if (!confirmLeaving()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool ExamRoom::confirmLeaving() {
    // There is no question to ask once leaving was confirmed, after shutdown, or when no paper is
    // in progress, such as before drawing or after hand-in.
    if (leaveConfirmed_ || shutDown_ || !paperInProgress()) {
        return true;
    }
    keyFilter_->remove();
    const UserDialogs::Answer answer = dialogs_.ask(
        this, QStringLiteral("提示"),
        QStringLiteral("考试尚未交卷，确定要退出吗？\n退出后本次考试不计成绩，只在学习统计中记为未交卷。"),
        UserDialogs::Buttons::YesNo);
    if (answer != UserDialogs::Answer::Yes) {
        if (!shutDown_ && !summary_->isVisible()) {
            keyFilter_->install();
        }
        return false;
    }
    // Set before the record is written, so the close events that follow do not ask again.
    leaveConfirmed_ = true;
    recordLeftPaper();
    return true;
}

void ExamRoom::recordLeftPaper() {
    const ScreenSnapshot screen = readScreen();
    QString failure;
    try {
        // What was on screen counts as answered, as it would at hand-in.
        session_->keepAnswerOnScreen(screen);
        // The progress is counted after the on-screen answer was stored, with an empty second
        // argument.
        const PaperProgress progress = paperProgress(session_->paper(), {});
        stats::LeftPaperRecord record = leftPaperRecord(startedAt_, QDateTime::currentDateTime(),
                                                        countdown_.minutesLeft(), countsSet_, progress);
        record.aim = paperAimName(drawnBy_);
        stats::recordLeftPaper(connection_, record);
    } catch (const store::StoreError& error) {
        failure = error.message();
    }
    connection_.close();
    if (!failure.isEmpty()) {
        message(QStringLiteral("本次考试未能记入学习统计：") + failure);
    }
}

bool ExamRoom::eventFilter(QObject* watched, QEvent* event) {
    const bool keyEvent = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    // Only key events on the next-question button are handled here; everything else goes on to
    // QDialog.
    if (watched != nextButton_ || !keyEvent) {
        return QDialog::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!enter && key->key() != Qt::Key_Space) {
        return QDialog::eventFilter(watched, event);
    }
    // Enter (on press) and Space (on release, as a button takes it) move on, in turn with the clicks and
    // keys before them. Once the paper is handed in, also by an action still waiting when the key came,
    // a key changes nothing and says nothing (a click on "下一题" still answers).
    const QEvent::Type moveOn = enter ? QEvent::KeyPress : QEvent::KeyRelease;
    // Auto-repeat is ignored, so holding a key moves on only once.
    if (event->type() == moveOn && !key->isAutoRepeat()) {
        inTurn([this] {
            // nextQuestion queues its own turn, so the move comes after this check, behind
            // anything queued in the meantime.
            if (session_ && !session_->handedIn()) {
                nextQuestion();
            }
        });
    }
    // Enter and Space are consumed on both press and release, so the button never clicks by itself
    // from the keyboard.
    return true;
}

void ExamRoom::done(int result) {
    // The clock, the filter and the calculator stop before QDialog closes the window with the
    // result.
    shutDown();
    QDialog::done(result);
}

void ExamRoom::shutDown() {
    // It runs once only, whichever of done() or the destructor comes first.
    if (shutDown_) {
        return;
    }
    shutDown_ = true;
    keyFilter_->remove();
    clock_->stop();
    if (calculator_) {
        calculator_->close();
    }
    delete notice_;
    connection_.close();
}

}  // namespace quorvex::examroom

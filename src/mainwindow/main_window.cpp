#include "main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <exception>

#include "banktext/bank_content_check.h"
#include "bankupdate/bank_import.h"
#include "common/picture_button.h"
#include "common/picture_panel.h"
#include "common/user_dialogs.h"
#include "examroom/candidate_screen.h"
#include "examroom/exam_entry.h"
#include "examroom/exam_room.h"
#include "examroom/exam_settings_dialog.h"
#include "examroom/sign_in_screen.h"
#include "maintenance/backup_dialog.h"
#include "maintenance/restore_dialog.h"
#include "maintenance/work_file.h"
#include "mainwindow/banner_logo.h"
#include "mainwindow/main_window_texts.h"
#include "mainwindow/title_bar.h"
#include "mainwindow/update_check.h"
#include "mainwindow/version_check.h"
#include "nightmode/night_colours.h"
#include "nightmode/night_mode.h"
#include "nightmode/night_page_style.h"
#include "notes/note_entry.h"
#include "practice/page_grader.h"  // grading
#include "practice/result_report.h"
#include "practice/wrong_bank_manager.h"
#include "practicemode/mode_switch.h"
#include "practicemode/practice_modes.h"
#include "progress/chapter_progress.h"
#include "progress/progress_column.h"
#include "review/daily_review_entry.h"
#include "search/bank_search.h"
#include "shortcuts/shortcut_keys.h"
#include "store/store_error.h"
#include "study/chapter_pages.h"
#include "study/feedback_outbox_sender.h"
#include "study/page_commands.h"  // page commands
#include "study/page_view.h"
#include "study/study_view.h"

namespace quorvex::mainwindow {

namespace {

// Item data role holding a node's absolute index.
constexpr int kNodeIndexRole = Qt::UserRole + 1;

// Design colour values (Windows 0x00BBGGRR).
constexpr quint32 kWindowColor = 9405952;
constexpr quint32 kTreeColor = 16379624;

QColor designColor(quint32 windowsValue) {
    return QColor(static_cast<QRgb>(rgbFromWindowsColor(windowsValue)));
}

// A picture button of the chrome; the pictures come from tp/ and are read once.
PictureButton* pictureButton(const QString& pictureFolder, const char* objectName, const QString& idle,
                             const QString& hover, const QString& pressed, const char* label,
                             QWidget* parent) {
    auto* button = new PictureButton(pictureFolder, idle, hover, pressed, QString::fromUtf8(label), parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setToolTip(QString::fromUtf8(label));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

MainWindow::MainWindow(const QString& programFolder, UserDialogs& dialogs, QWidget* parent)
    : MainWindow(programFolder, programFolder, dialogs, parent) {}

MainWindow::MainWindow(const QString& programFolder, const QString& dataFolder, UserDialogs& dialogs,
                       QWidget* parent)
    : QMainWindow(parent, Qt::FramelessWindowHint),
      programFolder_(programFolder),
      dataFolder_(dataFolder),
      dialogs_(dialogs),
      connection_(store::connectionStringFor(dataFolder)),
      viewCaption_(study::kStartCaption),
      subjectTitle_(kDesignTitle) {
    setObjectName(QStringLiteral("mainWindow"));
    QFont windowFont = font();
    windowFont.setFamilies({QStringLiteral("Microsoft YaHei"), QStringLiteral("Noto Sans CJK SC")});
    setFont(windowFont);
    // Night mode, kept beside the window's layout, colours the window from the start.
    nightMode_ = new nightmode::NightMode(layoutFile(), this);
    connect(nightMode_, &nightmode::NightMode::switched, this, &MainWindow::applyStyle);
    buildLayout();
    applyStyle();
    placeOnScreen();

    state_.skipActivateReload = 0;
    state_.pageReady = 0;
    readBankAtStart();
    // Once the first chapter is on screen, the bank's texts are looked over once.
    connect(this, &MainWindow::firstChapterOpened, this, &MainWindow::checkBankTextOnce,
            Qt::SingleShotConnection);

    actions_ = new PageActionQueue(this);
    // Activation reopens the first chapter only when the focus comes back from another window of the
    // program after the data under the page changed, never when the user returns from another application.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &MainWindow::noteFocusWindow);

    examSettingsDialog_ = new examroom::ExamSettingsDialog(dataFolder_, dialogs_, this);
    backupDialog_ = new maintenance::BackupDialog(dataFolder_, dialogs_, this);
    restoreDialog_ = new maintenance::RestoreDialog(dataFolder_, dialogs_, this);
    // A restored file may hold another subject: everything read at start is read again from it.
    connect(restoreDialog_, &maintenance::RestoreDialog::restored, this, &MainWindow::reloadBank);
    bankImport_ = new bankupdate::BankImport(
        dataFolder_, dialogs_, [this](QDialog& dialog) { return runModal(dialog); }, this);
    connect(bankImport_, &bankupdate::BankImport::updated, this, &MainWindow::reloadBank);
    updateChecker_ = new UpdateChecker(programFolder_, updateIniUrl_, dialogs_, this);
    updateChecker_->setDownloadFolder(dataFolder_);
    // Esc leaves full screen like the window-mode button.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("leaveFullScreenShortcut"));
    connect(escape, &QShortcut::activated, this, [this] {
        if (titleBar_->isHidden()) {
            leaveFullScreen();
        }
    });

    chapterPages_ =
        std::make_unique<study::ChapterPages>(*pageView_, connection_, state_, programFolder_, *this);

    // ---- page commands and error feedback (study/page_commands.*) ----
    pageCommands_ =
        new study::PageCommands(connection_, *pageView_, dialogs_, state_, programFolder_, *this, *this);
    pageView_->setNavigationHandler([this](const QString& url) { return handlePageCommand(url); });
    // Error reports kept while the server could not be reached go by themselves, once the start is over.
    pageCommands_->feedbackOutbox().startRetrying(20 * 1000);
    // ---- end page commands ----

    // ---- grading and the result report (practice/page_grader.*) ----
    pageGrader_ = new practice::PageGrader(connection_, *pageView_, dialogs_, state_, programFolder_, *this,
                                           *pageCommands_, *this, this);
    // The hand-in lasts until its report has closed: nothing else touches the page meanwhile.
    connect(&pageGrader_->report(), &practice::ResultReport::finished, actions_, &PageActionQueue::resume);
    connect(gradeButton_, &QAbstractButton::clicked, this, &MainWindow::gradePage);  // shares the handler
    connect(&pageGrader_->report(), &practice::ResultReport::statisticsRequested, this,
            &MainWindow::openStatisticsOver);
    // ---- end grading ----

    // The practice modes: their switch beside the text-size buttons, their part of every chapter page.
    practiceModes_ = new practicemode::PracticeModes(connection_, *pageView_, dialogs_, state_, *this, *this);
    chapterPages_->setPageBuiltHandler([this] {
        applyKeptTextSize();
        showSearchInChrome();
        practiceModes_->pageBuilt();
    });
    // A judged answer is in the answer log: the chapter's progress follows at once.
    connect(practiceModes_, &practicemode::PracticeModes::answerJudged, this, &MainWindow::refreshProgress);
    auto* row = static_cast<QBoxLayout*>(buttonRow_->layout());
    row->insertWidget(row->indexOf(pageButtons_.value(QStringLiteral("smallerTextButton"))) + 1,
                      practiceModes_->modeSwitch());
    nightmode::toneForNight(buttonRow_, nightMode_->isOn());
    wireDailyReview();
    wireSearch();
    wireNotes();
    shortcuts::installShortcutKeys(*this);
    arrangeTabOrder();
    restoreLayout();
}

practice::WrongBankManager* MainWindow::wrongBankManager() {
    if (wrongBankManager_ == nullptr) {
        wrongBankManager_ = new practice::WrongBankManager(dataFolder_, dialogs_, this);
    }
    return wrongBankManager_;
}

examroom::SignInScreen* MainWindow::signInScreen() {
    examEntry();
    return signInScreen_;
}

examroom::CandidateScreen* MainWindow::candidateScreen() {
    examEntry();
    return candidateScreen_;
}

examroom::ExamEntry& MainWindow::examEntry() {
    if (examEntry_) {
        return *examEntry_;
    }
    // "开始考试" makes a fresh room each time; closing it ends the exam.
    const examroom::ExamRoomFactory makeExamRoom = [this](QWidget* roomParent, int titleLevelIndex) {
        auto room = std::make_unique<examroom::ExamRoom>(programFolder_, dataFolder_, dialogs_,
                                                         titleLevelIndex, roomParent);
        examroom::ExamRoom* shown = room.get();
        connect(shown, &examroom::ExamRoom::statisticsRequested, this,
                [this, shown] { openStatisticsOver(shown); });
        return room;
    };
    candidateScreen_ =
        new examroom::CandidateScreen(programFolder_, dataFolder_, dialogs_, makeExamRoom, this);
    signInScreen_ = new examroom::SignInScreen(programFolder_, *candidateScreen_, this);
    examEntry_ = std::make_unique<examroom::ExamEntry>(
        examroom::ExamEntry::MainWindowFlags{state_.enteringExamRoom, state_.skipActivateReload},
        *examSettingsDialog_, *signInScreen_, [this](QDialog& dialog) { return runModal(dialog); });
    return *examEntry_;
}

// ---- page commands (study/page_commands.*) ----
bool MainWindow::handlePageCommand(const QString& url) {
    // The practice modes' judge command first, then the page's own commands.
    if (!actions_->isBusy()) {
        return handleSearchCommand(url) || practiceModes_->handleCommand(url) || handleNoteCommand(url) ||
               pageCommands_->handle(url);
    }
    // Taken in its turn; the page asked to go nowhere in the meantime.
    submit([this, url] {
        if (!handleSearchCommand(url) && !practiceModes_->handleCommand(url) && !handleNoteCommand(url)) {
            pageCommands_->handle(url);
        }
    });
    return true;
}
void MainWindow::showAllAnswers() {
    submit([this] { pageCommands_->showAllAnswers(); });
}
void MainWindow::hideAllAnswers() {
    submit([this] { pageCommands_->hideAllAnswers(); });
}
// ---- end page commands ----

// ---- grading (practice/page_grader.*) ----
void MainWindow::gradePage() {
    submit([this] {
        if (!practiceModes_->offersGrading()) {
            return;
        }
        pageGrader_->gradePage();
        refreshProgress();
        if (pageGrader_->report().isOpen()) {
            actions_->suspend();
        }
    });
}
void MainWindow::answerAgain() {
    submit([this] { pageGrader_->answerAgain(); });
}
// ---- end grading ----

MainWindow::~MainWindow() = default;

// ---- layout -------------------------------------------------------------------------------------

void MainWindow::buildLayout() {
    auto* frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("windowFrame"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(3, 3, 3, 3);  // the window's border in its background colour
    layout->setSpacing(0);

    titleBar_ = new TitleBar(pictureFolder(), frame);
    setTitleText(kDesignTitle);
    connect(titleBar_->minimizeButton(), &QAbstractButton::clicked, this, &QWidget::showMinimized);
    connect(titleBar_->maximizeButton(), &QAbstractButton::clicked, this, &MainWindow::toggleMaximized);
    connect(titleBar_->windowRestoreButton(), &QAbstractButton::clicked, this, &MainWindow::toggleMaximized);
    connect(titleBar_->closeButton(), &QAbstractButton::clicked, this, &MainWindow::confirmExit);
    connect(titleBar_, &TitleBar::doubleClicked, this, &MainWindow::toggleMaximized);

    splitter_ = new QSplitter(Qt::Horizontal, frame);
    QSplitter* splitter = splitter_;
    splitter->setObjectName(QStringLiteral("paneSplitter"));
    // Wide enough to be grabbed: the candidate widens the chapter pane by dragging it.
    splitter->setHandleWidth(4);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(buildLeftPane());
    splitter->addWidget(buildRightPane());
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({257, 760});

    layout->addWidget(titleBar_);
    layout->addWidget(buildToolBar());
    layout->addWidget(splitter, 1);
    layout->addWidget(buildStatusBar());
    setCentralWidget(frame);
}

QWidget* MainWindow::buildToolBar() {
    struct Entry {
        const char* objectName;
        const char* idle;
        const char* hover;
        const char* pressed;
        const char* label;
        void (MainWindow::*action)();
        const char* toolTip = nullptr;  // the label when null
    };
    static const Entry kEntries[] = {
        {"exerciseButton", "kstk-1.jpg", "KSTK-2.jpg", "KSTK-3.jpg", "习题集", &MainWindow::showExerciseView},
        {"favouritesButton", "wdsc-1.jpg", "wdsc-2.jpg", "wdsc-3.jpg", "我的收藏",
         &MainWindow::showFavouritesView},
        {"computerExamButton", "rjdh-1.jpg", "rjdh-2.jpg", "rjdh-3.jpg", "人机对话",
         &MainWindow::enterExamRoom},
        {"examRoomButton", "mnkc-1.jpg", "mnkc-2.jpg", "mnkc-3.jpg", "模拟考场", &MainWindow::enterExamRoom},
        {"wrongQuestionsButton", "cttk-1.jpg", "cttk-2.jpg", "cttk-3.jpg", "错题题库",
         &MainWindow::openWrongQuestionBank},
        {"dailyReviewButton", "mrfx-1.jpg", "mrfx-2.jpg", "mrfx-3.jpg", "每日复习",
         &MainWindow::openDailyReview},
        {"statisticsButton", "xxtj-1.jpg", "xxtj-2.jpg", "xxtj-3.jpg", "学习统计",
         &MainWindow::openStatistics},
        {"backupButton", "sjbf-1.jpg", "sjbf-2.jpg", "sjbf-3.jpg", "数据备份", &MainWindow::openBackup},
        // The data restore button keeps its idle picture when pressed.
        {"dataRestoreButton", "sjhy-1.jpg", "sjhy-2.jpg", "sjhy-1.jpg", "数据还原", &MainWindow::openRestore},
        {"importBankButton", "drtk-1.jpg", "drtk-2.jpg", "drtk-3.jpg", "导入题库", &MainWindow::importBank,
         "导入新题库…"},
        {"updateButton", "rjsj-1.jpg", "rjsj-2.jpg", "rjsj-3.jpg", "软件升级", &MainWindow::checkForUpdate},
        {"serviceButton", "zxkf-1.jpg", "zxkf-2.jpg", "zxkf-3.jpg", "在线客服", &MainWindow::openServicePage},
        {"purchaseButton", "zxsc-1.jpg", "zxsc-2.jpg", "zxsc-3.jpg", "在线购买",
         &MainWindow::openPurchasePage},
        {"nightModeButton", "yjms-1.jpg", "yjms-2.jpg", "yjms-3.jpg", "夜间模式",
         &MainWindow::toggleNightMode},
        {"helpButton", "sybz-1.jpg", "sybz-2.jpg", "sybz-3.jpg", "使用帮助", &MainWindow::openHelp},
    };

    toolBar_ = new PicturePanel(pictureFolder() + QStringLiteral("banner.png"), this);
    toolBar_->setObjectName(QStringLiteral("toolBar"));
    toolBar_->setFixedHeight(64);
    auto* layout = new QHBoxLayout(toolBar_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bool first = true;
    for (const Entry& entry : kEntries) {
        PictureButton* button = pictureButton(
            pictureFolder(), entry.objectName, QString::fromLatin1(entry.idle),
            QString::fromLatin1(entry.hover), QString::fromLatin1(entry.pressed), entry.label, toolBar_);
        if (entry.toolTip != nullptr) {
            button->setToolTip(QString::fromUtf8(entry.toolTip));
        }
        if (!button->hasPicture()) {
            button->setFixedSize(first ? 63 : 58, 64);
        }
        connect(button, &QAbstractButton::clicked, this, entry.action);
        layout->addWidget(button);
        first = false;
    }

    // The banner fills the rest of the bar, the logo at its left edge.
    auto* banner = new QWidget(toolBar_);
    banner->setObjectName(QStringLiteral("bannerPanel"));
    auto* bannerLayout = new QHBoxLayout(banner);
    bannerLayout->setContentsMargins(0, 4, 12, 4);
    const QImage logoPicture = PictureCache::instance().picture(pictureFolder() + QStringLiteral("logo.png"));
    QWidget* logo = nullptr;
    if (logoPicture.isNull()) {
        auto* text =
            new QLabel(QStringLiteral("<div style='font-size:22px; font-weight:bold;'>Quorvex</div>"
                                      "<div style='font-size:12px;'>卫生专业技术资格考试 · 中级</div>"),
                       banner);
        text->setObjectName(QStringLiteral("bannerLogo"));
        text->setMinimumWidth(120);
        text->setMaximumWidth(206);
        logo = text;
    } else {
        logo = new BannerLogo(logoPicture, banner);
    }
    bannerLayout->addWidget(logo);
    bannerLayout->addStretch(1);
    layout->addWidget(banner, 1);
    return toolBar_;
}

QWidget* MainWindow::buildLeftPane() {
    leftPane_ = new QWidget(this);
    leftPane_->setObjectName(QStringLiteral("leftPane"));
    leftPane_->setMinimumWidth(180);
    auto* layout = new QVBoxLayout(leftPane_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* titlePanel = new QWidget(leftPane_);
    titlePanel->setObjectName(QStringLiteral("viewTitlePanel"));
    titlePanel->setAttribute(Qt::WA_StyledBackground);
    titlePanel->setFixedHeight(30);
    auto* titleLayout = new QHBoxLayout(titlePanel);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    viewTitleLabel_ = new QLabel(study::kExerciseCaption, titlePanel);
    viewTitleLabel_->setObjectName(QStringLiteral("viewTitleLabel"));
    viewTitleLabel_->setAlignment(Qt::AlignCenter);
    titleLayout->addWidget(viewTitleLabel_);

    tree_ = new QTreeWidget(leftPane_);
    tree_->setObjectName(QStringLiteral("chapterTree"));
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setRootIsDecorated(false);
    tree_->setIndentation(23);
    tree_->setFrameShape(QFrame::NoFrame);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setSortingEnabled(false);  // node order is the build order: absolute indexes depend on it
    tree_->setExpandsOnDoubleClick(false);
    tree_->setUniformRowHeights(true);
    QFont treeFont;
    treeFont.setFamilies(
        {QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC")});
    treeFont.setPixelSize(14);
    tree_->setFont(treeFont);
    // A selected node opens itself.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [](QTreeWidgetItem* current) {
        if (current != nullptr) {
            current->setExpanded(true);
        }
    });
    connect(tree_, &QTreeWidget::itemClicked, this, &MainWindow::openChapter);
    progressColumn_ = std::make_unique<progress::ProgressColumn>(*tree_);
    progressTracker_ = std::make_unique<progress::ProgressTracker>();
    // Enter on the highlighted node opens it like a click.
    tree_->installEventFilter(this);

    layout->addWidget(titlePanel);
    layout->addWidget(tree_, 1);
    return leftPane_;
}

QWidget* MainWindow::buildRightPane() {
    auto* pane = new QWidget(this);
    pane->setObjectName(QStringLiteral("rightPane"));
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    buttonRow_ = new PicturePanel(pictureFolder() + QStringLiteral("button-row.png"), pane);
    buttonRow_->setObjectName(QStringLiteral("buttonRow"));
    buttonRow_->setFixedHeight(31);
    auto* row = new QHBoxLayout(buttonRow_);
    row->setContentsMargins(6, 0, 6, 0);
    row->setSpacing(2);
    const auto rowButton = [this](const char* objectName, const char* stem, const char* label,
                                  void (MainWindow::*action)()) {
        const QString base = QString::fromLatin1(stem);
        PictureButton* button = pictureButton(pictureFolder(), objectName, base + QStringLiteral("-1.bmp"),
                                              base + QStringLiteral("-2.bmp"),
                                              base + QStringLiteral("-3.bmp"), label, buttonRow_);
        connect(button, &QAbstractButton::clicked, this, action);
        pageButtons_.insert(QString::fromLatin1(objectName), button);
        return button;
    };
    // Show and hide answers share one place, as do full screen and window mode.
    PictureButton* hideAnswers =
        rowButton("hideAnswersButton", "ycda", "隐藏答案", &MainWindow::hideAllAnswers);
    PictureButton* windowMode =
        rowButton("windowModeButton", "ckxs", "窗口显示", &MainWindow::leaveFullScreen);
    hideAnswers->hide();
    windowMode->hide();
    row->addWidget(rowButton("showAnswersButton", "xsda", "显示答案", &MainWindow::showAllAnswers));
    row->addWidget(hideAnswers);
    row->addWidget(rowButton("answerAgainButton", "cxdt", "重新答题", &MainWindow::answerAgain));
    row->addWidget(rowButton("handInButton", "tjsj", "提交试卷", &MainWindow::gradePage));
    row->addSpacing(12);
    row->addWidget(rowButton("largerTextButton", "da", "放大", &MainWindow::largerText));
    row->addWidget(rowButton("smallerTextButton", "xiao", "缩小", &MainWindow::smallerText));
    row->addStretch(1);
    row->addWidget(rowButton("fullScreenButton", "qpxs", "全屏显示", &MainWindow::enterFullScreen));
    row->addWidget(windowMode);

    // Never shown: its x is the layout stamp that maximize and restore move.
    gradeButton_ = new QPushButton(QStringLiteral("评分"), buttonRow_);
    gradeButton_->setObjectName(QStringLiteral("gradeButton"));
    gradeButton_->hide();
    gradeButton_->move(kGradeButtonLeft, 3);

    pageView_ = new study::PageView(pane);
    pageView_->setObjectName(QStringLiteral("pageView"));
    pageView_->setContentRoot(programFolder_);
    // Chapter after chapter loads the same page file: the next one is kept ready.
    pageView_->setSpareDocument(true);

    layout->addWidget(buttonRow_);
    layout->addWidget(pageView_, 1);
    return pane;
}

QWidget* MainWindow::buildStatusBar() {
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("statusBar"));
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(19);
    static const char* const kNames[] = {"questionCountPanel", "contactPanel", "buildTimePanel"};
    for (int i = 0; i < 3; ++i) {
        statusPanels_[i] = new QLabel(bar);
        statusPanels_[i]->setTextFormat(Qt::PlainText);  // the question count is the bank's text
        statusPanels_[i]->setObjectName(QString::fromLatin1(kNames[i]));
    }
    statusPanels_[0]->setText(kDesignQuestionCount);
    statusPanels_[0]->setFixedWidth(255);
    statusPanels_[0]->setAlignment(Qt::AlignCenter);
    statusPanels_[1]->setText(kContactLine);
    statusPanels_[1]->setAlignment(Qt::AlignCenter);
    statusPanels_[2]->setText(kBuildTimePrefix);
    statusPanels_[2]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    statusPanels_[2]->setMinimumWidth(260);
    bar->addWidget(statusPanels_[0]);
    bar->addWidget(statusPanels_[1], 1);
    bar->addWidget(statusPanels_[2]);
    // The line says what time it is now: from the first tree build on it keeps time.
    auto* clock = new QTimer(bar);
    clock->setObjectName(QStringLiteral("statusClock"));
    connect(clock, &QTimer::timeout, this, [this] {
        if (statusPanels_[2]->text() != kBuildTimePrefix) {
            statusPanels_[2]->setText(buildTimeText(QDateTime::currentDateTime()));
        }
    });
    clock->start(1000);
    return bar;
}

void MainWindow::applyStyle() {
    const QString window = designColor(kWindowColor).name();
    const QString tree = designColor(kTreeColor).name();
    setStyleSheet(
        QStringLiteral(R"(
#windowFrame { background: %1; }
#titleLabel { color: white; font-size: 13px; font-weight: bold; }
#bannerLogo { color: %1; }
#viewTitlePanel { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #27a2ab, stop:1 %1); }
#viewTitleLabel { color: white; font-size: 15px; font-weight: bold; }
#chapterTree { background: %2; border: none; outline: 0; }
#chapterTree::item { padding: 2px 0; }
#chapterTree::item:hover { background: rgba(0, 134, 143, 25); }
#chapterTree::item:selected { background: %1; color: white; }
#chapterTree::branch { image: none; border-image: none; background: transparent; }
#chapterTree QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }
#chapterTree QScrollBar::handle:vertical { background: #b3c7cf; border-radius: 3px; min-height: 32px; margin: 2px; }
#chapterTree QScrollBar::handle:vertical:hover { background: #8eaab5; }
#chapterTree QScrollBar::add-line:vertical, #chapterTree QScrollBar::sub-line:vertical { height: 0; }
#chapterTree QScrollBar::add-page:vertical, #chapterTree QScrollBar::sub-page:vertical { background: none; }
#paneSplitter::handle { background: #9fb9c2; }
#statusBar { background: #eef3f5; color: #3d5660; font-size: 12px; }
#statusBar::item { border: none; }
#questionCountPanel, #contactPanel { border-right: 1px solid #c7d5dc; }
)")
            .arg(window, tree) +
        (nightMode_->isOn() ? nightmode::nightChromeStyleSheet(nightmode::nightColours()) : QString()));
    // The button row's pictures were drawn for a light bar.
    nightmode::toneForNight(buttonRow_, nightMode_->isOn());
}

void MainWindow::placeOnScreen() {
    setMinimumSize(860, 520);
    resize(1024, 720);
    if (windowState() & Qt::WindowMaximized) {
        return;
    }
    // A 1024 x 768 area centred on the screen.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->geometry();
    move(qMax(area.left(), area.left() + area.width() / 2 - 512),
         qMax(area.top(), area.top() + area.height() / 2 - 384));
}

void MainWindow::setTitleText(const QString& text) {
    titleBar_->titleLabel()->setText(text);
    // The task bar and window lists show the same words as the title label.
    setWindowTitle(text);
}

QString MainWindow::titleText() const {
    return titleBar_->titleLabel()->text();
}

QString MainWindow::statusPanelText(int index) const {
    return index >= 0 && index < 3 ? statusPanels_[index]->text() : QString();
}

QString MainWindow::visibleViewTitle() const {
    return viewTitleLabel_->text();
}

void MainWindow::setViewTitle(const QString& caption) {
    viewCaption_ = caption;
    viewTitleLabel_->setText(caption);
}

// ---- create, show, activate, close ----------------------------------------------------------------

void MainWindow::readBankAtStart() {
    // Work files an interrupted backup or restore left behind.
    maintenance::removeStaleWorkFiles(QFileInfo(connection_.databasePath()).absolutePath());
    readBank();
}

void MainWindow::checkBankTextOnce() {
    QTimer::singleShot(0, this, [this] {
        // The window keeps its connection closed between actions; the look leaves it as it found it.
        const bool wasOpen = connection_.isOpen();
        try {
            const banktext::BankContentReport report =
                banktext::checkBankContent(connection_, programFolder_, banktext::PictureCheck::Header);
            if (!wasOpen) {
                connection_.close();
            }
            if (!report.isSound()) {
                dialogs_.showMessage(this, unsafeBankTextNotice(report.offendingTexts, report.firstProblem),
                                     QString(), UserDialogs::Icon::Warning);
            }
        } catch (const store::StoreError&) {
            // A bank that cannot be read was already reported at start.
            if (!wasOpen) {
                connection_.close();
            }
        }
    });
}

void MainWindow::readBank() {
    const StartupInfo info = readStartupInfo(connection_);
    if (info.subjectRead) {
        subjectTitle_ = titleForSubject(info.subjectName);
        setTitleText(subjectTitle_);
        subjectCode_ = info.subjectCode;
        updateIniUrl_ = updateIniUrlFor(programFolder_, subjectCode_);
    }
    if (info.countRead) {
        statusPanels_[0]->setText(questionCountText(info.questionCount));
    }
    if (info.failure) {
        // Told now, before the window appears: a box raised over it could end up beneath it when the
        // page view makes the window recreate its surface on the first paint.
        startupFailure_ = info.failure;
        bankUnreadable_ = true;
        dialogs_.showMessage(this, startupFailureMessage(*info.failure), QString(),
                             UserDialogs::Icon::Warning);
    } else {
        startupFailure_.reset();
        bankUnreadable_ = false;
    }
    if (info.readOnly) {
        dialogs_.showMessage(this, readOnlyWarning(connection_.databasePath()), QString(),
                             UserDialogs::Icon::Warning);
    }
}

void MainWindow::reloadBank() {
    subjectTitle_ = kDesignTitle;
    setTitleText(kDesignTitle);
    // Another file: its texts are read afresh at the next search.
    bankSearch_->invalidate();
    statusPanels_[0]->setText(kDesignQuestionCount);
    subjectCode_.clear();
    updateIniUrl_.clear();
    // A restored or updated bank: its chapters and its log are read afresh.
    progressTracker_->forget();
    readBank();
    buildTree();
    state_.skipActivateReload = 0;
    openFirstChapter();
}

void MainWindow::buildTree() {
    state_.enteringExamRoom = 0;
    state_.wasMaximizedBeforeFullScreen = 0;
    try {
        connection_.close();
        connection_.open();
        state_.layoutStamp = gradeButton_->x();
        statusPanels_[2]->setText(buildTimeText(QDateTime::currentDateTime()));

        tree_->clear();
        dailyReview_->addTreeNode(*tree_);   // above the chapters, outside their node indexes
        noteEntry_->addTreeNode(*tree_, 1);  // the same, under it
        nodes_.clear();
        pageNode_ = -1;
        ++treeBuild_;
        state_.nodeTreeIds.clear();
        lastRoot_ = nullptr;
        lastSection_ = nullptr;
        walkChapterTree(connection_, study::viewForCaption(viewCaption_),
                        [this](const TreeRow& row) { addNode(row); });
        connection_.close();
        bankUnreadable_ = false;
        refreshProgress();
    } catch (const std::exception& error) {
        connection_.close();
        // The start-up message has told the user already when the bank cannot be read at all.
        if (!bankUnreadable_) {
            dialogs_.showMessage(this, QString::fromUtf8(error.what()), QString(),
                                 UserDialogs::Icon::Warning);
        }
    }
}

void MainWindow::refreshProgress() {
    QHash<int, progress::ChapterProgress> figures;
    try {
        figures = progressTracker_->read(connection_);
    } catch (const std::exception&) {
        // The figures are an aid: the tree works without them, and the next grading tries again.
    }
    connection_.close();
    progressColumn_->show(figures, nodes_, state_.nodeTreeIds);
    dailyReview_->refreshCount();
}

void MainWindow::addNode(const TreeRow& row) {
    QTreeWidgetItem* node = nullptr;
    if (row.level == 0 || lastRoot_ == nullptr) {
        node = new QTreeWidgetItem(tree_);
        lastRoot_ = node;
        lastSection_ = nullptr;
    } else if (row.level == 1 || lastSection_ == nullptr) {
        node = new QTreeWidgetItem(lastRoot_);
        lastSection_ = node;
    } else {
        node = new QTreeWidgetItem(lastSection_);
    }
    node->setText(0, row.caption);
    // Long chapter names are cut off in the narrow pane. A tool tip would read markup in a name as such:
    // the name goes in escaped, inside a paragraph that makes the tip rich text.
    node->setToolTip(0, QStringLiteral("<p style=\"white-space:pre\">") + row.caption.toHtmlEscaped() +
                            QStringLiteral("</p>"));
    node->setData(0, kNodeIndexRole, static_cast<int>(nodes_.size()));
    nodes_.append(node);
    state_.nodeTreeIds.append(row.treeId);
}

void MainWindow::openFirstChapter() {
    submit([this] {
        if (state_.skipActivateReload != 1 && gradeButton_->x() == state_.layoutStamp) {
            tree_->expandAll();
            // Node 2 is the first chapter when the first section has one; a smaller tree opens nothing.
            if (QTreeWidgetItem* node = nodeAt(2)) {
                tree_->setCurrentItem(node);
                openChapterNow(node);
                state_.textSizeStep = keptTextStep_.value_or(2);
                emit firstChapterOpened();
            }
        }
        state_.skipActivateReload = 0;
    });
}

void MainWindow::openChapter(QTreeWidgetItem* node) {
    if (node == nullptr) {
        return;
    }
    if (dailyReview_->isTreeNode(node)) {
        openDailyReview();
        return;
    }
    if (noteEntry_->isTreeNode(node)) {
        openNotesPage();
        return;
    }
    const int index = nodeIndex(node);
    const quint64 tree = treeBuild_;
    const bool ranNow = submit(
        [this, index, tree] {
            // A node of a tree built anew since the click is not the node clicked.
            if (tree == treeBuild_) {
                openChapterNow(nodeAt(index));
            }
        },
        PageActionQueue::Kind::PageRequest);
    if (!ranNow) {
        showPageNodeInTree();
    }
}

void MainWindow::openChapterNow(QTreeWidgetItem* node) {
    if (node == nullptr) {
        return;
    }
    const int index = nodeIndex(node);
    tree_->setCurrentItem(node);
    const int level = nodeLevel(node);
    const bool leaf = node->childCount() == 0;
    if (leaf && level == 1) {
        dialogs_.showMessage(this, QStringLiteral("本章节无试题!"));
        // Nothing was opened: the tree names the page on screen again.
        showPageNodeInTree();
        return;
    }
    std::optional<int> chapterTreeId;
    if (leaf && level == 2 && index >= 0) {
        pageNode_ = index;
        chapterTreeId = state_.nodeTreeIds.value(index);
    }
    chapterPages_->open(chapterTreeId, study::viewForCaption(viewCaption_));
}

bool MainWindow::isBuildingPage() const {
    return chapterPages_->isBuilding();
}

void MainWindow::reopenChapterOnScreen() {
    if (reopenChosenPage()) {
        return;
    }
    // The chapter on screen, whatever the tree has highlighted since.
    QTreeWidgetItem* node = pageNode();
    openChapter(node != nullptr ? node : tree_->currentItem());
}

void MainWindow::setPageButtonVisible(PageButton button, bool visible) {
    switch (button) {
        case PageButton::ShowAnswers:
            showPageButtons(visible, {"showAnswersButton"});
            break;
        case PageButton::HideAnswers:
            showPageButtons(visible, {"hideAnswersButton"});
            break;
    }
}

bool MainWindow::submit(std::function<void()> action, PageActionQueue::Kind kind) {
    return actions_->submit(std::move(action), kind);
}

void MainWindow::showPageNodeInTree() {
    if (QTreeWidgetItem* node = nodeAt(pageNode_)) {
        tree_->setCurrentItem(node);
    }
}

void MainWindow::showPageButtons(bool show, const std::initializer_list<const char*>& names) {
    for (const char* name : names) {
        if (QWidget* button = pageButtons_.value(QString::fromLatin1(name))) {
            button->setVisible(show);
        }
    }
}

QTreeWidgetItem* MainWindow::nodeAt(int absoluteIndex) const {
    return absoluteIndex >= 0 && absoluteIndex < nodes_.size() ? nodes_[absoluteIndex] : nullptr;
}

int MainWindow::nodeIndex(const QTreeWidgetItem* node) {
    if (node == nullptr) {
        return -1;
    }
    const QVariant index = node->data(0, kNodeIndexRole);
    return index.isValid() ? index.toInt() : -1;
}

int MainWindow::nodeLevel(const QTreeWidgetItem* node) {
    int level = 0;
    for (const QTreeWidgetItem* parent = node != nullptr ? node->parent() : nullptr; parent != nullptr;
         parent = parent->parent()) {
        ++level;
    }
    return level;
}

void MainWindow::noteFocusWindow(QWindow* window) {
    // Message boxes and file dialogs are not windows of the program in this sense: closing "本章节无试题!"
    // must not reopen the chapter that showed it.
    const QWidget* modal = QApplication::activeModalWidget();
    if (qobject_cast<const QMessageBox*>(modal) != nullptr ||
        qobject_cast<const QFileDialog*>(modal) != nullptr) {
        return;
    }
    // Only modal windows hand the focus back in that sense: the error-feedback window stays open beside
    // the main window, and going back and forth between the two must not throw the page away.
    if (window != nullptr && window != windowHandle() && window->modality() != Qt::NonModal &&
        (window->type() == Qt::Dialog || window->type() == Qt::Window)) {
        otherWindowHadFocus_ = true;
    }
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && otherWindowHadFocus_) {
        otherWindowHadFocus_ = false;
        // The page and what was marked on it stay; a restore has already queued its own first chapter.
        state_.skipActivateReload = 0;
    }
    return QMainWindow::event(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tree_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            tree_->currentItem() != nullptr) {
            openChapter(tree_->currentItem());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showEvent(QShowEvent* event) {
    // Only when the window is shown by the program, not when it comes back from being minimized.
    if (!event->spontaneous()) {
        buildTree();
        // Showing the window activates it; the first time, that activation is done here, so that it
        // does not depend on a window manager handing the new window the focus.
        if (!shownBefore_) {
            shownBefore_ = true;
            otherWindowHadFocus_ = false;
            QMetaObject::invokeMethod(this, &MainWindow::openStartPage, Qt::QueuedConnection);
        }
    }
    QMainWindow::showEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!exitConfirmed_) {
        if (dialogs_.ask(this, QStringLiteral("提示"), QStringLiteral("确定退出系统？"),
                         UserDialogs::Buttons::OkCancel) != UserDialogs::Answer::Ok) {
            event->ignore();
            return;
        }
        exitConfirmed_ = true;
        QCoreApplication::quit();
    }
    rememberPlace();
    saveLayout();
    connection_.close();
    QMainWindow::closeEvent(event);
}

}  // namespace quorvex::mainwindow

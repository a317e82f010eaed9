#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPoint>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

#include "common/page_action_queue.h"
#include "common/page_host.h"
#include "common/page_state.h"
#include "mainwindow/chapter_tree.h"
#include "mainwindow/startup_info.h"
#include "store/connection.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QDialog;
class QSplitter;
class QToolButton;
class QUrl;
class QWidget;

namespace quorvex {
class UserDialogs;
}

namespace quorvex::study {
class ChapterPages;
class PageView;
class PageCommands;  // page commands
}  // namespace quorvex::study

namespace quorvex::progress {
class ProgressColumn;
class ProgressTracker;
}  // namespace quorvex::progress

namespace quorvex::practice {
class WrongBankManager;
class PageGrader;  // grading
}  // namespace quorvex::practice

namespace quorvex::practicemode {
class PracticeModes;
}

namespace quorvex::resume {
struct ResumePoint;
}

namespace quorvex::review {
class DailyReviewEntry;
}

namespace quorvex::notes {
class NoteEntry;
}

namespace quorvex::search {
class BankSearch;
class SearchField;
}  // namespace quorvex::search

namespace quorvex::examroom {
class ExamSettingsDialog;
class SignInScreen;
class CandidateScreen;
class ExamEntry;
}  // namespace quorvex::examroom

namespace quorvex::maintenance {
class BackupDialog;
class RestoreDialog;
}  // namespace quorvex::maintenance

namespace quorvex::bankupdate {
class BankImport;
enum class UpdateOutcome;
}  // namespace quorvex::bankupdate

namespace quorvex::helpwindow {
class HelpWindow;
}  // namespace quorvex::helpwindow

namespace quorvex::nightmode {
class NightMode;
}  // namespace quorvex::nightmode

namespace quorvex::mainwindow {

class TitleBar;
class UpdateChecker;

// The main window: the title bar, the toolbar row, the chapter tree on the left and the question page
// on the right, the status bar. Created once at start; it reads the bank's subject and question count
// when created, builds the chapter tree when shown and opens the first chapter when activated.
//
// The window's connection to the bank is opened for each piece of work and closed after it.
//
// The features on the question page (chapter pages, page commands, grading and its report) are made here
// with what they use and ask the window for the rest through PageHost.
class MainWindow : public QMainWindow, public PageHost {
    Q_OBJECT
  public:
    // `programFolder` ends with "/"; every file the window uses is addressed from it.
    MainWindow(const QString& programFolder, UserDialogs& dialogs, QWidget* parent = nullptr);
    // The same with the bank (Data/med.mdb) and the files the program writes in `dataFolder`
    // (ending with "/"), which differs from the program folder when that cannot be written.
    MainWindow(const QString& programFolder, const QString& dataFolder, UserDialogs& dialogs,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    const QString& programFolder() const { return programFolder_; }
    const QString& dataFolder() const { return dataFolder_; }
    UserDialogs& dialogs() const { return dialogs_; }
    store::Connection& connection() { return connection_; }
    study::PageView* pageView() const { return pageView_; }
    QTreeWidget* chapterTree() const { return tree_; }
    // The hidden grading button; its x is what layoutStamp is taken from.
    QPushButton* gradeButton() const { return gradeButton_; }

    // Shared state of the question page (the features on it are made with it; tests read it here).
    PageState& state() { return state_; }
    const PageState& state() const { return state_; }

    // kemu.mz of the bank's subject; empty when the bank could not be read.
    const QString& subjectCode() const { return subjectCode_; }
    // Address of the subject's remote version file; empty when the bank could not be read.
    const QString& updateIniUrl() const { return updateIniUrl_; }
    // Why the bank could not be read at start, if it could not (the one message about it is shown
    // while the window is created).
    const std::optional<StartupFailure>& startupFailure() const { return startupFailure_; }

    // The current view is the caption of the panel above the tree, compared exactly ("收 藏 试 题",
    // "错 题 题 库", anything else the exercise view). It starts as "高 级 试 题" while the visible
    // title shows "习 题 集".
    QString viewCaption() const override { return viewCaption_; }
    QString visibleViewTitle() const override;
    // What a view switch does: the same text into the caption and the visible title.
    void setViewTitle(const QString& caption);

    // The title label's text (also the system window title).
    QString titleText() const;
    // Status bar panels 0 (question count), 1 (contact line), 2 (time of the last tree build).
    QString statusPanelText(int index) const;

    // Tree nodes by absolute (pre-order) index, as nodeTreeIds is indexed; nullptr when out of range.
    QTreeWidgetItem* nodeAt(int absoluteIndex) const;
    int nodeCount() const { return static_cast<int>(nodes_.size()); }
    // -1 for an item that is not a node of the current tree.
    static int nodeIndex(const QTreeWidgetItem* node);
    // 0 root, 1 section, 2 chapter.
    static int nodeLevel(const QTreeWidgetItem* node);

  public Q_SLOTS:
    // Rebuilds the chapter tree for the current view; runs when the window is shown and on a view
    // switch. Renews layoutStamp and the build time; errors are shown as messages, leaving the tree as
    // far as it was built.
    void buildTree();
    // Each chapter's progress beside its name, read afresh from the answer log.
    void refreshProgress();
    // Opens the tree's node 2 (the first chapter when the first section has one) in the chapter view,
    // unless skipActivateReload is set or the grading button has moved from layoutStamp; always clears
    // skipActivateReload. Runs at start, after a restore (the data under the page has changed) and from
    // the view switches. Activation after any other window keeps the page as it is.
    void openFirstChapter();
    // At start: the chapter, view and question the candidate left at the end of the last run; on a first
    // start, or when that place is gone, openFirstChapter.
    void openStartPage();
    // The chapter view's entry point for a node: a click on the tree, Enter on it, or activation. A
    // section without chapters says "本章节无试题!"; a chapter gets its page in the current view.
    //
    // Every action on the page (this one, grading, page commands, view switches, the dialogs that change
    // the data) runs to its end before the next starts, in the order asked for; one asked for meanwhile
    // waits its turn. A page request waiting right behind another page request replaces it. While a
    // request waits, the tree keeps naming the page on screen.
    void openChapter(QTreeWidgetItem* node);

    // The view switches: rebuild the tree for the view and open its third node. The filtered views say
    // so and change nothing when nothing is marked.
    void showExerciseView();
    void showFavouritesView();
    void showWrongQuestionView();
    // The wrong-question button: the bank manager first, then the wrong-question view.
    void openWrongQuestionBank();

    // Window chrome and toolbar.
    // Maximize or restore; moves the hidden grading button, so that activations stop reopening the
    // first chapter until the next tree build.
    void toggleMaximized();
    void enterFullScreen();
    void leaveFullScreen();
    // Page text size by textSizeStep: larger up to step 11 (size step + 14), smaller down to step 1
    // (size step + 12).
    void largerText();
    void smallerText();
    // "确定退出系统？"; OK leaves the program.
    void confirmExit();
    void enterExamRoom();
    void openBackup();
    void openRestore();
    // "导入题库" (bankupdate/): a bank file chosen and taken into the candidate's file, in turn with the
    // actions on the page.
    void importBank();
    // The same window for `newBankPath`, the installed bank offered at start; `answered` gets how it ended.
    void offerInstalledBank(const QString& newBankPath,
                            std::function<void(bankupdate::UpdateOutcome)> answered);
    // After a restore or a bank update: the title, the question count and the update address are read
    // again from the replaced file, the tree is rebuilt and the first chapter opened.
    void reloadBank();
    void checkForUpdate();
    // Start-up update check; main() runs it once the window is up.
    void startUpdateCheck();
    void openServicePage();
    void openPurchasePage();
    void openHelp();
    // 夜间模式 (nightmode/): the windows and every page dark, or light again; kept for the next start.
    void toggleNightMode();
    // The statistics window, over the main window or over another window of the program (the result
    // window); a click on a chapter there opens it here in the exercise view.
    void openStatistics();
    void openStatisticsOver(QWidget* owner);
    // Switches to the exercise view when needed and opens the chapter with that tree.id.
    void openChapterInExerciseView(qint64 treeId);
    // The same, with the question scrolled to the top of the page (0: the page's top).
    void openChapterAt(qint64 treeId, qint64 questionId);
    // Search (main_window_search.cpp): every question holding the typed words as one page, in turn with
    // the actions on the page; leaving it (Esc in the field) reopens the chapter that was on screen.
    void searchBank(const QString& typed);
    void leaveSearch();
    // 每日复习 (main_window_review.cpp): today's due questions as one page, in turn with the actions on
    // the page.
    void openDailyReview();
    // 我的笔记 (main_window_notes.cpp): every question with a note as one page, in turn with the actions
    // on the page.
    void openNotesPage();

    // ---- page commands and error feedback (study/page_commands.*) ----
    // The page view's navigation handler: favourite toggle and error report; returns true to cancel.
    bool handlePageCommand(const QString& url);
    void showAllAnswers();
    void hideAllAnswers();
    // ---- end page commands ----

    // ---- grading and the result report (practice/page_grader.*) ----
    // The hand-in button: grade the page, then the result report. Waits for a page being built.
    void gradePage();
    // The answer-again button: after "重新答题会清除当前所选的答案，是否继续？" the page is built afresh.
    void answerAgain();
    // ---- end grading ----

  public:
    // Seams for what a test cannot click: how modal windows are run (default QDialog::exec) and how
    // documents and web pages are opened (default QDesktopServices::openUrl; false: nothing opened it).
    using ModalRunner = std::function<int(QDialog&)>;
    using UrlOpener = std::function<bool(const QUrl&)>;
    void setModalRunner(ModalRunner runner) { runModal_ = std::move(runner); }
    void setUrlOpener(UrlOpener opener) { openUrl_ = std::move(opener); }
    // The program's tp/ folder.
    QString pictureFolder() const { return programFolder_ + QStringLiteral("tp/"); }
    examroom::ExamSettingsDialog* examSettingsDialog() const { return examSettingsDialog_; }
    // The exam hall's screens and the wrong-question manager are made on first use: nothing at start
    // waits for their pictures.
    examroom::SignInScreen* signInScreen();
    examroom::CandidateScreen* candidateScreen();
    maintenance::BackupDialog* backupDialog() const { return backupDialog_; }
    maintenance::RestoreDialog* restoreDialog() const { return restoreDialog_; }
    bankupdate::BankImport* bankImport() const { return bankImport_; }

    // True while a chapter page is being built.
    bool isBuildingPage() const override;
    // True while an action on the page runs, waits (the hand-in: until its report has closed) or is queued.
    bool isPageBusy() const { return actions_->isBusy() || actions_->pendingCount() > 0; }
    // The chapter node whose page is on screen (or being built); nullptr before the first page and after
    // the tree was built anew.
    QTreeWidgetItem* pageNode() const { return nodeAt(pageNode_); }
    study::PageCommands* pageCommands() const { return pageCommands_; }  // page commands
    practice::PageGrader* pageGrader() const { return pageGrader_; }     // grading
    practicemode::PracticeModes* practiceModes() const { return practiceModes_; }
    review::DailyReviewEntry* dailyReview() const { return dailyReview_; }
    search::SearchField* searchField() const { return searchField_; }
    notes::NoteEntry* noteEntry() const { return noteEntry_; }
    practice::WrongBankManager* wrongBankManager();
    nightmode::NightMode* nightMode() const { return nightMode_; }

  Q_SIGNALS:
    // Activation has run the chapter view for node 2.
    void firstChapterOpened();

  protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The system's close (the window manager's close, Alt+F4) asks like the exit button.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A press on the bare surface of the window (one that no control takes) drags the window once the
    // pointer has moved past the drag distance.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void buildLayout();
    QWidget* buildToolBar();
    QWidget* buildLeftPane();
    QWidget* buildRightPane();
    QWidget* buildStatusBar();
    void applyStyle();
    void placeOnScreen();
    void readBankAtStart();
    // Reads the subject, the question count and the update address; tells when the bank cannot be
    // read or written.
    void readBank();
    void checkBankTextOnce();
    void setTitleText(const QString& text);
    void addNode(const TreeRow& row);
    void noteFocusWindow(QWindow* window);
    // PageHost: what the features on the page ask of the window.
    void switchView(const QString& caption) override;
    void reopenChapterOnScreen() override;
    void setPageButtonVisible(PageButton button, bool visible) override;
    // Runs `action` now, or queues it behind the action on the page that runs.
    bool submit(std::function<void()> action, PageActionQueue::Kind kind = PageActionQueue::Kind::Other);
    void openChapterNow(QTreeWidgetItem* node);
    void switchViewNow(const QString& caption);
    // The view's tree, title and page buttons; false, changing nothing, when a mark view has nothing
    // marked (said to the user when `tellWhenEmpty`).
    bool enterView(const QString& caption, bool tellWhenEmpty);
    bool openResumePoint(const resume::ResumePoint& place);
    // Keeps the chapter on screen and the question at the top of its page for the next start.
    void rememberPlace();
    void showPageNodeInTree();
    void showPageButtons(bool show, const std::initializer_list<const char*>& names);
    void wireDailyReview();
    void wireSearch();
    void wireNotes();
    // The "笔记" link of a question; false for any other address.
    bool handleNoteCommand(const QString& url);
    bool isSearchPage() const;
    // The title bar and the status line say what was searched while the results are on screen.
    void showSearchInChrome();
    // A click on a result's chapter path; false for any other address.
    bool handleSearchCommand(const QString& url);
    // Builds the page of chosen questions on screen afresh; false when the page is a chapter's.
    bool reopenChosenPage();

    QString programFolder_;
    QString dataFolder_;
    UserDialogs& dialogs_;
    store::Connection connection_;
    PageState state_;
    QString subjectCode_;
    QString updateIniUrl_;
    std::optional<StartupFailure> startupFailure_;
    QString viewCaption_;

    // Nodes in pre-order; nodes_[k] carries absolute index k.
    QVector<QTreeWidgetItem*> nodes_;
    QTreeWidgetItem* lastRoot_ = nullptr;
    QTreeWidgetItem* lastSection_ = nullptr;

    // An unreadable bank is reported once, at start; tree builds on it stay quiet until one succeeds.
    bool bankUnreadable_ = false;
    PageActionQueue* actions_ = nullptr;
    // Absolute index of the node whose page is on screen; -1 when none is.
    int pageNode_ = -1;
    // Counts tree builds: a queued click on a node of an older tree is void.
    quint64 treeBuild_ = 0;
    bool exitConfirmed_ = false;
    QPoint pressPosition_;
    bool pressed_ = false;
    practice::WrongBankManager* wrongBankManager_ = nullptr;
    std::unique_ptr<study::ChapterPages> chapterPages_;
    std::unique_ptr<progress::ProgressColumn> progressColumn_;
    std::unique_ptr<progress::ProgressTracker> progressTracker_;
    study::PageCommands* pageCommands_ = nullptr;  // page commands
    practice::PageGrader* pageGrader_ = nullptr;   // grading
    practicemode::PracticeModes* practiceModes_ = nullptr;
    review::DailyReviewEntry* dailyReview_ = nullptr;
    notes::NoteEntry* noteEntry_ = nullptr;
    std::unique_ptr<search::BankSearch> bankSearch_;
    search::SearchField* searchField_ = nullptr;
    // The chapter node on screen when a search began, and the tree it belonged to.
    int chapterBeforeSearch_ = -1;
    quint64 treeBuildBeforeSearch_ = 0;
    QString searchTyped_;
    QString searchStatus_;
    // The title the bank's subject gives the window (the design title when it could not be read).
    QString subjectTitle_;
    examroom::ExamSettingsDialog* examSettingsDialog_ = nullptr;
    examroom::CandidateScreen* candidateScreen_ = nullptr;
    examroom::SignInScreen* signInScreen_ = nullptr;
    std::unique_ptr<examroom::ExamEntry> examEntry_;
    examroom::ExamEntry& examEntry();
    maintenance::BackupDialog* backupDialog_ = nullptr;
    maintenance::RestoreDialog* restoreDialog_ = nullptr;
    bankupdate::BankImport* bankImport_ = nullptr;
    UpdateChecker* updateChecker_ = nullptr;
    helpwindow::HelpWindow* helpWindow_ = nullptr;  // made on first use
    nightmode::NightMode* nightMode_ = nullptr;
    ModalRunner runModal_;
    UrlOpener openUrl_;
    // Opens a web page or document; says so, with the address to open by hand, when nothing opened it.
    void openAddress(const QUrl& url);
    // The grading button's x in the restored layout.
    static constexpr int kGradeButtonLeft = 488;
    void placeChromeControls(bool maximized);
    void growText();
    void shrinkText();
    // The text size the candidate chose, kept for every page and the next start (window.ini in Data/).
    std::optional<int> keptTextStep_;
    std::optional<int> keptTextPixels_;
    void applyKeptTextSize();
    void arrangeTabOrder();
    QString layoutFile() const;
    // The window's size, place, maximized state, pane width and text size from the last run.
    void restoreLayout();
    void saveLayout();
    QSplitter* splitter_ = nullptr;
    int runModal(QDialog& dialog);
    bool shownBefore_ = false;
    bool otherWindowHadFocus_ = false;

    TitleBar* titleBar_ = nullptr;
    QWidget* toolBar_ = nullptr;
    QWidget* leftPane_ = nullptr;
    QLabel* viewTitleLabel_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QWidget* buttonRow_ = nullptr;
    QPushButton* gradeButton_ = nullptr;
    study::PageView* pageView_ = nullptr;
    QLabel* statusPanels_[3] = {nullptr, nullptr, nullptr};
    // The button row's buttons by object name, as they were made.
    QHash<QString, QWidget*> pageButtons_;
};

}  // namespace quorvex::mainwindow

#pragma once

#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <functional>
#include <memory>

#include "examroom/exam_clock.h"
#include "examroom/exam_session.h"
#include "examroom/exam_time_warnings.h"
#include "examroom/paper_drawer.h"
#include "examroom/paper_walk.h"
#include "store/connection.h"

class QAbstractButton;
class QLabel;
class QProgressBar;
class QScrollArea;

namespace quorvex {
class PageActionQueue;
class UserDialogs;
}  // namespace quorvex

namespace quorvex::study {
class PageView;
}

namespace quorvex::examroom {

class CalculatorWindow;
class DrawingNotice;
class HandInSummaryPanel;
class KeyAnswerFilter;
class PaceBars;
class PaletteSquare;
class TimeBanner;

// The exam room ("人机对话"), created anew for every exam. When first shown it describes the paper,
// shows the drawing notice, draws a paper into sj, builds the palette and shows the first question;
// then the candidate moves through the paper, answers (also with the letter keys), may use the
// calculator and hands in for the score sheet. The work is done by ExamSession and PaperDrawer.
class ExamRoom : public QDialog {
    Q_OBJECT
  public:
    // The notice stays up this long before the paper is drawn.
    static constexpr int kNoticeMs = 500;

    // `programFolder` holds ty.html and the pictures, `dataFolder` the bank (Data/med.mdb); both end with a
    // separator. `titleLevelIndex` is the candidate screen's title level (1 describes a paper with single
    // choice). Without a clock or a random source the room uses a 60-second timer and a generator seeded
    // from the clock.
    ExamRoom(const QString& programFolder, const QString& dataFolder, UserDialogs& dialogs,
             int titleLevelIndex, QWidget* parent = nullptr, std::unique_ptr<ExamClock> clock = nullptr,
             std::unique_ptr<RandomSource> random = nullptr);
    ~ExamRoom() override;

    study::PageView* pageView() const { return pageView_; }
    const ExamSession* session() const { return session_.get(); }
    PaletteSquare* paletteButton(const QString& name) const { return squares_.value(name); }
    // The calculator window while it is open.
    CalculatorWindow* calculator() const;
    bool keyFilterInstalled() const;
    int minutesLeft() const { return countdown_.minutesLeft(); }
    bool clockRunning() const { return clock_->isActive(); }
    // An action of the room (a move, a letter, hand-in ...) runs or waits its turn.
    bool actionsPending() const;
    // The summary 交 卷 shows before the paper is handed in, while it is up.
    bool summaryShown() const;
    // True once a paper is drawn and until it is handed in.
    bool paperInProgress() const;

  Q_SIGNALS:
    // The first question is on screen (or the room is closing because the paper is empty).
    void paperReady();
    // A question was shown (also after the first).
    void questionShown(const QString& tid);
    void scoreSheetShown();
    // 学习统计 on the score sheet was clicked.
    void statisticsRequested();

  public Q_SLOTS:
    void previousQuestion();
    void nextQuestion();
    // 交 卷: the summary first (the paper is handed in from there), or the message of a second hand-in.
    void handIn();
    // Marks the question on screen for review, or takes the mark off (标 记, key M).
    void markQuestion();
    // 错题加入错题库 after hand-in.
    void addMistakesToWrongBank();
    void openCalculator();
    void showHelp();
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* buildSiteBox();
    QWidget* buildBottomBar();
    QScrollArea* buildPaletteColumn();
    void describePaper();
    void drawPaper();
    void buildPalette();
    void paletteClicked(const QString& caption);
    // Runs a click's action now, or after the actions before it when one is running: a click that
    // arrives while a question loads never runs inside that move.
    void inTurn(std::function<void()> action);
    void carryOut(const ExamStep& step);
    void applyPaints(const QVector<ButtonPaint>& paints);
    void showQuestion(const PaperRow& row, ShowVariant variant);
    void showSummary();
    void closeSummary();
    // Leaves the summary for a question of the paper, as a palette click would.
    void summaryGoTo(const QString& tid);
    // While the summary is up, the room's other controls and the letter keys rest.
    void setAnsweringEnabled(bool enabled);
    void handInNow();
    // Asks before a paper that is not handed in is left; a left paper is kept in the history as such.
    bool confirmLeaving();
    void recordLeftPaper();
    void showCalculator();
    void setAnswered(int answered);
    void message(const QString& text, const QString& title = QString());
    ScreenSnapshot readScreen();
    void letterReleased(int qtKey);
    // Marks the question on screen for review, or unmarks it, and shows it on its palette square.
    void toggleMark();
    void askToBeMaximized();
    // Keeps the handed-in paper in the history; a failure is told and changes nothing on screen.
    void recordInHistory(const PaperTally& tally, const std::optional<CasePoints>& casePoints);
    void clockTicked();
    // The time line in red from the last minutes, the pace bars and a banner when a warning is due.
    void showTime();
    void timeRanOut();
    void shutDown();

    QString programFolder_;
    UserDialogs& dialogs_;
    int titleLevelIndex_;
    store::Connection connection_;
    std::unique_ptr<ExamClock> clock_;
    std::unique_ptr<RandomSource> random_;
    std::unique_ptr<ExamSession> session_;
    PaperCounts countsSet_{};
    PaperAim drawnBy_ = PaperAim::Random;  // the way of 组卷方式 that drew the paper, for the history
    QDateTime startedAt_;
    std::unique_ptr<KeyAnswerFilter> keyFilter_;
    PageActionQueue* actions_ = nullptr;
    Countdown countdown_;
    int paperDrawn_ = 0;
    bool shownOnce_ = false;
    static constexpr int kMappingWaitMs = 20;
    static constexpr int kMappingWaitsMax = 50;
    int mappingWaits_ = 0;
    bool shutDown_ = false;
    bool leaveConfirmed_ = false;
    // 时间用完自动交卷, read when the paper is drawn.
    bool autoHandIn_ = false;
    // 案例分析按真实考试规则, read when the paper is drawn.
    bool caseRules_ = false;
    TimeWarnings timeWarnings_;

    study::PageView* pageView_ = nullptr;
    QWidget* paletteCanvas_ = nullptr;
    QHash<QString, PaletteSquare*> squares_;
    QLabel* legendBlue_ = nullptr;
    QLabel* legendRed_ = nullptr;
    QAbstractButton* previousButton_ = nullptr;
    QAbstractButton* nextButton_ = nullptr;
    QAbstractButton* calculatorButton_ = nullptr;
    QAbstractButton* handInButton_ = nullptr;
    QAbstractButton* markButton_ = nullptr;
    QAbstractButton* wrongBankButton_ = nullptr;
    QAbstractButton* helpButton_ = nullptr;
    QAbstractButton* statisticsButton_ = nullptr;
    QLabel* timeLineLabel_ = nullptr;
    QLabel* minutesLabel_ = nullptr;
    QLabel* minutesUnitLabel_ = nullptr;
    PaceBars* paceBars_ = nullptr;
    HandInSummaryPanel* summary_ = nullptr;
    TimeBanner* banner_ = nullptr;
    QWidget* siteBox_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* answeredLabel_ = nullptr;
    QLabel* paperSizeLabel_ = nullptr;
    QPointer<DrawingNotice> notice_;
    QPointer<CalculatorWindow> calculator_;
};

}  // namespace quorvex::examroom

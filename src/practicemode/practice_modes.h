#pragma once

#include <QObject>
#include <QString>
#include <QVector>

#include "practice/grading.h"
#include "practicemode/practice_mode.h"

class QWidget;

namespace quorvex {
class PageHost;
class UserDialogs;
struct PageState;
}  // namespace quorvex

namespace quorvex::store {
class Connection;
}

namespace quorvex::study {
class PageView;
}

namespace quorvex::practicemode {

class ModeSwitch;

// The practice modes of the chapter page: the switch above the page, what each mode adds to a page once
// it is built, the judge command of 即时判题 and whether the hand-in button grades.
//
// 练习 adds nothing. 即时判题 judges a question as soon as it is answered (a single choice when chosen,
// any other question, each question of a case or a matching group on its own, by its 确认 button): the
// result, the correct answer and the explanation are shown, the question locked, the judgement recorded
// (judged_answer.h), and grading the page later counts only the questions not judged. 背题 shows every
// answer with the correct options marked and records nothing; the hand-in button says why it does not
// grade.
class PracticeModes : public QObject {
    Q_OBJECT
  public:
    // The mode is read from the bank (练习 when it cannot be read). `window` is the window around the page:
    // it owns the messages and the switch until the switch is placed.
    PracticeModes(store::Connection& connection, study::PageView& pageView, UserDialogs& dialogs,
                  PageState& state, PageHost& host, QWidget& window);
    ~PracticeModes() override;

    // The switch, for the window to place above the page.
    ModeSwitch* modeSwitch() const { return switch_; }
    PracticeMode mode() const { return mode_; }
    // Stores the mode and builds the chapter page on screen afresh in it (after the action on the page that
    // runs). A mode that cannot be stored is still used until the program ends; the error is shown.
    void setMode(PracticeMode mode);

    // What the mode adds to a chapter page; runs once the page is complete.
    void pageBuilt();
    // The page view's navigation handler asks here first. True when the address is a judge command,
    // which is then taken: judged when the page is complete, in 即时判题, and the question on the page,
    // answered and not judged yet; otherwise nothing happens. False for any other address.
    bool handleCommand(const QString& url);
    // The hand-in button asks before grading: false on a page without questions, in 背题, and in 即时判题
    // once every question of the page was judged, after telling the user why.
    bool offersGrading();

  Q_SIGNALS:
    // A question was judged and recorded (the answer log has its row).
    void answerJudged();

  private:
    void judge(qint64 questionId);
    void markAnswers();

    store::Connection& connection_;
    study::PageView& pageView_;
    UserDialogs& dialogs_;
    PageState& state_;
    PageHost& host_;
    QWidget& window_;
    ModeSwitch* switch_;
    PracticeMode mode_ = PracticeMode::Practice;
    // The page on screen as grading reads it; read when a page is built in 即时判题 or 背题.
    QVector<practice::GradingGroup> page_;
};

inline const QString kNoGradingInReciteMessage = QStringLiteral(
    "背题模式下每道题的答案和解析都已显示，不评分，也不记录学习情况。\n"
    "要评分，请在页面上方切换到“练习”或“即时判题”。");

inline const QString kNothingToGradeMessage = QStringLiteral("本页没有试题，无需提交。");

inline const QString kEverythingJudgedMessage = QStringLiteral(
    "本页每道题都已即时判题，成绩已逐题记录，无需再提交。\n"
    "要重做本页，请点“重新答题”。");

}  // namespace quorvex::practicemode

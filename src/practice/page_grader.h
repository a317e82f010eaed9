#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "practice/grading.h"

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
class PageCommands;
class PageView;
}  // namespace quorvex::study

namespace quorvex::practice {

class ResultReport;

// The controls with these element ids, read from the page in one script call.
PageSnapshot readPageSnapshot(study::PageView& pageView, const QStringList& ids);

// Grades the chapter page on screen and starts answering afresh.
//
// Grading reads the page that the chapter view built for currentTreeId: the same rows in the same
// order, each control found by its element id. All controls are read in one script call and all
// wrong stems coloured in one, so the page is asked the same few times whatever its size.
class PageGrader : public QObject {
    Q_OBJECT
  public:
    // `window` is the window around the page: it owns the messages and the result window. The report
    // opens every answer of the page through `commands`.
    PageGrader(store::Connection& connection, study::PageView& pageView, UserDialogs& dialogs,
               PageState& state, const QString& programFolder, PageHost& host, study::PageCommands& commands,
               QWidget& window, QObject* parent = nullptr);
    ~PageGrader() override;

    // Grading that lasts longer than this shows how far it is ("正在评分…"); 500 ms unless set.
    void setProgressDelay(int milliseconds) { progressDelayMs_ = milliseconds; }

    // Everything before the report: clears the latest-grading flags, grades every question of the
    // page, flags and colours the wrong ones and fills fenshu. True when the whole page was graded.
    // A missing control or a database error ends it quietly (what was written stays); an error in
    // clearing the flags is shown as a message and nothing else is done.
    bool grade();

    ResultReport& report() const { return *report_; }

    // Runs after each complete grading has been recorded, before the report; the lines it returns are
    // shown in the result window under the score sheet (what other features did with the grading).
    void setAfterGrading(std::function<QStringList()> handler) { afterGrading_ = std::move(handler); }

  public Q_SLOTS:
    // The hand-in button: grade, then the result report when the grading is complete.
    void gradePage();
    // The answer-again button: after the user agrees, the chapter page is built afresh (every tick and
    // red mark gone). The bank is not touched.
    void answerAgain();

  private:
    store::Connection& connection_;
    study::PageView& pageView_;
    UserDialogs& dialogs_;
    PageState& state_;
    PageHost& host_;
    QWidget& window_;
    ResultReport* report_;
    std::function<QStringList()> afterGrading_;
    bool grading_ = false;
    int progressDelayMs_ = 500;
};

}  // namespace quorvex::practice

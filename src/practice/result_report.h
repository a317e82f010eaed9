#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include "practice/result_window.h"

class QWidget;

namespace quorvex {
class PageHost;
class UserDialogs;
}  // namespace quorvex

namespace quorvex::store {
class Connection;
}

namespace quorvex::study {
class PageCommands;
}

namespace quorvex::practice {

// The report after a grading: a new result window, modal, whose activation builds the score sheet
// from fenshu a moment later (then every answer on the main page is revealed). When the window
// closes, the user decides whether this grading's wrong questions stay in the wrong-question bank;
// in the wrong-question view nothing is asked and they stay.
//
// open() returns at once; the window's own modality keeps the rest of the program waiting.
class ResultReport : public QObject {
    Q_OBJECT
  public:
    // `window` is the window around the graded page: the result window's owner. `commands` opens every
    // answer of that page.
    ResultReport(store::Connection& connection, UserDialogs& dialogs, const QString& programFolder,
                 PageHost& host, study::PageCommands& commands, QWidget& window, QObject* parent = nullptr);
    ~ResultReport() override;

    // Lines shown under the score sheet of the next report (plain text).
    void setNotes(const QStringList& notes) { notes_ = notes; }
    // Per row of the score table (rows without questions left out), how many questions were left blank;
    // the sheet shows them in a column of their own. Empty: no such column.
    void setUnanswered(const QVector<int>& unanswered) { unanswered_ = unanswered; }
    const QStringList& notes() const { return notes_; }
    void open();
    bool isOpen() const { return windowOpen_; }
    // The open result window, or nullptr.
    ResultWindow* resultWindow() const { return windowOpen_ ? resultWindow_.data() : nullptr; }

  public Q_SLOTS:
    // Loads the page file into the result window and appends the heading and the table. Runs from
    // the timer; a tick while a build runs does nothing (the running build shows the same sheet).
    void buildScoreSheet();

  Q_SIGNALS:
    void sheetBuilt();
    // The window has closed and the question after it is answered.
    void finished();
    // The result window's statistics button: the statistics are wanted over `resultWindow`.
    void statisticsRequested(QWidget* resultWindow);

  private:
    void afterClose();
    // Every answer of the main page shown (once per report).
    void revealAnswers();
    // Disposes of a closed window once no build waits inside its page view.
    void releaseClosedWindow();

    store::Connection& connection_;
    UserDialogs& dialogs_;
    QString programFolder_;
    PageHost& host_;
    study::PageCommands& commands_;
    QWidget& window_;
    QPointer<ResultWindow> resultWindow_;
    bool windowOpen_ = false;
    // Started by every activation of the result window; one tick builds the sheet.
    QTimer sheetTimer_;
    bool building_ = false;
    bool answersRevealed_ = false;
    QStringList notes_;
    QVector<int> unanswered_;
};

}  // namespace quorvex::practice

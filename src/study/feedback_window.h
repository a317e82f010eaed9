#pragma once

#include <QString>
#include <QVariantList>
#include <QWidget>
#include <array>
#include <optional>

#include "study/bounded_text_edit.h"
#include "study/feedback_outbox.h"
#include "study/feedback_report.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace quorvex {
class UserDialogs;
}

namespace quorvex::store {
class Connection;
}

namespace quorvex::study {

struct GroupRow;
class FeedbackOutboxSender;
class FeedbackSend;
class PageMarkupWriter;
class PageView;

// "错题反馈": the question at the top in a page view of its own, ten kinds of error to tick, a free
// description, "确 定" sends one row to the feedback database and "取 消" closes. An ordinary window that
// stays open beside the main window; a new report empties and refills it. A report the server cannot
// take now is kept in the outbox of the bank file and sent later by `outbox`; a line says how many wait.
class FeedbackWindow : public QWidget {
    Q_OBJECT
  public:
    // The page file and feedback.ini are read from `programFolder` (ending with "/"); every message goes
    // through `dialogs`.
    FeedbackWindow(const QString& programFolder, UserDialogs& dialogs, store::Connection& connection,
                   FeedbackOutboxSender& outbox, QWidget* parent = nullptr);
    ~FeedbackWindow() override;

    PageView* pageView() const { return pageView_; }
    QCheckBox* problemBox(int index) const { return problemBoxes_.at(static_cast<size_t>(index)); }
    QPlainTextEdit* descriptionEdit() const { return descriptionEdit_; }

    // Empties the description, clears the ten boxes and shows the window (not modal) in front.
    void prepare();
    // Loads the page file and writes the group with its one question in the feedback page variant
    // (number 1, or 1.1 in a case or shared-option group; the answer shown). Keeps the question's id
    // and stem for the report. Returns false when the page file could not be loaded.
    bool showQuestion(const GroupRow& group, PageMarkupWriter& writer);

    // The reported question: its id as text and its stem, as the page was written.
    const QString& feedbackQuestionId() const { return report_.questionId; }
    const QString& feedbackQuestionText() const { return report_.questionText; }
    // What "确 定" sends now.
    FeedbackReport report() const;

    // For tests: a shorter wait than the usual ten seconds for the server.
    void setTimeoutSeconds(int seconds) { timeoutSeconds_ = seconds; }

  public Q_SLOTS:
    // "确 定": one row into zezaz, sent on a worker while the window keeps answering and shows that it
    // is sending ("确 定" disabled). On success says thanks and closes. On any failure, or no answer
    // within the time-out, says why; the report is kept in the outbox and the window closes, or, when
    // even that fails, the user hears so and the window stays open with everything entered.
    void send();

  public:
    bool isSending() const;

  Q_SIGNALS:
    void reportSent();
    void reportKept();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void buildLayout();
    void placeOnScreen();
    void sendFinished(bool sent, FeedbackFailure failure, const QString& error);
    void showWaiting(int waiting);
    void showSending(bool sending);
    void showDescriptionNote(bool cut);

    QString programFolder_;
    UserDialogs& dialogs_;
    store::Connection& connection_;
    FeedbackOutboxSender& outbox_;
    FeedbackReport report_;
    std::optional<int> timeoutSeconds_;
    FeedbackSend* sending_ = nullptr;
    QVariantList sendingValues_;
    // Counts the reports prepared; a send that ends after a new report was prepared leaves it alone.
    int reportNumber_ = 0;
    int sendingReportNumber_ = 0;

    PageView* pageView_ = nullptr;
    std::array<QCheckBox*, kFeedbackProblems.size()> problemBoxes_{};
    BoundedTextEdit* descriptionEdit_ = nullptr;
    QLabel* descriptionNote_ = nullptr;
    QLabel* sendingLabel_ = nullptr;
    QLabel* waitingLabel_ = nullptr;
    QLabel* thanksLabel_ = nullptr;
    QProgressBar* sendingBar_ = nullptr;
    QPushButton* sendButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace quorvex::study

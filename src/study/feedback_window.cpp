/*
 * The window for reporting a problem with one question. showQuestion loads the page and records
 * the question's id and stem; prepare clears the inputs for a new report and shows the window.
 * send posts the report on a FeedbackSend worker. On failure, sendFinished keeps the report
 * through keepInOutbox and asks the shared FeedbackOutboxSender to recount. The sender's
 * waitingChanged signal updates the line showing how many reports wait. reportNumber_ grows with
 * each prepare, so a send that ends after the window moved on neither closes it nor takes the
 * newer text.
 */
#include "study/feedback_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStringList>
#include <QStyle>
#include <QVBoxLayout>
#include <exception>

#include "common/user_dialogs.h"
#include "store/connection.h"
#include "study/feedback_outbox_sender.h"
#include "study/feedback_sender.h"
#include "study/feedback_settings.h"
#include "study/page_markup.h"
#include "study/page_view.h"

Q_LOGGING_CATEGORY(lcFeedback, "quorvex.feedback")

namespace quorvex::study {

namespace {

// Applied with setFixedSize, so the window cannot be resized.
constexpr int kWindowWidth = 1005;
constexpr int kWindowHeight = 557;

const QString kThanksLine =
    QStringLiteral("感谢您的反馈！我们会尽快处理您反馈的问题，并在以后的升级版本中更正。");

}  // namespace

FeedbackWindow::FeedbackWindow(const QString& programFolder, UserDialogs& dialogs,
                               store::Connection& connection, FeedbackOutboxSender& outbox, QWidget* parent)
    : QWidget(parent, Qt::Window),
      programFolder_(programFolder),
      dialogs_(dialogs),
      connection_(connection),
      outbox_(outbox) {
    setObjectName(QStringLiteral("feedbackWindow"));
    setWindowTitle(kFeedbackWindowTitle);
    setFixedSize(kWindowWidth, kWindowHeight);
    buildLayout();
    // The line follows the outbox count live, including rounds started by the sender's own timer.
    connect(&outbox_, &FeedbackOutboxSender::waitingChanged, this, &FeedbackWindow::showWaiting);
}

FeedbackWindow::~FeedbackWindow() = default;

void FeedbackWindow::buildLayout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 6);
    layout->setSpacing(6);

    // The question, on a lowered panel.
    auto* pagePanel = new QFrame(this);
    pagePanel->setObjectName(QStringLiteral("feedbackPagePanel"));
    pagePanel->setFrameShape(QFrame::StyledPanel);
    pagePanel->setFrameShadow(QFrame::Sunken);
    auto* pageLayout = new QVBoxLayout(pagePanel);
    pageLayout->setContentsMargins(2, 2, 2, 2);
    pageView_ = new PageView(pagePanel);
    pageView_->setObjectName(QStringLiteral("feedbackPageView"));
    pageView_->setContentRoot(programFolder_);
    // Fixed, so the question area keeps its size whatever the page holds.
    pageView_->setFixedSize(978, 285);
    pageLayout->addWidget(pageView_);
    layout->addWidget(pagePanel, 0, Qt::AlignLeft);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(12);

    auto* problems = new QGroupBox(QStringLiteral("其他错误反馈"), this);
    problems->setObjectName(QStringLiteral("problemGroup"));
    auto* grid = new QGridLayout(problems);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(4);
    // rows is half the kinds, rounded up: 10 kinds give 5 rows. Indexes 0–4 go to column 0 and 5–9
    // to column 1.
    const int rows = static_cast<int>(kFeedbackProblems.size() + 1) / 2;
    for (size_t i = 0; i < kFeedbackProblems.size(); ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(kFeedbackProblems[i].label), problems);
        box->setObjectName(QString::fromLatin1(kFeedbackProblems[i].column) + QStringLiteral("Box"));
        const int index = static_cast<int>(i);
        grid->addWidget(box, index % rows, index / rows);  // left column first, then the right one
        // The index matches kFeedbackProblems, which report() relies on to fill ticked.
        problemBoxes_[i] = box;
    }
    middle->addWidget(problems, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    auto* descriptionLabel = new QLabel(QStringLiteral("错误的附加说明"), this);
    descriptionLabel->setObjectName(QStringLiteral("descriptionLabel"));
    // The textCut connection below switches the note to the cut message.
    descriptionEdit_ = new BoundedTextEdit(kFeedbackDescriptionLimit, this);
    descriptionEdit_->setObjectName(QStringLiteral("descriptionEdit"));
    descriptionEdit_->setFrameShape(QFrame::NoFrame);
    descriptionEdit_->setFixedSize(489, 113);
    // Tab moves the focus on instead of typing a tab into the description.
    descriptionEdit_->setTabChangesFocus(true);
    descriptionNote_ = new QLabel(this);
    descriptionNote_->setObjectName(QStringLiteral("descriptionNote"));
    // Starts with the hint; it turns into the cut message only after a cut.
    showDescriptionNote(false);
    right->addSpacing(8);
    right->addWidget(descriptionLabel);
    right->addWidget(descriptionEdit_);
    right->addWidget(descriptionNote_);
    right->addStretch(1);

    // Shown while a report is on its way.
    auto* sendingRow = new QHBoxLayout;
    sendingLabel_ = new QLabel(kFeedbackSendingMessage, this);
    sendingLabel_->setObjectName(QStringLiteral("sendingLabel"));
    sendingBar_ = new QProgressBar(this);
    sendingBar_->setObjectName(QStringLiteral("sendingBar"));
    sendingBar_->setRange(0, 0);  // busy: the time a server takes is not known
    sendingBar_->setTextVisible(false);
    sendingBar_->setFixedSize(160, 12);
    sendingRow->addWidget(sendingLabel_);
    sendingRow->addWidget(sendingBar_);
    sendingRow->addStretch(1);
    right->addLayout(sendingRow);
    sendingLabel_->hide();
    sendingBar_->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    sendButton_ = new QPushButton(QStringLiteral("确 定"), this);
    sendButton_->setObjectName(QStringLiteral("sendButton"));
    cancelButton_ = new QPushButton(QStringLiteral("取 消"), this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    buttons->addWidget(sendButton_);
    buttons->addWidget(cancelButton_);
    right->addLayout(buttons);
    middle->addLayout(right);
    layout->addLayout(middle, 1);

    // Reports kept on this machine for a later send.
    waitingLabel_ = new QLabel(this);
    waitingLabel_->setObjectName(QStringLiteral("outboxLabel"));
    waitingLabel_->setAlignment(Qt::AlignCenter);
    waitingLabel_->hide();
    layout->addWidget(waitingLabel_);

    // Only once a report was sent or kept.
    thanksLabel_ = new QLabel(kThanksLine, this);
    thanksLabel_->setObjectName(QStringLiteral("thanksLabel"));
    thanksLabel_->setAlignment(Qt::AlignCenter);
    thanksLabel_->setVisible(false);
    layout->addWidget(thanksLabel_);

    connect(sendButton_, &QPushButton::clicked, this, &FeedbackWindow::send);
    // The note stays in its cut state until prepare resets it.
    connect(descriptionEdit_, &BoundedTextEdit::textCut, this, [this] { showDescriptionNote(true); });
    // Closing does not stop a send in flight; sendFinished still reports how it went.
    connect(cancelButton_, &QPushButton::clicked, this, &QWidget::close);

    // The descriptionNote[cut="true"] rule reads the property that showDescriptionNote sets.
    setStyleSheet(QStringLiteral(R"(
#feedbackWindow { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f6f9fb, stop:1 #dfe9ee); }
#feedbackPagePanel { background: white; }
#problemGroup { font-weight: bold; color: #29454d; }
#problemGroup QCheckBox { font-weight: normal; color: #27313b; }
#descriptionLabel { font-weight: bold; color: #29454d; }
#descriptionEdit { background: white; color: #27313b; }
#descriptionNote { color: #5d6975; }
#descriptionNote[cut="true"] { color: #b3261e; }
#sendingLabel { color: #2f6690; }
#thanksLabel { color: #5d6975; }
#outboxLabel { color: #8a5a00; }
)"));
}

void FeedbackWindow::prepare() {
    // A send started for the previous report now counts as stale in sendFinished.
    ++reportNumber_;
    descriptionEdit_->clear();
    showDescriptionNote(false);
    for (QCheckBox* box : problemBoxes_) {
        box->setChecked(false);
    }
    thanksLabel_->setVisible(false);
    // waiting() reads the table only the first time; after that the signal keeps the count
    // current.
    showWaiting(outbox_.waiting());
    // Showing, raising and activating brings an already open window to the front.
    show();
    raise();
    activateWindow();
}

bool FeedbackWindow::showQuestion(const GroupRow& group, PageMarkupWriter& writer) {
    // Cleared first, so a failed page load leaves no earlier question's id in the report.
    report_.questionId.clear();
    report_.questionText.clear();
    if (!pageView_->loadPageFile(programFolder_ + QStringLiteral("ty.html"))) {
        return false;
    }
    // Only the first question's id and stem are reported. An empty group leaves both empty.
    if (!group.questions.isEmpty()) {
        report_.questionId = QString::number(group.questions.first().id);
        report_.questionText = group.questions.first().content;
    }
    QStringList fragments;
    writer.writeGroup(group, fragments);
    pageView_->appendFragments(fragments);
    pageView_->flush();
    return true;
}

// report_ holds the subject, id and stem; the check boxes and the description are read live.
FeedbackReport FeedbackWindow::report() const {
    FeedbackReport report = report_;
    for (size_t i = 0; i < problemBoxes_.size(); ++i) {
        report.ticked[i] = problemBoxes_[i]->isChecked();
    }
    report.description = descriptionEdit_->toPlainText();
    return report;
}

void FeedbackWindow::send() {
    // One send at a time; showSending also disables the button.
    if (sending_ != nullptr) {
        return;
    }
    // Read again for each send, so an edited settings file applies at once.
    FeedbackSettings settings = readFeedbackSettings(programFolder_ + kFeedbackSettingsFile);
    if (timeoutSeconds_) {
        settings.timeoutSeconds = *timeoutSeconds_;
    }
    // Kept as sent, for the case where the window has moved on by the time the send ends.
    sendingValues_ = feedbackValues(report());
    sending_ = new FeedbackSend(settings, sendingValues_, this);
    // Ties this send to the report that was showing when it started.
    sendingReportNumber_ = reportNumber_;
    connect(sending_, &FeedbackSend::finished, this, &FeedbackWindow::sendFinished);
    showSending(true);
    sending_->start();
}

bool FeedbackWindow::isSending() const {
    return sending_ != nullptr;
}

void FeedbackWindow::sendFinished(bool sent, FeedbackFailure failure, const QString& error) {
    // deleteLater because this slot runs inside the FeedbackSend's own signal.
    sending_->deleteLater();
    sending_ = nullptr;
    showSending(false);
    // A new report prepared meanwhile stays as it is; the user still hears how the old one went.
    const bool sameReport = sendingReportNumber_ == reportNumber_;
    // What is kept: the report as the window holds it now (the user may have typed on while it was
    // sending), or as it was sent when the window has moved on to another report.
    const QVariantList values = sameReport ? feedbackValues(report()) : sendingValues_;
    if (sent) {
        if (sameReport) {
            thanksLabel_->setVisible(true);
        }
        dialogs_.showMessage(this, kFeedbackSentMessage);
        if (sameReport) {
            // Closes only if still on the same report; a newer report stays open.
            close();
        }
        emit reportSent();
        return;
    }
    // The driver's words (without the password) go to the log; the user hears the reason in Chinese.
    qCWarning(lcFeedback, "the report was not sent: %s", qPrintable(error));
    QString keptProblem;
    try {
        // A throw here leaves keptProblem set and leads to the not-kept message below.
        keepInOutbox(connection_, values, failure);
        // Closed after each write, as the outbox sender does, so the bank file is not held open.
        connection_.close();
    } catch (const std::exception& storeError) {
        connection_.close();
        keptProblem = QString::fromUtf8(storeError.what());
    }
    if (keptProblem.isEmpty()) {
        // The recount emits waitingChanged, which updates waitingLabel_ through showWaiting.
        outbox_.refresh();
        if (sameReport) {
            thanksLabel_->setVisible(true);
        }
        dialogs_.showMessage(this, feedbackKeptMessage(failure));
        if (sameReport) {
            close();
        }
        emit reportKept();
        return;
    }
    qCWarning(lcFeedback, "the report could not be kept either: %s", qPrintable(keptProblem));
    // Shown again only for the same report; a newer report is already on screen.
    if (sameReport && !isVisible()) {
        show();  // closed while sending: what was entered is still there to send again
    }
    // The inputs stay as they were, so the user can press send again.
    dialogs_.showMessage(this, feedbackNotKeptMessage(failure));
}

void FeedbackWindow::showWaiting(int waiting) {
    waitingLabel_->setText(outboxWaitingLine(waiting));
    // At zero the label is hidden and outboxWaitingLine gives an empty line.
    waitingLabel_->setVisible(waiting > 0);
}

void FeedbackWindow::showSending(bool sending) {
    // Disabling the button mirrors the sending_ guard in send.
    sendButton_->setEnabled(!sending);
    sendingLabel_->setVisible(sending);
    sendingBar_->setVisible(sending);
    if (sending) {
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
    }
}

void FeedbackWindow::showDescriptionNote(bool cut) {
    descriptionNote_->setText(cut ? kFeedbackDescriptionCutMessage : kFeedbackDescriptionHint);
    descriptionNote_->setProperty("cut", cut);
    // The style sheet reads the property when the widget is polished.
    descriptionNote_->style()->unpolish(descriptionNote_);
    descriptionNote_->style()->polish(descriptionNote_);
}

void FeedbackWindow::showEvent(QShowEvent* event) {
    // Spontaneous shows come from the window system, for example on restore. Only the program's
    // own show() places the window, so a window the user moved stays where it is.
    if (!event->spontaneous()) {
        placeOnScreen();
    }
    QWidget::showEvent(event);
}

void FeedbackWindow::placeOnScreen() {
    // The top left corner of a 1024 x 768 area centred on the screen: over the main window's corner.
    const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->geometry();
    // Example: a 1920 x 1080 screen at 0,0 gives 448,156. On 800 x 600 both offsets are negative
    // and clamp to 0,0.
    move(qMax(area.left(), area.left() + area.width() / 2 - 512),
         qMax(area.top(), area.top() + area.height() / 2 - 384));
}

}  // namespace quorvex::study

/*
 * Stands between the main page view and the database. handle receives each navigation, refuses it
 * once the page is ready, and passes the parsed command on to reportQuestion or toggleFavourite.
 * It shares PageState with the code that writes the page: pageReady decides whether a navigation
 * is a command, and the numbering fields are reset and then rewritten around the feedback page.
 * The feedback window is made on the first report with the outer window as its parent, and is
 * connected to the outbox sender that this object owns.
 */
#include "study/page_commands.h"

#include <exception>

#include "common/page_host.h"
#include "common/page_state.h"
#include "common/user_dialogs.h"
#include "store/connection.h"
#include "study/feedback_outbox_sender.h"
#include "study/feedback_window.h"
#include "study/page_command.h"
#include "study/page_markup.h"
#include "study/page_view.h"
#include "study/study_view.h"

namespace quorvex::study {

// The outbox sender is a Qt child of this object, and this object is a child of the window, so Qt
// deletes both together.
PageCommands::PageCommands(store::Connection& connection, PageView& pageView, UserDialogs& dialogs,
                           PageState& state, const QString& programFolder, PageHost& host, QWidget& window)
    : QObject(&window),
      connection_(connection),
      pageView_(pageView),
      dialogs_(dialogs),
      state_(state),
      programFolder_(programFolder),
      host_(host),
      window_(window),
      outbox_(new FeedbackOutboxSender(connection, programFolder, this)) {}

PageCommands::~PageCommands() = default;

bool PageCommands::handle(const QString& url) {
    // While a page is being written, its own loads must go through.
    if (state_.pageReady == 0) {
        return false;
    }
    // This is set even when the address turns out to ask for nothing.
    state_.skipActivateReload = 1;
    const PageCommand command = parsePageCommand(url);
    if (!command.questionId) {
        // The navigation is still cancelled, so the page stays where it is.
        return true;
    }
    try {
        // Both branches run when the address contains both words.
        if (command.reportsError) {
            reportQuestion(*command.questionId);
        }
        if (command.togglesFavourite) {
            toggleFavourite(*command.questionId);
        }
    } catch (const std::exception& error) {
        // After any std::exception the connection is closed, so the next command starts again from
        // a fresh open.
        connection_.close();
        dialogs_.showMessage(&window_, QString::fromUtf8(error.what()), QString(),
                             UserDialogs::Icon::Warning);
    }
    return true;
}

void PageCommands::reportQuestion(qint64 questionId) {
    // Each command reopens the connection and closes it again on every way out.
    connection_.close();
    connection_.open();
    if (!questionExists(connection_, questionId)) {
        connection_.close();
        return;  // a link to no question leads nowhere
    }
    const GroupRow group = readSingleQuestionGroup(connection_, questionId);

    // Made only once; later reports reuse the same window, and prepare empties what the last
    // report left behind.
    if (feedbackWindow_ == nullptr) {
        feedbackWindow_ = new FeedbackWindow(programFolder_, dialogs_, connection_, *outbox_, &window_);
        // The server took a report: whatever waited goes now too.
        connect(feedbackWindow_, &FeedbackWindow::reportSent, outbox_, &FeedbackOutboxSender::sendWaiting);
    }
    feedbackWindow_->prepare();

    // The feedback page is numbered from 1 like any page, with the question page's numbering state.
    state_.typeCode8HeadingShown = 0;
    state_.questionNo = 1;
    state_.groupFirstNo = 0;
    state_.typeCode9HeadingShown = 0;
    // The writer keeps its own counters, and they are copied back into the shared state after the
    // feedback page is written.
    PageMarkupWriter writer(PageVariant::Feedback);
    feedbackWindow_->showQuestion(group, writer);
    state_.questionNo = writer.questionNo();
    state_.groupFirstNo = writer.groupFirstNo();
    state_.typeCode8HeadingShown = writer.typeCode8HeadingShown() ? 1 : 0;
    state_.typeCode9HeadingShown = writer.typeCode9HeadingShown() ? 1 : 0;

    connection_.close();
    pageView_.setZoomLevel(1);
}

void PageCommands::toggleFavourite(qint64 questionId) {
    // The study:: qualifier selects the free function from page_command, not this member of the
    // same name.
    const std::optional<bool> nowFavourite = study::toggleFavourite(connection_, questionId);
    // Closed whether or not the question exists; if an exception is thrown this line is skipped,
    // and handle closes the connection instead.
    connection_.close();
    if (!nowFavourite) {
        return;  // no such question: nothing to mark
    }
    dialogs_.showMessage(&window_, *nowFavourite ? kFavouriteAddedMessage : kFavouriteRemovedMessage);
    // Only when the favourites view is the current one is it switched to again; any other view
    // keeps its page.
    if (host_.viewCaption() == kFavouritesCaption) {
        host_.switchView(kFavouritesCaption);
    }
}

void PageCommands::showAllAnswers() {
    runAnswersScript(true);
}

void PageCommands::hideAllAnswers() {
    runAnswersScript(false);
}

void PageCommands::runAnswersScript(bool show) {
    // The page being built is not touched; its end shows the show-all button again anyway.
    if (host_.isBuildingPage()) {
        return;
    }
    // The button just pressed is hidden and the other one is shown.
    host_.setPageButtonVisible(PageButton::ShowAnswers, !show);
    host_.setPageButtonVisible(PageButton::HideAnswers, show);
    // While the script runs, handle lets any navigation through instead of reading it as a
    // command.
    state_.pageReady = 0;
    pageView_.runScript(allAnswersScript(show));
    state_.pageReady = 1;
}

}  // namespace quorvex::study

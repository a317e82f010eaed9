// The main window's own chrome (title-bar buttons, maximize and restore, full screen, text size) and the
// toolbar's actions that open other windows, documents and pages.

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTreeWidget>
#include <QUrl>
#include <QWindow>

#include "bankupdate/bank_import.h"
#include "common/picture_button.h"
#include "common/user_dialogs.h"
#include "examroom/exam_entry.h"
#include "helpwindow/help_window.h"
#include "maintenance/backup_dialog.h"
#include "maintenance/restore_dialog.h"
#include "mainwindow/help_location.h"
#include "mainwindow/main_window.h"
#include "mainwindow/title_bar.h"
#include "mainwindow/update_check.h"
#include "nightmode/night_mode.h"
#include "search/search_field.h"
#include "study/page_view.h"
#include "windowlayout/remembered_layout.h"

namespace quorvex::mainwindow {

namespace {

// Left of the hidden grading button in the restored window, and its distance from the screen's right
// edge when maximized.
constexpr int kGradeButtonRightWhenMaximized = 560;

// Fixed pages that openServicePage and openPurchasePage open through openAddress.
const QUrl kPublisherSite(QStringLiteral("https://www.quorvex.cn/"));
const QUrl kPurchasePage(QStringLiteral("https://www.quorvex.cn/gmzx.asp"));

// Builds the message shown when nothing on the computer opens an address. A local file is named by
// its path in the system's own separators, so the user can find it by hand. Any other address is
// given as its full text, so it can be pasted into a browser.
QString notOpenedText(const QUrl& url) {
    if (url.isLocalFile()) {
        return QStringLiteral("无法打开文件：这台电脑上没有可以打开它的程序。\n请手动打开：\n%1")
            .arg(QDir::toNativeSeparators(url.toLocalFile()));
    }
    return QStringLiteral(
               "无法打开网页：这台电脑上没有可以打开网页的程序（浏览器）。\n请在浏览器中手动打开：\n%1")
        .arg(url.toString());
}

}  // namespace

// This is the single point where dialogs are run modally: backup, restore and statistics, and the
// note and review editors through the lambdas handed to them. When runModal_ is set, that handler
// runs the dialog instead of exec() and its return value is passed on. Otherwise exec() blocks and
// returns the dialog's result code.
int MainWindow::runModal(QDialog& dialog) {
    return runModal_ ? runModal_(dialog) : dialog.exec();
}

// Only one of the maximize and restore buttons is visible, matching the state passed in. The
// grading button keeps its height. When maximized, it is measured back from the screen's right
// edge: on a screen 1920 wide it lands at x = 1360. When restored, it goes back to
// kGradeButtonLeft.
void MainWindow::placeChromeControls(bool maximized) {
    titleBar_->maximizeButton()->setVisible(!maximized);
    titleBar_->windowRestoreButton()->setVisible(maximized);
    // With no screen for the window, this falls back to the primary screen. With no screen at all,
    // it falls back to the window's own width.
    const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen != nullptr ? screen->geometry().width() : width();
    gradeButton_->move(maximized ? screenWidth - kGradeButtonRightWhenMaximized : kGradeButtonLeft,
                       gradeButton_->y());
}

// The chrome is placed for the state just requested, with the opposite of the one isMaximized()
// reported before the switch.
void MainWindow::toggleMaximized() {
    if (isMaximized()) {
        showNormal();
        placeChromeControls(false);
    } else {
        showMaximized();
        placeChromeControls(true);
    }
}

// Full screen here is the maximized window with the toolbar, the left pane and the title bar
// hidden, not a separate window state. The page buttons swap: the window-mode button shows and the
// full-screen button hides.
void MainWindow::enterFullScreen() {
    toolBar_->hide();
    leftPane_->hide();
    titleBar_->hide();
    showPageButtons(true, {"windowModeButton"});
    showPageButtons(false, {"fullScreenButton"});
    // The earlier state is recorded as 1 or 0 before maximizing. leaveFullScreen and saveLayout
    // read it back to know which state to return to or keep.
    if (isMaximized()) {
        state_.wasMaximizedBeforeFullScreen = 1;
    } else {
        state_.wasMaximizedBeforeFullScreen = 0;
        toggleMaximized();
    }
}

// The window is restored only when it was not maximized before full screen and is maximized now. A
// window the user had already maximized stays maximized.
void MainWindow::leaveFullScreen() {
    showPageButtons(true, {"fullScreenButton"});
    showPageButtons(false, {"windowModeButton"});
    toolBar_->show();
    leftPane_->show();
    titleBar_->show();
    if (state_.wasMaximizedBeforeFullScreen != 1 && isMaximized()) {
        toggleMaximized();
    }
}

// Size changes go through submit, so they take their turn with the other queued page actions.
void MainWindow::largerText() {
    submit([this] { growText(); });
}

void MainWindow::smallerText() {
    submit([this] { shrinkText(); });
}

// An unset step counts as 0. The new step is stored in textSizeStep whether or not it is applied.
// Below 12 the body gets step + 14 pixels: step 3 gives 17. The step and pixels are also kept for
// saveLayout. pageReady stays 0 during the change, so rememberPlace leaves the page alone.
void MainWindow::growText() {
    state_.pageReady = 0;
    const int step = state_.textSizeStep.value_or(0) + 1;
    state_.textSizeStep = step;
    if (step < 12) {
        pageView_->setBodyFontSize(step + 14);
        keptTextStep_ = step;
        keptTextPixels_ = step + 14;
    } else {
        dialogs_.showMessage(this, QStringLiteral("不能将字体设置过大！"));
    }
    state_.pageReady = 1;
}

// The step goes down by one. A step still above 0 is applied as step + 12 pixels: from 3 to 2
// gives 14. Reaching 0 or below resets the step to 0, shows the message and leaves the font as it
// was.
void MainWindow::shrinkText() {
    state_.pageReady = 0;
    const int step = state_.textSizeStep.value_or(0) - 1;
    if (step > 0) {
        state_.textSizeStep = step;
        pageView_->setBodyFontSize(step + 12);
        keptTextStep_ = step;
        keptTextPixels_ = step + 12;
    } else {
        state_.textSizeStep = 0;
        dialogs_.showMessage(this, QStringLiteral("不能将字体设置过小！"));
    }
    state_.pageReady = 1;
}

// The widgets are collected in visual order, then linked pair by pair. Each button is given
// Qt::TabFocus, so Tab reaches it even if clicking does not focus it.
void MainWindow::arrangeTabOrder() {
    // Tab goes from the toolbar to the search field, the chapter tree, the buttons above the page and into
    // the page, in the order they are seen.
    QList<QWidget*> chain;
    for (QAbstractButton* button : toolBar_->findChildren<QAbstractButton*>()) {
        button->setFocusPolicy(Qt::TabFocus);
        chain.append(button);
    }
    chain << searchField_ << tree_;
    // The button row in the order of its layout; a group of buttons in it (the practice modes' switch)
    // in its own order.
    QLayout* row = buttonRow_->layout();
    // Spacers and nested layouts have no widget and are skipped.
    for (int i = 0; i < row->count(); ++i) {
        QWidget* item = row->itemAt(i)->widget();
        if (item == nullptr) {
            continue;
        }
        QList<QAbstractButton*> buttons = item->findChildren<QAbstractButton*>();
        // An item that is itself a button counts once. Otherwise every button inside it joins the
        // chain, in findChildren order.
        if (auto* button = qobject_cast<QAbstractButton*>(item)) {
            buttons = {button};
        }
        for (QAbstractButton* button : buttons) {
            button->setFocusPolicy(Qt::TabFocus);
            chain.append(button);
        }
    }
    chain << pageView_;
    // With n widgets there are n − 1 links, from each widget to the next.
    for (int i = 0; i + 1 < chain.size(); ++i) {
        QWidget::setTabOrder(chain.at(i), chain.at(i + 1));
    }
}

// This does nothing until a pixel size has been remembered, either by restoreLayout or by a size
// change.
void MainWindow::applyKeptTextSize() {
    if (keptTextPixels_) {
        pageView_->setBodyFontSize(*keptTextPixels_);
    }
}

// The relative path is appended to dataFolder_ with no separator added in between.
QString MainWindow::layoutFile() const {
    return dataFolder_ + QStringLiteral("Data/window.ini");
}

// The saved window rectangle is fitted against the available area of every screen and the window's
// minimum size. When placeOnScreens finds no place, the current geometry stays.
void MainWindow::restoreLayout() {
    const windowlayout::RememberedLayout kept = windowlayout::readRememberedLayout(layoutFile());
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        screens.append(screen->availableGeometry());
    }
    if (kept.normalGeometry) {
        if (const std::optional<QRect> placed =
                windowlayout::placeOnScreens(*kept.normalGeometry, screens, minimumSize())) {
            setGeometry(*placed);
        }
    }
    // The remembered width goes to the pane, and the rest of the two sizes' total goes to the
    // page, never less than 1. A total of 1000 with 300 kept gives {300, 700}; 1200 kept gives
    // {1200, 1}.
    if (kept.paneWidth) {
        const int total = splitter_->sizes().value(0) + splitter_->sizes().value(1);
        splitter_->setSizes({*kept.paneWidth, qMax(1, total - *kept.paneWidth)});
    }
    keptTextStep_ = kept.textSizeStep;
    keptTextPixels_ = kept.textPixels;
    // The maximized flag is added to the window state without showing the window, and the chrome
    // is placed to match.
    if (kept.maximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
        placeChromeControls(true);
    }
}

void MainWindow::saveLayout() {
    windowlayout::RememberedLayout kept;
    // In full screen the window is maximized for the time being; the state before it is the one kept.
    const bool fullScreen = titleBar_->isHidden();
    kept.maximized = fullScreen ? state_.wasMaximizedBeforeFullScreen == 1 : isMaximized();
    // Once the window is maximized, geometry() is the screen, so the restored rectangle comes from
    // normalGeometry(). An invalid rectangle is dropped, and restoreLayout then keeps its default
    // placement.
    kept.normalGeometry = isMaximized() ? normalGeometry() : geometry();
    if (!kept.normalGeometry->isValid()) {
        kept.normalGeometry.reset();
    }
    // In full screen the pane is hidden, so its width is not saved and the last saved width stays
    // in the file.
    if (leftPane_->isVisible()) {
        kept.paneWidth = splitter_->sizes().value(0);
    }
    kept.textSizeStep = keptTextStep_;
    kept.textPixels = keptTextPixels_;
    // A folder that cannot be written only costs the layout.
    windowlayout::writeRememberedLayout(layoutFile(), kept);
}

// Any answer other than Ok leaves everything as it is. Otherwise exitConfirmed_ is set before
// close(), so it is already true while the window closes. The database connection is closed first,
// and quit() then ends the event loop.
void MainWindow::confirmExit() {
    if (dialogs_.ask(this, QStringLiteral("提示"), QStringLiteral("确定退出系统？"),
                     UserDialogs::Buttons::OkCancel) != UserDialogs::Answer::Ok) {
        return;
    }
    exitConfirmed_ = true;
    connection_.close();
    close();
    QCoreApplication::quit();
}

void MainWindow::enterExamRoom() {
    submit([this] { examEntry().run(); });
}

void MainWindow::openBackup() {
    submit([this] { runModal(*backupDialog_); });
}

void MainWindow::openRestore() {
    submit([this] { runModal(*restoreDialog_); });
}

void MainWindow::importBank() {
    submit([this] { bankImport_->chooseAndOffer(); });
}

// answered is called with bankImport_'s outcome from inside the submitted action. It is moved into
// the lambda so it lives as long as the action.
void MainWindow::offerInstalledBank(const QString& newBankPath,
                                    std::function<void(bankupdate::UpdateOutcome)> answered) {
    submit([this, newBankPath, answered = std::move(answered)] {
        answered(bankImport_->offer(newBankPath, bankupdate::BankUpdateDialog::Offer::Installed));
    });
}

void MainWindow::checkForUpdate() {
    // A restored or updated bank may be another subject's.
    updateChecker_->setUpdateIniUrl(updateIniUrl_);
    updateChecker_->checkOnDemand();
}

void MainWindow::startUpdateCheck() {
    updateChecker_->startStartupCheck();
}

// When openUrl_ is set, it replaces QDesktopServices. A false result from either one brings up the
// warning built by notOpenedText.
void MainWindow::openAddress(const QUrl& url) {
    const bool opened = openUrl_ ? openUrl_(url) : QDesktopServices::openUrl(url);
    if (!opened) {
        dialogs_.showMessage(this, notOpenedText(url), QString(), UserDialogs::Icon::Warning);
    }
}

void MainWindow::openServicePage() {
    openAddress(kPublisherSite);
}

void MainWindow::openPurchasePage() {
    openAddress(kPurchasePage);
}

// A .chm file, in any letter case, is handed to the system as a local file. Any other help
// document is shown in a help window that is created the first time, owned by this window and
// reused afterwards.
void MainWindow::openHelp() {
    const QString help = helpDocumentPath(programFolder_);
    if (help.endsWith(QLatin1String(".chm"), Qt::CaseInsensitive)) {
        openAddress(QUrl::fromLocalFile(help));  // Windows' own help viewer
        return;
    }
    // Shown by the program's own page view: no browser needed.
    submit([this, help] {
        if (helpWindow_ == nullptr) {
            helpWindow_ = new helpwindow::HelpWindow(programFolder_, help, this);
        }
        // A false result from showHelp names the document's path in a warning.
        if (!helpWindow_->showHelp()) {
            dialogs_.showMessage(this,
                                 QStringLiteral("无法打开使用帮助：帮助文件 %1 不存在或无法显示。")
                                     .arg(QDir::toNativeSeparators(help)),
                                 QString(), UserDialogs::Icon::Warning);
        }
    });
}

void MainWindow::toggleNightMode() {
    nightMode_->toggle();
}

// A left press that reaches the window itself records where it started, so that mouseMoveEvent can
// measure the drag. Other buttons go to QMainWindow.
void MainWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        pressPosition_ = event->position().toPoint();
        event->accept();
        return;
    }
    QMainWindow::mousePressEvent(event);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    // The system move starts only once the pointer has moved past the drag distance, so that a plain
    // click stays a click.
    if (pressed_ && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - pressPosition_).manhattanLength() >=
            QApplication::startDragDistance()) {
        // The press is used up, so one drag starts at most one system move. With a drag distance
        // of 10, a move from (0,0) to (6,5) measures 11 and starts the move. When the window is
        // maximized, has no window handle or the system refuses the move, the event goes on to
        // QMainWindow.
        pressed_ = false;
        if (windowHandle() != nullptr && !isMaximized() && windowHandle()->startSystemMove()) {
            event->accept();
            return;
        }
    }
    QMainWindow::mouseMoveEvent(event);
}

}  // namespace quorvex::mainwindow

/*
 * Builds the modal score-sheet window: a page view fills the top, and a strip below holds the
 * statistics and close buttons, both placed by setPageHeight whenever the page height changes. The
 * window starts at 915 by 450. Once the sheet is on the page, fitToSheet measures it by script,
 * grows the window up to the screen's free height and centres it again. Showing and resizing both
 * go through placeOverOwner, which centres the window on the owner's window and keeps it within
 * the screen vertically. Every activation emits activated.
 */
#include "practice/result_window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>

#include "common/picture_button.h"
#include "study/page_view.h"

namespace quorvex::practice {

namespace {

// Client area and the strip with the close button at its bottom.
constexpr int kWidth = 915;
// The page's usual height is 450 - 41 = 409, the strip taking the rest; fitToSheet never makes the
// page shorter than that.
constexpr int kHeight = 450;
constexpr int kStripHeight = 41;
constexpr int kCloseLeft = 696;
constexpr int kCloseWidth = 105;
constexpr int kCloseHeight = 33;
constexpr int kStatisticsGap = 12;

// The height the page needs to show its last element whole, with the page's bottom margins, in CSS
// pixels (the view's zoom is 1).
const QString kSheetHeightScript = QStringLiteral(
    "(function(){var b=document.body;var last=b&&b.lastElementChild;if(!last){return 0;}"
    "var bs=getComputedStyle(b);"
    "return Math.ceil(last.getBoundingClientRect().bottom+window.scrollY+"
    "parseFloat(getComputedStyle(last).marginBottom)+parseFloat(bs.paddingBottom)+"
    "parseFloat(bs.borderBottomWidth)+parseFloat(bs.marginBottom));})()");

}  // namespace

ResultWindow::ResultWindow(const QString& programFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint) {
    setObjectName(QStringLiteral("resultWindow"));
    setWindowTitle(QStringLiteral("测试结果"));
    setFixedSize(kWidth, kHeight);

    pageView_ = new study::PageView(this);
    pageView_->setObjectName(QStringLiteral("resultPageView"));
    pageView_->setContentRoot(programFolder);
    pageView_->setCursor(Qt::PointingHandCursor);

    auto* button = new PictureButton(programFolder + QStringLiteral("tp"), QStringLiteral("gb-1.bmp"),
                                     QStringLiteral("gb-2.bmp"), QStringLiteral("gb-3.bmp"),
                                     QStringLiteral("关闭"), this);
    button->setObjectName(QStringLiteral("closeResultButton"));
    button->setCursor(Qt::PointingHandCursor);
    closeButton_ = button;
    // At this point the statistics button does not exist yet, so setPageHeight must accept a null
    // statisticsButton_; the second call, made once the button exists, places it as well.
    setPageHeight(kHeight - kStripHeight);
    connect(button, &QAbstractButton::clicked, this, &QDialog::reject);

    auto* statistics = new PictureButton(programFolder + QStringLiteral("tp"), QStringLiteral("xxtj-1.bmp"),
                                         QStringLiteral("xxtj-2.bmp"), QStringLiteral("xxtj-3.bmp"),
                                         QStringLiteral("学习统计"), this);
    statistics->setObjectName(QStringLiteral("resultStatisticsButton"));
    statistics->setCursor(Qt::PointingHandCursor);
    statisticsButton_ = statistics;
    setPageHeight(kHeight - kStripHeight);
    connect(statistics, &QAbstractButton::clicked, this, &ResultWindow::statisticsRequested);
}

ResultWindow::~ResultWindow() = default;

bool ResultWindow::event(QEvent* event) {
    // The base handling runs first and its result is returned unchanged. activated is emitted
    // after it on every activation, not only the first.
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate) {
        Q_EMIT activated();
    }
    return handled;
}

void ResultWindow::showEvent(QShowEvent* event) {
    // Only a show the program asks for centres the window again. A show the window system sends on
    // its own leaves the window where it is.
    if (!event->spontaneous()) {
        placeOverOwner();
    }
    QDialog::showEvent(event);
}

void ResultWindow::fitToSheet() {
    bool measured = false;
    const int sheetHeight = pageView_->runScript(kSheetHeightScript).toInt(&measured);
    // If the script's result is not a number, the window keeps its size.
    if (!measured) {
        return;
    }
    const QScreen* shownOn = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    // Example: a sheet 600 high, on a screen with 1040 free pixels and a 30-pixel frame, gives
    // min(600, 1040 - 30 - 41 = 969) = 600, so the window becomes 641 high. A sheet 300 high gives
    // 409.
    int pageHeight = qMax(kHeight - kStripHeight, sheetHeight);
    if (shownOn != nullptr) {
        // The title bar and borders the window system adds count against the screen as well.
        const int frame = qMax(0, frameGeometry().height() - geometry().height());
        pageHeight = qMin(pageHeight, shownOn->availableGeometry().height() - frame - kStripHeight);
    }
    // This is applied again after the screen limit, so a screen too small for the usual size still
    // gets the usual size.
    pageHeight = qMax(kHeight - kStripHeight, pageHeight);
    // An unchanged height leaves the window's position alone, so a sheet rebuilt at the same
    // height does not move it.
    if (pageHeight + kStripHeight == height()) {
        return;
    }
    setPageHeight(pageHeight);
    placeOverOwner();
}

void ResultWindow::setPageHeight(int height) {
    setFixedSize(kWidth, height + kStripHeight);
    pageView_->setGeometry(0, 0, kWidth, height);
    // Each button is centred vertically in the strip: (41 - 33) / 2 = 4 pixels down. The
    // statistics button ends 12 pixels left of the close button, starting at x = 696 - 12 - 105 =
    // 579.
    closeButton_->setGeometry(kCloseLeft, height + (kStripHeight - kCloseHeight) / 2, kCloseWidth,
                              kCloseHeight);
    if (statisticsButton_ != nullptr) {
        statisticsButton_->setGeometry(kCloseLeft - kStatisticsGap - kCloseWidth, closeButton_->y(),
                                       kCloseWidth, kCloseHeight);
    }
}

void ResultWindow::placeOverOwner() {
    // move() places the outer frame; before the first showing the frame is not known yet.
    const QSize outer = frameGeometry().size().expandedTo(size());
    QPoint topLeft = pos();
    if (parentWidget() != nullptr) {
        const QWidget* owner = parentWidget()->window();
        // The window is centred on the owner's top-level window, not on the owner widget itself.
        // Without a parent it keeps its current position and is only clamped.
        topLeft = owner->geometry().center() - QPoint(outer.width() / 2, outer.height() / 2);
    }
    // Centred on the main window, but never past the screen's top or bottom.
    if (const QScreen* shownOn = screen() != nullptr ? screen() : QGuiApplication::primaryScreen()) {
        const QRect area = shownOn->availableGeometry();
        // Only the vertical position is clamped. The inner qMin keeps the bottom on screen. The
        // outer qMax wins when the window is taller than the area, so the top, with the title bar,
        // stays visible.
        topLeft.setY(qMax(area.top(), qMin(topLeft.y(), area.bottom() + 1 - outer.height())));
    }
    move(topLeft);
}

}  // namespace quorvex::practice

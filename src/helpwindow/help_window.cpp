/*
 * A dialog that holds a PageView and loads the help file when it is first asked for. loaded_
 * remembers a successful load, so later calls only bring the window forward unless the view
 * reports it is no longer ready.
 */
#include "helpwindow/help_window.h"

#include <QFileInfo>
#include <QVBoxLayout>

#include "study/page_view.h"

namespace quorvex::helpwindow {

HelpWindow::HelpWindow(const QString& programFolder, const QString& helpFile, QWidget* parent)
    : QDialog(parent), helpFile_(helpFile), view_(new study::PageView(this)) {
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("使用帮助"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setModal(false);
    resize(900, 700);
    view_->setObjectName(QStringLiteral("helpPageView"));
    view_->setContentRoot(programFolder);
    view_->setLoadFailureHint(QStringLiteral("请关闭本窗口，再点击工具栏的“使用帮助”。"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
}

bool HelpWindow::showHelp() {
    // The file is checked on every call, so a help file removed after loading still makes showHelp
    // return false.
    if (!QFileInfo(helpFile_).isFile()) {
        return false;
    }
    if (!loaded_ || !view_->isReady()) {
        // Shown first, so that the engine lays the page out for the window's size.
        show();
        loaded_ = view_->loadPageFile(helpFile_);
        if (!loaded_) {
            // A failed load hides the window again and leaves loaded_ false, so the next call
            // tries the load anew.
            hide();
            return false;
        }
    }
    show();
    raise();
    activateWindow();
    return true;
}

}  // namespace quorvex::helpwindow

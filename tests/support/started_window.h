#pragma once

#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "common/user_dialogs.h"
#include "mainwindow/main_window.h"
#include "scripted_dialogs.h"

namespace quorvex::testing {

// The main window started on a test program folder as the program starts it, for the tests that follow it
// from start to end: shown, activated, and waited for (bounded) until its start page is complete.
class StartedWindow {
  public:
    static constexpr int kTimeoutMs = 20000;

    // Nothing on screen is still being built or waits its turn.
    static bool idle(const mainwindow::MainWindow& window) {
        return window.state().pageReady == 1 && !window.isBuildingPage() && !window.isPageBusy();
    }

    static std::unique_ptr<mainwindow::MainWindow> start(const QString& programFolder, UserDialogs& dialogs) {
        auto window = std::make_unique<mainwindow::MainWindow>(programFolder, dialogs);
        QSignalSpy opened(window.get(), &mainwindow::MainWindow::firstChapterOpened);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowExposed(window.get())) {
            qWarning("main window not exposed");
        }
        if (!QTest::qWaitFor([&] { return opened.count() == 1 && idle(*window); }, kTimeoutMs)) {
            qWarning("no start page");
        }
        return window;
    }

    // Ends the run as the user does, answering 确定退出系统？ with OK; false when the window stayed.
    static bool quit(std::unique_ptr<mainwindow::MainWindow>& window, ScriptedDialogs& dialogs) {
        dialogs.answers.enqueue(UserDialogs::Answer::Ok);
        const bool closed = window->close();
        window.reset();
        return closed;
    }
};

}  // namespace quorvex::testing

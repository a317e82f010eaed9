/*
 * Connects SingleInstance to the main window. claimDataFolder turns the claim result into either
 * an exit code or nullopt meaning carry on. answerLaterStarts makes each show request from a later
 * start bring the window forward. report writes progress lines to stdout only when kReportVariable
 * is set.
 */
#include "instance/second_start.h"

#include "common/user_dialogs.h"
#include "instance/single_instance.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace quorvex::instance {

namespace {

void report(const char* line) {
    // Each line is flushed at once, so a reader of stdout sees it right away rather than when the
    // buffer fills.
    if (qEnvironmentVariableIsSet(kReportVariable)) {
        std::printf("%s\n", line);
        std::fflush(stdout);
    }
}

void putInFront(QWidget& window) {
    if (window.isMinimized()) {
        // Keeps a maximized window maximized, as showNormal() would not.
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    }
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace

std::optional<int> claimDataFolder(SingleInstance& instance, UserDialogs& dialogs) {
    // Owned lets this process go on, and HandedOver ends it with code 0. Both failure cases report
    // a line, break out of the switch, show the instance's message as a critical dialog and return
    // 1.
    switch (instance.claim()) {
        case SingleInstance::Claim::Owned:
            return std::nullopt;
        case SingleInstance::Claim::HandedOver:
            return 0;
        case SingleInstance::Claim::NotAnswering:
            report("instance-not-answering");
            break;
        case SingleInstance::Claim::Unavailable:
            report("instance-unavailable");
            break;
    }
    dialogs.showMessage(nullptr, instance.message(), QString(), UserDialogs::Icon::Critical);
    return 1;
}

void answerLaterStarts(SingleInstance& instance, QWidget& window) {
    // The window is the connection's context, so the connection is dropped when the window is
    // destroyed; that keeps the captured reference from outliving it.
    QObject::connect(&instance, &SingleInstance::showRequested, &window, [&window] {
        bringToFront(window);
        report("shown-by-second-start");
    });
    // The first tick of the event loop: from then on a request is answered.
    QTimer::singleShot(0, &window, [] { report("instance-ready"); });
}

void bringToFront(QWidget& window) {
    putInFront(window);
    // A modal dialog open over the window is brought forward after it, so the dialog stays on top
    // and keeps the input.
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != &window) {
        putInFront(*modal);
    }
}

}  // namespace quorvex::instance

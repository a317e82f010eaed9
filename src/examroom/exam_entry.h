#pragma once

#include <QDialog>
#include <functional>

namespace quorvex::examroom {

class ExamSettingsDialog;
class SignInScreen;

// The way from the main window into the exam room: the settings window, and when it was left with
// "进 入", the sign-in screen (which leads on to the candidate screen and the exam room).
//
// enteringExamRoom is 1 from before the settings window until the sign-in screen returns; cancelling
// the settings window stops the way there and leaves it at 1 (the next tree build clears it).
// skipActivateReload is set whenever a window of the way in hands the focus back, so that the main
// window keeps the page it showed.
class ExamEntry {
  public:
    // How a modal window is run (QDialog::exec unless a caller has its own way).
    using ModalRunner = std::function<int(QDialog&)>;

    struct MainWindowFlags {
        int& enteringExamRoom;
        int& skipActivateReload;
    };

    ExamEntry(MainWindowFlags flags, ExamSettingsDialog& settings, SignInScreen& signIn,
              ModalRunner runModal);

    void run();

  private:
    MainWindowFlags flags_;
    ExamSettingsDialog& settings_;
    SignInScreen& signIn_;
    ModalRunner runModal_;
};

}  // namespace quorvex::examroom

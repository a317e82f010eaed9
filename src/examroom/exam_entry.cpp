#include "examroom/exam_entry.h"

#include "examroom/exam_settings_dialog.h"
#include "examroom/sign_in_screen.h"

namespace quorvex::examroom {

ExamEntry::ExamEntry(MainWindowFlags flags, ExamSettingsDialog& settings, SignInScreen& signIn,
                     ModalRunner runModal)
    : flags_(flags), settings_(settings), signIn_(signIn), runModal_(std::move(runModal)) {
    if (!runModal_) {
        runModal_ = [](QDialog& dialog) { return dialog.exec(); };
    }
}

void ExamEntry::run() {
    flags_.enteringExamRoom = 1;
    flags_.skipActivateReload = 1;
    runModal_(settings_);
    if (settings_.enterChosen() != 1) {
        return;
    }
    runModal_(signIn_);
    flags_.enteringExamRoom = 0;
    // An activation may have come (and cleared the flag) between the windows; the way back keeps the
    // page as well.
    flags_.skipActivateReload = 1;
}

}  // namespace quorvex::examroom

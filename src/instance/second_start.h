#pragma once

#include <optional>

class QWidget;

namespace quorvex {
class UserDialogs;
}

namespace quorvex::instance {

class SingleInstance;

// When set, the program says on stdout how it met other starts, one line each: "instance-ready" once
// it answers later starts, "shown-by-second-start" when one brought its window to the front, and
// "instance-not-answering" or "instance-unavailable" (before the message box) when this start has to
// give up.
inline constexpr char kReportVariable[] = "QUORVEX_REPORT_INSTANCE";

// Claims the data folder for this process, before the bank is opened. Empty when the process goes on;
// otherwise the code it ends with: 0 when the running program came to the front, 1 after telling the
// user why this start cannot go on.
std::optional<int> claimDataFolder(SingleInstance& instance, UserDialogs& dialogs);

// From now on, a later start brings `window` to the front.
void answerLaterStarts(SingleInstance& instance, QWidget& window);

// Shows `window` in its former size when minimized, raises and activates it, and then the modal
// dialog over it (an exam room, a message box), if there is one.
void bringToFront(QWidget& window);

}  // namespace quorvex::instance

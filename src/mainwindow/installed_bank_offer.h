#pragma once

#include "mainwindow/data_location.h"

namespace quorvex::mainwindow {

class MainWindow;

// How long the start waits for the first chapter before it offers the installed bank anyway.
inline constexpr int kInstalledBankOfferDelayMs = 5000;

// Follows the installed bank for a window of the candidate's own data (a per-user data folder):
// - when a newer bank is installed (location.newerBankInstalled), offers it once the first chapter is
//   up, or after kInstalledBankOfferDelayMs when that never comes, in the window's 导入题库 window, and
//   notes the candidate's answer for the next start: taken, declined for good, or (以后再说, cancelled,
//   failed) nothing, so that it is offered again; an installed bank refused as damaged or of another
//   subject is not offered again;
// - an update through 导入题库 from the installed bank itself is noted as taken as well.
void followInstalledBank(MainWindow& window, const DataLocation& location);

}  // namespace quorvex::mainwindow

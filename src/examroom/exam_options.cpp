/*
 * Keeps two yes/no options of the exam room as the texts "on" and "off" under fixed names, through
 * store's program-option read and write. Each function holds a ClosingConnection for the length of
 * the call, so the connection's use is bounded by that one read or write.
 */
#include "examroom/exam_options.h"

#include <QString>

#include "store/closing_connection.h"
#include "store/connection.h"
#include "store/program_options.h"

namespace quorvex::examroom {

namespace {

const QString kAutoHandIn = QStringLiteral("auto_hand_in");
const QString kCaseRules = QStringLiteral("case_real_rules");
const QString kOn = QStringLiteral("on");
const QString kOff = QStringLiteral("off");

}  // namespace

bool readAutoHandIn(store::Connection& connection) {
    store::ClosingConnection closing(connection);
    // Only an exact "on" reads as true; an empty result or any other text is false.
    return store::readProgramOption(connection, kAutoHandIn) == kOn;
}

void writeAutoHandIn(store::Connection& connection, bool on) {
    store::ClosingConnection closing(connection);
    // Only "on" or "off" is ever written, so a later read sees the value that was chosen.
    store::writeProgramOption(connection, kAutoHandIn, on ? kOn : kOff);
}

bool readCaseRules(store::Connection& connection) {
    store::ClosingConnection closing(connection);
    return store::readProgramOption(connection, kCaseRules) == kOn;
}

void writeCaseRules(store::Connection& connection, bool on) {
    store::ClosingConnection closing(connection);
    store::writeProgramOption(connection, kCaseRules, on ? kOn : kOff);
}

}  // namespace quorvex::examroom

/*
 * Names, codes and storage for the paper aim. Random is the fallback everywhere: its switch cases
 * break to the shared default, and paperAimFromCode returns it for any code it does not recognise,
 * including an empty one. readPaperAim and writePaperAim keep the code in the "paper_aim" program
 * option, each holding a ClosingConnection on the connection for the length of the call.
 */
#include "examroom/paper_aim.h"

#include "store/closing_connection.h"
#include "store/connection.h"
#include "store/program_options.h"

namespace quorvex::examroom {

namespace {

const QString kPaperAimOption = QStringLiteral("paper_aim");

}  // namespace

QString paperAimName(PaperAim aim) {
    switch (aim) {
        case PaperAim::Random:
            break;
        case PaperAim::WrongBank:
            return QStringLiteral("错题组卷");
        case PaperAim::WeakChapters:
            return QStringLiteral("薄弱章节");
        case PaperAim::DueReview:
            return QStringLiteral("到期复习");
    }
    return QStringLiteral("随机组卷");
}

QString paperAimCode(PaperAim aim) {
    switch (aim) {
        case PaperAim::Random:
            break;
        case PaperAim::WrongBank:
            return QStringLiteral("wrong");
        case PaperAim::WeakChapters:
            return QStringLiteral("weak");
        case PaperAim::DueReview:
            return QStringLiteral("due");
    }
    return QStringLiteral("random");
}

// Codes are compared exactly, so a code that differs only in case or spacing also falls back to
// Random.
PaperAim paperAimFromCode(const QString& code) {
    for (PaperAim aim : kPaperAims) {
        if (code == paperAimCode(aim)) {
            return aim;
        }
    }
    return PaperAim::Random;
}

PaperAim readPaperAim(store::Connection& connection) {
    store::ClosingConnection closing(connection);
    // A stored value that is unset or unrecognised reads back as PaperAim::Random.
    return paperAimFromCode(store::readProgramOption(connection, kPaperAimOption));
}

void writePaperAim(store::Connection& connection, PaperAim aim) {
    store::ClosingConnection closing(connection);
    // The code, not the display name, is what gets stored, so the names can change without
    // breaking saved settings.
    store::writeProgramOption(connection, kPaperAimOption, paperAimCode(aim));
}

}  // namespace quorvex::examroom

/*
 * Maps each PracticeMode to its caption and storage text and back, and keeps the chosen mode in
 * the program option "practice_mode". Unlisted enum values fall through to Practice, and any empty
 * or unknown stored text reads as Practice. For each of the three modes, converting to storage
 * text and back gives the same mode.
 */
#include "practicemode/practice_mode.h"

#include "store/closing_connection.h"
#include "store/connection.h"
#include "store/program_options.h"

namespace quorvex::practicemode {

namespace {

const QString kOptionName = QStringLiteral("practice_mode");

}  // namespace

QString modeCaption(PracticeMode mode) {
    switch (mode) {
        case PracticeMode::Judge:
            return QStringLiteral("即时判题");
        case PracticeMode::Recite:
            return QStringLiteral("背题");
        case PracticeMode::Practice:
            break;
    }
    return QStringLiteral("练习");
}

QString modeStorageText(PracticeMode mode) {
    switch (mode) {
        case PracticeMode::Judge:
            return QStringLiteral("judge");
        case PracticeMode::Recite:
            return QStringLiteral("recite");
        case PracticeMode::Practice:
            break;
    }
    return QStringLiteral("practice");
}

PracticeMode modeFromStorageText(const QString& text) {
    if (text == QLatin1String("judge")) {
        return PracticeMode::Judge;
    }
    if (text == QLatin1String("recite")) {
        return PracticeMode::Recite;
    }
    return PracticeMode::Practice;
}

PracticeMode readPracticeMode(store::Connection& connection) {
    store::ClosingConnection closed(connection);
    // A file from before the options is looked at, not changed.
    const QString stored = store::readProgramOption(connection, kOptionName);
    // An empty value, from a missing option, gives Practice, just as any unrecognised text does.
    return stored.isEmpty() ? PracticeMode::Practice : modeFromStorageText(stored);
}

void writePracticeMode(store::Connection& connection, PracticeMode mode) {
    store::ClosingConnection closed(connection);
    store::writeProgramOption(connection, kOptionName, modeStorageText(mode));
}

}  // namespace quorvex::practicemode

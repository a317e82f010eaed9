#pragma once

#include <QString>

namespace quorvex::store {
class Connection;
}

namespace quorvex::practicemode {

// How the chapter page is practised.
enum class PracticeMode {
    Practice,  // 练习: the page as it is, graded as a whole by the hand-in button
    Judge,     // 即时判题: each question judged as soon as it is answered
    Recite,    // 背题: every answer shown and marked, nothing graded or recorded
};

// The switch's caption of a mode.
QString modeCaption(PracticeMode mode);

// How the mode is stored ("practice", "judge", "recite"); any other text reads as 练习.
QString modeStorageText(PracticeMode mode);
PracticeMode modeFromStorageText(const QString& text);

// The mode is kept by name with the program's other options in the candidate's table program_option (made
// on first use), so that backups and bank updates carry it. Both open the connection for their work and
// close it. A file without the table or the row reads as 练习. Throw store::StoreError.
PracticeMode readPracticeMode(store::Connection& connection);
void writePracticeMode(store::Connection& connection, PracticeMode mode);

}  // namespace quorvex::practicemode

#pragma once

#include "common/page_state.h"

namespace quorvex::store {
class Connection;
}

namespace quorvex::notes {

// Where the answers of the notes page come from, as the history and the answer log store it.
inline const QString kNotesSource = QStringLiteral("notes");

// 我的笔记: every question of the bank with a note, as one page of chosen questions in the bank's order,
// grouped by chapter (the chapter's path above its first group); an empty page says how to write one.
// Notes on questions the bank no longer has are not on it. Throws StoreError.
ChosenPage notesPage(store::Connection& connection);

}  // namespace quorvex::notes

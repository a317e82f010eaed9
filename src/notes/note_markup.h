#pragma once

#include <QString>

namespace quorvex::notes {

// How notes go into the question pages. A note is the candidate's plain text: it is always escaped, so
// markup, script and quotes in it show as typed.

// The page command of the "笔记" link of a question: "http://note" + id.
inline constexpr char kNoteCommand[] = "note";

// Written after a question's answer block on the study pages: the "笔记" link and the note's box (id
// "qvnote" + id), empty and hidden when the question has no note. A box that follows the answers is
// hidden while the answer block is; the page's xsda shows and hides it with the answer.
QString noteFragment(qint64 questionId, const QString& note, bool followsAnswers);

// The note of a question in the exam room's review: the box alone, shown, without the link.
QString reviewNoteFragment(const QString& note);

// A script that puts the note (empty: none) into the question's box on the page on screen and shows or
// hides the box as the setting asks. Returns true when the page has the box.
QString showNoteScript(qint64 questionId, const QString& note);

// A script that makes every note box of the page follow the answers, or show always.
QString noteDisplayScript(bool followsAnswers);

// The text as a JavaScript string literal, every character kept (unpaired surrogates too).
QString scriptString(const QString& text);

}  // namespace quorvex::notes

#pragma once

#include <QHash>
#include <QString>
#include <QVector>
#include <optional>

namespace quorvex::store {
class Connection;
}

namespace quorvex::notes {

// The candidate's notes on questions: one per question, kept in question_note of the bank file by the
// question's id, plain text exactly as typed (any UTF-16, unpaired surrogates included).

inline constexpr int kNoteLimit = 2000;
inline const QString kNotesTitle = QStringLiteral("我的笔记");

// Characters as the candidate counts them: a character outside the basic plane (an emoji) is one, and so
// is an unpaired surrogate.
int noteLength(const QString& text);
// What the editor says under the text: how many characters are left, or how many are too many.
QString remainingText(int length);
// Why a note is refused.
QString noteTooLongMessage(int length);

// Makes question_note and kept_aside_note when missing.
void ensureNoteTables(store::Connection& connection);

// The note on one question; nothing when it has none (or the file has no notes yet). Throws StoreError.
std::optional<QString> readNote(store::Connection& connection, qint64 questionId);
// Every note by question id, questions the bank no longer has included. Throws StoreError.
QHash<qint64, QString> readAllNotes(store::Connection& connection);
// How many questions of the bank have a note. Throws StoreError.
int countNotes(store::Connection& connection);

enum class SaveOutcome {
    Saved,
    Deleted,     // the text was empty (or only blanks): the note is gone
    TooLong,     // more than kNoteLimit characters: nothing changed
    NoQuestion,  // the bank has no such question: nothing changed
};
// Stores the note of a question in place of the one it had, in one statement outside any transaction:
// it is in the file when the call returns. Throws StoreError.
SaveOutcome saveNote(store::Connection& connection, qint64 questionId, const QString& text);
// Throws StoreError.
void deleteNote(store::Connection& connection, qint64 questionId);

// A note on a question the bank no longer has. It stays in question_note as it was (shown again when a
// later bank has the question again); kept_aside_note records where the question was when the bank update
// that took it away ran.
struct KeptAsideNote {
    qint64 questionId = 0;
    QString text;
    QString chapter;  // the section and chapter it was in; empty when no update recorded it
    QString stem;     // the question's text there
    QString keptAt;
};
// Throws StoreError.
QVector<KeptAsideNote> readKeptAsideNotes(store::Connection& connection);

// During a bank update, with the candidate's file attached as "cand" and question_note carried over whole
// into the new bank "main": records where each question with a note was that the new bank lacks, and
// forgets the records of questions the new bank has again. Return how many. Throw StoreError.
int keepNotesAside(store::Connection& work);
int bringBackNotes(store::Connection& work);

// Whether notes are shown and hidden together with the answers (true) or always shown (false, the
// default): the one setting, a program option.
bool notesFollowAnswers(store::Connection& connection);
void setNotesFollowAnswers(store::Connection& connection, bool follow);

}  // namespace quorvex::notes

#pragma once

#include <QString>
#include <QTextStream>
#include <vector>

#include "notes/question_notes.h"
#include "stats/history_schema.h"

namespace quorvex::store {
class Connection;
}

namespace quorvex::tools {

struct QtypeStats {
    qint64 id = 0;
    qint64 code = 0;
    QString title;
    int groups = 0;
    int questions = 0;
};

struct BankStats {
    int roots = 0;     // tree rows with code 1
    int sections = 0;  // children of roots
    int chapters = 0;  // children of sections
    int groups = 0;
    int questions = 0;
    int options = 0;
    std::vector<QtypeStats> qtypes;  // in stored order
    // What the exam room can draw from, by readtext.qtypeid.
    int a1Questions = 0;  // groups of qtypeid 3 to 5
    int a2Questions = 0;  // groups of qtypeid 6 to 9
    int a3Cases = 0;      // groups of qtypeid 10
    int a4Groups = 0;     // groups of qtypeid 11
    // The user's study history kept in the file (not part of the bank; export leaves it out).
    stats::HistorySize history;
    // The candidate's notes (not part of the bank either): on questions, and kept aside by a bank update
    // because their question was gone.
    int notes = 0;
    QVector<notes::KeptAsideNote> keptAsideNotes;
};

// Throws store::StoreError.
BankStats collectBankStats(store::Connection& connection);

// One "name: value" line per number, then the notes kept aside, one line each.
void printBankStats(const BankStats& stats, QTextStream& out);

// The notes kept aside, one line each: the question's id, its chapter and stem, the note (each cut to
// `width` characters, line breaks as spaces).
void printKeptAsideNotes(const QVector<notes::KeptAsideNote>& notes, QTextStream& out, int width = 60);

}  // namespace quorvex::tools

#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>
#include <array>

#include "examroom/aimed_picks.h"
#include "examroom/paper.h"
#include "examroom/paper_aim.h"

namespace quorvex::store {
class Connection;
}

namespace quorvex::examroom {

class RandomSource;

// How many questions (a1, a2) or groups (a3, a4) the exam settings ask for, in paper-type order.
using PaperCounts = std::array<int, 4>;

// A paper drawn by a way of 组卷方式: its rows in paper order, the way that drew it (Random when the way
// asked for found nothing to aim at among the candidates: no wrong-bank question, nothing due) and what
// the candidate is told of that, empty when nothing.
struct DrawnPaper {
    QVector<PaperRow> rows;
    PaperAim drawnBy = PaperAim::Random;
    QString notice;
};

// Draws a fresh paper from the bank into the paper table sj: relabels question.lx by the groups'
// types, empties sj and walks the candidates of a1, a2, a3 and a4 in turn, numbering the paper as it
// goes. The whole drawing is one transaction, so a failure leaves the previous paper as it was.
class PaperDrawer {
  public:
    PaperDrawer(store::Connection& connection, RandomSource& random);

    // txs of the exam settings rows 1 to 4, as whole numbers. Throws StoreError when a row is missing
    // or a count is not a whole number.
    PaperCounts readCounts();

    // Relabels, empties sj and the paper marks and draws with the given counts at random; returns the rows
    // written, in paper order.
    QVector<PaperRow> draw(const PaperCounts& counts);

    // The same with the candidates each type takes chosen by `aim` (aimedPicks); `today` is the day the
    // questions due are counted to. The history and the review schedule are read in the same transaction.
    DrawnPaper draw(const PaperCounts& counts, PaperAim aim, const QDate& today);

  private:
    void relabelBank();
    void readAimSources(const QDate& today);
    void drawQuestions(PaperType type, int count, QVector<PaperRow>& paper);
    void drawGroups(PaperType type, int count, QVector<PaperRow>& paper);
    // The positions of `candidates` the type takes: walkPicks when drawing at random, otherwise
    // aimedPicks on what is known of each.
    QVector<int> picksOf(int candidates, const QVector<AimCandidate>& known, int count);
    void insertRow(const PaperRow& row);

    store::Connection& connection_;
    RandomSource& random_;
    int nextNumber_ = 1;
    PaperAim aim_ = PaperAim::Random;
    ChapterRates rates_;
    QHash<qint64, qint64> chapterOfGroup_;  // readtext.treeid by readtext.id, for 薄弱章节
    QHash<qint64, qint64> dueDays_;
    bool anyPreferred_ = false;  // a candidate of a type drawn is one the aim prefers
};

// What the candidate is told when `aim` found nothing to aim at and the paper was drawn at random.
QString randomInsteadNotice(PaperAim aim);

// Every row of sj, in the table's order (the paper's order).
QVector<PaperRow> readPaper(store::Connection& connection);

}  // namespace quorvex::examroom

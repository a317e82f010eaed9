#pragma once

#include <QVector>
#include <array>

#include "examroom/paper.h"

namespace quorvex::store {
class Connection;
}

namespace quorvex::examroom {

class RandomSource;

// How many questions (a1, a2) or groups (a3, a4) the exam settings ask for, in paper-type order.
using PaperCounts = std::array<int, 4>;

// Draws a fresh paper from the bank into the paper table sj: relabels question.lx by the groups'
// types, empties sj and walks the candidates of a1, a2, a3 and a4 in turn, numbering the paper as it
// goes. The whole drawing is one transaction, so a failure leaves the previous paper as it was.
class PaperDrawer {
  public:
    PaperDrawer(store::Connection& connection, RandomSource& random);

    // txs of the exam settings rows 1 to 4, as whole numbers. Throws StoreError when a row is missing
    // or a count is not a whole number.
    PaperCounts readCounts();

    // Relabels, empties sj and the paper marks and draws with the given counts; returns the rows written,
    // in paper order.
    QVector<PaperRow> draw(const PaperCounts& counts);

  private:
    void relabelBank();
    void drawQuestions(PaperType type, int count, QVector<PaperRow>& paper);
    void drawGroups(PaperType type, int count, QVector<PaperRow>& paper);
    void insertRow(const PaperRow& row);

    store::Connection& connection_;
    RandomSource& random_;
    int nextNumber_ = 1;
};

// Every row of sj, in the table's order (the paper's order).
QVector<PaperRow> readPaper(store::Connection& connection);

}  // namespace quorvex::examroom

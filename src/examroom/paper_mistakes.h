#pragma once

#include <QVector>

#include "examroom/paper.h"

namespace quorvex::store {
class Connection;
}

namespace quorvex::examroom {

// The bank's question ids a handed-in paper got wrong or left unanswered, as its grading counts them:
// an a1 to a3 row whose stored answer differs from the correct one gives its question (tgid); a matching
// row gives each question of its group whose chosen letter (question.lx) differs from its answer.
// Ascending, each once. Throws store::StoreError.
QVector<qint64> paperMistakes(store::Connection& connection, const QVector<PaperRow>& paper);

// Puts the questions into the wrong-question bank (question.ct "1", the study side's own flag; ct1, the
// latest study grading's flag, is left alone) in one transaction, then keeps a sample of the bank's new
// size for the history. Returns how many were not in the bank before. Throws store::StoreError.
int addToWrongBank(store::Connection& connection, const QVector<qint64>& questionIds);

// What "错题加入错题库" says afterwards.
QString wrongBankAddedMessage(int added, int mistakes);

}  // namespace quorvex::examroom

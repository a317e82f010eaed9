#pragma once

#include <QVector>

#include "review/memory_state.h"

namespace quorvex::store {
class Connection;
}

namespace quorvex::review {

// Memory states read from the answer log (stats/answer_log.h) of a bank file. Reads only: a file
// without the log has no answers. Every function throws StoreError.

// The state of one question; `reviews` is 0 when it has no answer in the log.
MemoryState readMemoryState(store::Connection& connection, qint64 questionId,
                            const ReviewScheduler& scheduler);

struct QuestionMemory {
    qint64 questionId = 0;
    MemoryState state;
};

// The state of every question with answers in the log (also of questions no longer in the bank), in
// question id order. One pass over the log in the order it was written.
QVector<QuestionMemory> readMemoryStates(store::Connection& connection, const ReviewScheduler& scheduler);

}  // namespace quorvex::review

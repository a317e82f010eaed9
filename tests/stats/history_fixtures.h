#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <array>

#include "stats/history_recorder.h"

namespace quorvex::testing {

// The "now" of every history fixture.
inline const QDateTime kHistoryNow(QDate(2026, 3, 15), QTime(10, 0, 0));

inline QDateTime at(const QString& text) {
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
}

// A handed-in paper with the usual counts set, started `minutes` before it was handed in.
inline stats::ExamPaperRecord paper(const QString& handedIn, int minutes, std::array<int, 4> questions,
                                    std::array<int, 4> correct) {
    stats::ExamPaperRecord record;
    record.handedInAt = at(handedIn);
    record.startedAt = record.handedInAt.addSecs(-60 * minutes);
    record.minutesUsed = minutes;
    record.countsSet = {50, 30, 5, 5};
    record.questions = questions;
    record.correct = correct;
    return record;
}

}  // namespace quorvex::testing

#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include "examroom/paper.h"
#include "examroom/paper_marks.h"

namespace quorvex::examroom {

// What 交 卷 shows before the paper is handed in: how many rows are answered, unanswered and marked,
// and where the buttons "go to the first unanswered" and "go to the first marked" lead (empty: there is
// none, the button is off).
//
// The room lets a jump leave a type only once every row of that type is answered; while the type on
// screen is incomplete, its own first unanswered (or marked) row is offered, so that the button leads
// somewhere the room will go.
struct HandInSummary {
    PaperProgress progress;
    QString firstUnanswered;
    QString firstMarked;
};

//
// Rows in `locked` (案例分析按真实考试规则) are counted but never offered: the room will not show them again.
HandInSummary summarizeForHandIn(const QVector<PaperRow>& paper, const QStringList& marked,
                                 const QString& currentTid, const QSet<QString>& locked = {});

// The lines of the summary.
QString handInSummaryHeading();
QString handInSummaryCounts(const PaperProgress& progress);
QString handInSummaryQuestion(const PaperProgress& progress);

}  // namespace quorvex::examroom

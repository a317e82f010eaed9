#pragma once

#include <QDate>
#include <QStringList>

#include "common/page_state.h"
#include "review/review_options.h"
#include "review/review_plan.h"
#include "stats/due_forecast.h"

namespace quorvex::store {
class Connection;
}

namespace quorvex::review {

inline const QString kDailyReviewTitle = QStringLiteral("每日复习");

// Today's plan read from the bank file: the memory state of every answered question under the options'
// retention, the bank's questions and groups, the options' daily limit. Throws StoreError.
ReviewPlan readReviewPlan(store::Connection& connection, const ReviewOptions& options, const QDate& today);

// The plan as a page of chosen questions (answers recorded as "review"), with its counts above the
// questions, or what an empty plan says: when the next question falls due, or that nothing was answered.
ChosenPage reviewPage(const ReviewPlan& plan, const ReviewOptions& options);
QString emptyPlanText(const ReviewPlan& plan);

// The coming days' due questions, as 学习统计 draws them. Throws StoreError.
stats::DueForecast readDueForecast(store::Connection& connection, const ReviewOptions& options,
                                   const QDate& today);

// After the review page on screen was graded: when mastery is on, the page's questions mastered leave the
// wrong-question bank; returns the line saying which (none when none left or the page is no review page).
// Throws StoreError.
QStringList releaseMasteredAfterGrading(store::Connection& connection, const PageState& state,
                                        const ReviewOptions& options);

}  // namespace quorvex::review

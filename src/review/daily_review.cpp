/*
 * Builds the daily review from the bank file. A scheduler set to the options' retention folds the
 * answer log into memory states, and those states go with the bank's questions into either a plan
 * or a due forecast; a plan can then become a page. readReviewPlan and readDueForecast each read
 * the log again, so each call sees every answer graded so far. releaseMasteredAfterGrading acts
 * only on a graded review page and turns the questions it released into one line for the result
 * window.
 */
#include "review/daily_review.h"

#include "review/answer_history.h"
#include "review/mastery.h"
#include "review/review_forecast.h"
#include "review/review_scheduler.h"
#include "stats/answer_log.h"
#include "stats/history_recorder.h"
#include "store/connection.h"

namespace quorvex::review {

namespace {

ReviewScheduler schedulerFor(const ReviewOptions& options) {
    ReviewScheduler scheduler;
    scheduler.setRetention(options.retention);  // a refused value leaves the default
    return scheduler;
}

QString dayText(const QDate& day) {
    return day.toString(QStringLiteral("yyyy年M月d日"));
}

}  // namespace

ReviewPlan readReviewPlan(store::Connection& connection, const ReviewOptions& options, const QDate& today) {
    const QVector<QuestionMemory> states = readMemoryStates(connection, schedulerFor(options));
    return planReview(states, readBankQuestions(connection), today, options.dailyLimit);
}

QString emptyPlanText(const ReviewPlan& plan) {
    // Checked first, so a plan with no answered question never reaches the due-date text.
    if (!plan.anyAnswered) {
        return QStringLiteral(
            "还没有答过题，暂无需要复习的题目。先去做一章练习吧，答过的题会按记忆规律排进每日复习。");
    }
    if (plan.nextDue) {
        return QStringLiteral("今天没有需要复习的题目。下一道题将于 %1 到期。").arg(dayText(*plan.nextDue));
    }
    return QStringLiteral("今天没有需要复习的题目。");
}

ChosenPage reviewPage(const ReviewPlan& plan, const ReviewOptions& options) {
    ChosenPage page;
    page.title = kDailyReviewTitle;
    page.source = stats::kReviewSource;
    // The review source on the page is what marks its graded answers as review answers, and it is
    // what releaseMasteredAfterGrading checks for.
    page.groups = plan.groups;
    if (plan.groups.isEmpty()) {
        page.emptyText = emptyPlanText(plan);
        return page;
    }
    page.notes << QStringLiteral("今天到期 %1 题，本页 %2 题（每日上限 %3 题），最久未复习的在前。")
                      .arg(plan.dueToday)
                      .arg(plan.planned)
                      .arg(options.dailyLimit);
    return page;
}

stats::DueForecast readDueForecast(store::Connection& connection, const ReviewOptions& options,
                                   const QDate& today) {
    const QVector<QuestionMemory> states = readMemoryStates(connection, schedulerFor(options));
    // Only ids are needed here: forecastDue drops the states of questions that are no longer in
    // the bank.
    QSet<qint64> bank;
    for (const BankQuestion& question : readBankQuestions(connection)) {
        bank.insert(question.questionId);
    }
    return forecastDue(states, bank, today);
}

QStringList releaseMasteredAfterGrading(store::Connection& connection, const PageState& state,
                                        const ReviewOptions& options) {
    if (!options.mastery || !state.chosenPage || state.chosenPage->source != stats::kReviewSource) {
        return {};
    }
    // Ids are gathered from every group in page order. An id listed twice is released at most
    // once, because after the first release its ct is no longer "1".
    QVector<qint64> questionIds;
    for (const ChosenGroup& group : state.chosenPage->groups) {
        questionIds += group.questionIds;
    }
    const QVector<qint64> released = releaseMasteredQuestions(connection, questionIds);
    if (released.isEmpty()) {
        return {};
    }
    return {masteryNote(released, state.questionLabels)};
}

}  // namespace quorvex::review

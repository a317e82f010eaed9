#include "practice/grading_history.h"

#include <QtGlobal>
#include <exception>

#include "stats/history_recorder.h"

namespace quorvex::practice {

namespace {

QString historyView(study::StudyView view) {
    switch (view) {
        case study::StudyView::Favourites:
            return stats::kFavouritesView;
        case study::StudyView::WrongQuestions:
            return stats::kWrongQuestionsView;
        case study::StudyView::Exercise:
            break;
    }
    return stats::kExerciseView;
}

}  // namespace

bool recordGradingInHistory(store::Connection& connection, const QString& currentTreeId,
                            study::StudyView view, const QVector<ScoreRow>& rows,
                            const QVector<stats::AnsweredQuestion>& answers, const QDateTime& gradedAt) {
    stats::StudyPageRecord page;
    page.gradedAt = gradedAt;
    page.chapterId = currentTreeId.toLongLong();
    page.view = historyView(view);
    page.types.reserve(rows.size());
    for (const ScoreRow& row : rows) {
        page.types.append({row.title, row.questions, row.correct});
    }
    page.answers = answers;
    try {
        return stats::recordStudyPage(connection, page) != 0;
    } catch (const std::exception& error) {
        qWarning("study history: the graded page was not recorded: %s", error.what());
        return false;
    }
}

void recordWrongBankAfterReport(store::Connection& connection, const QDateTime& when) {
    try {
        stats::recordWrongBankSize(connection, when);
    } catch (const std::exception& error) {
        qWarning("study history: the wrong-question bank's size was not recorded: %s", error.what());
    }
}

}  // namespace quorvex::practice

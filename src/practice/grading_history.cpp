/*
 * Turns a finished grading into study-history records and hands them to the stats recorder, so
 * that a history failure never reaches the caller as an exception. For a chapter page, the
 * StudyView is mapped to its stored view text, and the score rows become one record's type tallies
 * next to the answer log. For a page of chosen questions, chosenPageRecords splits the answers by
 * each group's chapter, one record per chapter. Each recording function catches std::exception,
 * logs it, copies the message into `failure` when one is given and returns false.
 */
#include "practice/grading_history.h"

#include <QHash>
#include <QtGlobal>
#include <algorithm>
#include <exception>

#include "stats/history_recorder.h"

namespace quorvex::practice {

QString historyViewFor(study::StudyView view) {
    // Exercise breaks out to the final return, so kExerciseView is what Exercise gets, and so does
    // any value the switch does not list.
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

bool recordGradingInHistory(store::Connection& connection, const QString& currentTreeId,
                            study::StudyView view, const QVector<ScoreRow>& rows,
                            const QVector<stats::AnsweredQuestion>& answers, const QDateTime& gradedAt,
                            QString* failure) {
    return recordGradingInHistory(connection, currentTreeId, historyViewFor(view), rows, answers, gradedAt,
                                  failure);
}

QString historyNotRecordedNote(const QString& error) {
    return QStringLiteral("评分结果已保存，但本次成绩未能记入学习统计：") + error;
}

bool recordGradingInHistory(store::Connection& connection, const QString& currentTreeId,
                            const QString& historyView, const QVector<ScoreRow>& rows,
                            const QVector<stats::AnsweredQuestion>& answers, const QDateTime& gradedAt,
                            QString* failure) {
    stats::StudyPageRecord page;
    page.gradedAt = gradedAt;
    // Text that is not a number gives chapter 0 here, with no error.
    page.chapterId = currentTreeId.toLongLong();
    page.view = historyView;
    page.types.reserve(rows.size());
    for (const ScoreRow& row : rows) {
        // Each score row becomes one type tally, {title, questions, correct}, in sheet order.
        page.types.append({row.title, row.questions, row.correct});
    }
    page.answers = answers;
    try {
        // Only a non-zero result from the recorder counts as recorded.
        return stats::recordStudyPage(connection, page) != 0;
    } catch (const std::exception& error) {
        qWarning("study history: the graded page was not recorded: %s", error.what());
        if (failure != nullptr) {
            *failure = QString::fromUtf8(error.what());
        }
        return false;
    }
}

QVector<stats::StudyPageRecord> chosenPageRecords(const QVector<GradingGroup>& groups,
                                                  const QVector<stats::AnsweredQuestion>& answers,
                                                  const QString& view, const QDateTime& gradedAt) {
    // Maps each question id to its index in `answers`; if an id appears twice, QHash::insert keeps
    // the later index.
    QHash<qint64, qsizetype> answerAt;
    answerAt.reserve(answers.size());
    for (qsizetype i = 0; i < answers.size(); ++i) {
        answerAt.insert(answers.at(i).questionId, i);
    }
    QVector<stats::StudyPageRecord> pages;
    // Holds indices into `pages`, not references, because pages.append may reallocate and would
    // leave a reference dangling.
    QHash<qint64, qsizetype> pageOfChapter;
    // Example: group A (chapter 5, "Choice", questions 1 and 2), group B (chapter 7, "Choice",
    // question 3) and group C (chapter 5, "Fill", question 4), with question 2 wrong, give two
    // records: chapter 5 with Choice 2/1 and Fill 1/1 and answers 1, 2, 4, then chapter 7 with
    // Choice 1/1 and answer 3.
    for (const GradingGroup& group : groups) {
        for (const GradingQuestion& question : group.questions) {
            const auto found = answerAt.constFind(question.id);
            if (found == answerAt.constEnd()) {
                continue;  // not graded (judged one by one before, or the walk stopped)
            }
            const stats::AnsweredQuestion& answer = answers.at(*found);
            auto page = pageOfChapter.constFind(group.chapterId);
            if (page == pageOfChapter.constEnd()) {
                stats::StudyPageRecord record;
                record.gradedAt = gradedAt;
                record.chapterId = group.chapterId;
                record.view = view;
                pages.append(record);
                page = pageOfChapter.insert(group.chapterId, pages.size() - 1);
            }
            // This reference is used only before the next append to `pages`, so it stays valid.
            stats::StudyPageRecord& record = pages[*page];
            // A linear search by title, so groups of one chapter that share a title add into the
            // same tally.
            auto type = std::find_if(record.types.begin(), record.types.end(),
                                     [&](const stats::TypeTally& t) { return t.title == group.title; });
            if (type == record.types.end()) {
                record.types.append({group.title, 0, 0});
                // After the append, end() - 1 is the tally just added.
                type = record.types.end() - 1;
            }
            ++type->questions;
            type->correct += answer.correct ? 1 : 0;
            record.answers.append(answer);
        }
    }
    return pages;
}

bool recordChosenGradingInHistory(store::Connection& connection, const QVector<GradingGroup>& groups,
                                  const QVector<stats::AnsweredQuestion>& answers, const QString& view,
                                  const QDateTime& gradedAt, QString* failure) {
    try {
        // An empty list of records, as when no answer matches a group's question, goes to the
        // recorder like any other; only a positive result counts as recorded.
        return stats::recordStudyPages(connection, chosenPageRecords(groups, answers, view, gradedAt)) > 0;
    } catch (const std::exception& error) {
        qWarning("study history: the graded page was not recorded: %s", error.what());
        if (failure != nullptr) {
            *failure = QString::fromUtf8(error.what());
        }
        return false;
    }
}

// Returns nothing: the report has already closed, so a failure is only logged.
void recordWrongBankAfterReport(store::Connection& connection, const QDateTime& when) {
    try {
        stats::recordWrongBankSize(connection, when);
    } catch (const std::exception& error) {
        qWarning("study history: the wrong-question bank's size was not recorded: %s", error.what());
    }
}

}  // namespace quorvex::practice

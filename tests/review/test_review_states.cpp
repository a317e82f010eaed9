// Memory states read from the answer log of a real bank file, the log written by the history's own
// recording of graded pages and handed-in papers.

#include <QtTest>

#include "review/answer_history.h"
#include "stats/history_recorder.h"
#include "store/connection.h"
#include "test_program_folder.h"

using namespace quorvex::review;
using quorvex::stats::AnsweredQuestion;
using quorvex::store::Connection;

namespace {

QDateTime at(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
}

void gradePage(Connection& connection, const QDateTime& when, const QVector<AnsweredQuestion>& answers) {
    quorvex::stats::recordStudyPage(connection, {when,
                                                 3,
                                                 quorvex::stats::kFavouritesView,
                                                 {{QStringLiteral("A1"), int(answers.size()), 0}},
                                                 answers});
}

void handIn(Connection& connection, const QDateTime& when, const QVector<AnsweredQuestion>& answers) {
    quorvex::stats::ExamPaperRecord paper;
    paper.handedInAt = when;
    paper.questions = {int(answers.size()), 0, 0, 0};
    paper.answers = answers;
    quorvex::stats::recordExamPaper(connection, paper);
}

QString describe(const MemoryState& state) {
    return QStringLiteral("S %1 D %2 last %3 due %4 reviews %5 lapses %6")
        .arg(state.stability, 0, 'f', 4)
        .arg(state.difficulty, 0, 'f', 4)
        .arg(state.lastReview.toString(Qt::ISODate), state.due.toString(Qt::ISODate))
        .arg(state.reviews)
        .arg(state.lapses);
}

}  // namespace

class TestReviewStates : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void aFileWithoutTheLogHasNoAnswers() {
        quorvex::testing::TestProgramFolder folder(quorvex::testing::smallBankJson());
        Connection connection(quorvex::store::connectionStringFor(folder.path()));
        const ReviewScheduler scheduler;
        QCOMPARE(readMemoryState(connection, 1, scheduler).reviews, 0);
        QVERIFY(readMemoryStates(connection, scheduler).isEmpty());
    }

    // Answers from pages and papers, per question in the order they were written; a question no longer in
    // the bank keeps its state.
    void statesFromPagesAndPapers() {
        quorvex::testing::TestProgramFolder folder(quorvex::testing::smallBankJson());
        Connection connection(quorvex::store::connectionStringFor(folder.path()));
        handIn(connection, at("2026-03-01 10:00"), {{1, true}, {999, false}, {2, true}});
        gradePage(connection, at("2026-03-02 10:00"), {{1, true}, {2, false}});
        handIn(connection, at("2026-03-02 18:00"), {{999, true}});
        gradePage(connection, at("2026-03-04 10:00"), {{2, true}, {1, true}});
        // The clock was set back before this page: its time is before the one written last.
        gradePage(connection, at("2026-03-03 09:00"), {{2, true}});
        // A row whose time is not the history's: left out.
        connection.execute(
            QStringLiteral("insert into answer_log (question_id, answered_at, correct, source) "
                           "values (1, 'yesterday', 0, 'chapter')"));

        const ReviewScheduler scheduler;
        // Question 1: right on days 0, 1 and 3 (the reference sequence of test_fsrs).
        const QString one =
            QStringLiteral("S 16.1273 D 2.1043 last 2026-03-04 due 2026-03-20 reviews 3 lapses 0");
        QCOMPARE(describe(readMemoryState(connection, 1, scheduler)), one);
        // Question 2: right, wrong the next day, right two days later, and right again on a day the clock
        // put before it: in the order given, the last counts as the same day.
        const MemoryState two = memoryStateOf({{at("2026-03-01 10:00"), true},
                                               {at("2026-03-02 10:00"), false},
                                               {at("2026-03-04 10:00"), true},
                                               {at("2026-03-03 09:00"), true}},
                                              scheduler);
        QCOMPARE(two.lapses, 1);
        QCOMPARE(two.lastReview, QDate(2026, 3, 3));
        QCOMPARE(describe(readMemoryState(connection, 2, scheduler)), describe(two));
        // Question 999 is not in the bank: wrong, then right the next day.
        const MemoryState gone =
            memoryStateOf({{at("2026-03-01 10:00"), false}, {at("2026-03-02 18:00"), true}}, scheduler);
        QCOMPARE(describe(readMemoryState(connection, 999, scheduler)), describe(gone));
        QCOMPARE(readMemoryState(connection, 4, scheduler).reviews, 0);

        const QVector<QuestionMemory> all = readMemoryStates(connection, scheduler);
        QCOMPARE(all.size(), 3);
        QCOMPARE(all.at(0).questionId, qint64(1));
        QCOMPARE(describe(all.at(0).state), one);
        QCOMPARE(all.at(1).questionId, qint64(2));
        QCOMPARE(describe(all.at(1).state), describe(two));
        QCOMPARE(all.at(2).questionId, qint64(999));
        QCOMPARE(describe(all.at(2).state), describe(gone));

        // The target retention moves the due dates: question 1 at 0.8 is due after 53 days.
        ReviewScheduler relaxed;
        QCOMPARE(relaxed.setRetention(0.8), QString());
        QCOMPARE(readMemoryState(connection, 1, relaxed).due, QDate(2026, 3, 4).addDays(53));
    }
};

QTEST_GUILESS_MAIN(TestReviewStates)
#include "test_review_states.moc"

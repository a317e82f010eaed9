// 每日复习 without a window: today's plan (order, limit, whole groups), the forecast of the coming days,
// when a wrong question counts as mastered, the stored options, the empty plan's words, and how a graded
// page of chosen questions is split into its chapters' history pages.

#include <QtTest>

#include "practice/grading_history.h"
#include "practice/score_rows.h"
#include "review/daily_review.h"
#include "review/mastery.h"
#include "review/memory_state.h"
#include "review/review_forecast.h"
#include "review/review_options.h"
#include "review/review_plan.h"
#include "review/review_scheduler.h"
#include "stats/history_recorder.h"
#include "store/connection.h"
#include "store/program_options.h"
#include "test_program_folder.h"

using namespace quorvex::review;
using quorvex::ChosenGroup;
using quorvex::ChosenPage;

namespace {

// A fixed today keeps every due date and day offset below the same on every run.
const QDate kToday(2026, 6, 10);

// g10 and g11 plain, g13 a case, g14 a matching group, g20 plain.
QVector<BankQuestion> bank() {
    // The third field marks groups that come whole, here the case group 13 and the matching group
    // 14. Plain groups 10, 11 and 20 show only their due questions.
    return {{101, 10, false}, {102, 10, false}, {111, 11, false}, {131, 13, true},
            {132, 13, true},  {141, 14, true},  {142, 14, true},  {201, 20, false}};
}

// "question:days from today" or "question:days:stability" entries.
QVector<QuestionMemory> states(const QStringList& entries) {
    // Each state has one review and was last reviewed yesterday. The stability defaults to 2.0
    // unless a third field gives it: "102:0:45" is due today with stability 45.
    QVector<QuestionMemory> result;
    for (const QString& entry : entries) {
        const QStringList parts = entry.split(u':');
        QuestionMemory memory;
        memory.questionId = parts.at(0).toLongLong();
        memory.state.reviews = 1;
        memory.state.due = kToday.addDays(parts.at(1).toInt());
        memory.state.lastReview = kToday.addDays(-1);
        memory.state.stability = parts.size() > 2 ? parts.at(2).toDouble() : 2.0;
        result.append(memory);
    }
    return result;
}

// "group:question,question|..."
QString pageOf(const QVector<ChosenGroup>& groups) {
    // Renders the plan as "group:ids|group:ids" in page order, so a whole plan compares as one
    // string.
    QStringList parts;
    for (const ChosenGroup& group : groups) {
        QStringList ids;
        for (qint64 id : group.questionIds) {
            ids << QString::number(id);
        }
        parts << QStringLiteral("%1:%2").arg(group.groupId).arg(ids.join(u','));
    }
    return parts.join(u'|');
}

}  // namespace

class TestDailyReview : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void plan_data() {
        QTest::addColumn<QStringList>("answered");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("dueToday");
        QTest::addColumn<int>("planned");
        QTest::addColumn<int>("nextDueIn");  // -1: none
        QTest::addColumn<bool>("anyAnswered");

        // Ordered by how overdue each question is: 111 at -5, then 101 at -1, then 201 at 0.
        // Later-due questions still leave nextDueIn at -1, so nextDue is only filled when nothing
        // is due.
        QTest::newRow("most overdue first") << QStringList{"101:-1", "111:-5", "201:0"} << 50
                                            << "11:111|10:101|20:201" << 3 << 3 << -1 << true;
        QTest::newRow("ties keep the bank's order") << QStringList{"201:-2", "101:-2", "111:-2"} << 50
                                                    << "10:101|11:111|20:201" << 3 << 3 << -1 << true;
        // 132, three days overdue, brings all of case 13 in, including 131, which is not due for
        // four days. So two questions are due today, but three are planned.
        QTest::newRow("a case comes whole, placed by its most overdue question")
            << QStringList{"132:-3", "131:4", "101:-1"} << 50 << "13:131,132|10:101" << 2 << 3 << -1 << true;
        QTest::newRow("a plain group shows its due question only")
            << QStringList{"102:-1", "101:2"} << 50 << "10:102" << 1 << 1 << -1 << true;
        // The limit of 2 is filled by 101 and 102, so 111 and 201 wait. dueToday still counts all
        // four due questions.
        QTest::newRow("the limit stops the page once reached")
            << QStringList{"101:-5", "102:-4", "111:-3", "201:-2"} << 2 << "10:101,102" << 4 << 2 << -1
            << true;
        // After 101 the page holds one question, below the limit, so group 14 starts and comes
        // whole with 142. That makes three planned, and 111 waits.
        QTest::newRow("a group started before the limit ends past it")
            << QStringList{"101:-5", "141:-4", "111:-3"} << 2 << "10:101|14:141,142" << 3 << 3 << -1 << true;
        // 101 and 102 already reach the limit, so group 14 is not started even though 141 is due.
        QTest::newRow("a group at the limit waits for tomorrow")
            << QStringList{"101:-5", "102:-4", "141:-3"} << 2 << "10:101,102" << 3 << 2 << -1 << true;
        QTest::newRow("a question no longer in the bank is ignored")
            << QStringList{"999:-10", "101:-1"} << 50 << "10:101" << 1 << 1 << -1 << true;
        // 999 is not in the bank, so its overdue date neither puts it on the page nor becomes
        // nextDue. 111, due tomorrow, gives 1.
        QTest::newRow("nothing due names the first day one falls due")
            << QStringList{"101:3", "111:1", "999:-4"} << 50 << "" << 0 << 0 << 1 << true;
        QTest::newRow("nothing of the bank answered")
            << QStringList{"999:-4"} << 50 << "" << 0 << 0 << -1 << false;
    }

    void plan() {
        QFETCH(QStringList, answered);
        QFETCH(int, limit);
        const ReviewPlan plan = planReview(states(answered), bank(), kToday, limit);
        QTEST(pageOf(plan.groups), "page");
        QTEST(plan.dueToday, "dueToday");
        QTEST(plan.planned, "planned");
        QFETCH(int, nextDueIn);
        // Turns nextDue into days from today, or -1 when there is none, to match the column.
        QCOMPARE(plan.nextDue.has_value() ? int(kToday.daysTo(*plan.nextDue)) : -1, nextDueIn);
        QTEST(plan.anyAnswered, "anyAnswered");
    }

    // Answers dated after today (a clock set back since) make no question due and no interval negative:
    // the question falls due after its latest answer, and the forecast counts nothing before today.
    void aClockSetBackGivesNoNegativeInterval() {
        const ReviewScheduler scheduler;
        const QDateTime later(kToday.addDays(5), QTime(9, 0));
        // All three answers lie after today, and they are listed out of order. lastReview is taken
        // from the latest one, at today + 6, not from the first entry, and the due date falls
        // after it.
        const MemoryState state =
            memoryStateOf({{later, false}, {later.addDays(-3), true}, {later.addDays(1), true}}, scheduler);
        QVERIFY(state.due > state.lastReview);
        QCOMPARE(state.lastReview, kToday.addDays(6));
        const ReviewPlan plan = planReview({{101, state}}, bank(), kToday, 50);
        QVERIFY(plan.groups.isEmpty());
        QCOMPARE(*plan.nextDue, state.due);

        // A question overdue by 40 days counts on the chart's first day, which is today, not
        // before it.
        const quorvex::stats::DueForecast forecast = forecastDue(states({"101:-40"}), {101}, kToday);
        QCOMPARE(forecast.days.constFirst().day, kToday);
        QCOMPARE(forecast.days.constFirst().due, 1);
    }

    void forecast() {
        // Trace: 101 is overdue and 102 is due today, and only 102 (stability 45) is stable,
        // giving "0:2/1". 201 on day 3 has stability 30, which is not stable. 111 on day 5 has
        // stability 31. 131 falls on day 29. 132 on day 30 and 141 on day 200 fall past the 30-day
        // chart. 999 is not among the given ids.
        const quorvex::stats::DueForecast forecast =
            forecastDue(states({"101:-3", "102:0:45", "111:5:31", "131:29", "132:30", "141:200:120",
                                "999:1:50", "201:3:30"}),
                        {101, 102, 111, 131, 132, 141, 142, 201}, kToday);
        QCOMPARE(forecast.days.size(), 30);
        QStringList busy;
        for (int i = 0; i < forecast.days.size(); ++i) {
            const quorvex::stats::DueForecastDay& day = forecast.days.at(i);
            QCOMPARE(day.day, kToday.addDays(i));
            if (day.due > 0) {
                busy << QStringLiteral("%1:%2/%3").arg(i).arg(day.due).arg(day.stable);
            }
        }
        // Overdue counts as today's; day 30 lies beyond the chart; 30 days of stability is not yet stable.
        QCOMPARE(busy.join(u' '), QStringLiteral("0:2/1 3:1/0 5:1/1 29:1/0"));
        // Answered counts the seven listed bank ids that have a state; 142 has none. Stable counts
        // 102, 111 and 141, including 141, which lies past the chart.
        QCOMPARE(forecast.answered, 7);
        QCOMPARE(forecast.stable, 3);
    }

    void mastery_data() {
        // Each entry is the day offset, then r or w, then R or c: "-2rR" is a right review answer
        // two days ago.
        QTest::addColumn<QString>("answers");  // newest first: day offset, r/w, R (review) or c (chapter)
        QTest::addColumn<bool>("mastered");
        QTest::newRow("right on two review days") << "0rR -2rR" << true;
        QTest::newRow("two review answers the same day") << "0rR 0rR" << false;
        QTest::newRow("one review answer") << "0rR" << false;
        QTest::newRow("the latest review answer wrong") << "0wR -1rR -2rR" << false;
        QTest::newRow("a wrong answer elsewhere breaks the run") << "0rR -1wc -2rR" << false;
        QTest::newRow("right answers elsewhere neither count nor break") << "0rR -1rc -3rR" << true;
        QTest::newRow("right on chapter pages only") << "0rc -1rc -2rc" << false;
        QTest::newRow("a run before a lapse does not count") << "0rR -1wR -2rR -3rR" << false;
    }

    void mastery() {
        QFETCH(QString, answers);
        QVector<MasteryAnswer> newestFirst;
        for (const QString& answer : answers.split(u' ')) {
            // chopped(2) leaves the day offset, the next-to-last character gives right or wrong,
            // and the last character marks a review answer.
            newestFirst.append({kToday.addDays(answer.chopped(2).toInt()),
                                answer.at(answer.size() - 2) == u'r', answer.back() == u'R'});
        }
        QTEST(isMastered(newestFirst), "mastered");
    }

    void masteryNoteNamesTheQuestionsByTheirPageNumbers() {
        // 131 is named by its page number 3. Id 7 has no entry and still appears as 第7题. The entry
        // for 141 is not named, since 141 is not in the list.
        QCOMPARE(masteryNote({131, 7}, {{131, QStringLiteral("3")}, {141, QStringLiteral("5.1")}}),
                 QStringLiteral("已掌握并移出错题库：第3题、第7题"));
        QCOMPARE(masteryNote({}, {}), QString());
    }

    void options_data() {
        QTest::addColumn<double>("retention");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("refusal");
        // The accepted bounds are retention from 0.70 to 0.97 and a limit from 1 to 1000. The rows
        // just outside them expect the scheduler's refusal text or the limit's fixed message.
        QTest::newRow("lowest") << 0.70 << 1 << QString();
        QTest::newRow("highest") << 0.97 << 1000 << QString();
        QTest::newRow("retention below") << 0.69 << 50 << ReviewScheduler::retentionRefusal(0.69);
        QTest::newRow("retention above") << 0.98 << 50 << ReviewScheduler::retentionRefusal(0.98);
        QTest::newRow("no question a day")
            << 0.9 << 0 << QStringLiteral("每日复习的题数上限须在 1 到 1000 题之间。");
        QTest::newRow("too many a day")
            << 0.9 << 1001 << QStringLiteral("每日复习的题数上限须在 1 到 1000 题之间。");
    }

    // Stored and read back as given, or refused with the reason and nothing stored.
    void options() {
        QFETCH(double, retention);
        QFETCH(int, limit);
        QFETCH(QString, refusal);
        quorvex::testing::TestProgramFolder folder(quorvex::testing::smallBankJson());
        quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder.path()));
        // A fresh bank reads as the default options before anything is written.
        QCOMPARE(readReviewOptions(connection), ReviewOptions{});
        ReviewOptions options;
        options.retention = retention;
        options.dailyLimit = limit;
        options.mastery = false;
        QCOMPARE(writeReviewOptions(connection, options), refusal);
        // A refused write returns its reason and stores nothing, so the options still read as the
        // defaults.
        QCOMPARE(readReviewOptions(connection), refusal.isEmpty() ? options : ReviewOptions{});
    }

    // A value written by hand outside the range reads as its default.
    void storedNonsenseReadsAsDefaults() {
        quorvex::testing::TestProgramFolder folder(quorvex::testing::smallBankJson());
        quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder.path()));
        // Each stored value is out of range or not a number, and each reads as its own default, so
        // the whole set equals ReviewOptions{}.
        quorvex::store::writeProgramOption(connection, kRetentionOption, QStringLiteral("0.5"));
        quorvex::store::writeProgramOption(connection, kDailyLimitOption, QStringLiteral("lots"));
        quorvex::store::writeProgramOption(connection, kMasteryOption, QStringLiteral("yes"));
        QCOMPARE(readReviewOptions(connection), ReviewOptions{});
    }

    void emptyPlanSaysWhy() {
        ReviewPlan plan;
        // A plan with no answered questions explains that nothing has been answered yet. Once
        // anyAnswered and nextDue are set, the text names the next due date.
        QVERIFY(emptyPlanText(plan).startsWith(QStringLiteral("还没有答过题")));
        plan.anyAnswered = true;
        plan.nextDue = QDate(2026, 6, 13);
        QCOMPARE(emptyPlanText(plan),
                 QStringLiteral("今天没有需要复习的题目。下一道题将于 2026年6月13日 到期。"));
        // An empty plan still makes a page, with source "review", no groups, and the same
        // explanation as its empty text.
        const ChosenPage page = reviewPage(plan, ReviewOptions{});
        QCOMPARE(page.emptyText, emptyPlanText(plan));
        QCOMPARE(page.source, QStringLiteral("review"));
        QVERIFY(page.groups.isEmpty());
    }

    // The sheet of a chosen page shows each type once, in the order the page first shows it.
    void aChosenPagesSheetSumsItsTypes() {
        using quorvex::practice::ScoreRow;
        // Rows with the same title add up: A1 becomes 1+2 questions with 1 right, and X becomes 4
        // with 3 right. B keeps its 0/0 row, and titles stay in order of first appearance.
        QCOMPARE(quorvex::practice::sumScoreRowsByTitle(
                     {{"A1", 1, 1}, {"X", 1, 0}, {"A1", 2, 0}, {"B", 0, 0}, {"X", 3, 3}}),
                 (QVector<ScoreRow>{{"A1", 3, 1}, {"X", 4, 3}, {"B", 0, 0}}));
    }

    // Each answer goes to its own chapter's page, lines per type in order of first appearance; questions not
    // graded (judged one by one before) are in no page.
    void aChosenPageIsRecordedPerChapter() {
        using quorvex::practice::GradingGroup;
        // The last field is the chapter each group is recorded under. Question 301 has no grade in
        // the map, so chapter 5 gets no page at all.
        const QVector<GradingGroup> groups{
            {QStringLiteral("A1"), false, {{101, "B", {}}, {102, "C", {}}}, 3},
            {QStringLiteral("B"), true, {{141, "C", {}}}, 4},
            {QStringLiteral("A1"), false, {{201, "A", {}}}, 4},
            {QStringLiteral("X"), false, {{111, "ACE", {}}}, 3},
            {QStringLiteral("A1"), false, {{301, "A", {}}}, 5},
        };
        const QDateTime when(kToday, QTime(8, 0));
        const QVector<quorvex::stats::StudyPageRecord> pages = quorvex::practice::chosenPageRecords(
            groups, {{101, true}, {102, false}, {141, true}, {201, false}, {111, true}},
            QStringLiteral("review"), when);
        QStringList described;
        for (const quorvex::stats::StudyPageRecord& page : pages) {
            QStringList parts{QString::number(page.chapterId), page.view};
            for (const quorvex::stats::TypeTally& type : page.types) {
                parts << QStringLiteral("%1 %2/%3").arg(type.title).arg(type.correct).arg(type.questions);
            }
            for (const quorvex::stats::AnsweredQuestion& answer : page.answers) {
                parts << QStringLiteral("%1%2").arg(answer.questionId).arg(answer.correct ? '+' : '-');
            }
            QCOMPARE(page.gradedAt, when);
            described << parts.join(u',');
        }
        // Chapter 3 gets A1 1/2 from 101 and 102, then X 1/1 from 111. Chapter 4 gets B before A1,
        // because group 14's line comes first in the input.
        QCOMPARE(described,
                 (QStringList{"3,review,A1 1/2,X 1/1,101+,102-,111+", "4,review,B 1/1,A1 0/1,141+,201-"}));
    }
};

QTEST_GUILESS_MAIN(TestDailyReview)
#include "test_daily_review.moc"

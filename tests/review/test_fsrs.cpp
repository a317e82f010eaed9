// The FSRS-6 memory model and the scheduler against reference values.
//
// Where the values come from: the rows marked "fsrs-rs" are the expected values of the reference
// implementation's own tests (open-spaced-repetition/fsrs-rs, src/model_v6.rs, FSRS6_DEFAULT_PARAMETERS,
// computed there in f32). The other rows were worked out in double precision from the published FSRS-6
// formulas (py-fsrs 6 / fsrs-rs model_v6: forgetting curve with decay -w20, linear damping and mean
// reversion to D0(Easy), the lapse ceiling S / exp(w17 * w18), same-day stability with w17..w19 and
// SInc >= 1 for Good and Easy) with the default weights; the same script reproduces every fsrs-rs row
// above to 1e-6.

#include <QtTest>
#include <cmath>

#include "review/fsrs.h"
#include "review/memory_state.h"
#include "review/review_scheduler.h"

using namespace quorvex::review;

// Registering LoggedAnswer as a metatype is what lets QVector<LoggedAnswer> serve as a QTest data
// column and be read back with QFETCH in foldOfAnswers.
Q_DECLARE_METATYPE(quorvex::review::LoggedAnswer)

namespace {

// The tolerance is relative for values above 1 and absolute below. For an expected 127.226685 it
// allows ±0.127, but for 0.10088589 it allows ±0.001, not ±0.0001.
constexpr double kRelative = 1e-3;

bool near(double actual, double expected) {
    return std::abs(actual - expected) <= kRelative * std::max(1.0, std::abs(expected));
}

// On failure, reports the expression's source text and both values to nine significant digits, so
// a mismatch smaller than the default formatting still shows.
#define QCOMPARE_NEAR(actual, expected)                                                     \
    QVERIFY2(near((actual), (expected)), qPrintable(QStringLiteral("%1 is %2, expected %3") \
                                                        .arg(#actual)                       \
                                                        .arg((actual), 0, 'g', 9)           \
                                                        .arg((expected), 0, 'g', 9)))

// Ratings are written as the integers 1 to 4, where 1 is Again, 2 Hard, 3 Good and 4 Easy, as the
// row names below pair them.
Rating rating(int value) {
    return static_cast<Rating>(value);
}

// Parses a local date and time in the form "2026-03-01 10:00". Any other form gives an invalid
// QDateTime.
QDateTime at(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
}

}  // namespace

class TestFsrs : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void forgettingCurve_data() {
        QTest::addColumn<double>("days");
        QTest::addColumn<double>("stability");
        QTest::addColumn<double>("retrievability");
        // fsrs-rs test_power_forgetting_curve
        QTest::newRow("just answered") << 0.0 << 1.0 << 1.0;
        // The rows fit R = (1 + factor·t/S)^decay. For t 1 and S 2 that is 1.49017^-0.1542 ≈
        // 0.94034. Because factor is 0.9^(1/decay) − 1, R is exactly 0.9 whenever t equals S.
        QTest::newRow("1 day, S 2") << 1.0 << 2.0 << 0.9403443;
        QTest::newRow("2 days, S 3") << 2.0 << 3.0 << 0.9253786;
        QTest::newRow("3 days, S 4") << 3.0 << 4.0 << 0.9185229;
        QTest::newRow("S days: 90% by definition") << 4.0 << 4.0 << 0.9;
        QTest::newRow("5 days, S 2") << 5.0 << 2.0 << 0.8261359;
    }
    void forgettingCurve() {
        QFETCH(double, days);
        QFETCH(double, stability);
        QFETCH(double, retrievability);
        const FsrsModel model;
        // Every row also checks the two constants the default weights give the curve, so a change
        // to the last weight fails here first.
        QCOMPARE_NEAR(model.decay(), -0.1542);
        QCOMPARE_NEAR(model.factor(), 0.98034649);
        QCOMPARE_NEAR(model.retrievability(days, stability), retrievability);
    }

    // fsrs-rs test_init_difficulty, test_next_difficulty and test_next_stability.
    void singleSteps() {
        const FsrsModel model;
        const double initialDifficulty[] = {6.4133, 5.112171, 2.118104,
                                            1.0};  // Easy's formula value is below 1
        const double nextDifficulty[] = {8.341763, 6.6659956, 4.990228, 3.3144615};
        const double recall[] = {25.602541, 28.226582, 58.656002, 127.226685};
        const double lapse[] = {1.0525396, 1.1894329, 1.3680838, 1.584989};
        const double retrievability[] = {0.9, 0.8, 0.7, 0.6};
        // g is used both as the rating and as the stability passed in, so one pass covers each
        // rating. Retrievability falls from 0.9 to 0.6 as g rises. Every call starts from
        // difficulty 5.
        for (int g = 1; g <= 4; ++g) {
            // Initial stability is the weight at index g − 1 itself, so this uses QCOMPARE rather
            // than the relative tolerance.
            QCOMPARE(model.initialStability(rating(g)), kDefaultFsrsWeights[g - 1]);
            QCOMPARE_NEAR(model.initialDifficulty(rating(g)), initialDifficulty[g - 1]);
            QCOMPARE_NEAR(model.nextDifficulty(5.0, rating(g)), nextDifficulty[g - 1]);
            QCOMPARE_NEAR(model.stabilityAfterRecall(5.0, g, retrievability[g - 1], rating(g)),
                          recall[g - 1]);
            // The lapse stability takes no rating, since a lapse is always Again.
            QCOMPARE_NEAR(model.stabilityAfterLapse(5.0, g, retrievability[g - 1]), lapse[g - 1]);
        }
    }

    // Ratings with the calendar days since the answer before; the memory after the last.
    void sequences_data() {
        QTest::addColumn<QVector<int>>("ratings");
        QTest::addColumn<QVector<int>>("days");  // the first entry is ignored
        QTest::addColumn<double>("stability");
        QTest::addColumn<double>("difficulty");
        // fsrs-rs test_forward
        QTest::newRow("fsrs-rs: Again, Again a day later")
            << QVector<int>{1, 1} << QVector<int>{0, 1} << 0.10088589 << 8.806304;
        QTest::newRow("fsrs-rs: Hard, Hard 2 days later")
            << QVector<int>{2, 2} << QVector<int>{0, 2} << 4.4694576 << 6.7404594;
        QTest::newRow("fsrs-rs: Good, Good a day later")
            << QVector<int>{3, 3} << QVector<int>{0, 1} << 7.3153 << 2.1112142;
        QTest::newRow("fsrs-rs: Easy, Easy a day later")
            << QVector<int>{4, 4} << QVector<int>{0, 1} << 18.014914 << 1.0;
        // From the formulas.
        QTest::newRow("Good on days 0, 1 and 3")
            << QVector<int>{3, 3, 3} << QVector<int>{0, 1, 2} << 16.127272 << 2.104331;
        QTest::newRow("Again, then Good the next day")
            << QVector<int>{1, 3} << QVector<int>{0, 1} << 1.886788 << 6.402115;
        QTest::newRow("Again, Again, Good on one day, Good the next")
            << QVector<int>{1, 1, 3, 3} << QVector<int>{0, 0, 0, 1} << 0.695255 << 8.779162;
        QTest::newRow("Good, then Again 10 days later")
            << QVector<int>{3, 1} << QVector<int>{0, 10} << 0.759160 << 7.394503;
        // The lapse formula alone would give 0.016163: the ceiling S / exp(w17 * w18) decides.
        QTest::newRow("four Again on one day, Again 30 days later")
            << QVector<int>{1, 1, 1, 1, 1} << QVector<int>{0, 0, 0, 0, 30} << 0.014687 << 9.936387;
        // The same-day increase would be 0.9945: Good never lowers stability.
        QTest::newRow("Good twice on one day")
            << QVector<int>{3, 3} << QVector<int>{0, 0} << 2.3065 << 2.111214;
    }
    void sequences() {
        QFETCH(QVector<int>, ratings);
        QFETCH(QVector<int>, days);
        QFETCH(double, stability);
        QFETCH(double, difficulty);
        const FsrsModel model;
        // The first rating builds the memory from nothing. Each later one is applied to the memory
        // before it, with its own days entry as the time elapsed.
        Memory memory = model.first(rating(ratings.first()));
        for (int i = 1; i < ratings.size(); ++i) {
            memory = model.next(memory, days.at(i), rating(ratings.at(i)));
        }
        QCOMPARE_NEAR(memory.stability, stability);
        QCOMPARE_NEAR(memory.difficulty, difficulty);
    }

    void intervals_data() {
        QTest::addColumn<double>("retention");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<double>("stability");
        QTest::addColumn<int>("days");
        // At 0.9 the interval is the stability itself, rounded to the nearest day.
        QTest::newRow("0.9: S rounds down") << 0.9 << 36500 << 2.4999 << 2;
        QTest::newRow("0.9: half a day rounds up") << 0.9 << 36500 << 2.5 << 3;
        QTest::newRow("0.9: S 16.127") << 0.9 << 36500 << 16.127272 << 16;
        // Solving the curve for R = 0.8 gives t = S·(0.8^(1/decay) − 1)/factor =
        // 16.127·3.251/0.98035 ≈ 53.48, which rounds to 53.
        QTest::newRow("0.8: 53.477 days") << 0.8 << 36500 << 16.127272 << 53;
        QTest::newRow("0.97: 3.593 days") << 0.97 << 36500 << 16.127272 << 4;
        QTest::newRow("0.7: 928.79 days") << 0.7 << 36500 << 100.0 << 929;
        // Any stability that would round to 0 days is raised to one day.
        QTest::newRow("at least a day") << 0.9 << 36500 << 0.3 << 1;
        QTest::newRow("at least a day, tiny S") << 0.97 << 36500 << 0.001 << 1;
        // The maximum caps the rounded interval. 36500.6 would round to 36501 but is held at
        // 36500.
        QTest::newRow("at most the maximum") << 0.9 << 36500 << 36500.6 << 36500;
        QTest::newRow("a maximum of 100 days") << 0.9 << 100 << 100.4 << 100;
        QTest::newRow("below a maximum of 100 days") << 0.9 << 100 << 99.4 << 99;
    }
    void intervals() {
        QFETCH(double, retention);
        QFETCH(int, maximum);
        QFETCH(double, stability);
        QFETCH(int, days);
        ReviewScheduler scheduler;
        // An empty refusal means the retention was taken.
        QCOMPARE(scheduler.setRetention(retention), QString());
        scheduler.setMaximumInterval(maximum);
        QCOMPARE(scheduler.intervalDays(stability), days);
    }

    void retentionRange_data() {
        QTest::addColumn<double>("retention");
        QTest::addColumn<bool>("taken");
        // Both ends, 0.70 and 0.97, are accepted, while values just outside them are refused. NaN,
        // which fails every comparison, must be refused as well.
        QTest::newRow("0.70") << 0.70 << true;
        QTest::newRow("0.97") << 0.97 << true;
        QTest::newRow("0.85") << 0.85 << true;
        QTest::newRow("0.6999") << 0.6999 << false;
        QTest::newRow("0.9701") << 0.9701 << false;
        QTest::newRow("1") << 1.0 << false;
        QTest::newRow("0") << 0.0 << false;
        QTest::newRow("not a number") << std::nan("") << false;
    }
    void retentionRange() {
        QFETCH(double, retention);
        QFETCH(bool, taken);
        ReviewScheduler scheduler;
        const QString refusal = scheduler.setRetention(retention);
        QCOMPARE(refusal.isEmpty(), taken);
        // The instance setter and the static check must agree, giving an empty text for a taken
        // value and the same refusal for a refused one.
        QCOMPARE(ReviewScheduler::retentionRefusal(retention), refusal);
        // A refused value leaves the one before.
        QCOMPARE(scheduler.retention(), taken ? retention : ReviewScheduler::kDefaultRetention);
    }

    void retentionRefusalText() {
        // The refusal names the allowed range and repeats the value exactly as passed, here 0.5.
        QCOMPARE(ReviewScheduler::retentionRefusal(0.5),
                 QStringLiteral("目标记忆保持率须在 70% 到 97% 之间，0.5 不在此范围内。"));
    }

    // Answers with their local times; right is Good, wrong is Again.
    void foldOfAnswers_data() {
        // Each LoggedAnswer is built as {answeredAt, correct}. A correct answer is folded as Good
        // and a wrong one as Again.
        QTest::addColumn<QVector<LoggedAnswer>>("answers");
        QTest::addColumn<double>("stability");
        QTest::addColumn<double>("difficulty");
        QTest::addColumn<QDate>("due");
        QTest::addColumn<int>("lapses");

        // The due date is the last answer's date plus the interval at the default retention.
        // 2026-03-04 plus 16 days, from S 16.127, gives 2026-03-20.
        QTest::newRow("right on days 0, 1 and 3") << QVector<LoggedAnswer>{{at("2026-03-01 10:00"), true},
                                                                           {at("2026-03-02 10:00"), true},
                                                                           {at("2026-03-04 10:00"), true}}
                                                  << 16.127272 << 2.104331 << QDate(2026, 3, 20) << 0;
        // Here 2026-03-02 plus round(1.887), which is 2, gives 2026-03-04. A wrong first answer is
        // not counted as a lapse.
        QTest::newRow("wrong, then right the next day")
            << QVector<LoggedAnswer>{{at("2026-03-01 10:00"), false}, {at("2026-03-02 10:00"), true}}
            << 1.886788 << 6.402115 << QDate(2026, 3, 4) << 0;
        // Only a wrong answer that follows an earlier answer counts as a lapse. S 0.759 gives the
        // minimum of one day after 2026-03-11.
        QTest::newRow("right, wrong 10 days later")
            << QVector<LoggedAnswer>{{at("2026-03-01 10:00"), true}, {at("2026-03-11 10:00"), false}}
            << 0.759160 << 7.394503 << QDate(2026, 3, 12) << 1;
        // Calendar days, not hours: two minutes across midnight are a day.
        QTest::newRow("across midnight")
            << QVector<LoggedAnswer>{{at("2026-03-01 23:59"), true}, {at("2026-03-02 00:01"), true}} << 7.3153
            << 2.1112142 << QDate(2026, 3, 9) << 0;
        // Both answers fall on one date, so the second uses the same-day formula, not one day
        // elapsed. S 2.3065 rounds to 2 days after 2026-03-01.
        QTest::newRow("a whole day apart on one date")
            << QVector<LoggedAnswer>{{at("2026-03-01 00:01"), true}, {at("2026-03-01 23:59"), true}} << 2.3065
            << 2.111214 << QDate(2026, 3, 3) << 0;
        // The third answer is dated before the second: taken as the same day, not as -1 day or +1 day.
        QTest::newRow("clock set back") << QVector<LoggedAnswer>{{at("2026-03-01 10:00"), true},
                                                                 {at("2026-03-02 10:00"), true},
                                                                 {at("2026-03-01 20:00"), true}}
                                        << 7.3153 << 2.104331 << QDate(2026, 3, 8) << 0;
    }
    void foldOfAnswers() {
        QFETCH(QVector<LoggedAnswer>, answers);
        QFETCH(double, stability);
        QFETCH(double, difficulty);
        QFETCH(QDate, due);
        QFETCH(int, lapses);
        // Every expected due date in the rows matches the 0.9 rows of intervals, so the
        // default-constructed scheduler is taken to schedule at that retention.
        const ReviewScheduler scheduler;
        const MemoryState state = memoryStateOf(answers, scheduler);
        QCOMPARE_NEAR(state.stability, stability);
        QCOMPARE_NEAR(state.difficulty, difficulty);
        QCOMPARE(state.due, due);
        // Every logged answer counts as a review, same-day and out-of-order ones included.
        QCOMPARE(state.reviews, int(answers.size()));
        QCOMPARE(state.lapses, lapses);
        QCOMPARE(state.lastReview, answers.constLast().answeredAt.date());
    }

    void noAnswersNoState() {
        // With no answers there is no memory to fold, so both dates stay invalid rather than
        // defaulting to today.
        const MemoryState state = memoryStateOf({}, ReviewScheduler());
        QCOMPARE(state.reviews, 0);
        QVERIFY(!state.due.isValid());
        QVERIFY(!state.lastReview.isValid());
    }
};

// The test needs no widgets, so it runs under a QCoreApplication.
QTEST_GUILESS_MAIN(TestFsrs)
#include "test_fsrs.moc"

// 组卷方式 without a window: the stored choice, the picks of each way with fixed chances, and papers drawn
// by each way on real bank files, held to the rules of every paper.

#include <QtTest>
#include <set>

#include "examroom/aimed_picks.h"
#include "examroom/paper_aim.h"
#include "examroom/paper_drawer.h"
#include "examroom/paper_walk.h"
#include "fixed_random.h"
#include "paper_bank.h"
#include "stats/answer_log.h"
#include "stats/history_recorder.h"
#include "stats/history_schema.h"
#include "store/connection.h"
#include "store/program_options.h"
#include "test_program_folder.h"

using quorvex::examroom::AimCandidate;
using quorvex::examroom::aimedPicks;
using quorvex::examroom::ChapterRates;
using quorvex::examroom::DrawnPaper;
using quorvex::examroom::PaperAim;
using quorvex::examroom::PaperCounts;
using quorvex::examroom::PaperDrawer;
using quorvex::examroom::PaperRow;
using quorvex::examroom::preferredPicks;
using quorvex::examroom::randomInsteadNotice;
using quorvex::examroom::RandomSource;
using quorvex::examroom::SeededRandom;
using quorvex::store::Connection;
using quorvex::testing::FixedRandom;
using quorvex::testing::paperBankJson;
using quorvex::testing::paperBankQuestion;
using quorvex::testing::paperBankShape;
using quorvex::testing::TestProgramFolder;

// These declarations allow PaperAim and FixedRandom::Mode to be used as QTest data columns and
// read back with QFETCH.
Q_DECLARE_METATYPE(PaperAim)
Q_DECLARE_METATYPE(FixedRandom::Mode)

namespace {

// A fixed today keeps the due and history cases independent of the real clock. Answer days and
// grading days are set relative to it.
const QDate kToday(2026, 6, 30);
// The same chances for every drawing of a table row: a random paper and an aimed one that fell back to
// random must come out the same.
const QVector<int> kScript{3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9};

PaperCounts countsOf(const QVector<int>& counts) {
    // QVector::value turns missing entries into 0. The order is singles, multiples, case,
    // matching, the a1 to a4 of the paper columns.
    return {counts.value(0), counts.value(1), counts.value(2), counts.value(3)};
}

// "tid:tgid" of every row, in paper order.
QStringList describe(const QVector<PaperRow>& paper) {
    QStringList out;
    for (const PaperRow& row : paper) {
        out.append(row.tid + QLatin1Char(':') + row.tgid);
    }
    return out;
}

// A bank of two chapters (tree ids 3 and 4) of ten single-choice questions each: 1001 to 1010 in the
// first, 1011 to 1020 in the second.
QByteArray twoChapterBank() {
    QJsonArray chapters;
    for (int chapter = 0; chapter < 2; ++chapter) {
        QJsonArray questions;
        for (int i = 1; i <= 10; ++i) {
            // The ids come out as 1000 + chapter * 10 + i. Every question's answer is A, and both
            // groups use qtype 3, the only type listed in the bank.
            questions.append(paperBankQuestion(1000 + chapter * 10 + i, QStringLiteral("A")));
        }
        const QJsonArray groups{QJsonObject{{"id", 101 + chapter}, {"qtype", 3}, {"questions", questions}}};
        chapters.append(QJsonObject{
            {"id", 3 + chapter}, {"name", QStringLiteral("第%1章").arg(chapter + 1)}, {"groups", groups}});
    }
    const QJsonObject section{{"id", 2}, {"name", QStringLiteral("第一篇")}, {"children", chapters}};
    const QJsonObject root{
        {"id", 1}, {"name", QStringLiteral("基础知识")}, {"children", QJsonArray{section}}};
    const QJsonArray qtypes{QJsonObject{{"id", 3}, {"code", 1}, {"title", QStringLiteral("A1型题")}}};
    const QJsonObject bank{{"format", "quorvex-bank/1"},
                           {"subject", QJsonObject{{"name", "职业病"}, {"code", "zyb"}, {"count", "1"}}},
                           {"qtypes", qtypes},
                           {"examSettings", QJsonArray{5, 0, 0, 0}},
                           {"tree", QJsonArray{root}}};
    return QJsonDocument(bank).toJson(QJsonDocument::Compact);
}

void markWrong(Connection& connection, const QVector<int>& ids) {
    for (int id : ids) {
        // ct='1' is the wrong-bank flag, the same one addToWrongBank sets in the exam-tools test.
        connection.execute(QStringLiteral("update question set ct='1' where id=?"), {id});
    }
}

// One correct answer of each question on its day, in the answer log.
void answerOn(Connection& connection, const QVariantMap& answeredOn) {
    // The history tables are created first because appendAnswerLog writes into them. Each map key
    // is a question id as text, and its value is the day the answer was logged.
    quorvex::stats::ensureHistoryTables(connection);
    for (auto it = answeredOn.cbegin(); it != answeredOn.cend(); ++it) {
        quorvex::stats::appendAnswerLog(connection, {{it.key().toLongLong(), true}},
                                        QDateTime(it.value().toDate(), QTime(10, 0)),
                                        quorvex::stats::kExamSource);
    }
}

// Graded study pages, each "chapter:questions:correct".
void gradePages(Connection& connection, const QStringList& pages) {
    // Every page is graded three days before kToday in the exercise view, with one A1 type line
    // holding its question and correct totals. The chapter rates come from these totals.
    for (const QString& page : pages) {
        const QStringList parts = page.split(QLatin1Char(':'));
        quorvex::stats::StudyPageRecord record;
        record.gradedAt = QDateTime(kToday.addDays(-3), QTime(9, 0));
        record.chapterId = parts.at(0).toLongLong();
        record.view = quorvex::stats::kExerciseView;
        record.types = {{QStringLiteral("A1型题"), parts.at(1).toInt(), parts.at(2).toInt()}};
        quorvex::stats::recordStudyPage(connection, record);
    }
}

DrawnPaper drawOn(Connection& connection, PaperAim aim, const PaperCounts& counts, RandomSource& random) {
    // This is the aimed overload of draw, taking an aim and the day. aimedPapers compares its
    // result with the plain draw(counts).
    return PaperDrawer(connection, random).draw(counts, aim, kToday);
}

// Every candidate position drawn in `drawings` drawings of `count` from `candidates` by `aim`.
std::set<int> everyPickOf(PaperAim aim, const QVector<AimCandidate>& candidates, const ChapterRates& rates,
                          int count, int drawings) {
    // The fixed seed makes the union of picks repeatable, so a missing candidate fails every run
    // rather than now and then.
    SeededRandom random(20260630);
    std::set<int> seen;
    for (int i = 0; i < drawings; ++i) {
        for (int pick : aimedPicks(aim, candidates, rates, count, random)) {
            seen.insert(pick);
        }
    }
    return seen;
}

}  // namespace

class TestPaperAim : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void storedChoiceReads_data();
    void storedChoiceReads();
    void eachWayIsKept();
    void preferredFirst_data();
    void preferredFirst();
    void weakChapterShare_data();
    void weakChapterShare();
    void everyCandidateCanBeDrawn_data();
    void everyCandidateCanBeDrawn();
    void aimedPapers_data();
    void aimedPapers();
    void weakChaptersFromTheHistory_data();
    void weakChaptersFromTheHistory();
};

void TestPaperAim::storedChoiceReads_data() {
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<PaperAim>("expected");
    // With no option written at all, the aim reads as Random.
    QTest::newRow("nothing stored") << false << QString() << PaperAim::Random;
    QTest::newRow("random") << true << "random" << PaperAim::Random;
    QTest::newRow("wrong") << true << "wrong" << PaperAim::WrongBank;
    QTest::newRow("weak") << true << "weak" << PaperAim::WeakChapters;
    QTest::newRow("due") << true << "due" << PaperAim::DueReview;
    // Only the exact lowercase keys random, wrong, weak and due map to an aim. An empty value,
    // other letter case, surrounding space, the shown name, a number or markup all read as Random.
    QTest::newRow("empty") << true << "" << PaperAim::Random;
    QTest::newRow("another case") << true << "WRONG" << PaperAim::Random;
    QTest::newRow("a space around") << true << " weak" << PaperAim::Random;
    QTest::newRow("the shown name") << true << "错题组卷" << PaperAim::Random;
    QTest::newRow("a number") << true << "2" << PaperAim::Random;
    QTest::newRow("markup") << true << "<b>due</b>" << PaperAim::Random;
}

void TestPaperAim::storedChoiceReads() {
    QFETCH(bool, stored);
    QFETCH(QString, text);
    QFETCH(PaperAim, expected);
    TestProgramFolder folder(paperBankJson({}));
    Connection connection(quorvex::store::connectionStringFor(folder.path()));
    // The option is written only in stored rows, so the first row reads a key that is absent
    // rather than one that is empty.
    if (stored) {
        quorvex::store::writeProgramOption(connection, QStringLiteral("paper_aim"), text);
    }
    QCOMPARE(quorvex::examroom::readPaperAim(connection), expected);
    // Read alone, the file is left closed as every option read leaves it.
    QVERIFY(!connection.isOpen());
}

void TestPaperAim::eachWayIsKept() {
    TestProgramFolder folder(paperBankJson({}));
    Connection connection(quorvex::store::connectionStringFor(folder.path()));
    QStringList names;
    // Each aim in kPaperAims is written and then read back, and the shown names are collected in
    // that order.
    for (PaperAim aim : quorvex::examroom::kPaperAims) {
        quorvex::examroom::writePaperAim(connection, aim);
        QCOMPARE(quorvex::examroom::readPaperAim(connection), aim);
        names << quorvex::examroom::paperAimName(aim);
    }
    QCOMPARE(names, (QStringList{"随机组卷", "错题组卷", "薄弱章节", "到期复习"}));
}

void TestPaperAim::preferredFirst_data() {
    QTest::addColumn<QVector<qint64>>("ranks");
    QTest::addColumn<int>("count");
    QTest::addColumn<FixedRandom::Mode>("mode");
    QTest::addColumn<QVector<int>>("expected");
    // Ten unpreferred candidates with 3 asked are split into stretches; taking the last of each
    // stretch (Highest) yields positions 2, 5 and 9.
    QTest::newRow("none preferred: the walk itself")
        << QVector<qint64>(10, 0) << 3 << FixedRandom::Mode::Highest << QVector<int>{2, 5, 9};
    // Rank 0 means not preferred, and lower positive ranks come first. Here rank 1 (position 5)
    // and rank 3 (position 2) beat ranks 5 and 9, and the result is in position order.
    QTest::newRow("more preferred than asked: the lowest ranks")
        << QVector<qint64>{0, 5, 3, 0, 9, 1} << 2 << FixedRandom::Mode::Highest << QVector<int>{2, 5};
    // The four positions tied at rank 1 fill two places, so they are split into stretches 0-1 and
    // 2-3. Lowest takes the first of each stretch, giving 0 and 2.
    QTest::newRow("ties at the last place: spread by the walk, first of each stretch")
        << QVector<qint64>{1, 1, 1, 1, 0} << 2 << FixedRandom::Mode::Lowest << QVector<int>{0, 2};
    QTest::newRow("ties at the last place: spread by the walk, last of each stretch")
        << QVector<qint64>{1, 1, 1, 1, 0} << 2 << FixedRandom::Mode::Highest << QVector<int>{1, 3};
    // Rank 2 at position 2 is taken first. The one place left goes to a rank-4 candidate among
    // positions 0, 1 and 3, and Lowest picks 0.
    QTest::newRow("a lower rank comes whole before the ties")
        << QVector<qint64>{4, 4, 2, 4, 0} << 2 << FixedRandom::Mode::Lowest << QVector<int>{0, 2};
    // Both rank-7 positions (2 and 6) fit. The two remaining places are walked over positions 0,
    // 1, 3, 4, 5 and 7, and Lowest gives 0 and 4.
    QTest::newRow("preferred fit: all of them, the rest walked over the others")
        << QVector<qint64>{0, 0, 7, 0, 0, 0, 7, 0} << 4 << FixedRandom::Mode::Lowest
        << QVector<int>{0, 2, 4, 6};
    QTest::newRow("asked for more than there are: every one")
        << QVector<qint64>{0, 1, 0} << 5 << FixedRandom::Mode::Lowest << QVector<int>{0, 1, 2};
    QTest::newRow("nothing asked") << QVector<qint64>{1, 1, 0} << 0 << FixedRandom::Mode::Lowest
                                   << QVector<int>{};
    QTest::newRow("no candidate") << QVector<qint64>{} << 3 << FixedRandom::Mode::Lowest << QVector<int>{};
}

void TestPaperAim::preferredFirst() {
    QFETCH(QVector<qint64>, ranks);
    QFETCH(int, count);
    QFETCH(FixedRandom::Mode, mode);
    QFETCH(QVector<int>, expected);
    FixedRandom random(mode);
    QCOMPARE(preferredPicks(ranks, count, random), expected);
}

void TestPaperAim::weakChapterShare_data() {
    // Chapter 1 and chapter 2 with so many candidates each and their rates (below 0: never studied); the
    // expected share of chapter 1 when one question is drawn, from the weights 1 + 4 * (1 - rate).
    QTest::addColumn<int>("firstCandidates");
    QTest::addColumn<double>("firstRate");
    QTest::addColumn<int>("secondCandidates");
    QTest::addColumn<double>("secondRate");
    QTest::addColumn<double>("expectedShare");
    // Each candidate weighs 1 + 4 * (1 - rate), so the chapters weigh 10 * 4.2 = 42 against 10 *
    // 1.4 = 14, and 42 / 56 = 0.75.
    QTest::newRow("rate 20% against 90%, ten each: 4.2 to 1.4") << 10 << 0.2 << 10 << 0.9 << 0.75;
    // A chapter never studied weighs like rate 0, which is 5 per candidate. That gives 5 * 5 = 25
    // against 20 * 1 = 20.
    QTest::newRow("never studied against all right, 5 against 20: 25 to 20")
        << 5 << -1.0 << 20 << 1.0 << 25.0 / 45.0;
    QTest::newRow("never studied against 0%: equally weak") << 8 << -1.0 << 8 << 0.0 << 0.5;
    // Equal rates give equal weights per candidate, so the share follows the counts: 30 / 40 =
    // 0.75.
    QTest::newRow("the same rate: by the number of candidates") << 30 << 0.6 << 10 << 0.6 << 0.75;
}

void TestPaperAim::weakChapterShare() {
    QFETCH(int, firstCandidates);
    QFETCH(double, firstRate);
    QFETCH(int, secondCandidates);
    QFETCH(double, secondRate);
    QFETCH(double, expectedShare);
    QVector<AimCandidate> candidates;
    // Interleaved, so that no position in the bank favours a chapter.
    for (int i = 0; i < std::max(firstCandidates, secondCandidates); ++i) {
        if (i < firstCandidates) {
            candidates.append({1, false, 0});
        }
        if (i < secondCandidates) {
            candidates.append({2, false, 0});
        }
    }
    ChapterRates rates;
    // A rate below 0 is left out of the map, which is how a never-studied chapter reaches
    // aimedPicks.
    if (firstRate >= 0) {
        rates.insert(1, firstRate);
    }
    if (secondRate >= 0) {
        rates.insert(2, secondRate);
    }
    constexpr int kDrawings = 2000;
    // The fixed seed keeps the 2,000 drawings identical on every run, so the statistical check
    // cannot fail at random.
    SeededRandom random(20261213);
    int first = 0;
    for (int i = 0; i < kDrawings; ++i) {
        const QVector<int> picks = aimedPicks(PaperAim::WeakChapters, candidates, rates, 1, random);
        QCOMPARE(picks.size(), 1);
        // Each drawing picks one question, and the counter goes up when its candidate belongs to
        // chapter 1.
        first += candidates.at(picks.first()).chapterId == 1 ? 1 : 0;
    }
    // Four standard deviations of the share either side (at most 0.045 for 2,000 drawings).
    const double share = static_cast<double>(first) / kDrawings;
    // This is the binomial standard deviation of a share p over n drawings, sqrt(p * (1 - p) / n),
    // times four.
    const double band = 4.0 * std::sqrt(expectedShare * (1.0 - expectedShare) / kDrawings);
    QVERIFY2(
        std::abs(share - expectedShare) <= band,
        qPrintable(QStringLiteral("share %1, expected %2 ± %3").arg(share).arg(expectedShare).arg(band)));
}

void TestPaperAim::everyCandidateCanBeDrawn_data() {
    QTest::addColumn<PaperAim>("aim");
    QTest::addColumn<QVector<AimCandidate>>("candidates");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("drawings");
    QVector<AimCandidate> chapters;  // ten each of a chapter all wrong, one at 50%, one all right
    for (int i = 0; i < 30; ++i) {
        // i % 3 gives chapters 0, 1 and 2, whose rates at the start of the test are 0, 0.5 and
        // 1.0. Chapter 2 weighs 1 against 5 but must still be drawn.
        chapters.append({i % 3, false, 0});
    }
    QVector<AimCandidate> fewWrong;  // 4 wrong of 24
    QVector<AimCandidate> fewDue;    // 4 due of 24
    for (int i = 0; i < 24; ++i) {
        // Positions 0, 6, 12 and 18 are the wrong ones. With 6 asked, each drawing takes those
        // four and fills two places from the other twenty.
        fewWrong.append({1, i % 6 == 0, 0});
        // A nonzero third field marks the same four positions as due, and every other position
        // carries 0.
        fewDue.append({1, false, i % 6 == 0 ? 2461000 + i : 0});
    }
    QTest::newRow("薄弱章节: the strongest chapter's questions too")
        << PaperAim::WeakChapters << chapters << 1 << 3000;
    QTest::newRow("错题组卷: every other question in the filling")
        << PaperAim::WrongBank << fewWrong << 6 << 500;
    QTest::newRow("到期复习: every question not due in the filling")
        << PaperAim::DueReview << fewDue << 6 << 500;
    QTest::newRow("随机组卷") << PaperAim::Random << fewWrong << 3 << 500;
}

void TestPaperAim::everyCandidateCanBeDrawn() {
    QFETCH(PaperAim, aim);
    QFETCH(QVector<AimCandidate>, candidates);
    QFETCH(int, count);
    QFETCH(int, drawings);
    // Chapter rates are given even for the aims that ignore them, so every row calls aimedPicks
    // the same way.
    const ChapterRates rates{{0, 0.0}, {1, 0.5}, {2, 1.0}};
    const std::set<int> seen = everyPickOf(aim, candidates, rates, count, drawings);
    // Every candidate position must appear in at least one of the drawings.
    QCOMPARE(static_cast<int>(seen.size()), static_cast<int>(candidates.size()));
}

void TestPaperAim::aimedPapers_data() {
    QTest::addColumn<int>("singles");
    QTest::addColumn<PaperAim>("aim");
    QTest::addColumn<QVector<int>>("wrong");      // questions in the wrong-question bank
    QTest::addColumn<QVariantMap>("answeredOn");  // question id: the day of its one right answer
    QTest::addColumn<QVector<int>>("counts");     // a1 to a4
    QTest::addColumn<QStringList>("mustHold");    // tgids the paper holds
    // A value of -1 skips this check, which the random row uses.
    QTest::addColumn<int>("fromWrong");           // rows whose tgid is in `wrong`
    QTest::addColumn<int>("rows");
    QTest::addColumn<PaperAim>("drawnBy");
    QTest::addColumn<bool>("sameAsRandom");  // the paper a random drawing with the same chances gives

    const QDate longAgo(2025, 1, 1);
    const QDate lastMonth(2026, 6, 1);
    QTest::newRow("empty wrong bank: random, with a message")
        << 5 << PaperAim::WrongBank << QVector<int>{} << QVariantMap{} << QVector<int>{3, 2, 1, 1}
        << QStringList{} << 0 << 9 << PaperAim::Random << true;
    // 2001 is a multiple, but no multiples are asked, so nothing wrong can be used. There are 7
    // rows: 3 singles, one case of 3, and one matching row.
    QTest::newRow("wrong bank only of a type not asked for: random, with a message")
        << 5 << PaperAim::WrongBank << QVector<int>{2001} << QVariantMap{} << QVector<int>{3, 0, 1, 1}
        << QStringList{} << 0 << 7 << PaperAim::Random << true;
    QTest::newRow("3 wrong single choices, 50 asked: those 3 and 47 others")
        << 60 << PaperAim::WrongBank << QVector<int>{1005, 1031, 1060} << QVariantMap{}
        << QVector<int>{50, 0, 0, 0} << QStringList{"1005", "1031", "1060"} << 3 << 50 << PaperAim::WrongBank
        << false;
    // Six wrong questions and 4 asked: all four come from the wrong bank, and no fill is needed.
    QTest::newRow("more wrong than asked: wrong ones only")
        << 20 << PaperAim::WrongBank << QVector<int>{1002, 1004, 1006, 1008, 1010, 1012} << QVariantMap{}
        << QVector<int>{4, 0, 0, 0} << QStringList{} << 4 << 4 << PaperAim::WrongBank << false;
    QTest::newRow("a wrong case question brings its case whole")
        << 5 << PaperAim::WrongBank << QVector<int>{30201} << QVariantMap{} << QVector<int>{0, 0, 1, 0}
        << QStringList{"30201", "30202", "30203"} << 1 << 3 << PaperAim::WrongBank << false;
    // The matching row's tgid is the group id 403, not 40301. That is why fromWrong is 0 even
    // though the group was drawn because of a wrong question.
    QTest::newRow("a wrong matching question brings its group")
        << 5 << PaperAim::WrongBank << QVector<int>{40301} << QVariantMap{} << QVector<int>{0, 0, 0, 1}
        << QStringList{"403"} << 0 << 1 << PaperAim::WrongBank << false;
    // 30102 brings its whole case, 30101 to 30103. fromWrong counts 1009, 2002 and 30102, so it is
    // 3.
    QTest::newRow("wrong ones of every type, every count met")
        << 10 << PaperAim::WrongBank << QVector<int>{1009, 2002, 30102} << QVariantMap{}
        << QVector<int>{3, 2, 1, 1} << QStringList{"1009", "2002", "30101", "30102", "30103"} << 3 << 9
        << PaperAim::WrongBank << false;
    // 1003 was answered on kToday and is not yet due. The two older answers are due and fill two
    // places, and the third place is drawn at random.
    QTest::newRow("due first, filled up at random")
        << 20 << PaperAim::DueReview << QVector<int>{}
        << QVariantMap{{"1007", longAgo}, {"1015", lastMonth}, {"1003", kToday}} << QVector<int>{3, 0, 0, 0}
        << QStringList{"1007", "1015"} << 0 << 3 << PaperAim::DueReview << false;
    // With only one place, the question answered on the older day wins as the longer overdue.
    QTest::newRow("more due than asked: the longest overdue")
        << 20 << PaperAim::DueReview << QVector<int>{} << QVariantMap{{"1012", lastMonth}, {"1009", longAgo}}
        << QVector<int>{1, 0, 0, 0} << QStringList{"1009"} << 0 << 1 << PaperAim::DueReview << false;
    QTest::newRow("a due case question brings its case whole")
        << 5 << PaperAim::DueReview << QVector<int>{} << QVariantMap{{"30302", longAgo}}
        << QVector<int>{0, 0, 1, 0} << QStringList{"30301", "30302", "30303"} << 0 << 3 << PaperAim::DueReview
        << false;
    QTest::newRow("nothing due: random, with a message")
        << 5 << PaperAim::DueReview << QVector<int>{} << QVariantMap{{"1003", kToday}}
        << QVector<int>{3, 2, 1, 1} << QStringList{} << 0 << 9 << PaperAim::Random << true;
    // Without any study history the aim is still kept, not replaced by Random, so no notice is
    // given.
    QTest::newRow("weak chapters without any history: every count met")
        << 5 << PaperAim::WeakChapters << QVector<int>{} << QVariantMap{} << QVector<int>{3, 2, 1, 1}
        << QStringList{} << 0 << 9 << PaperAim::WeakChapters << false;
    // The row marks 1001 as wrong, but Random ignores the bank, and the paper matches the plain
    // random draw.
    QTest::newRow("random: no message")
        << 5 << PaperAim::Random << QVector<int>{1001} << QVariantMap{} << QVector<int>{3, 2, 1, 1}
        << QStringList{} << -1 << 9 << PaperAim::Random << true;
}

void TestPaperAim::aimedPapers() {
    QFETCH(int, singles);
    QFETCH(PaperAim, aim);
    QFETCH(QVector<int>, wrong);
    QFETCH(QVariantMap, answeredOn);
    QFETCH(QVector<int>, counts);
    QFETCH(QStringList, mustHold);
    QFETCH(int, fromWrong);
    QFETCH(int, rows);
    QFETCH(PaperAim, drawnBy);
    QFETCH(bool, sameAsRandom);

    // The bank has `singles` single-choice questions and three each of multiples, cases and
    // matching groups. These are the candidate counts checked further down.
    const QByteArray bank = paperBankJson(paperBankShape(singles, 3, 3, 3, {3, 2, 1, 1}));
    TestProgramFolder folder(bank);
    Connection connection(quorvex::store::connectionStringFor(folder.path()));
    markWrong(connection, wrong);
    answerOn(connection, answeredOn);
    FixedRandom random(FixedRandom::Mode::Listed, kScript);
    // The wrong flags and the answer log are written before the drawing, because the aimed drawing
    // reads them from the same connection.
    const DrawnPaper drawn = drawOn(connection, aim, countsOf(counts), random);

    QCOMPARE(drawn.drawnBy, drawnBy);
    // A notice appears exactly when the aim fell back to another one, and its text is
    // randomInsteadNotice of the aim that was asked for.
    QCOMPARE(drawn.notice, aim != drawnBy ? randomInsteadNotice(aim) : QString());
    QVERIFY(aim == drawnBy || !drawn.notice.isEmpty());
    QCOMPARE(drawn.rows.size(), rows);
    // What sj holds is the paper returned, numbered 1, 2, 3 ... by group, no question twice.
    QCOMPARE(describe(quorvex::examroom::readPaper(connection)), describe(drawn.rows));
    // Each tgid may appear once, and group numbers must run 1, 2, 3 in order. Rows of one case
    // share a group number, so they advance the count once.
    QSet<QString> tgids;
    int number = 0;
    QString lastGroup;
    for (const PaperRow& row : drawn.rows) {
        QVERIFY2(!tgids.contains(row.tgid), qPrintable(row.tgid));
        tgids.insert(row.tgid);
        const QString group = quorvex::examroom::groupNumberOf(row.tid);
        if (group != lastGroup) {
            ++number;
            lastGroup = group;
        }
        QCOMPARE(group, QString::number(number));
    }
    for (const QString& id : mustHold) {
        QVERIFY2(tgids.contains(id), qPrintable(id));
    }
    // fromWrong counts tgids on the paper that are in the wrong list. A matching group's tgid
    // never matches a question id there.
    if (fromWrong >= 0) {
        int inWrongBank = 0;
        for (int id : wrong) {
            inWrongBank += tgids.contains(QString::number(id)) ? 1 : 0;
        }
        QCOMPARE(inWrongBank, fromWrong);
    }
    // Per type, min(count, candidates) questions or groups, as every paper.
    QVector<int> perType(4, 0);
    // Counting is by group, so a case of three rows or one matching row counts once toward its
    // type.
    QSet<QString> groups;
    for (const PaperRow& row : drawn.rows) {
        const int type = quorvex::examroom::paperTypeIndex(*row.type());
        const QString group = quorvex::examroom::groupNumberOf(row.tid);
        if (!groups.contains(group)) {
            groups.insert(group);
            ++perType[type];
        }
    }
    const QVector<int> candidates{singles, 3, 3, 3};
    for (int type = 0; type < 4; ++type) {
        QCOMPARE(perType.at(type), std::min(counts.at(type), candidates.at(type)));
    }

    // A second folder from the same bank, without wrong flags or history, is drawn with the plain
    // draw and a fresh FixedRandom from the same script.
    TestProgramFolder plain(bank);
    Connection plainConnection(quorvex::store::connectionStringFor(plain.path()));
    FixedRandom sameChances(FixedRandom::Mode::Listed, kScript);
    const QVector<PaperRow> randomPaper = PaperDrawer(plainConnection, sameChances).draw(countsOf(counts));
    QCOMPARE(describe(drawn.rows) == describe(randomPaper), sameAsRandom);
}

void TestPaperAim::weakChaptersFromTheHistory_data() {
    // With every chance the same, the heaviest weights win: five questions of the weaker chapter.
    QTest::addColumn<QStringList>("pages");  // "chapter:questions:correct"
    QTest::addColumn<int>("weakChapter");
    // Only chapter 3 is graded, 10 of 10 right, so chapter 4 has never been studied and is the
    // weaker one.
    QTest::newRow("never studied against all right") << QStringList{"3:10:10"} << 4;
    QTest::newRow("20% against 90%") << QStringList{"3:10:2", "4:10:9"} << 3;
    QTest::newRow("90% against 20%") << QStringList{"3:10:9", "4:10:2"} << 4;
    // 9 of 40 (22%) against 3 of 10 (30%): the rate is over every question of the chapter, not an
    // average of its pages (45% against 30%).
    QTest::newRow("the rate of all the chapter's questions")
        << QStringList{"3:10:9", "3:30:0", "4:10:3"} << 3;
}

void TestPaperAim::weakChaptersFromTheHistory() {
    QFETCH(QStringList, pages);
    QFETCH(int, weakChapter);
    TestProgramFolder folder(twoChapterBank());
    Connection connection(quorvex::store::connectionStringFor(folder.path()));
    gradePages(connection, pages);
    // Lowest mode with every chance equal makes the heaviest weights win, so all five picks come
    // from one chapter.
    FixedRandom random(FixedRandom::Mode::Lowest);
    const DrawnPaper drawn = drawOn(connection, PaperAim::WeakChapters, {5, 0, 0, 0}, random);
    QCOMPARE(drawn.drawnBy, PaperAim::WeakChapters);
    QVERIFY(drawn.notice.isEmpty());
    QCOMPARE(drawn.rows.size(), 5);
    // Chapter tree id 3 holds questions 1001 to 1010, and tree id 4 holds 1011 to 1020.
    const int first = weakChapter == 3 ? 1001 : 1011;
    for (const PaperRow& row : drawn.rows) {
        const int id = row.tgid.toInt();
        QVERIFY2(id >= first && id < first + 10, qPrintable(describe(drawn.rows).join(QLatin1Char(' '))));
    }
}

QTEST_GUILESS_MAIN(TestPaperAim)
#include "test_paper_aim.moc"

// Taking a new bank: what the comparison tells, what the merge carries by question id, what it keeps
// aside, and that every refused or interrupted update leaves the candidate's file as it was.

#include "bank_file.h"
#include "bank_rows.h"
#include "bankupdate/bank_merge.h"
#include "bankupdate/bank_update.h"
#include "examroom/exam_options.h"
#include "notes/question_notes.h"
#include "small_disk.h"
#include "stats/history_recorder.h"
#include "stats/history_schema.h"
#include "store/connection.h"
#include "store/query.h"
#include "store/schema.h"
#include "test_program_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvex;
using bankupdate::BankUpdate;
using bankupdate::UpdateFailure;

namespace {

// Lists the plain and hidden files in the folder that holds the given path, sorted by name and
// without directories; the tests use it to see that an update leaves nothing but the data file and
// its before-update copies, and that a comparison alone writes nothing.
QStringList filesBeside(const QString& path) {
    return QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Opening a connection and running the first-use table setup makes every table the candidate may
// own exist, so later inserts into each candidate table find their table; the connection is closed
// before other helpers open the same file.
void makeEveryCandidateTable(const QString& path) {
    store::Connection connection(tools::connectionStringForFile(path));
    bankupdate::ensureFirstUseTables(connection);
    connection.close();
}

// The candidate's file and a new bank, both built from the small bank; each test changes them.
struct UpdateFixture {
    // Both folders are built from the same small-bank JSON, so with no statements run the
    // candidate's file and the new bank hold the same questions; the last row of the merge data
    // relies on this to get the report that the banks are the same.
    testing::TestProgramFolder user{testing::smallBankJson()};
    testing::TestProgramFolder bank{testing::smallBankJson()};

    // The path of each folder's database file; the tests read and write these files directly,
    // outside any BankUpdate.
    QString userPath() const { return user.databasePath(); }
    QString bankPath() const { return bank.databasePath(); }
};

}  // namespace

// Each test builds its own UpdateFixture, so statements, notes and marks from one test never reach
// the files of another.
class TestBankMerge : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Each row: statements on the candidate's file and on the new bank, a select on the updated file
    // with its rows, and words the report must hold.
    void carriesByQuestionId_data() {
        // The rows below put their statements on the two files, run a full prepare and apply, then
        // compare the select's rows with the expected ones; the expected strings show columns
        // joined by '|', with an empty column left as nothing between the bars.
        QTest::addColumn<QStringList>("onUser");
        QTest::addColumn<QStringList>("onBank");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("reported");

        // The new bank's question 9 arrives already carrying scbt and ct, yet is expected as 9||
        // after the merge: marks come only from the candidate's file by id, so question 1 keeps
        // its favourite and question 9 starts with none.
        QTest::newRow("added question starts unmarked")
            << QStringList{QStringLiteral("update question set scbt='1' where id=1")}
            << QStringList{QStringLiteral("insert into question (id, readtextid, content, answer, scbt, ct) "
                                          "values (9, 1, '新加的题', 'A', '1', '1')"),
                           QStringLiteral("insert into opinion (id, questionid, code, content) values "
                                          "(900, 9, 'A', '甲')")}
            << QStringLiteral("select id, scbt, ct from question where id in (1, 9) order by id")
            << QStringList{QStringLiteral("1|1|"), QStringLiteral("9||")} << QStringLiteral("新增 1 道");
        // Question 2, marked both favourite and wrong, is deleted from the bank together with its
        // options; its marks are expected in kept_aside_mark with the full chapter path and the
        // stem, and the report names the question with both marks in brackets.
        QTest::newRow("removed question: its marks kept aside with where it was")
            << QStringList{QStringLiteral("update question set scbt='1', ct='1' where id=2")}
            << QStringList{QStringLiteral("delete from question where id=2"),
                           QStringLiteral("delete from opinion where questionid=2")}
            << QStringLiteral("select question_id, favourite, wrong, chapter, stem from kept_aside_mark")
            << QStringList{QStringLiteral("2|1|1|基础知识 / 第一篇 职业卫生概论 / 第一章 职业性有害因素|"
                                          "下列属于生物性有害因素的是")}
            << QStringLiteral("第 2 号题：下列属于生物性有害因素的是（收藏、错题库）");
        // The bank turns question 1's answer from B to C; the wrong mark must stay on the question
        // while changed_answer records old answer, new answer and the wrong flag, giving the row
        // 1|B|C|1.
        QTest::newRow("changed answer: the wrong-bank entry stays, noted as changed")
            << QStringList{QStringLiteral("update question set ct='1' where id=1")}
            << QStringList{QStringLiteral("update question set answer='C' where id=1")}
            << QStringLiteral(
                   "select q.ct, c.old_answer, c.new_answer, c.wrong from question q "
                   "join changed_answer c on c.question_id=q.id")
            << QStringList{QStringLiteral("1|B|C|1")} << QStringLiteral("答案 B → C（错题库）");
        // Only an option's text changes here, so changed_answer must stay empty while the report
        // still counts the question among the changed ones.
        QTest::newRow("changed options count as a change, not an answer change")
            << QStringList{}
            << QStringList{QStringLiteral("update opinion set content='氡' where questionid=1 and code='A'")}
            << QStringLiteral("select count(*) from changed_answer") << QStringList{QStringLiteral("0")}
            << QStringLiteral("修改 1 道");
        // The candidate marks question 1 and chapter 3; the bank moves readtext 1 under chapter 4.
        // Afterwards only chapter 4 carries scbt, because chapter marks follow the chapters of the
        // marked questions, as the loop in carriesByQuestionId checks.
        QTest::newRow("moved chapter: the chapter marks follow the question")
            << QStringList{QStringLiteral("update question set scbt='1' where id=1"),
                           QStringLiteral("update tree set scbt='1' where id=3")}
            << QStringList{QStringLiteral("update readtext set treeid=4 where id=1")}
            << QStringLiteral("select id from tree where scbt='1'") << QStringList{QStringLiteral("4")}
            << QStringLiteral("调换章节 2 道");
        // The candidate's file gets a hand-made history_page row graded under chapter 3's name;
        // after the bank renames chapter 3 the row must keep the old name, and the report must
        // show the rename from old to new.
        QTest::newRow("renamed chapter: the history keeps the name it was graded under")
            << QStringList{QStringLiteral(
                               "CREATE TABLE history_page (id INTEGER PRIMARY KEY, graded_at TEXT NOT "
                               "NULL, chapter_id INTEGER, chapter_name TEXT, view TEXT, questions "
                               "INTEGER NOT NULL, correct INTEGER NOT NULL)"),
                           QStringLiteral("insert into history_page values (1, '2026-12-01 08:00:00', 3, "
                                          "'第一章 职业性有害因素', '习题集', 3, 2)")}
            << QStringList{QStringLiteral(
                   "update tree set nodename='第一章 职业性有害因素（新）' where id=3")}
            << QStringLiteral("select chapter_id, chapter_name, questions, correct from history_page")
            << QStringList{QStringLiteral("3|第一章 职业性有害因素|3|2")}
            << QStringLiteral("第一章 职业性有害因素 → 第一章 职业性有害因素（新）");
        // The candidate sets txs to 30 on the first ts row and adds one sj and one fenshu row,
        // while the bank sets every txs to 5; the expected 30,1,1,1 shows the candidate's ts rows
        // carried and none of the bank's values taken.
        QTest::newRow("exam settings, last paper and last result are the candidate's")
            << QStringList{QStringLiteral("update ts set txs='30' where rowid=(select min(rowid) from ts)"),
                           QStringLiteral(
                               "insert into sj (tid, lx, tgid, da, tjda) values ('1', 'a1', '1', 'B', 'C')"),
                           QStringLiteral("insert into fenshu (tx, sts, dd) values ('A1型题', '2', '1')")}
            << QStringList{QStringLiteral("update ts set txs='5'")}
            << QStringLiteral(
                   "select 'ts', txs from ts union all select 'sj', tjda from sj union all "
                   "select 'fenshu', sts || '/' || dd from fenshu")
            << QStringList{QStringLiteral("ts|30"), QStringLiteral("ts|1"), QStringLiteral("ts|1"),
                           QStringLiteral("ts|1"),  QStringLiteral("sj|C"), QStringLiteral("fenshu|2/1")}
            << QStringLiteral("考试设置");
        // The new bank brings a history_wrong_bank row and an sj row; both counts must be 0
        // afterwards, since these tables are taken from the candidate's file, whose rows here are
        // none.
        QTest::newRow("rows a new bank brings in the candidate's tables are not the candidate's")
            << QStringList{}
            << QStringList{QStringLiteral("CREATE TABLE history_wrong_bank (id INTEGER PRIMARY KEY, taken_at "
                                          "TEXT NOT NULL, size INTEGER NOT NULL)"),
                           QStringLiteral(
                               "insert into history_wrong_bank values (1, '2020-01-01 00:00:00', 9)"),
                           QStringLiteral("insert into sj (tid, lx) values ('1', 'a1')")}
            << QStringLiteral(
                   "select (select count(*) from history_wrong_bank) || '/' || (select count(*) from sj)")
            << QStringList{QStringLiteral("0/0")} << QStringLiteral("0 次考试");
        // The bank changes lx and ct1 on question 7, but these columns are carried from the
        // candidate by id and do not count as a change, so the report still says the two banks
        // hold the same questions.
        QTest::newRow("the exam room's matching letters (lx) and the latest grading's flags (ct1) by id")
            << QStringList{QStringLiteral("update question set lx='C', ct1='1' where id=7")}
            << QStringList{QStringLiteral("update question set lx='a4', ct1='' where id=7")}
            << QStringLiteral("select lx, ct1 from question where id=7") << QStringList{QStringLiteral("C|1")}
            << QStringLiteral("新题库的试题与现在的题库相同");
    }
    // The output path is the candidate's own path, so apply replaces the candidate's file in
    // place; prepare does the comparison, and the report is built from its changes before anything
    // is written.
    void carriesByQuestionId() {
        QFETCH(QStringList, onUser);
        QFETCH(QStringList, onBank);
        QFETCH(QString, check);
        QFETCH(QStringList, expected);
        QFETCH(QString, reported);
        UpdateFixture files;
        testing::executeOn(files.userPath(), onUser);
        testing::executeOn(files.bankPath(), onBank);

        BankUpdate update(files.userPath(), files.bankPath(), files.userPath(), QString());
        // On failure the message from the failure code and detail is printed, so a broken row
        // shows why the update stopped.
        QVERIFY2(update.prepare(), qPrintable(bankupdate::failureMessage(update.failure(), update.detail())));
        const QString report = bankupdate::changesReport(update.changes());
        QVERIFY2(report.contains(reported), qPrintable(report));
        QVERIFY2(update.apply(), qPrintable(bankupdate::failureMessage(update.failure(), update.detail())));
        // The rows are read back from the updated file, not from the bank's file.
        QCOMPARE(testing::rowsOf(files.userPath(), check), expected);
        // The chapter marks are those of the marked questions, whatever the two files held.
        for (const char* field : {"scbt", "ct"}) {
            // For scbt and then ct, the chapters marked in tree must be exactly the distinct
            // chapters of the readtexts holding marked questions; in the moved-chapter row this is
            // what drops chapter 3's mark and gives it to chapter 4.
            const QString mark = QString::fromLatin1(field);
            QCOMPARE(
                testing::rowsOf(files.userPath(),
                                QStringLiteral("select id from tree where %1='1' order by id").arg(mark)),
                testing::rowsOf(
                    files.userPath(),
                    QStringLiteral("select distinct treeid from readtext where id in (select readtextid "
                                   "from question where %1='1') order by treeid")
                        .arg(mark)));
        }
    }

    // The bank rewrites question 4's stem, deletes question 8 and changes question 3's answer: two
    // changed and one removed in all, spread over two chapter entries, the second holding one
    // change and the removal.
    void theReportCountsPerChapter() {
        UpdateFixture files;
        testing::executeOn(files.bankPath(),
                           {QStringLiteral("update question set content='改写的题干' where id=4"),
                            QStringLiteral("delete from question where id=8"),
                            QStringLiteral("update question set answer='E' where id=3")});
        BankUpdate update(files.userPath(), files.bankPath(), files.userPath(), QString());
        QVERIFY(update.prepare());
        const bankupdate::BankChanges& changes = update.changes();
        QCOMPARE(changes.changed, 2);
        QCOMPARE(changes.removed, 1);
        QCOMPARE(changes.chapters.size(), 2);
        QCOMPARE(changes.chapters.at(0).path,
                 QStringLiteral("基础知识 / 第一篇 职业卫生概论 / 第一章 职业性有害因素"));
        QCOMPARE(changes.chapters.at(0).changed, 1);
        QCOMPARE(changes.chapters.at(1).changed, 1);
        QCOMPARE(changes.chapters.at(1).removed, 1);
        // Nothing was written by the comparison.
        QCOMPARE(filesBeside(files.userPath()), QStringList{QStringLiteral("med.mdb")});
    }

    // A mark kept aside by one update comes back when a later bank has the question again.
    void marksKeptAsideComeBack() {
        // A third untouched folder serves as the later bank that has question 3 again.
        UpdateFixture files;
        testing::TestProgramFolder original(testing::smallBankJson());
        testing::executeOn(files.userPath(), {QStringLiteral("update question set scbt='1' where id=3")});
        testing::executeOn(files.bankPath(), {QStringLiteral("delete from question where id=3")});
        BankUpdate first(files.userPath(), files.bankPath(), files.userPath(), QString());
        // The first update removes question 3, so its favourite cannot stay on any question and
        // goes to kept_aside_mark as 3|1.
        QVERIFY(first.prepare() && first.apply());
        QCOMPARE(
            testing::rowsOf(files.userPath(), QStringLiteral("select count(*) from question where scbt='1'")),
            QStringList{QStringLiteral("0")});
        QCOMPARE(testing::rowsOf(files.userPath(),
                                 QStringLiteral("select question_id, favourite from kept_aside_mark")),
                 QStringList{QStringLiteral("3|1")});

        // The second update takes the untouched bank, which has question 3 again; its favourite
        // must be back on the question and the kept-aside table empty.
        BankUpdate second(files.userPath(), original.databasePath(), files.userPath(), QString());
        QVERIFY(second.prepare() && second.apply());
        QCOMPARE(testing::rowsOf(files.userPath(), QStringLiteral("select id from question where scbt='1'")),
                 QStringList{QStringLiteral("3")});
        QCOMPARE(testing::rowsOf(files.userPath(), QStringLiteral("select count(*) from kept_aside_mark")),
                 QStringList{QStringLiteral("0")});
        // Each update kept the file it replaced, under a name of its own.
        const QStringList copies = filesBeside(files.userPath()).filter(QStringLiteral(".before-update-"));
        QCOMPARE(copies.size(), 2);
    }

    // Notes are carried by question id, whatever the new bank changes. A note on a question the new bank
    // lacks is kept, with where the question was, and listed; when a later bank has the question again
    // the note is on it again.
    void notesAreKeptAcrossUpdates() {
        UpdateFixture files;
        testing::TestProgramFolder original(testing::smallBankJson());
        // The note for question 7 ends in an unpaired low surrogate, and the note for question 1
        // holds a character outside the basic plane, so the notes must come back exactly as
        // written, code unit for code unit.
        QString lone = QStringLiteral("孤");
        lone += QChar(char16_t(0xdc01));
        const QHash<qint64, QString> written{
            {1, QStringLiteral("第一题 🩺")}, {3, QStringLiteral("将被移出的题")}, {7, lone}};
        {
            store::Connection user(tools::connectionStringForFile(files.userPath()));
            for (auto it = written.cbegin(); it != written.cend(); ++it) {
                // Every note must be saved on its question before the update, or the later
                // comparisons with the written map would test nothing.
                QCOMPARE(notes::saveNote(user, it.key(), it.value()), notes::SaveOutcome::Saved);
            }
            user.close();
        }
        // The bank drops question 3 with its options and rewrites question 1's stem; a note must
        // survive both.
        testing::executeOn(files.bankPath(),
                           {QStringLiteral("delete from question where id=3"),
                            QStringLiteral("delete from opinion where questionid=3"),
                            QStringLiteral("update question set content='改写' where id=1")});
        BankUpdate first(files.userPath(), files.bankPath(), files.userPath(), QString());
        QVERIFY(first.prepare());
        QVERIFY2(first.apply(), qPrintable(bankupdate::failureMessage(first.failure(), first.detail())));
        {
            store::Connection user(tools::connectionStringForFile(files.userPath()));
            QCOMPARE(notes::readAllNotes(user), written);  // nothing dropped, nothing changed
            // readAllNotes still returns all three notes, the kept-aside one included, while
            // countNotes counts only the two whose questions are in the updated bank.
            QCOMPARE(notes::countNotes(user), 2);
            const QVector<notes::KeptAsideNote> kept = notes::readKeptAsideNotes(user);
            QCOMPARE(kept.size(), 1);
            QCOMPARE(kept.at(0).questionId, 3);
            QCOMPARE(kept.at(0).text, QStringLiteral("将被移出的题"));
            // The kept-aside note's chapter path starts at the part level, without the top level
            // that kept_aside_mark stores.
            QCOMPARE(kept.at(0).chapter, QStringLiteral("第一篇 职业卫生概论 / 第一章 职业性有害因素"));
            QCOMPARE(kept.at(0).stem, QStringLiteral("下列属于化学性有害因素的有"));
            user.close();
        }

        // Taking the untouched bank brings question 3 back, so its note is counted again, making
        // 3, and nothing is left in kept_aside_note.
        BankUpdate back(files.userPath(), original.databasePath(), files.userPath(), QString());
        QVERIFY(back.prepare());
        QVERIFY2(back.apply(), qPrintable(bankupdate::failureMessage(back.failure(), back.detail())));
        store::Connection user(tools::connectionStringForFile(files.userPath()));
        QCOMPARE(notes::readAllNotes(user), written);
        QCOMPARE(notes::countNotes(user), 3);
        QVERIFY(notes::readKeptAsideNotes(user).isEmpty());
        user.close();
        QCOMPARE(testing::rowsOf(files.userPath(), QStringLiteral("select count(*) from kept_aside_note")),
                 QStringList{QStringLiteral("0")});
    }

    // Every row of every candidate table, every column the program names, is in the updated file.
    void everyCandidateTableIsCarriedWhole() {
        UpdateFixture files;
        makeEveryCandidateTable(files.userPath());
        QStringList statements;
        // Only tables the program marks as kept by the candidate get a row; each column takes a
        // distinct number, so a table with columns a, b, tp gets the values 100, 101, ''.
        for (const store::UsedTable& table : store::usedTables()) {
            if (table.keeper != store::Keeper::Candidate) {
                continue;
            }
            QStringList numbers;
            for (int i = 0; i < table.columns.size(); ++i) {
                // A paper's picture name is held to the picture rules like any bank text.
                numbers.append(table.columns.at(i) == QLatin1String("tp") ? QStringLiteral("''")
                                                                          : QString::number(100 + i));
            }
            statements.append(
                QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(table.name, table.columns.join(QLatin1Char(',')), numbers.join(QLatin1Char(','))));
        }
        testing::executeOn(files.userPath(), statements);
        // Every candidate table is read whole before the update, ordered by rowid, so the
        // comparison after apply also catches a reordered or dropped row.
        QHash<QString, QStringList> before;
        for (const QString& table : store::candidateTableNames()) {
            before.insert(table,
                          testing::rowsOf(files.userPath(),
                                          QStringLiteral("select * from %1 order by rowid").arg(table)));
        }

        BankUpdate update(files.userPath(), files.bankPath(), files.userPath(), QString());
        QVERIFY(update.prepare());
        QVERIFY2(update.apply(), qPrintable(bankupdate::failureMessage(update.failure(), update.detail())));
        for (const QString& table : store::candidateTableNames()) {
            QCOMPARE(testing::rowsOf(files.userPath(),
                                     QStringLiteral("select * from %1 order by rowid").arg(table)),
                     before.value(table));
        }
    }

    // The papers the candidate left without hand-in and the exam room's options are the candidate's:
    // carried row for row, whatever the new bank brings in those tables.
    void leftPapersAndExamOptionsAreCarried() {
        UpdateFixture files;
        {
            store::Connection user(tools::connectionStringForFile(files.userPath()));
            examroom::writeAutoHandIn(user, true);
            for (int answered : {3, 0}) {
                stats::LeftPaperRecord left;
                left.startedAt = QDateTime(QDate(2026, 4, 1), QTime(9, 0));
                left.leftAt = left.startedAt.addSecs(60 * 12);
                left.minutesUsed = 12;
                left.countsSet = {30, 10, 5, 2};
                left.paperQuestions = 47;
                left.answered = answered;
                stats::recordLeftPaper(user, left);
            }
            user.close();
        }
        {
            // The bank's file gets the opposite option and an empty left paper, which must not
            // come into the updated file.
            store::Connection bank(tools::connectionStringForFile(files.bankPath()));
            examroom::writeAutoHandIn(bank, false);
            stats::recordLeftPaper(bank, {});
            bank.close();
        }
        const QString leftRows = QStringLiteral("select * from history_exam_left order by id");
        const QStringList before = testing::rowsOf(files.userPath(), leftRows);
        QCOMPARE(before.size(), 2);

        BankUpdate update(files.userPath(), files.bankPath(), files.userPath(), QString());
        QVERIFY2(update.prepare(), qPrintable(bankupdate::failureMessage(update.failure(), update.detail())));
        QVERIFY2(update.apply(), qPrintable(bankupdate::failureMessage(update.failure(), update.detail())));
        // The two left papers must be carried unchanged, and program_option must hold only the
        // candidate's auto_hand_in row, with the bank's left paper not counted.
        QCOMPARE(testing::rowsOf(files.userPath(), leftRows), before);
        QCOMPARE(testing::rowsOf(files.userPath(), QStringLiteral("select name, value from program_option")),
                 QStringList{QStringLiteral("auto_hand_in|on")});
        store::Connection updated(tools::connectionStringForFile(files.userPath()));
        QVERIFY(examroom::readAutoHandIn(updated));
        QCOMPARE(stats::readHistorySize(updated).leftExams, 2);
    }

    // The answer log is carried row for row, also the rows of a question the new bank no longer has
    // (they serve again when a later bank brings it back); a log in the new bank's file is not the
    // candidate's.
    void answerLogOutlivesItsQuestions() {
        UpdateFixture files;
        testing::TestProgramFolder original(testing::smallBankJson());
        // Records one study page on the given file at the given minute with the given answers, so
        // each call adds as many answer_log rows as it has answers.
        const auto record = [](const QString& path, const QString& time,
                               const QVector<stats::AnsweredQuestion>& answers) {
            store::Connection connection(tools::connectionStringForFile(path));
            stats::recordStudyPage(connection,
                                   {QDateTime::fromString(time, QStringLiteral("yyyy-MM-dd HH:mm")),
                                    3,
                                    stats::kExerciseView,
                                    {{QStringLiteral("A1"), int(answers.size()), 1}},
                                    answers});
            connection.close();
        };
        // The candidate answers questions 3 and 8, then 8 again, for three log rows; the bank's
        // own answer to question 1 must not be carried.
        record(files.userPath(), QStringLiteral("2026-04-01 09:00"), {{3, true}, {8, false}});
        record(files.userPath(), QStringLiteral("2026-04-02 09:00"), {{8, true}});
        record(files.bankPath(), QStringLiteral("2026-04-03 09:00"), {{1, true}});
        // The bank then loses question 8, so two of the candidate's log rows point to a question
        // the updated file will not have.
        testing::executeOn(files.bankPath(), {QStringLiteral("delete from question where id=8")});
        const QString logRows = QStringLiteral("select * from answer_log order by id");
        const QStringList before = testing::rowsOf(files.userPath(), logRows);
        QCOMPARE(before.size(), 3);

        BankUpdate update(files.userPath(), files.bankPath(), files.userPath(), QString());
        QVERIFY2(update.prepare() && update.apply(),
                 qPrintable(bankupdate::failureMessage(update.failure(), update.detail())));
        QCOMPARE(
            testing::rowsOf(files.userPath(), QStringLiteral("select count(*) from question where id=8")),
            QStringList{QStringLiteral("0")});
        // All three rows, question 8's included, must remain after the question is gone.
        QCOMPARE(testing::rowsOf(files.userPath(), logRows), before);

        // Bringing question 8 back with the untouched bank still leaves the same three rows, none
        // added or dropped.
        BankUpdate back(files.userPath(), original.databasePath(), files.userPath(), QString());
        QVERIFY(back.prepare() && back.apply());
        QCOMPARE(testing::rowsOf(files.userPath(), logRows), before);
        store::Connection updated(tools::connectionStringForFile(files.userPath()));
        QCOMPARE(stats::readHistorySize(updated).answers, 3);
    }

    // Whatever stops an update, the candidate's file keeps every byte and nothing is left beside it.
    void refusedUpdatesLeaveTheFile_data() {
        // The expected failure is stored as an int, since the data column is declared as int and
        // compared after a cast.
        QTest::addColumn<QString>("spoil");
        QTest::addColumn<int>("failure");
        QTest::newRow("new bank damaged") << "damaged" << static_cast<int>(UpdateFailure::NewBankRefused);
        QTest::newRow("new bank is no database") << "text" << static_cast<int>(UpdateFailure::NewBankRefused);
        QTest::newRow("new bank of another subject")
            << "subject" << static_cast<int>(UpdateFailure::OtherSubject);
        QTest::newRow("new bank breaks the rules of bank text")
            << "markup" << static_cast<int>(UpdateFailure::NewBankRefused);
        QTest::newRow("candidate's file holds a table the program does not know")
            << "unknown" << static_cast<int>(UpdateFailure::UnknownTable);
        QTest::newRow("cancelled before the swap") << "cancel" << static_cast<int>(UpdateFailure::Cancelled);
    }
    void refusedUpdatesLeaveTheFile() {
        QFETCH(QString, spoil);
        QFETCH(int, failure);
        UpdateFixture files;
        // Marking questions 1 to 3 makes the candidate's file differ from the bank, so a merge
        // would have marks to carry and a changed file to write.
        testing::executeOn(files.userPath(),
                           {QStringLiteral("update question set scbt='1', ct='1' where id<4")});
        if (spoil == QLatin1String("damaged")) {
            // Flipping 512 bytes from the middle of the bank's file by XOR with 0x5a keeps its
            // size but spoils its pages.
            QByteArray bytes = testing::fileBytes(files.bankPath());
            for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 512; ++i) {
                bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
            }
            QFile file(files.bankPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        } else if (spoil == QLatin1String("text")) {
            QFile file(files.bankPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a bank, just text");
        } else if (spoil == QLatin1String("subject")) {
            // The kemu row is changed to another subject, which must stop the update as
            // OtherSubject.
            testing::executeOn(files.bankPath(), {QStringLiteral("update kemu set ID='内科学', mz='nkx'")});
        } else if (spoil == QLatin1String("markup")) {
            // An img tag with an onerror handler in a stem breaks the bank-text rules, and the new
            // bank is refused as a whole.
            testing::executeOn(
                files.bankPath(),
                {QStringLiteral("update question set content='<img src=x onerror=alert(1)>' where id=1")});
        } else if (spoil == QLatin1String("unknown")) {
            // An unknown table on the candidate's side must stop the update, since no rule says
            // where its rows would go.
            testing::executeOn(files.userPath(),
                               {QStringLiteral("create table margin_notes (id integer, text text)")});
        }
        store::Connection::releaseFile(files.bankPath());
        // The bytes are taken after the spoiling and before prepare, so any write by the update
        // shows in the final comparison.
        const QByteArray before = testing::fileBytes(files.userPath());

        BankUpdate update(files.userPath(), files.bankPath(), files.userPath(), QString());
        // Every row but cancel must already fail in prepare: if prepare succeeds, done stays true
        // for them and the check below fails.
        bool done = update.prepare();
        if (done && spoil == QLatin1String("cancel")) {
            // Pressed while the result is checked: after the merge, before the swap.
            done = update.apply([&update](int percent, const QString&) {
                if (percent >= 60) {
                    update.cancel();
                }
            });
        }
        QVERIFY(!done);
        QCOMPARE(static_cast<int>(update.failure()), failure);
        // Every failure message must end by saying the data file was not changed.
        QVERIFY(bankupdate::failureMessage(update.failure(), update.detail())
                    .endsWith(QStringLiteral("您的数据文件没有改动。")));
        QCOMPARE(testing::fileBytes(files.userPath()), before);
        // Before-update copies may remain, but no work file or any other file may stay beside the
        // data file.
        for (const QString& name : filesBeside(files.userPath())) {
            QVERIFY2(
                name == QLatin1String("med.mdb") || name.startsWith(QStringLiteral("med.mdb.before-update-")),
                qPrintable(name));
        }
    }

    // No room for the work file: told as a full disk, the file as it was.
    void aFullDiskLeavesTheFile() {
        UpdateFixture files;
        const qint64 size = QFileInfo(files.userPath()).size();
        // The small file system is one and a half times the file's size; the copy fills the file's
        // size, leaving half a file free, too little for a whole second file.
        testing::SmallDisk disk(size + size / 2);
        // Mounting needs root, so the test is skipped rather than failed where it cannot mount.
        if (!disk.mounted()) {
            QSKIP("a small file system cannot be mounted here (needs root)");
        }
        const QString userPath = disk.filePath(QStringLiteral("med.mdb"));
        QVERIFY(QFile::copy(files.userPath(), userPath));
        const QByteArray before = testing::fileBytes(userPath);
        BankUpdate update(userPath, files.bankPath(), userPath, QString());
        QVERIFY(update.prepare());
        // Prepare succeeds on the small disk; only apply, which writes, runs out of room and must
        // report DiskFull with the file byte for byte as before.
        QVERIFY(!update.apply());
        QCOMPARE(update.failure(), UpdateFailure::DiskFull);
        QCOMPARE(testing::fileBytes(userPath), before);
        store::Connection::releaseFile(userPath);
    }

    // Writing elsewhere leaves the candidate's file alone; an existing output is kept, never overwritten.
    void anOutputElsewhereKeepsWhatWasThere() {
        UpdateFixture files;
        QTemporaryDir elsewhere;
        // The output place already holds a copy of the bank, so the update must keep that file
        // rather than write over it.
        const QString output = elsewhere.filePath(QStringLiteral("med.mdb"));
        QVERIFY(QFile::copy(files.bankPath(), output));
        const QByteArray outputBefore = testing::fileBytes(output);
        testing::executeOn(files.userPath(), {QStringLiteral("update question set scbt='1' where id=5")});
        const QByteArray userMarked = testing::fileBytes(files.userPath());
        BankUpdate update(files.userPath(), files.bankPath(), output, QString());
        QVERIFY(update.prepare() && update.apply());
        QCOMPARE(testing::fileBytes(files.userPath()), userMarked);
        // The safety copy path must hold the output's old bytes, while the output carries the
        // candidate's mark on question 5 and the candidate's own file is untouched.
        QCOMPARE(testing::fileBytes(update.safetyCopyPath()), outputBefore);
        QCOMPARE(testing::rowsOf(output, QStringLiteral("select id from question where scbt='1'")),
                 QStringList{QStringLiteral("5")});
    }
};

// The merge tests show no window, so they run without a GUI application.
QTEST_GUILESS_MAIN(TestBankMerge)
#include "test_bank_merge.moc"

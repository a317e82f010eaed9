// The answer log's rows of a handed-in paper, on a real bank file: which questions a paper's rows stand
// for and whether each was right, as the score sheet grades them.

#include <QtTest>

#include "examroom/exam_history.h"
#include "paper_bank.h"
#include "store/connection.h"
#include "test_program_folder.h"

using quorvex::examroom::PaperRow;

namespace {

PaperRow row(const QString& tid, const QString& lx, const QString& tgid, const QString& da,
             const QString& tjda) {
    PaperRow paperRow;
    paperRow.tid = tid;
    paperRow.lx = lx;
    paperRow.tgid = tgid;
    paperRow.da = da;
    paperRow.tjda = tjda;
    return paperRow;
}

}  // namespace

class TestExamAnswerLog : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void paperRowsBecomeAnsweredQuestions() {
        quorvex::testing::TestProgramFolder folder(
            quorvex::testing::paperBankJson(quorvex::testing::paperBankShape(3, 2, 1, 1, {3, 2, 1, 1})));
        quorvex::store::Connection connection(quorvex::store::connectionStringFor(folder.path()));
        // The matching group 401's questions answer A, B, C; the letters chosen: right, none, wrong.
        connection.execute(QStringLiteral("update question set lx='A' where id=40101"));
        connection.execute(QStringLiteral("update question set lx='' where id=40102"));
        connection.execute(QStringLiteral("update question set lx='D' where id=40103"));

        const QVector<PaperRow> paper{
            row("1", "a1", "1001", "A", "A"),
            row("2", "a1", "1002", "A", ""),
            row("3", "a2", "2001", "AC", "ACD"),
            row("4", "a2", "2002", "AC", "AC"),
            row("5.1", "a3", "30101", "B", "B"),
            row("5.2", "a3", "30102", "B", "b"),
            row("6", "a4", "401", "", ""),
            // Neither a paper type nor a question id: no answer to log.
            row("7", "a9", "1003", "A", "A"),
            row("8", "a1", "", "A", "A"),
        };
        QStringList logged;
        for (const quorvex::stats::AnsweredQuestion& answer :
             quorvex::examroom::paperAnswerLog(connection, paper)) {
            logged << QString::number(answer.questionId) + (answer.correct ? u'+' : u'-');
        }
        QCOMPARE(logged.join(u' '),
                 QStringLiteral("1001+ 1002- 2001- 2002+ 30101+ 30102- 40101+ 40102- 40103-"));
    }
};

QTEST_GUILESS_MAIN(TestExamAnswerLog)
#include "test_exam_answer_log.moc"

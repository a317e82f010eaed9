/*
 * Finds the questions a graded paper got wrong and flags them in the wrong-question bank.
 * paperMistakes gathers ids into a set, so repeats collapse, and returns them sorted ascending.
 * addToWrongBank sets ct='1' in batches inside one transaction, counts only rows that actually
 * changed, then samples the bank size. wrongBankAddedMessage turns the two counts into the
 * candidate's message.
 */
#include "examroom/paper_mistakes.h"

#include <QDateTime>
#include <QSet>
#include <algorithm>
#include <exception>

#include "stats/history_recorder.h"
#include "store/connection.h"
#include "store/query.h"
#include "store/store_error.h"

namespace quorvex::examroom {

namespace {

// Ids bound per update, keeping each statement's placeholder count bounded: 900 ids go as 400, 400
// and 100.
constexpr qsizetype kIdsPerStatement = 400;

QString placeholders(qsizetype count) {
    QStringList marks;
    marks.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        marks.append(QStringLiteral("?"));
    }
    return marks.join(QLatin1Char(','));
}

}  // namespace

QVector<qint64> paperMistakes(store::Connection& connection, const QVector<PaperRow>& paper) {
    QSet<qint64> ids;
    for (const PaperRow& row : paper) {
        // A matching group is judged per question from the bank, with the chosen letter in
        // question.lx against answer; every differing question counts, unanswered ones included.
        if (row.lx == QStringLiteral("a4")) {
            store::Query questions(connection);
            questions.setSql(QStringLiteral("select id, answer, lx from question where readtextid=?"));
            questions.setParams({row.tgid.toLongLong()});
            questions.open();
            for (; !questions.eof(); questions.next()) {
                if (questions.text(QStringLiteral("answer")) != questions.text(QStringLiteral("lx"))) {
                    ids.insert(questions.integer(QStringLiteral("id")));
                }
            }
        } else if (row.type() && row.tjda != row.da) {
            // A row whose tgid is not a number adds nothing.
            bool number = false;
            const qint64 id = row.tgid.toLongLong(&number);
            if (number) {
                ids.insert(id);
            }
        }
    }
    QVector<qint64> sorted(ids.cbegin(), ids.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

int addToWrongBank(store::Connection& connection, const QVector<qint64>& questionIds) {
    int added = 0;
    connection.beginTransaction();
    try {
        for (qsizetype first = 0; first < questionIds.size(); first += kIdsPerStatement) {
            const qsizetype count = std::min(kIdsPerStatement, questionIds.size() - first);
            QVariantList params;
            for (qsizetype i = first; i < first + count; ++i) {
                params.append(questionIds.at(i));
            }
            // Rows already holding '1' are excluded, so the sum counts only new entries: 5
            // mistakes with 3 already in the bank give 2.
            added += connection.execute(
                QStringLiteral("update question set ct='1' where (ct is null or ct<>'1') and id in (") +
                    placeholders(count) + QLatin1Char(')'),
                params);
        }
        connection.commit();
    } catch (...) {
        try {
            // A failing rollback is swallowed so that the rethrow below carries the exception that
            // started the unwind.
            connection.rollback();
        } catch (const std::exception&) {
            // The first failure is the one worth telling.
        }
        throw;
    }
    // The size sample is history only: the questions are in the bank whether or not it is kept.
    try {
        stats::recordWrongBankSize(connection, QDateTime::currentDateTime());
    } catch (const store::StoreError&) {
        // The next grading samples the size again.
    }
    return added;
}

QString wrongBankAddedMessage(int added, int mistakes) {
    if (mistakes == 0) {
        return QStringLiteral("本次考试没有答错或未答的试题。");
    }
    // Mistakes found but none added means every one was already flagged.
    if (added == 0) {
        return QStringLiteral("本次考试的 %1 道错题都已在错题库中。").arg(mistakes);
    }
    return QStringLiteral("已将 %1 道错题加入错题库（本次考试答错或未答共 %2 道）。")
        .arg(added)
        .arg(mistakes);
}

}  // namespace quorvex::examroom

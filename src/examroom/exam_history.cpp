/*
 * Turns a finished or abandoned paper into the records the statistics history stores. Both record
 * builders copy the clock times and the drawing counts as they are given. Each derives the minutes
 * used from the minutes still on the clock. examPaperRecord takes per-type figures from the
 * grading tally; leftPaperRecord takes only answered and unanswered counts. paperAnswerLog walks
 * the paper rows and turns each into one answer-log entry, or many for a matching group, reading
 * each matching group's questions from the bank through the given connection.
 */
#include "examroom/exam_history.h"

#include <algorithm>

#include "examroom/exam_clock.h"
#include "store/connection.h"
#include "store/query.h"

namespace quorvex::examroom {

namespace {

// The clamp keeps the value within 0 to kExamMinutes: with 90 minutes and 25 left it gives 65; a
// value above 90 left gives 0, and a negative one gives 90.
int minutesUsed(int minutesLeft) {
    return std::clamp(Countdown::kExamMinutes - minutesLeft, 0, Countdown::kExamMinutes);
}

}  // namespace

stats::ExamPaperRecord examPaperRecord(const QDateTime& startedAt, const QDateTime& handedInAt,
                                       int minutesLeft, const PaperCounts& countsSet,
                                       const PaperTally& tally) {
    stats::ExamPaperRecord record;
    record.startedAt = startedAt;
    record.handedInAt = handedInAt;
    record.minutesUsed = minutesUsed(minutesLeft);
    record.countsSet = countsSet;
    // The tally is indexed by the same type positions as the record's arrays: questions gets the
    // graded total and correct gets the right count for each type.
    for (int type = 0; type < stats::kPaperTypeCount; ++type) {
        record.questions[type] = tally[type].total();
        record.correct[type] = tally[type].right;
    }
    return record;
}

stats::LeftPaperRecord leftPaperRecord(const QDateTime& startedAt, const QDateTime& leftAt, int minutesLeft,
                                       const PaperCounts& countsSet, const PaperProgress& progress) {
    stats::LeftPaperRecord record;
    record.startedAt = startedAt;
    record.leftAt = leftAt;
    record.minutesUsed = minutesUsed(minutesLeft);
    record.countsSet = countsSet;
    // The paper size is rebuilt as answered plus unanswered, so the two counts must together cover
    // every row.
    record.paperQuestions = progress.answered + progress.unanswered;
    record.answered = progress.answered;
    return record;
}

QVector<stats::AnsweredQuestion> paperAnswerLog(store::Connection& connection,
                                                const QVector<PaperRow>& paper) {
    QVector<stats::AnsweredQuestion> answers;
    answers.reserve(paper.size());
    for (const PaperRow& row : paper) {
        const std::optional<PaperType> type = row.type();
        bool number = false;
        const qint64 id = row.tgid.toLongLong(&number);
        // A row is dropped when it has no paper type or when its tgid does not parse as an
        // integer.
        if (!type || !number) {
            continue;
        }
        if (*type != PaperType::Matching) {
            // The right test compares the texts exactly, without trimming. The third value is true
            // when the given answer is blank after trimming.
            answers.append({id, row.tjda == row.da, row.tjda.trimmed().isEmpty()});
            continue;
        }
        // One query per matching row, fetching every bank question whose readtextid is the group's
        // tgid; each question becomes its own entry.
        store::Query questions(connection);
        questions.setSql(QStringLiteral("select id, answer, lx from question where readtextid=?"));
        questions.setParams({id});
        questions.open();
        for (; !questions.eof(); questions.next()) {
            const QString given = questions.text(QStringLiteral("lx")).trimmed();
            // The right test compares lx with answer untrimmed. A trimmed lx that is empty, or is
            // the literal "daan", counts as blank.
            answers.append({questions.integer(QStringLiteral("id")),
                            questions.text(QStringLiteral("lx")) == questions.text(QStringLiteral("answer")),
                            given.isEmpty() || given == QLatin1String("daan")});
        }
    }
    return answers;
}

}  // namespace quorvex::examroom

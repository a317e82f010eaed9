/*
 * Runs the question bank's SQL for grading and for its result report. It reads a page's groups,
 * questions and option ids into GradingGroup values, and it writes the wrong-question flags and
 * the score table fenshu. On question, ct marks a question as in the wrong-question bank and ct1
 * marks it as wrong in the latest grading; dropLatestWrongQuestions relies on ct1 to take that
 * grading's questions back out. Writes bind their values and are batched under the engine's limit.
 * writeGrading and removeFromWrongBank wrap their statements in store::inTransaction, so either
 * all of them land or none do.
 */
#include "practice/grading_store.h"

#include <QSet>
#include <QStringList>
#include <algorithm>

#include "common/page_state.h"
#include "store/connection.h"
#include "store/in_transaction.h"
#include "store/query.h"

namespace quorvex::practice {

using store::Connection;
using store::Query;

namespace {

// Values per statement stay well under the engine's limit of 999 bound values.
constexpr qsizetype kIdsPerStatement = 500;
// Each score row binds three values: 300 rows give 900 bound values, under the 999 limit.
constexpr qsizetype kRowsPerStatement = 300;

// A tree.id given as text: bound as a number when it is one, so that it compares with the key.
QVariant treeIdValue(const QString& currentTreeId) {
    bool isNumber = false;
    // The text is trimmed before parsing: " 12 " binds the number 12, while "abc" binds the
    // original, untrimmed text.
    const qint64 id = currentTreeId.trimmed().toLongLong(&isNumber);
    return isNumber ? QVariant(id) : QVariant(currentTreeId);
}

QString questionQuery(study::StudyView view) {
    // An empty field name means no mark filter, so the query returns every question of the group.
    const QString field = study::markFieldForView(view);
    if (field.isEmpty()) {
        return QStringLiteral("select * from question where readtextid=?");
    }
    // One of two fixed field names, never text from outside.
    return QStringLiteral("select * from question where (readtextid=?) and (") + field +
           QStringLiteral("='1')");
}

// Example: placeholders(3, "?") gives "?,?,?", and a count of 0 gives an empty string.
QString placeholders(qsizetype count, const QString& one) {
    QStringList parts;
    parts.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        parts.append(one);
    }
    return parts.join(u',');
}

// The group on the current row of `groups` with its type and questions (only those of `chosen` when
// given), each with its option ids in query order.
GradingGroup readGroup(Connection& connection, Query& groups, const QString& questionSql,
                       const QSet<qint64>* chosen) {
    GradingGroup group;
    // `groups` must already be positioned on a readtext row; treeid, qtypeid and id are all read
    // from that row.
    group.chapterId = groups.integer(QStringLiteral("treeid"));
    {
        // Scoped to this block, so the type query is destroyed before the question query opens.
        Query type(connection);
        type.setSql(QStringLiteral("select * from qtype where id=?"));
        type.setParams({groups.fieldByName(QStringLiteral("qtypeid")).asInteger()});
        type.open();
        // The code is compared as text: only "9" reads a drop-down list.
        group.matching = type.text(QStringLiteral("code")).trimmed() == QLatin1String("9");
        group.title = type.text(QStringLiteral("title"));
    }

    Query questions(connection);
    questions.setSql(questionSql);
    questions.setParams({groups.integer(QStringLiteral("id"))});
    questions.open();
    // Reserves for every row of the group, even when `chosen` will filter some out.
    group.questions.reserve(questions.recordCount());
    for (; !questions.eof(); questions.next()) {
        GradingQuestion question;
        question.id = questions.integer(QStringLiteral("id"));
        // The filter is applied while walking the rows in query order, so chosen questions keep
        // the bank's order, not the order of `chosen`.
        if (chosen != nullptr && !chosen->contains(question.id)) {
            continue;
        }
        question.answer = questions.text(QStringLiteral("answer"));
        // Matching groups show one drop-down list per question, so no option ids are read for
        // them.
        if (!group.matching) {
            Query options(connection);
            options.setSql(QStringLiteral("select * from opinion where questionid=?"));
            options.setParams({question.id});
            options.open();
            question.optionIds.reserve(options.recordCount());
            for (; !options.eof(); options.next()) {
                // Option ids are kept as text because they are used as page element ids.
                question.optionIds.append(options.text(QStringLiteral("id")));
            }
        }
        group.questions.append(std::move(question));
    }
    return group;
}

// Runs `update` + "(?,?,...)" over the ids, kIdsPerStatement of them per statement.
void updateWhereIdIn(Connection& connection, const QString& update, const QVector<qint64>& questionIds) {
    // Example: 1200 ids run three statements binding 500, 500 and 200 values; an empty list runs
    // no statement at all.
    for (qsizetype first = 0; first < questionIds.size(); first += kIdsPerStatement) {
        const qsizetype count = std::min(kIdsPerStatement, questionIds.size() - first);
        QVariantList params;
        params.reserve(count);
        for (qsizetype i = first; i < first + count; ++i) {
            params.append(questionIds.at(i));
        }
        connection.execute(update + placeholders(count, QStringLiteral("?")) + QStringLiteral(")"), params);
    }
}

}  // namespace

void clearLatestWrongFlags(Connection& connection) {
    // Only the rows that hold something are written, found through the index on ct1 (a text column:
    // every value but NULL and the empty text sorts above ''); on a large bank, writing every row would
    // rewrite the whole question table.
    connection.execute(QStringLiteral("update question set ct1='' where ct1 is null or ct1 > ''"));
}

void emptyScoreTable(Connection& connection) {
    connection.execute(QStringLiteral("delete from fenshu"));
}

QVector<GradingGroup> readGradingGroups(Connection& connection, const QString& currentTreeId,
                                        study::StudyView view) {
    Query chapter(connection);
    chapter.setSql(QStringLiteral("select * from tree where id=?"));
    chapter.setParams({treeIdValue(currentTreeId)});
    chapter.open();
    // The id is taken back from the tree row, so the groups query binds the key exactly as it is
    // stored.
    const qint64 treeId = chapter.integer(QStringLiteral("id"));

    Query groups(connection);
    groups.setSql(QStringLiteral("select * from readtext where treeid=? order by qtypeid"));
    groups.setParams({treeId});
    groups.open();

    const QString questionSql = questionQuery(view);
    QVector<GradingGroup> result;
    result.reserve(groups.recordCount());
    for (; !groups.eof(); groups.next()) {
        result.append(readGroup(connection, groups, questionSql, nullptr));
    }
    return result;
}

QVector<GradingGroup> readChosenGradingGroups(Connection& connection, const ChosenPage& page) {
    // Chosen questions are read with the Exercise query, so no mark field filters them.
    const QString questionSql = questionQuery(study::StudyView::Exercise);
    QVector<GradingGroup> result;
    result.reserve(page.groups.size());
    for (const ChosenGroup& chosen : page.groups) {
        Query group(connection);
        group.setSql(QStringLiteral("select * from readtext where id=?"));
        group.setParams({chosen.groupId});
        group.open();
        // A group that is no longer in the bank is skipped instead of stopping the read.
        if (group.isEmpty()) {
            continue;
        }
        // A set makes each lookup in readGroup cheap; duplicate ids collapse into one.
        const QSet<qint64> questionIds(chosen.questionIds.cbegin(), chosen.questionIds.cend());
        result.append(readGroup(connection, group, questionSql, &questionIds));
    }
    return result;
}

QVector<GradingGroup> readPageGradingGroups(Connection& connection, const PageState& state,
                                            study::StudyView view) {
    // A chosen page takes precedence over currentTreeId.
    if (state.chosenPage) {
        return readChosenGradingGroups(connection, *state.chosenPage);
    }
    return readGradingGroups(connection, state.currentTreeId, view);
}

void postWrongQuestions(Connection& connection, const QVector<qint64>& questionIds) {
    // Both flags are set in the same statement, so within one batch a question never carries only
    // one of them.
    updateWhereIdIn(connection, QStringLiteral("update question set ct='1', ct1='1' where id in ("),
                    questionIds);
}

void appendScoreRows(Connection& connection, const QVector<ScoreRow>& rows) {
    // Example: 700 rows run three inserts of 300, 300 and 100 rows; a count of 12 is written as
    // the text "12".
    for (qsizetype first = 0; first < rows.size(); first += kRowsPerStatement) {
        const qsizetype count = std::min(kRowsPerStatement, rows.size() - first);
        QVariantList params;
        params.reserve(count * 3);
        for (qsizetype i = first; i < first + count; ++i) {
            const ScoreRow& row = rows.at(i);
            params << row.title << QString::number(row.questions) << QString::number(row.correct);
        }
        // One statement keeps the rows in order and costs one write of the file.
        connection.execute(QStringLiteral("insert into fenshu (tx, sts, dd) values ") +
                               placeholders(count, QStringLiteral("(?,?,?)")),
                           params);
    }
}

void writeGrading(Connection& connection, const QVector<qint64>& wrongQuestionIds,
                  const QVector<ScoreRow>& rows) {
    // Order matters: ct1 is cleared before this grading's wrong questions set it, and fenshu is
    // emptied before the new rows go in. The other way round, the clearing would wipe this
    // grading's own flags and rows.
    store::inTransaction(connection, [&] {
        clearLatestWrongFlags(connection);
        emptyScoreTable(connection);
        postWrongQuestions(connection, wrongQuestionIds);
        appendScoreRows(connection, rows);
        return 0;
    });
}

QString gradingNotSavedMessage(const QString& error) {
    return QStringLiteral("评分结果未能保存，错题库和成绩都还是评分以前的样子。\n") + error;
}

void removeFromWrongBank(Connection& connection, const QVector<qint64>& questionIds) {
    store::inTransaction(connection, [&] {
        // Every batch runs in one transaction, so a failure in a later batch also rolls back the
        // earlier ones.
        updateWhereIdIn(connection, QStringLiteral("update question set ct='' where id in ("), questionIds);
        return 0;
    });
}

void removeEmptyScoreRows(Connection& connection) {
    // sts holds text, so the check is against '0', which is how appendScoreRows writes a count of
    // zero.
    connection.execute(QStringLiteral("delete from fenshu where sts='0'"));
}

QVector<StoredScoreRow> readScoreRows(Connection& connection) {
    Query rows(connection);
    rows.setSql(QStringLiteral("select * from fenshu"));
    rows.open();
    QVector<StoredScoreRow> result;
    result.reserve(rows.recordCount());
    for (; !rows.eof(); rows.next()) {
        // Values are read back as text, unconverted, just as the report shows them.
        result.append({rows.text(QStringLiteral("tx")), rows.text(QStringLiteral("sts")),
                       rows.text(QStringLiteral("dd"))});
    }
    return result;
}

void dropLatestWrongQuestions(Connection& connection) {
    // Only ct is changed; ct1 stays '1' until the next grading clears it. A question that was
    // already in the bank before the grading and was wrong again also leaves the bank, since ct1
    // does not tell the two cases apart.
    connection.execute(QStringLiteral("update  question set ct=''where ct1='1'"));
}

}  // namespace quorvex::practice

/*
 * Builds the row for one feedback report: the column list, the matching text values, and an insert
 * with one placeholder per column. All three keep the same order, so the values bind by position.
 * fitIntoLimit serves the length-bounded description box.
 */
#include "study/feedback_report.h"

namespace quorvex::study {

QStringList feedbackColumns() {
    QStringList columns = {QStringLiteral("kemu"), QStringLiteral("tihao"), QStringLiteral("tigan")};
    // Same order as ticked in feedbackValues, so the i-th check box fills the i-th problem column.
    for (const FeedbackProblem& problem : kFeedbackProblems) {
        columns << QString::fromLatin1(problem.column);
    }
    columns << QStringLiteral("shuoming");
    return columns;
}

QVariantList feedbackValues(const FeedbackReport& report) {
    QVariantList values = {report.subject, report.questionId, report.questionText};
    for (const bool ticked : report.ticked) {
        values << (ticked ? QStringLiteral("1") : QStringLiteral("0"));
    }
    values << report.description;
    return values;
}

QString feedbackInsertStatement() {
    const QStringList columns = feedbackColumns();
    QStringList placeholders;
    // The placeholder count follows feedbackColumns, so adding a problem kind keeps the statement
    // and the values in step.
    for (int i = 0; i < columns.size(); ++i) {
        placeholders << QStringLiteral("?");
    }
    return QStringLiteral("insert into zezaz (") + columns.join(QLatin1Char(',')) +
           QStringLiteral(") values (") + placeholders.join(QLatin1Char(',')) + QStringLiteral(")");
}

QString fitIntoLimit(const QString& incoming, qsizetype currentLength, qsizetype selectedLength,
                     qsizetype limit) {
    // room is the limit minus the text that stays. Example: limit 2000, 1990 present, 5 selected:
    // 1985 stay, so room is 15.
    const qsizetype room = qMax<qsizetype>(0, limit - (currentLength - selectedLength));
    if (incoming.size() <= room) {
        return incoming;
    }
    qsizetype cut = room;
    // A high surrogate as the last kept unit would lose its low half. With room 3 and "ab"
    // followed by a pair at 2–3, at(2) is high, so "ab" is returned.
    if (cut > 0 && incoming.at(cut - 1).isHighSurrogate()) {
        --cut;
    }
    return incoming.left(cut);
}

}  // namespace quorvex::study

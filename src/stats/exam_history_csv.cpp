/*
 * Builds the exam history export. The header has fixed Chinese column names around one column per
 * paper type taken from paperTypeNames(). Each ExamRow becomes one line whose fields all pass
 * through csvField, and the lines are joined with CRLF behind a UTF-8 byte-order mark.
 */
#include "stats/exam_history_csv.h"

namespace quorvex::stats {

QStringList examHistoryCsvHeader() {
    QStringList header{QStringLiteral("交卷时间"), QStringLiteral("用时（分钟）")};
    // Rows write kPaperTypeCount fields at this point, so the columns line up only while
    // paperTypeNames() yields that many names.
    for (const QString& name : paperTypeNames()) {
        header << name;
    }
    header << QStringLiteral("总分") << QStringLiteral("满分") << QStringLiteral("组卷方式")
           << QStringLiteral("案例选项得分") << QStringLiteral("案例选项满分");
    return header;
}

QString csvField(const QString& text) {
    // Plain text is returned unchanged. With a quote or separator, 1,2 becomes "1,2" and a"b
    // becomes "a""b".
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r')) {
        return text;
    }
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QByteArray examHistoryCsv(const QVector<ExamRow>& rows) {
    QStringList lines;
    QStringList header;
    for (const QString& name : examHistoryCsvHeader()) {
        header << csvField(name);
    }
    lines << header.join(u',');
    for (const ExamRow& row : rows) {
        QStringList fields{row.handedInAt.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                           QString::number(row.minutesUsed)};
        for (int i = 0; i < kPaperTypeCount; ++i) {
            // A type the paper had no question of gets an empty cell, not 0, so a missing type
            // reads apart from a score of zero.
            fields << (row.questions[i] > 0 ? QString::number(row.correct[i]) : QString());
        }
        // totalQuestions fills the 满分 column.
        fields << QString::number(row.totalScore) << QString::number(row.totalQuestions) << row.aim;
        // Papers sat under 案例分析按真实考试规则 only; two numbers, as "3/6" would read as a date.
        fields << (row.caseRules ? QString::number(row.casePoints) : QString())
               << (row.caseRules ? QString::number(row.caseMaxPoints) : QString());
        for (QString& field : fields) {
            field = csvField(field);
        }
        lines << fields.join(u',');
    }
    // EF BB BF is the UTF-8 byte-order mark, which spreadsheets use to read the file as UTF-8.
    QByteArray bytes("\xEF\xBB\xBF");
    bytes += lines.join(QStringLiteral("\r\n")).toUtf8();
    // The last line ends with CRLF as well.
    bytes += "\r\n";
    return bytes;
}

}  // namespace quorvex::stats

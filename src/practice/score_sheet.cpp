/*
 * Builds the score-sheet markup: a heading paragraph, then a table with one row per stored score
 * row and a total row. countOf parses each row's counts and throws ScoreSheetError on anything
 * that is not a whole number. The parsed counts feed the totals and the rate from rateText. The
 * rate is rounded half up to two decimals: the fraction is formatted first, then exact halves are
 * corrected.
 */
#include "practice/score_sheet.h"

#include <cstdio>
#include <cstdlib>

namespace quorvex::practice {

namespace {

qint64 countOf(const QString& text) {
    bool isNumber = false;
    // Surrounding spaces are allowed. An empty or non-numeric text throws, so one bad count stops
    // the whole table.
    const qint64 value = text.trimmed().toLongLong(&isNumber);
    if (!isNumber) {
        throw ScoreSheetError(QStringLiteral("“%1”不是有效的整数。").arg(text).toStdString());
    }
    return value;
}

// k / n rounded to two decimals. The fraction is formatted with two decimals and read back; an exact
// half (1 of 8 is 0.125) goes up, as a pupil rounds it, where the C library would round to even.
double roundedFraction(qint64 correct, qint64 questions) {
    const double fraction = static_cast<double>(correct) / static_cast<double>(questions);
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", fraction);
    double rounded = std::strtod(text, nullptr);
    // An exact half needs 200 k / n to be an odd whole number and k / n to be exact in binary (the
    // reduced denominator a power of two); otherwise the formatting above has rounded the true value.
    const qint64 scaled = 200 * correct;
    // Example, 1 of 8: the text reads 0.12. But 200 * 1 = 200 is 25 times 8, and 25 is odd, and
    // the reduced denominator 8 is a power of two, so the result becomes (25 + 1) / 2 / 100 =
    // 0.13. For 1 of 3 the first test fails and 0.33 stays.
    if (scaled % questions == 0 && (scaled / questions) % 2 != 0) {
        qint64 a = correct;
        qint64 b = questions;
        while (b != 0) {
            const qint64 r = a % b;
            a = b;
            b = r;
        }
        // After the loop, a holds the greatest common divisor of the two counts; dividing it out
        // gives the reduced denominator, so 3 of 24 gives 8.
        const qint64 denominator = questions / (a == 0 ? 1 : a);
        if ((denominator & (denominator - 1)) == 0) {
            rounded = static_cast<double>((scaled / questions + 1) / 2) / 100.0;
        }
    }
    return rounded;
}

QString rowFragment(const QString& title, const QString& questions, const QString& correct,
                    const QString& rate, const QString* unanswered = nullptr) {
    const QString blankCell = unanswered == nullptr ? QString()
                                                    : QStringLiteral("<td class=\"qvUnanswered\">") +
                                                          *unanswered + QStringLiteral("</td>");
    // The total-score and score columns repeat the question and correct counts. The blank cell,
    // when given, goes right after the correct column.
    return QStringLiteral("<tr align=\"center\"><td>") + title + QStringLiteral("</td> <td>") + questions +
           QStringLiteral("</td> <td>") + correct + QStringLiteral("</td>") + blankCell +
           QStringLiteral("<td>") + questions + QStringLiteral("</td><td>") + correct +
           QStringLiteral("</td><td>") + rate + QStringLiteral("%") + QStringLiteral("</td> </tr> ");
}

}  // namespace

QString rateText(qint64 correct, qint64 questions) {
    // With no questions the rate is 0 rather than a division by zero.
    const double fraction = questions == 0 ? 0.0 : roundedFraction(correct, questions);
    // Fifteen significant digits hide the binary remainder: 0.67 * 100 reads 67.
    return QString::number(fraction * 100.0, 'g', 15);
}

QString scoreSheetHeading() {
    return QStringLiteral("<p align=\"center\" class=\"TestResultTitle\" >本 次 测 试 结 果</p>");
}

QString scoreSheetTable(const QVector<StoredScoreRow>& rows) {
    return scoreSheetTable(rows, {});
}

QString scoreSheetTable(const QVector<StoredScoreRow>& rows, const QVector<int>& unanswered) {
    // The blank column appears only with exactly one count per row. An empty table never gets it,
    // so its total row has no blank cell either.
    const bool withBlanks = !rows.isEmpty() && unanswered.size() == rows.size();
    QString table = QStringLiteral(
        "<br><br>  <table align=\"center\"  border=1 bordercolor=skyblue cellpadding=\"0\" cellspacing=\"0\" "
        "class=\"table1\"  ><tr> <th class=\"table3\"  >题  型</th> <th class=\"table4\"  >试 题 数</th>  "
        "<th class=\"table3\"   > 答  对 </th>  ");
    if (withBlanks) {
        table += QStringLiteral("<th class=\"table3\" title=\"提交时留空的题，计为答错\"> 未  答 </th>  ");
    }
    table += QStringLiteral(
        "<th class=\"table3\"  > 总  分 </th>  <th class=\"table3\"  "
        "> "
        "得  分 </th>  <th class=\"table3\"  >正 确 率</th> </tr> ");
    qint64 totalQuestions = 0;
    qint64 totalCorrect = 0;
    qint64 totalBlank = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const StoredScoreRow& row = rows.at(i);
        const qint64 questions = countOf(row.sts);
        const qint64 correct = countOf(row.dd);
        totalQuestions += questions;
        totalCorrect += correct;
        if (withBlanks) {
            const QString blank = QString::number(unanswered.at(i));
            totalBlank += unanswered.at(i);
            // Each row shows the stored texts as they are; only the totals use the parsed numbers.
            table += rowFragment(row.tx, row.sts, row.dd, rateText(correct, questions), &blank);
        } else {
            table += rowFragment(row.tx, row.sts, row.dd, rateText(correct, questions));
        }
    }
    const QString totalBlankText = QString::number(totalBlank);
    table +=
        rowFragment(QStringLiteral("合  计"), QString::number(totalQuestions), QString::number(totalCorrect),
                    rateText(totalCorrect, totalQuestions), withBlanks ? &totalBlankText : nullptr);
    table += QStringLiteral("</table>");
    return table;
}

}  // namespace quorvex::practice

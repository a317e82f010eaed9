/*
 * Grades a handed-in paper and renders its score sheet as one HTML fragment. gradePaper walks the
 * rows once, tallying right and wrong per paper type and queuing palette paints in paper order.
 * Its PaperTally feeds scoreSheetMarkup, which writes one table line per type with questions and a
 * total line, each rate from examRateText. With case points on a paper that has case questions,
 * the case line shows points instead, and an extra line and a note follow the table.
 */
#include "paper_grading.h"

#include "examroom/question_markup.h"

namespace quorvex::examroom {

PaperGrade gradePaper(const QVector<PaperRow>& paper,
                      const QHash<QString, QVector<MatchingQuestion>>& matching) {
    PaperGrade grade;
    for (const PaperRow& row : paper) {
        const std::optional<PaperType> type = row.type();
        // Rows whose lx names no paper type are neither counted nor painted.
        if (!type) {
            continue;
        }
        TypeTally& tally = grade.tally[static_cast<size_t>(paperTypeIndex(*type))];
        const QString button = paletteButtonName(row.tid);
        if (*type != PaperType::Matching) {
            // An exact text comparison with no trimming or case folding, so an empty tjda is wrong
            // whenever da holds text.
            const bool right = row.da == row.tjda;
            ++(right ? tally.right : tally.wrong);
            grade.paints.append({button, right ? ButtonColour::Blue : ButtonColour::Red});
            continue;
        }
        // Blue goes first and red is appended only when a question is wrong, so a reader applying
        // the paints in order ends on red. A group missing from `matching` counts nothing and
        // stays blue.
        grade.paints.append({button, ButtonColour::Blue});
        bool anyWrong = false;
        for (const MatchingQuestion& question : matching.value(row.tgid)) {
            if (question.answer == question.lx) {
                ++tally.right;
            } else {
                ++tally.wrong;
                anyWrong = true;
            }
        }
        if (anyWrong) {
            grade.paints.append({button, ButtonColour::Red});
        }
    }
    return grade;
}

QString examRateText(int right, int total) {
    if (total <= 0) {
        return QStringLiteral("0");
    }
    // The quotient rounded to hundredths, so the percentage is a whole number; an exact half goes up
    // (1 of 8 is 13), as on the study pages. Whole numbers throughout: no binary remainder decides.
    const qint64 twicePercent = 200 * static_cast<qint64>(right) / total;
    return QString::number((twicePercent + 1) / 2);
}

QString scoreSheetTypeName(PaperType type) {
    switch (type) {
        case PaperType::Single:
            return QStringLiteral("单项选择题");
        case PaperType::Multiple:
            return QStringLiteral("多项选择题");
        case PaperType::Case:
            return QStringLiteral("案例分析题");
        case PaperType::Matching:
            break;
    }
    // Matching breaks out of the switch to this return, as does any value outside the four named
    // cases.
    return QStringLiteral("配伍选择题");
}

namespace {

QString sheetCells(const QString& name, const QString& n, const QString& r, const QString& full,
                   const QString& score, const QString& rate) {
    return QStringLiteral("<tr align=\"center\"><td>") + name + QStringLiteral("</td> <td>") + n +
           QStringLiteral("</td> <td>") + r + QStringLiteral("</td><td>") + full +
           QStringLiteral("</td><td>") + score + QStringLiteral("</td><td>") + rate + QStringLiteral("%") +
           QStringLiteral("</td> </tr> ");
}

// Each question is worth one point, so the full score repeats the count and the score repeats the
// right answers.
QString sheetLine(const QString& name, int total, int right) {
    const QString n = QString::number(total);
    const QString r = QString::number(right);
    return sheetCells(name, n, r, n, r, examRateText(right, total));
}

// Under the table when the case line counts points: what its figures are.
QString casePointsNote() {
    return QStringLiteral(
        "<p align=\"center\" "
        "class=\"casePointsNote\">案例分析题（按选项计分）一行：“总分”为各提问正确选项数之和，"
        "“得分”为选项得分（每个提问选对一项得 1 分、选错一项扣 1 分，最低 0 "
        "分），“答对”仍为完全答对的提问数。</p>");
}

// The case line by points: its full score is the maximum, its score the points.
QString casePointsLine(const TypeTally& tally, const CasePoints& points) {
    return sheetCells(QStringLiteral("案例分析题（按选项计分）"), QString::number(tally.total()),
                      QString::number(tally.right), QString::number(points.max),
                      QString::number(points.points), casePointsRate(points));
}

}  // namespace

QString scoreSheetMarkup(const PaperTally& tally, const std::optional<CasePoints>& casePoints) {
    QString lines;
    int allTotal = 0;
    int allRight = 0;
    // A paper without case questions shows nothing of their points.
    const bool byPoints =
        casePoints && tally[static_cast<size_t>(paperTypeIndex(PaperType::Case))].total() > 0;
    for (PaperType type : kPaperTypes) {
        const TypeTally& typeTally = tally[static_cast<size_t>(paperTypeIndex(type))];
        if (typeTally.total() == 0) {
            continue;
        }
        // Only the case line changes under points; allRight below still adds the case tally's
        // right count, not the points.
        lines += byPoints && type == PaperType::Case
                     ? casePointsLine(typeTally, *casePoints)
                     : sheetLine(scoreSheetTypeName(type), typeTally.total(), typeTally.right);
        allTotal += typeTally.total();
        allRight += typeTally.right;
    }
    lines += sheetLine(QStringLiteral("合  计"), allTotal, allRight);
    // The extra line and the note depend on the same condition as the replaced case line, so the
    // three always appear together.
    if (byPoints) {
        lines += QStringLiteral(
                     "<tr align=\"center\" class=\"casePointsLine\"><td>案例分析得分</td> "
                     "<td colspan=\"5\">") +
                 casePointsText(*casePoints) + QStringLiteral("（按真实考试规则，") +
                 casePointsRate(*casePoints) + QStringLiteral("%）</td> </tr> ");
    }
    return QStringLiteral(
               "<br><br>  <table border=\"0\" align=\"center\"><tr> <th>批 阅 试 卷 结 果</th> </tr> "
               "</table>") +
           QStringLiteral(
               "<br><br>  <table border=\"1\" align=\"center\"><tr> <th>题  型</th> <th>试 题 数</th>  "
               "<th> 答  对 </th>  <th> 总  分 </th>  <th> 得  分 </th>  <th>正 确 率</th> </tr> ") +
           lines + QStringLiteral("</table>") + (byPoints ? casePointsNote() : QString());
}

}  // namespace quorvex::examroom

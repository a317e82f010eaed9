#include "paper_grading.h"

#include "examroom/question_markup.h"

namespace quorvex::examroom {

PaperGrade gradePaper(const QVector<PaperRow>& paper,
                      const QHash<QString, QVector<MatchingQuestion>>& matching) {
    PaperGrade grade;
    for (const PaperRow& row : paper) {
        const std::optional<PaperType> type = row.type();
        if (!type) {
            continue;
        }
        TypeTally& tally = grade.tally[static_cast<size_t>(paperTypeIndex(*type))];
        const QString button = paletteButtonName(row.tid);
        if (*type != PaperType::Matching) {
            const bool right = row.da == row.tjda;
            ++(right ? tally.right : tally.wrong);
            grade.paints.append({button, right ? ButtonColour::Blue : ButtonColour::Red});
            continue;
        }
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
    return QStringLiteral("配伍选择题");
}

namespace {

QString sheetLine(const QString& name, int total, int right) {
    const QString n = QString::number(total);
    const QString r = QString::number(right);
    return QStringLiteral("<tr align=\"center\"><td>") + name + QStringLiteral("</td> <td>") + n +
           QStringLiteral("</td> <td>") + r + QStringLiteral("</td><td>") + n + QStringLiteral("</td><td>") +
           r + QStringLiteral("</td><td>") + examRateText(right, total) + QStringLiteral("%") +
           QStringLiteral("</td> </tr> ");
}

}  // namespace

QString scoreSheetMarkup(const PaperTally& tally) {
    QString lines;
    int allTotal = 0;
    int allRight = 0;
    for (PaperType type : kPaperTypes) {
        const TypeTally& typeTally = tally[static_cast<size_t>(paperTypeIndex(type))];
        if (typeTally.total() == 0) {
            continue;
        }
        lines += sheetLine(scoreSheetTypeName(type), typeTally.total(), typeTally.right);
        allTotal += typeTally.total();
        allRight += typeTally.right;
    }
    lines += sheetLine(QStringLiteral("合  计"), allTotal, allRight);
    return QStringLiteral(
               "<br><br>  <table border=\"0\" align=\"center\"><tr> <th>批 阅 试 卷 结 果</th> </tr> "
               "</table>") +
           QStringLiteral(
               "<br><br>  <table border=\"1\" align=\"center\"><tr> <th>题  型</th> <th>试 题 数</th>  "
               "<th> 答  对 </th>  <th> 总  分 </th>  <th> 得  分 </th>  <th>正 确 率</th> </tr> ") +
           lines + QStringLiteral("</table>");
}

}  // namespace quorvex::examroom

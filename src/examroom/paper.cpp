/*
 * Fixed tables for the four paper types: their codes, reverse lookup, index, group types,
 * instruction messages and palette headings, plus helpers on paper numbers. paperTypeFromCode
 * searches kPaperTypes through paperTypeCode, so the two directions cannot disagree, and an
 * unknown code gives nullopt.
 */
#include "paper.h"

namespace quorvex::examroom {

QString paperTypeCode(PaperType type) {
    switch (type) {
        case PaperType::Single:
            return QStringLiteral("a1");
        case PaperType::Multiple:
            return QStringLiteral("a2");
        case PaperType::Case:
            return QStringLiteral("a3");
        case PaperType::Matching:
            return QStringLiteral("a4");
    }
    // Reached only for a value outside the four enumerators, which gets an empty code.
    return QString();
}

std::optional<PaperType> paperTypeFromCode(const QString& code) {
    for (PaperType type : kPaperTypes) {
        if (paperTypeCode(type) == code) {
            return type;
        }
    }
    return std::nullopt;
}

int paperTypeIndex(PaperType type) {
    // The index is the enumerator's ordinal in its declared order: Single 0, Multiple 1, Case 2,
    // Matching 3.
    return static_cast<int>(type);
}

// Single and Multiple each span several group types; Case and Matching have one each.
QVector<int> groupTypesOf(PaperType type) {
    switch (type) {
        case PaperType::Single:
            return {3, 4, 5};
        case PaperType::Multiple:
            return {6, 7, 8, 9};
        case PaperType::Case:
            return {10};
        case PaperType::Matching:
            return {11};
    }
    return {};
}

// replace changes every point, so "12.3" becomes "a12f3" and "7" becomes "a7".
QString paletteButtonName(const QString& tid) {
    QString name = QStringLiteral("a") + tid;
    return name.replace(QLatin1Char('.'), QLatin1Char('f'));
}

QString groupNumberOf(const QString& tid) {
    const int point = tid.indexOf(QLatin1Char('.'));
    // With no point the whole tid is returned: "12.3" gives "12" and "7" stays "7".
    return point < 0 ? tid : tid.left(point);
}

QString firstQuestionInstruction(PaperType type) {
    switch (type) {
        case PaperType::Single:
            return QStringLiteral("单选题：每个题有一个正确答案，请选择一个正确答案");
        case PaperType::Multiple:
            return QStringLiteral("多选题：每个题有多个正确答案，请选择正确答案");
        case PaperType::Case:
            return QStringLiteral("案例分析题：请选择正确答案");
        case PaperType::Matching:
            // Matching breaks out so that its text is returned after the switch; a value outside
            // the enumerators gets the same text.
            break;
    }
    return QStringLiteral("配伍选择题：请选择正确答案");
}

QString enteringTypeInstruction(PaperType type) {
    switch (type) {
        case PaperType::Single:
            return QStringLiteral("单项选择题,请选择一个正确的答案");
        case PaperType::Multiple:
            return QStringLiteral("多项选择题，里边有多个正确答案");
        case PaperType::Case:
            return QStringLiteral("阅读案例分析题，请选择正确答案");
        case PaperType::Matching:
            break;
    }
    return QStringLiteral("配伍选择题，请选择正确答案");
}

QString paletteHeading(PaperType type) {
    switch (type) {
        case PaperType::Single:
            return QStringLiteral("单项选择题:");
        case PaperType::Multiple:
            return QStringLiteral("多项选择题:");
        case PaperType::Case:
            return QStringLiteral("阅读案例分析题:");
        case PaperType::Matching:
            break;
    }
    return QStringLiteral("配伍选择题:");
}

// Only index 1 gets the three-part description; every other index gets the second text.
QString paperDescription(int titleLevelIndex) {
    return titleLevelIndex == 1 ? QStringLiteral("第一部分单选题，第二部分是多选题，第三部分是配伍选择题")
                                : QStringLiteral("第一部分是多选题");
}

}  // namespace quorvex::examroom

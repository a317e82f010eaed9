#pragma once

#include <QString>
#include <QVector>
#include <optional>

namespace quorvex::examroom {

// The four kinds of question on a paper, in paper order.
enum class PaperType { Single, Multiple, Case, Matching };

inline constexpr PaperType kPaperTypes[] = {PaperType::Single, PaperType::Multiple, PaperType::Case,
                                            PaperType::Matching};

// "a1" single choice, "a2" multiple choice, "a3" case analysis, "a4" matching.
QString paperTypeCode(PaperType type);
std::optional<PaperType> paperTypeFromCode(const QString& code);
int paperTypeIndex(PaperType type);  // 0 for a1 ... 3 for a4

// The group types (readtext.qtypeid) whose questions belong to a paper type.
QVector<int> groupTypesOf(PaperType type);

// One row of the paper table sj, every field as text.
struct PaperRow {
    QString tid;   // paper number: "7", or "12.3" for the third question of case 12
    QString lx;    // paper type code
    QString alt;   // case text or shared option list
    QString tg;    // question text
    QString tgid;  // question id (a1 to a3) or group id (a4)
    QString da;    // correct answer
    QString tp;    // picture file name
    QString xx;    // number of shared letters (a4)
    QString tjda;  // the candidate's answer

    std::optional<PaperType> type() const { return paperTypeFromCode(lx); }
};

// The palette button of a paper number: "a" + the number with the point as "f" (a7, a12f3).
QString paletteButtonName(const QString& tid);

// The group's own number of a case row: "12" of "12.3".
QString groupNumberOf(const QString& tid);

// Instruction messages: the one shown with the first question of the paper, and the ones shown when a
// move first enters a type.
QString firstQuestionInstruction(PaperType type);
QString enteringTypeInstruction(PaperType type);

// The palette heading of a type.
QString paletteHeading(PaperType type);

// The paper description shown before the drawing, by the candidate screen's title-level index.
QString paperDescription(int titleLevelIndex);

}  // namespace quorvex::examroom

#pragma once

#include <QHash>
#include <QString>
#include <QVector>
#include <array>
#include <optional>

#include "examroom/caserules/case_rules.h"
#include "examroom/paper.h"

namespace quorvex::examroom {

struct MatchingQuestion;

// Palette button colours. During the exam: face = not visited, red = on screen, blue = left with an
// answer, active border = visited and left without one. After hand-in: blue right, red wrong.
enum class ButtonColour { Face, Red, Blue, ActiveBorder };

struct ButtonPaint {
    QString buttonName;
    ButtonColour colour;
    bool operator==(const ButtonPaint& other) const {
        return buttonName == other.buttonName && colour == other.colour;
    }
};

struct TypeTally {
    int right = 0;
    int wrong = 0;
    int total() const { return right + wrong; }
};

// Right and wrong per paper type, in paper-type order.
using PaperTally = std::array<TypeTally, 4>;

struct PaperGrade {
    PaperTally tally{};
    QVector<ButtonPaint> paints;  // paper order; a matching group may be painted twice (blue, then red)
};

// Grades every row: a1 to a3 rows compare the correct answer with the stored answer as exact texts (an
// unanswered row is wrong); a matching group counts each of its questions by itself, the letter chosen
// (question.lx) against its answer, and its button turns red when any of them is wrong. `matching` holds
// the questions of every a4 row's group, by the row's tgid.
PaperGrade gradePaper(const QVector<PaperRow>& paper,
                      const QHash<QString, QVector<MatchingQuestion>>& matching);

// right / total rounded to hundredths, then as a whole percentage without "%": 2 of 3 gives "67",
// 1 of 3 "33", 4 of 4 "100". 0 of 0 gives "0".
QString examRateText(int right, int total);

// The score sheet, one fragment: the heading table, one line per type that has questions and the total
// line. With `casePoints` (the paper sat under 案例分析按真实考试规则) the case line shows the points and
// their maximum as its full score and score, its name saying so, and a line of its own under the total
// repeats them, with a note under the table; the counts of right answers, the total line's among them,
// stay as without the rule. A paper without case questions shows none of it.
QString scoreSheetMarkup(const PaperTally& tally, const std::optional<CasePoints>& casePoints = std::nullopt);

// The type's name on the score sheet.
QString scoreSheetTypeName(PaperType type);

}  // namespace quorvex::examroom

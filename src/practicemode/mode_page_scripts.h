#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "practicemode/judgement.h"

// The scripts the practice modes run in a chapter page once it is built. Plain text, no window. They add
// to the page only through the document's own calls: what they show comes either from the page itself
// (the answer block, written through the sanitizer when the page was built) or goes in as text
// (textContent), never as markup.
namespace quorvex::practicemode {

// The page command a judged question sends: "http://pdti" + id (the view appends "/").
inline constexpr char kJudgeCommand[] = "pdti";

// 即时判题 on a freshly built page: a choice of a single-choice question (radio options) sends the judge
// command at once; every other question (multiple choice, case questions, matching lists) gets a 确认
// button (id "qr" + question id), the first of its button row, that sends it.
QString judgeModeScript(const QVector<practice::GradingGroup>& page);

// Shows a judged question's result: its controls and 确认 button locked, the texts of its correct options
// (`keyOptionIds`) in colour as in 背题, a line over the answer block ("回答正确", or "回答错误" with the
// answer given), the answer block with the correct answer and the explanation opened, and a wrong
// question's stem in red as grading colours it.
QString judgedScript(qint64 questionId, bool correct, const QString& given, const QStringList& controlIds,
                     const QStringList& keyOptionIds);

// 背题 on a freshly built page: the correct options ticked, their texts (up to the line's end) set in a
// span.qvKey that the page shows in colour, the lists set, every answer control locked. (The answer blocks
// are opened by the page's show-all command.)
QString reciteScript(const ReciteMarks& marks);

}  // namespace quorvex::practicemode

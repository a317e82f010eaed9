#pragma once

#include <QString>
#include <array>

namespace quorvex::store {
class Connection;
}

namespace quorvex::examroom {

// How many questions of each type the next paper draws, as kept in the settings table `ts`: one row
// per question type, addressed by its position in the table (1 single choice, 2 multiple choice,
// 3 case analysis, 4 matching), never by a key. Row 1 keeps the chosen single-choice count in `fg`;
// its `txs` is the count the coming exam uses, set from `fg` (or to "0") before each exam.
inline constexpr int kExamTypeCount = 4;
inline constexpr int kMaxExamCount = 50;

// The four counts as texts, in position order. Kept as typed: "05" stays "05".
using ExamCountTexts = std::array<QString, kExamTypeCount>;

// "单项选择题", "多项选择题", "案例分析题", "配伍选择题" for positions 1 to 4.
QString examTypeName(int position);

inline const QString kAboveLimitMessage = QStringLiteral("请仔细看下边的温馨提示，谢谢！");
inline const QString kNoQuestionsMessage = QStringLiteral("设置错误！");
inline const QString kSavedMessage = QStringLiteral("设置成功！");

// The counts the settings window shows: `fg` of row 1, `txs` of rows 2 to 4. A missing row leaves its
// text empty; rows after the fourth are ignored. Opens the connection for the read and closes it.
// Throws store::StoreError when the file cannot be read.
ExamCountTexts readExamCounts(store::Connection& connection);

// What "确 定" makes of the typed counts, checked in this order:
//  1. fields 1 to 4 in turn: a text that is not a whole number (an empty field) is refused, naming the
//     field; a number above 50 is refused with the tip;
//  2. single, multiple and case-analysis fields each exactly the text "0" ("00" is not "0"): a paper
//     without questions, refused.
struct ExamCountsCheck {
    enum class Outcome { Accepted, NotAWholeNumber, AboveLimit, NoQuestions };
    Outcome outcome = Outcome::Accepted;
    int position = 0;  // 1-based field that is not a whole number, else 0

    bool accepted() const { return outcome == Outcome::Accepted; }
    // The message to show; empty when accepted.
    QString message() const;
};

ExamCountsCheck checkExamCounts(const ExamCountTexts& counts);

// Writes the counts as typed: row 1 `txs` and `fg` from the first, rows 2 to 4 `txs`; later rows are
// left as they are. Missing rows among the first four are added, so that no count is lost. Opens the
// connection for the write and closes it. Throws store::StoreError.
void writeExamCounts(store::Connection& connection, const ExamCountTexts& counts);

// The title levels of the candidate screen's selector; index 1 is preset.
inline constexpr int kSeniorTitleLevel = 0;     // 正高级职称: no single-choice part
inline constexpr int kAssociateTitleLevel = 1;  // 副高级职称: the chosen single-choice count

// Before each exam: `txs` of row 1 becomes `fg` of row 1 for the preset title level, "0" for the
// other. Opens the connection for the write and closes it. Throws store::StoreError, also when the
// table has no first row.
void prepareSingleChoiceCount(store::Connection& connection, int titleLevelIndex);

}  // namespace quorvex::examroom

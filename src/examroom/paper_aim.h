#pragma once

#include <QString>
#include <QVector>

namespace quorvex::store {
class Connection;
}

namespace quorvex::examroom {

// 组卷方式: how the paper's questions are chosen. Whatever the way, the paper holds the counts set per
// type, groups whole, numbered and graded as every paper; only which candidates are taken differs.
enum class PaperAim {
    Random,        // 随机组卷: the walk over the whole bank
    WrongBank,     // 错题组卷: the wrong-question bank first, filled up from the rest
    WeakChapters,  // 薄弱章节: the weaker the candidate's chapter, the likelier its questions
    DueReview,     // 到期复习: the questions due for review first, filled up at random
};

// Every way, in the order the settings window lists them; the first is the default.
inline constexpr PaperAim kPaperAims[] = {PaperAim::Random, PaperAim::WrongBank, PaperAim::WeakChapters,
                                          PaperAim::DueReview};

// "随机组卷", "错题组卷", "薄弱章节", "到期复习": as the window lists them and the history keeps them.
QString paperAimName(PaperAim aim);

// The stored text of a way ("random", "wrong", "weak", "due") and back; any other text (empty, a name,
// another case) reads as Random.
QString paperAimCode(PaperAim aim);
PaperAim paperAimFromCode(const QString& code);

// The way kept in program_option (made on first use); a missing table or row reads as Random. Each call
// opens the connection for its work and closes it, as the other options of exam_options.h. Throws
// store::StoreError.
PaperAim readPaperAim(store::Connection& connection);
void writePaperAim(store::Connection& connection, PaperAim aim);

}  // namespace quorvex::examroom

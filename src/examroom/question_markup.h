#pragma once

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include "examroom/paper.h"

namespace quorvex::store {
class Connection;
}

namespace quorvex::examroom {

// How a question of the paper is shown.
enum class ShowVariant {
    FirstPage,  // the first question after the drawing
    Step,       // previous and next
    Jump,       // a palette click before hand-in
    Review,     // a palette click after hand-in: the correct answers are added
};

// An answer option of an a1, a2 or a3 question.
struct ExamOption {
    QString id;  // opinion.id: the control's id on the page
    QString questionId;
    QString code;
    QString content;
};

// A question of a matching group.
struct MatchingQuestion {
    QString id;  // question.id: the select list's id on the page
    QString itemnum;
    QString content;
    QString answer;
    QString lx;       // the letter chosen for it during the exam (or the paper type code, or empty)
    QString picurl;   // its figure, may be empty
    QString explain;  // the bank's explanation, shown in review
    QString note;     // the candidate's note, shown in review only
};

// What the page needs to show one paper row: its options, or the questions of its matching group.
struct QuestionContent {
    QVector<ExamOption> options;
    QVector<MatchingQuestion> matching;
    QString explanation;  // the explanation of an a1 to a3 question, shown in review
    QString note;         // the candidate's note on an a1 to a3 question, shown in review only
};

// Reads the options (a1 to a3) or the group's questions (a4) of a row, in the bank's order.
QuestionContent readQuestionContent(store::Connection& connection, const PaperRow& row);

// The fragments of one question, appended in order at the end of the page body, and the marks of the
// stored answer to put back once they are in: the option controls to check and the select lists to set.
struct QuestionPage {
    QStringList fragments;
    QStringList checkedIds;
    QVector<QPair<QString, QString>> selectValues;  // select id, letter
};

// A question as the page shows it. Review adds the correct answer and, when the bank has one, the
// explanation under it, and the candidate's note when there is one; while the paper is answered no note
// is shown. The figure is shown in every variant and for every type (a matching
// question's own figure above its list), so a question that needs its picture can always be answered and
// checked.
// `underAnswer`, a fragment of the room's own (escaped), goes right under the correct answer of an a1 to
// a3 row in review.
QuestionPage questionPage(const PaperRow& row, const QuestionContent& content, ShowVariant variant,
                          const QString& underAnswer = QString());

// The entries of a matching group's select lists after "答案 ": A to O, at most 15.
QString matchingLetterOptions(int opnum);

}  // namespace quorvex::examroom

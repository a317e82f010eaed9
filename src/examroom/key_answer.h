#pragma once

#include <QStringList>
#include <QVector>

#include "examroom/paper.h"
#include "examroom/question_markup.h"

namespace quorvex::examroom {

// What a released key does to the question on screen.
struct KeyAnswer {
    QStringList checkIds;    // option controls to check
    bool focusNext = false;  // move the keyboard focus to "下一题", so Enter or Space goes on
};

// The lower-case letter of a letter key (Qt::Key_A ... Qt::Key_Z), or an empty text.
QString keyLetter(int qtKey);

// The release of a letter key A to H on a single-choice question checks the option with that letter
// (if there is one) and moves the focus on. Other keys and other types do nothing.
KeyAnswer answerForKey(int qtKey, const PaperRow& row, const QVector<ExamOption>& options);

}  // namespace quorvex::examroom

/*
 * Maps letter keys to answers. keyLetter turns Qt::Key_A through Qt::Key_Z into "a" through "z".
 * answerForKey accepts only "a" to "h", and only on rows of type "a1". It checks every option
 * whose trimmed code equals the upper-case letter and asks for the focus to move on even when no
 * option matched.
 */
#include "key_answer.h"

#include <Qt>

namespace quorvex::examroom {

QString keyLetter(int qtKey) {
    if (qtKey < Qt::Key_A || qtKey > Qt::Key_Z) {
        return QString();
    }
    return QString(QChar(QLatin1Char(static_cast<char>('a' + (qtKey - Qt::Key_A)))));
}

KeyAnswer answerForKey(int qtKey, const PaperRow& row, const QVector<ExamOption>& options) {
    KeyAnswer answer;
    const QString letter = keyLetter(qtKey);
    // The letters are single characters, so the text comparison with "h" rejects "i" through "z".
    if (letter.isEmpty() || letter > QStringLiteral("h") || row.lx != QStringLiteral("a1")) {
        return answer;
    }
    const QString code = letter.toUpper();
    for (const ExamOption& option : options) {
        if (option.code.trimmed() == code) {
            answer.checkIds.append(option.id);
        }
    }
    answer.focusNext = true;
    return answer;
}

}  // namespace quorvex::examroom

/*
 * Builds the HTML and JavaScript text that puts notes on the study pages. noteFragment writes the
 * link and box while a page is built. showNoteScript and noteDisplayScript change boxes already on
 * screen, and all three agree on the ids "qvnote" + id and "ansnote" + id and on the class
 * qvNoteFollows. A note reaches HTML only through toHtmlEscaped and reaches script only through
 * scriptString.
 */
#include "notes/note_markup.h"

namespace quorvex::notes {

namespace {

// The extra class is what both scripts test and toggle to decide whether a box tracks its answer
// block.
QString boxClass(bool followsAnswers) {
    return followsAnswers ? QStringLiteral("qvNote qvNoteFollows") : QStringLiteral("qvNote");
}

}  // namespace

QString noteFragment(qint64 questionId, const QString& note, bool followsAnswers) {
    const QString id = QString::number(questionId);
    // A box that follows the answers starts hidden, as the answer block does.
    const bool shown = !note.isEmpty() && !followsAnswers;
    return QStringLiteral("<div class=\"qvNoteRow\"><a class=\"qvNoteLink\" id=\"qvnotelink") + id +
           QStringLiteral("\" href=\"http://") + QLatin1String(kNoteCommand) + id +
           QStringLiteral("\">笔记</a></div><div class=\"") + boxClass(followsAnswers) +
           QStringLiteral("\" id=\"qvnote") + id + QStringLiteral("\" style=\"display:") +
           (shown ? QStringLiteral("block") : QStringLiteral("none")) + QStringLiteral("\">") +
           note.toHtmlEscaped() + QStringLiteral("</div>");
}

// The box has no id, so noteDisplayScript's selector, which needs an id starting with qvnote,
// leaves review boxes alone.
QString reviewNoteFragment(const QString& note) {
    return QStringLiteral("<div class=\"qvNote\">") + note.toHtmlEscaped() + QStringLiteral("</div>");
}

QString scriptString(const QString& text) {
    QString literal = QStringLiteral("\"");
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit >= 0x20 && unit < 0x7f && unit != u'"' && unit != u'\\' && unit != u'<' && unit != u'>') {
            literal += c;
        } else {
            // Four hex digits always suffice because a unit is at most 0xFFFF.
            literal += QStringLiteral("\\u%1").arg(static_cast<uint>(unit), 4, 16, QLatin1Char('0'));
        }
    }
    return literal + QLatin1Char('"');
}

// The box is hidden when the text is empty, or when it carries qvNoteFollows and the answer block
// ansnote+id is display:none. A page without the box returns false and is left unchanged.
QString showNoteScript(qint64 questionId, const QString& note) {
    const QString id = QString::number(questionId);
    return QStringLiteral(
               "(function () {"
               " var box = document.getElementById('qvnote%1');"
               " if (!box) return false;"
               " var text = %2;"
               " box.textContent = text;"
               " var answer = document.getElementById('ansnote%1');"
               " var hidden = text === '' || (box.classList.contains('qvNoteFollows') && answer &&"
               "  answer.style.display === 'none');"
               " box.style.display = hidden ? 'none' : 'block';"
               " return true;"
               "})();")
        .arg(id, scriptString(note));
}

// substring(6) drops the six letters of "qvnote" to pair each box with its answer block by id. %1
// becomes the literal true or false in both the toggle and the hidden test, and the script returns
// how many boxes it saw.
QString noteDisplayScript(bool followsAnswers) {
    return QStringLiteral(
               "(function () {"
               " var boxes = document.querySelectorAll('div.qvNote[id^=\"qvnote\"]');"
               " for (var i = 0; i < boxes.length; i++) {"
               "  var box = boxes[i];"
               "  box.classList.toggle('qvNoteFollows', %1);"
               "  var answer = document.getElementById('ansnote' + box.id.substring(6));"
               "  var hidden = box.textContent === '' || (%1 && answer && answer.style.display === 'none');"
               "  box.style.display = hidden ? 'none' : 'block';"
               " }"
               " return boxes.length;"
               "})();")
        .arg(followsAnswers ? QStringLiteral("true") : QStringLiteral("false"));
}

}  // namespace quorvex::notes

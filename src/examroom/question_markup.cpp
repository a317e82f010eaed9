#include "question_markup.h"

#include "banktext/page_text.h"
#include "banktext/picture_rules.h"
#include "notes/note_markup.h"
#include "notes/question_notes.h"
#include "store/connection.h"
#include "store/query.h"

namespace quorvex::examroom {

namespace {

constexpr int kMaxLetters = 15;

// Bank text laid into the page inside an element of its own: the page file styles a bold element lying
// loose in the body as a heading badge, and a bold word of a stem must stay a bold word. The text itself
// goes through the one sanitizer of bank text: the paper's copies come from the bank file or a backup.
QString bankText(const QString& text) {
    return QStringLiteral("<span>") + banktext::pageHtml(text) + QStringLiteral("</span>");
}

// What a paper row or a question holds that goes into an attribute or stands for itself.
QString plain(const QString& text) {
    return banktext::pageAttribute(text);
}

QString figureFragment(const QString& picture) {
    if (!banktext::picturePathProblem(picture.trimmed()).isEmpty()) {
        return QString();  // a name that could be read as anything but a picture of the program folder
    }
    return QStringLiteral("&nbsp<br>") + QStringLiteral("<p> 如图所示：<img src=\"./") + picture +
           QStringLiteral("\"> </p> ") + QStringLiteral("<br>");
}

QString correctAnswerLine(const QString& answer) {
    return QStringLiteral("<body> <b>正确答案：") + plain(answer) + QStringLiteral("</b> </body>") +
           QStringLiteral("<br> <br>");
}

// The explanation as the study pages show it, in the answer's box; bank text through the sanitizer. A
// question without one adds nothing.
void appendExplanation(QStringList& fragments, const QString& explanation) {
    if (!explanation.trimmed().isEmpty()) {
        fragments.append(QStringLiteral("<div class=\"Answer\">答案解析：") + bankText(explanation) +
                         QStringLiteral("</div>"));
    }
}

// The candidate's note, escaped, in review.
void appendNote(QStringList& fragments, const QString& note) {
    if (!note.isEmpty()) {
        fragments.append(notes::reviewNoteFragment(note));
    }
}

QString optionFragment(const PaperRow& row, const ExamOption& option) {
    const QString kind =
        row.lx == QStringLiteral("a1") ? QStringLiteral("radio") : QStringLiteral("checkbox");
    return QStringLiteral(" <input type=\"") + kind + QStringLiteral("\" id=\"") + plain(option.id) +
           QStringLiteral("\"  name=\"") + plain(option.questionId) + QStringLiteral("\" value=\"") +
           plain(option.code) + QStringLiteral("\">") + plain(option.code) + QStringLiteral(":") +
           banktext::pageHtml(option.content) + QStringLiteral("<br>");
}

// "Occurs in" the stored answer; an empty text never counts as chosen.
bool chosenIn(const QString& value, const QString& storedAnswer) {
    return !value.isEmpty() && storedAnswer.contains(value);
}

}  // namespace

QString matchingLetterOptions(int opnum) {
    QString letters;
    for (int k = 0; k < opnum && k < kMaxLetters; ++k) {
        const QChar letter(QLatin1Char(static_cast<char>('A' + k)));
        letters +=
            QStringLiteral("<option value=\"") + letter + QStringLiteral("\">") + letter + QLatin1Char(' ');
    }
    return letters;
}

QuestionContent readQuestionContent(store::Connection& connection, const PaperRow& row) {
    QuestionContent content;
    if (row.lx == QStringLiteral("a4")) {
        store::Query questions(connection);
        questions.setSql(QStringLiteral("select * from question where readtextid=?"));
        questions.setParams({row.tgid.toLongLong()});
        questions.open();
        for (; !questions.eof(); questions.next()) {
            content.matching.append(
                {questions.text(QStringLiteral("id")), questions.text(QStringLiteral("itemnum")),
                 questions.text(QStringLiteral("content")), questions.text(QStringLiteral("answer")),
                 questions.text(QStringLiteral("lx")), questions.text(QStringLiteral("picurl")),
                 questions.text(QStringLiteral("explain")), QString()});
        }
        for (MatchingQuestion& question : content.matching) {
            question.note = notes::readNote(connection, question.id.toLongLong()).value_or(QString());
        }
        return content;
    }
    store::Query options(connection);
    options.setSql(QStringLiteral("select * from opinion where questionid=?"));
    options.setParams({row.tgid.toLongLong()});
    options.open();
    for (; !options.eof(); options.next()) {
        content.options.append(
            {options.text(QStringLiteral("id")), options.text(QStringLiteral("questionid")),
             options.text(QStringLiteral("code")), options.text(QStringLiteral("content"))});
    }
    store::Query question(connection);
    question.setSql(QStringLiteral("select explain from question where id=?"));
    question.setParams({row.tgid.toLongLong()});
    question.open();
    if (!question.isEmpty()) {
        content.explanation = question.text(QStringLiteral("explain"));
    }
    content.note = notes::readNote(connection, row.tgid.toLongLong()).value_or(QString());
    return content;
}

QuestionPage questionPage(const PaperRow& row, const QuestionContent& content, ShowVariant variant,
                          const QString& underAnswer) {
    QuestionPage page;
    const bool review = variant == ShowVariant::Review;
    const QString matchingLineEnd = (variant == ShowVariant::FirstPage || variant == ShowVariant::Review)
                                        ? QStringLiteral("<br>")
                                        : QStringLiteral("<br> <br>");
    if (!row.tp.trimmed().isEmpty()) {
        page.fragments.append(figureFragment(row.tp));
    }
    if (row.lx == QStringLiteral("a3")) {
        page.fragments.append(plain(groupNumberOf(row.tid)) + QLatin1Char('.') + bankText(row.alt) +
                              QStringLiteral("<br>"));
    }
    if (row.lx == QStringLiteral("a4")) {
        page.fragments.append(plain(row.tid) + QLatin1Char('.') + bankText(row.alt) +
                              QStringLiteral("<br> <br>"));
        const QString letters = matchingLetterOptions(row.xx.trimmed().toInt());
        for (const MatchingQuestion& question : content.matching) {
            if (!question.picurl.trimmed().isEmpty()) {
                page.fragments.append(figureFragment(question.picurl));
            }
            page.fragments.append(banktext::pageHtml(question.itemnum) + QStringLiteral(". ") +
                                  QStringLiteral(" <select name=\"cars\" id=\"") + plain(question.id) +
                                  QStringLiteral("\"> <option value=\"daan\" selected>答案 ") + letters +
                                  QStringLiteral("</select>") + bankText(question.content) +
                                  QStringLiteral("<br>") + matchingLineEnd);
            if (review) {
                page.fragments.append(correctAnswerLine(question.answer));
                appendExplanation(page.fragments, question.explain);
                appendNote(page.fragments, question.note);
            }
            if (chosenIn(question.lx, row.tjda)) {
                page.selectValues.append({question.id, question.lx});
            }
        }
        // A matching group has no options of its own.
        return page;
    }
    page.fragments.append(QStringLiteral("<br>") + plain(row.tid) + QLatin1Char('.') + bankText(row.tg) +
                          QStringLiteral("<br>"));
    for (const ExamOption& option : content.options) {
        page.fragments.append(QStringLiteral("<br>"));
        page.fragments.append(optionFragment(row, option));
        page.fragments.append(QStringLiteral("<br>"));
        if (chosenIn(option.code, row.tjda)) {
            page.checkedIds.append(option.id);
        }
    }
    if (review) {
        page.fragments.append(correctAnswerLine(row.da));
        if (!underAnswer.isEmpty()) {
            page.fragments.append(underAnswer);
        }
        appendExplanation(page.fragments, content.explanation);
        appendNote(page.fragments, content.note);
    }
    return page;
}

}  // namespace quorvex::examroom

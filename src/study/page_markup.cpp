/*
 * Writes the HTML fragments of question groups for the question pages. One writer is used for a
 * run of groups and carries the numbering from group to group: the current question number, the
 * first number of the group, whether the headings for codes 8 and 9 have been shown, and a label
 * for each question id. Type codes 1 to 3 get radio buttons, 4 to 8 get check boxes, 8 adds a
 * shared stem numbered by sub-question, and 9 shares a list of letters among its questions. The
 * Feedback variant drops notes, rules and the page buttons, and shows the answer open; the
 * Filtered variant leaves out the head of a group with no questions.
 */
#include "page_markup.h"

#include "notes/note_markup.h"

namespace quorvex::study {

namespace {

// Type code ranges: 1 to 3 are single choice, 1 to 7 get their own heading for each group, and 1
// to 8 carry options.
bool isSingleChoice(int code) {
    return code >= 1 && code <= 3;
}
bool isPlainQuestion(int code) {
    return code >= 1 && code <= 7;
}
bool hasOptionControls(int code) {
    return code >= 1 && code <= 8;
}

QString num(qint64 value) {
    return QString::number(value);
}

}  // namespace

PageMarkupWriter::PageMarkupWriter(PageVariant variant) : variant_(variant) {}

QStringList PageMarkupWriter::groupFragments(const GroupRow& group) {
    QStringList out;
    writeGroup(group, out);
    return out;
}

void PageMarkupWriter::writeGroup(const GroupRow& group, QStringList& out) {
    const int code = group.typeCode;
    const bool feedback = variant_ == PageVariant::Feedback;
    // The filtered views leave out groups of which no question is listed, heading and stem included.
    const bool writeHead = variant_ != PageVariant::Filtered || !group.questions.isEmpty();

    if (writeHead) {
        if (isPlainQuestion(code)) {
            out << heading(group) << separator();
        } else if (code == 8 || code == 9) {
            // Codes 8 and 9 write their type heading only the first time, across all the groups
            // this writer writes.
            bool& shown = code == 8 ? typeCode8HeadingShown_ : typeCode9HeadingShown_;
            if (!shown) {
                shown = true;
                out << heading(group) << separator();
            }
            out << groupStem(group) << separator();
            // For code 9 the number is raised here and lowered again before each question. For
            // example, with questionNo_ 5 the stem is "5.", each question prints "5.1", "5.2" and
            // so on, and afterwards questionNo_ is 6.
            if (code == 9) {
                ++questionNo_;
            }
        }
        groupFirstNo_ = questionNo_;
    }

    int subNumber = 1;
    for (const QuestionRow& question : group.questions) {
        if (hasOptionControls(code)) {
            // A picture is written only when the path is not blank after trimming, and it comes
            // before the stem.
            if (!question.picurl.trimmed().isEmpty()) {
                out << picture(question);
            }
            // For code 8 every question after the first steps the number back, so the whole group
            // uses one number. For example, with groupFirstNo_ 5 the questions are labelled "5.1"
            // and "5.2", and questionNo_ ends at 6.
            if (code == 8 && subNumber != 1) {
                --questionNo_;
            }
            out << numberedStem(group, question, subNumber);
            labels_.insert(question.id, questionLabel(group, subNumber));
        } else if (code == 9) {
            --questionNo_;
            out << numberedStem(group, question, subNumber);
            labels_.insert(question.id, questionLabel(group, subNumber));
        }
        out << QStringLiteral("<br>");
        ++subNumber;
        ++questionNo_;

        if (hasOptionControls(code)) {
            for (const OptionRow& row : question.options) {
                out << QStringLiteral("<br>") << QStringLiteral("&nbsp") + option(code, row);
            }
        }
        out << answerBlock(question);
        // Notes are written only when enabled, and never on the feedback page.
        if (notes_.enabled && !feedback) {
            out << notes::noteFragment(question.id, question.note, notes_.followsAnswers);
        }
        // Each question ends with a rule, except in code 9 groups, which get one rule after the
        // whole group, and only when their head was written.
        if (code != 9 && !feedback) {
            out << QStringLiteral("<hr>");
        }
    }

    // This is raised even when the head was left out.
    ++groupFirstNo_;
    if (code == 9 && writeHead && !feedback) {
        out << QStringLiteral("<hr>");
    }
}

// At most 15 letters, A to O; for example, opnum 4 gives the options A, B, C and D.
QString PageMarkupWriter::optionLetters(int opnum) {
    QString letters;
    for (int k = 1; k <= opnum && k <= 15; ++k) {
        const QChar letter(QLatin1Char(char('A' + k - 1)));
        letters += QStringLiteral("<option value=\"") + letter + QStringLiteral("\">") + letter +
                   QStringLiteral(" ");
    }
    return letters;
}

QString PageMarkupWriter::separator() const {
    return variant_ == PageVariant::Feedback ? QStringLiteral("<br>") : QStringLiteral("<br><br>");
}

QString PageMarkupWriter::heading(const GroupRow& group) const {
    return QStringLiteral("&nbsp <b>") + group.typeTitle + QStringLiteral("</b>");
}

QString PageMarkupWriter::groupStem(const GroupRow& group) const {
    return QStringLiteral("&nbsp") + num(questionNo_) + QStringLiteral(".") + group.content;
}

QString PageMarkupWriter::picture(const QuestionRow& question) const {
    QString html = QStringLiteral("&nbsp<br>") + QStringLiteral("<p> 如图所示：<img src=\"./") +
                   question.picurl + QStringLiteral("\"> </p> ");
    if (variant_ != PageVariant::Feedback) {
        html += QStringLiteral("<br>");
    }
    return html;
}

// The label kept in labels_ for a question id is "5.2" for the second question of a code 8 or code
// 9 group numbered 5, and the plain number for the other codes.
QString PageMarkupWriter::questionLabel(const GroupRow& group, int subNumber) const {
    switch (group.typeCode) {
        case 9:
            return num(questionNo_) + QStringLiteral(".") + num(subNumber);
        case 8:
            return num(groupFirstNo_) + QStringLiteral(".") + num(subNumber);
        default:
            return num(questionNo_);
    }
}

QString PageMarkupWriter::numberedStem(const GroupRow& group, const QuestionRow& question,
                                       int subNumber) const {
    const bool feedback = variant_ == PageVariant::Feedback;
    const QString q = num(question.id);
    if (group.typeCode == 9) {
        const QString select = QStringLiteral("&nbsp") + num(questionNo_) + QStringLiteral(".") +
                               num(subNumber) + QStringLiteral(". ") +
                               QStringLiteral(" <select name=\"cars\" id=\"a") + q +
                               QStringLiteral("\"> <option value=\"daan\" selected>答案 ") +
                               optionLetters(group.opnum) + QStringLiteral("</select>");
        if (feedback) {
            return select + question.content;
        }
        return select + QStringLiteral("<span id ='fan") + q + QStringLiteral("'>") + question.content +
               QStringLiteral("</span>");
    }
    const QString number =
        group.typeCode == 8 ? num(groupFirstNo_) + QStringLiteral(".") + num(subNumber) : num(questionNo_);
    if (feedback) {
        return QStringLiteral("&nbsp") + number + QStringLiteral(". ") + question.content;
    }
    return QStringLiteral("&nbsp <span  id ='fan") + q + QStringLiteral("'>") + number +
           QStringLiteral(". ") + question.content + QStringLiteral("</span>");
}

QString PageMarkupWriter::option(int typeCode, const OptionRow& row) const {
    QString html;
    if (isSingleChoice(typeCode)) {
        // The radio buttons share the question id as their name, so only one option of a question
        // can be chosen; the value is the option's code.
        html = QStringLiteral(" <input type=\"radio\" id=\"") + num(row.id) + QStringLiteral("\"  name=\"") +
               num(row.questionId) + QStringLiteral("\" value=\"") + row.code + QStringLiteral("\">");
    } else {
        html = QStringLiteral(" <input type=\"checkbox\" id=\"") + num(row.id) +
               QStringLiteral("\" name=\"") + num(row.questionId) + QStringLiteral("\" value=\"") + row.code +
               QStringLiteral("\">");
    }
    html += row.code + QStringLiteral(":") + row.content;
    if (variant_ != PageVariant::Feedback) {
        html += QStringLiteral("<br>");
    }
    return html;
}

QString PageMarkupWriter::answerBlock(const QuestionRow& question) const {
    const QString q = num(question.id);
    if (variant_ == PageVariant::Feedback) {
        return QStringLiteral("<br> <br><div class=\"Answer\" id=\"ansnote") + q +
               QStringLiteral("\" value=\"") + question.answer + QStringLiteral("\" style=\"display\">") +
               QStringLiteral("正确答案：") + question.answer + QStringLiteral("</div></td></tr><br><br> ");
    }
    // The favourite button's caption follows the stored mark, "1" meaning marked.
    const QString favourite =
        question.scbt == QLatin1String("1")
            ? QStringLiteral("')\" name=\"tolvanescbt\" type=\"button\" value=\"取消收藏\"/>")
            : QStringLiteral("')\" name=\"tolvanescbt\" type=\"button\" value=\"收藏本题\"/>");
    return QStringLiteral(
               "<div  style=\"cursor:hand;\"><tr><td width=\"100%\"> <div align=\"right\" > <input id=\"xs") +
           q + QStringLiteral("\" onclick=\"xsda(this,'") + QStringLiteral("ansnote") + q +
           QStringLiteral("')\" name=\"tolvanexsda\" type=\"button\" value=\"显示答案\"/>") +
           QStringLiteral("<input id=\"sc\"  onclick=\"scbt(this); window.location.href('http://scbt") + q +
           favourite +
           QStringLiteral("<input  name=\"tolvanectfk\" onclick=\"window.location.href('http://ctfk") + q +
           QStringLiteral("')\" type=\"button\" value=\"错题反馈\" /> </div>") +
           QStringLiteral(
               "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;</div><div  class=\"Answer\" id=\"ansnote") +
           q + QStringLiteral("\" value=\"") + question.answer +
           QStringLiteral("\" style=\"display:none\">") + QStringLiteral("正确答案：") + question.answer +
           QStringLiteral(" 答案解析：") + question.explain + QStringLiteral("</div></td></tr> ");
}

}  // namespace quorvex::study

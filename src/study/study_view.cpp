/*
 * Maps the three study views to captions, mark columns and empty-view messages, and reads question
 * groups from the bank database into GroupRow values. A group is a readtext row together with its
 * qtype, its questions and, for type codes 1 to 8, each question's opinion rows; text passes
 * through the banktext converters before it lands in a row. The group readers hand groups one at a
 * time to a sink, and recomputeChapterMarks rebuilds a view's mark column in tree.
 */
#include "study/study_view.h"

#include <QSet>

#include "banktext/page_text.h"
#include "banktext/picture_rules.h"
#include "common/page_state.h"
#include "store/connection.h"
#include "store/query.h"

namespace quorvex::study {

using store::Connection;
using store::Query;

// Any caption other than the favourites and wrong-questions captions, an empty one included,
// selects Exercise.
StudyView viewForCaption(const QString& caption) {
    if (caption == kFavouritesCaption) {
        return StudyView::Favourites;
    }
    if (caption == kWrongQuestionsCaption) {
        return StudyView::WrongQuestions;
    }
    return StudyView::Exercise;
}

QString captionForView(StudyView view) {
    switch (view) {
        case StudyView::Favourites:
            return kFavouritesCaption;
        case StudyView::WrongQuestions:
            return kWrongQuestionsCaption;
        case StudyView::Exercise:
            break;
    }
    return kExerciseCaption;
}

// The name is pasted straight into SQL text by questionQuery and recomputeChapterMarks, so it must
// stay a fixed column name; Exercise gets an empty string, which those callers read as no filter.
QString markFieldForView(StudyView view) {
    switch (view) {
        case StudyView::Favourites:
            return QStringLiteral("scbt");
        case StudyView::WrongQuestions:
            return QStringLiteral("ct");
        case StudyView::Exercise:
            break;
    }
    return {};
}

QString emptyViewMessage(StudyView view) {
    switch (view) {
        case StudyView::Favourites:
            return QStringLiteral("您没有收藏试题！");
        case StudyView::WrongQuestions:
            return QStringLiteral("您没有错题！");
        case StudyView::Exercise:
            break;
    }
    return {};
}

PageVariant pageVariantForView(StudyView view) {
    return view == StudyView::Exercise ? PageVariant::Exercise : PageVariant::Filtered;
}

namespace {

// Example: Favourites gives "select * from question where (readtextid=?) and (scbt='1')";
// Exercise, with no mark field, keeps only the readtextid condition.
QString questionQuery(StudyView view) {
    const QString field = markFieldForView(view);
    if (field.isEmpty()) {
        return QStringLiteral("select * from question where readtextid=?");
    }
    // The mark field is one of two fixed names, never text from outside.
    return QStringLiteral("select * from question where (readtextid=?) and (") + field +
           QStringLiteral("='1')");
}

// Fills only typeCode and typeTitle of the group, from the qtype row the group's qtypeid names.
void readType(Connection& connection, qint64 qtypeId, GroupRow& group) {
    Query type(connection);
    type.setSql(QStringLiteral("select * from qtype where id=?"));
    type.setParams({qtypeId});
    type.open();
    group.typeCode = static_cast<int>(type.fieldByName(QStringLiteral("code")).asInteger());
    group.typeTitle = banktext::pageHtml(type.text(QStringLiteral("title")));
}

// One OptionRow per opinion row of the question, in the order the query returns them; code goes
// through pageAttribute and content through pageHtml.
QVector<OptionRow> readOptions(Connection& connection, qint64 questionId) {
    Query options(connection);
    options.setSql(QStringLiteral("select * from opinion where questionid=?"));
    options.setParams({questionId});
    options.open();
    QVector<OptionRow> rows;
    rows.reserve(options.recordCount());
    for (; !options.eof(); options.next()) {
        rows.append({options.integer(QStringLiteral("id")), options.integer(QStringLiteral("questionid")),
                     banktext::pageAttribute(options.text(QStringLiteral("code"))),
                     banktext::pageHtml(options.text(QStringLiteral("content")))});
    }
    return rows;
}

QuestionRow questionFromRow(Connection& connection, Query& q, bool withOptions) {
    QuestionRow question;
    question.id = q.integer(QStringLiteral("id"));
    question.content = banktext::pageHtml(q.text(QStringLiteral("content")));
    question.answer = banktext::pageAttribute(q.text(QStringLiteral("answer")));
    question.explain = banktext::pageHtml(q.text(QStringLiteral("explain")));
    // A picture name the page could read as anything but a picture of the program folder is not shown.
    const QString picture = q.text(QStringLiteral("picurl"));
    // The check runs on the trimmed name but the untrimmed name is stored; a blank name is kept as
    // it is, and a name for which picturePathProblem reports a problem leaves picurl empty.
    if (picture.trimmed().isEmpty() || banktext::picturePathProblem(picture.trimmed()).isEmpty()) {
        question.picurl = picture;
    }
    question.scbt = q.text(QStringLiteral("scbt"));
    if (withOptions) {
        question.options = readOptions(connection, question.id);
    }
    return question;
}

// Options are shown for codes 1 to 8 only.
bool showsOptions(int typeCode) {
    return typeCode >= 1 && typeCode <= 8;
}

GroupRow groupFromRow(Connection& connection, Query& readtext) {
    GroupRow group;
    group.id = readtext.integer(QStringLiteral("id"));
    group.content = banktext::pageHtml(readtext.text(QStringLiteral("content")));
    bool isNumber = false;
    // Example: " 4 " reads as 4, while "" or "4a" fail to parse and give 0.
    group.opnum = readtext.text(QStringLiteral("opnum")).trimmed().toInt(&isNumber);
    if (!isNumber) {
        group.opnum = 0;
    }
    readType(connection, readtext.integer(QStringLiteral("qtypeid")), group);
    return group;
}

}  // namespace

// Groups come in qtypeid order and every one reaches the sink, even when the view's filter leaves
// it without questions; the question query text is built once and reused for each group.
void readChapterGroups(Connection& connection, qint64 treeId, StudyView view,
                       const std::function<void(const GroupRow&)>& sink) {
    Query groups(connection);
    groups.setSql(QStringLiteral("select * from readtext where treeid=? order by qtypeid"));
    groups.setParams({treeId});
    groups.open();
    const QString questionSql = questionQuery(view);
    for (; !groups.eof(); groups.next()) {
        GroupRow group = groupFromRow(connection, groups);
        Query questions(connection);
        questions.setSql(questionSql);
        questions.setParams({group.id});
        questions.open();
        group.questions.reserve(questions.recordCount());
        for (; !questions.eof(); questions.next()) {
            group.questions.append(questionFromRow(connection, questions, showsOptions(group.typeCode)));
        }
        sink(group);
    }
}

void readChosenGroups(Connection& connection, const ChosenPage& page,
                      const std::function<void(const GroupRow&)>& sink) {
    for (const ChosenGroup& chosen : page.groups) {
        Query readtext(connection);
        readtext.setSql(QStringLiteral("select * from readtext where id=?"));
        readtext.setParams({chosen.groupId});
        readtext.open();
        // A group id with no readtext row is skipped.
        if (readtext.isEmpty()) {
            continue;
        }
        GroupRow group = groupFromRow(connection, readtext);
        // A set, so the chosen list's order and repeats do not matter: questions are added in the
        // order the query returns them, and only when their id is listed.
        const QSet<qint64> questionIds(chosen.questionIds.cbegin(), chosen.questionIds.cend());
        Query questions(connection);
        questions.setSql(questionQuery(StudyView::Exercise));
        questions.setParams({group.id});
        questions.open();
        for (; !questions.eof(); questions.next()) {
            if (questionIds.contains(questions.integer(QStringLiteral("id")))) {
                group.questions.append(questionFromRow(connection, questions, showsOptions(group.typeCode)));
            }
        }
        // A group none of whose listed questions still exist is not passed on.
        if (!group.questions.isEmpty()) {
            sink(group);
        }
    }
}

// Reads the question first, then the readtext row its readtextid names, and returns that group
// holding just this one question.
GroupRow readSingleQuestionGroup(Connection& connection, qint64 questionId) {
    Query question(connection);
    question.setSql(QStringLiteral("select * from question where id=?"));
    question.setParams({questionId});
    question.open();
    const qint64 groupId = question.integer(QStringLiteral("readtextid"));

    Query readtext(connection);
    readtext.setSql(QStringLiteral("select * from readtext where id=? order by qtypeid"));
    readtext.setParams({groupId});
    readtext.open();
    GroupRow group = groupFromRow(connection, readtext);
    group.questions.append(questionFromRow(connection, question, showsOptions(group.typeCode)));
    return group;
}

// Returns true without touching tree for Exercise, and false, leaving tree as it was, when no
// question carries the view's mark.
bool recomputeChapterMarks(Connection& connection, StudyView view) {
    const QString field = markFieldForView(view);
    if (field.isEmpty()) {
        return true;
    }
    Query marked(connection);
    marked.setSql(QStringLiteral("select * from question where ") + field + QStringLiteral("='1'"));
    marked.open();
    if (marked.isEmpty()) {
        return false;
    }
    // One statement marks every chapter that holds a marked question (the same rows a walk over the
    // marked questions would edit one by one).
    connection.execute(QStringLiteral("update tree set ") + field + QStringLiteral("=''"));
    connection.execute(QStringLiteral("update tree set ") + field +
                       QStringLiteral("='1' where id in (select treeid from readtext where id in "
                                      "(select readtextid from question where ") +
                       field + QStringLiteral("='1'))"));
    return true;
}

}  // namespace quorvex::study

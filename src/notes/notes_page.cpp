/*
 * Builds the 我的笔记 page from question_note joined to the bank's questions, groups and chapter tree.
 * The rows arrive sorted, so a single pass starts a new group whenever the group id changes. Only
 * the first group of each chapter gets a heading.
 */
#include "notes/notes_page.h"

#include "notes/question_notes.h"
#include "store/connection.h"
#include "store/query.h"

namespace quorvex::notes {

ChosenPage notesPage(store::Connection& connection) {
    ChosenPage page;
    page.title = kNotesTitle;
    page.source = kNotesSource;
    page.emptyText = QStringLiteral("还没有笔记。点击题目下方的“笔记”，即可为这道题写下自己的笔记。");
    // countNotes also gives 0 when question_note does not exist, so the select below never runs
    // against a file without that table.
    if (countNotes(connection) == 0) {
        return page;
    }
    // The chapters in the tree's order, a chapter's groups as its page lists them, questions in the
    // bank's order.
    store::Query rows(connection);
    // The inner joins drop notes whose question, group or chapter is gone. The left join keeps
    // chapters without a parent; their missing section sorts first through coalesce to 0.
    rows.setSql(QStringLiteral(
        "select q.id as question_id, r.id as group_id, t.id as chapter_id, t.nodename as chapter, "
        "s.nodename as section from question_note n join question q on q.id=n.question_id "
        "join readtext r on r.id=q.readtextid join tree t on t.id=r.treeid "
        "left join tree s on s.id=t.parentid "
        "order by coalesce(s.rowid, 0), t.rowid, r.qtypeid, r.id, q.rowid"));
    rows.open();
    qint64 lastChapter = -1;
    int questions = 0;
    for (rows.first(); !rows.eof(); rows.next()) {
        const qint64 groupId = rows.integer(QStringLiteral("group_id"));
        const qint64 chapterId = rows.integer(QStringLiteral("chapter_id"));
        // Groups stay contiguous because r.id is in the sort key, so comparing with the last group
        // is enough.
        if (page.groups.isEmpty() || page.groups.last().groupId != groupId) {
            ChosenGroup group;
            group.groupId = groupId;
            // Example: section 第一部分 and chapter 第二章 give "第一部分 › 第二章"; a later group in the same
            // chapter gets no heading set.
            if (chapterId != lastChapter) {
                const QString section = rows.text(QStringLiteral("section"));
                const QString chapter = rows.text(QStringLiteral("chapter"));
                group.heading = section.isEmpty() ? chapter : section + QStringLiteral(" › ") + chapter;
                lastChapter = chapterId;
            }
            page.groups.append(group);
        }
        page.groups.last().questionIds.append(rows.integer(QStringLiteral("question_id")));
        ++questions;
    }
    // The joins can drop every row even when countNotes was above zero; then the page gets no
    // count line.
    if (questions > 0) {
        page.notes << QStringLiteral("共 %1 道题有笔记。").arg(questions);
    }
    return page;
}

}  // namespace quorvex::notes

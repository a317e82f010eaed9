/*
 * Reads the candidate's notes and their placement setting from the store, and copies each
 * question's note onto a group's questions.
 */
#include "study/page_notes.h"

#include <exception>

#include "notes/question_notes.h"

namespace quorvex::study {

PageNotes PageNotes::read(store::Connection& connection) {
    PageNotes page;
    try {
        page.byQuestion = notes::readAllNotes(connection);
        page.markup.followsAnswers = notes::notesFollowAnswers(connection);
    } catch (const std::exception&) {
        // Either read failing leaves no notes and the default markup.
        page.byQuestion.clear();
    }
    return page;
}

GroupRow PageNotes::withNotes(GroupRow group) const {
    if (!byQuestion.isEmpty()) {
        for (QuestionRow& question : group.questions) {
            question.note = byQuestion.value(question.id);
        }
    }
    return group;
}

}  // namespace quorvex::study

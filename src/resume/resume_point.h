#pragma once

#include <QString>
#include <optional>

#include "study/study_view.h"

namespace quorvex::store {
class Connection;
}

namespace quorvex::resume {

// Where the candidate left off: the view, the chapter on screen in it, and the question at the top of
// the page (0 when the page was not scrolled to a question). The next start opens the same place.
struct ResumePoint {
    study::StudyView view = study::StudyView::Exercise;
    int chapterTreeId = 0;
    qint64 questionId = 0;

    bool operator==(const ResumePoint& other) const {
        return view == other.view && chapterTreeId == other.chapterTreeId && questionId == other.questionId;
    }
};

// The stored form, one line "<view> <chapter> <question>" (view: exercise, favourites, wrong), kept in
// one option row so that a place is always written whole.
QString resumePointText(const ResumePoint& point);
// Nothing for text that is not such a line (an older or damaged row is ignored, never trusted).
std::optional<ResumePoint> resumePointFromText(const QString& text);

// The place stored by the last run; nothing on a first start or when the option cannot be read. Leaves
// the connection closed.
std::optional<ResumePoint> readResumePoint(store::Connection& connection);
// Stores the place; leaves the connection closed. Throws StoreError.
void writeResumePoint(store::Connection& connection, const ResumePoint& point);

// Scripts of the study page: the id of the question whose stem is the first one not yet scrolled past
// (as text, empty on a page without questions), and scrolling a question's stem to the top (true when
// the page holds it). Only the page parts around the top are laid out by them, so they stay quick on a
// chapter of thousands of questions.
QString questionAtTopScript();
QString scrollToQuestionScript(qint64 questionId);

}  // namespace quorvex::resume

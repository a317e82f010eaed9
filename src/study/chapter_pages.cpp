/*
 * Runs a study page's build against the shared PageState. Each open first resets the state: page
 * not ready, only the show-answers button, numbering back to its start. It then runs a
 * ChapterPageBuilder and copies the resulting numbering into the state. Finally it marks the page
 * ready and calls the page-built handler. building_ is true only while a builder runs, which lets
 * isBuilding() report a build while the builder processes events.
 */
#include "study/chapter_pages.h"

#include "common/page_host.h"
#include "common/page_state.h"
#include "study/chapter_page_builder.h"

namespace quorvex::study {

ChapterPages::ChapterPages(PageView& view, store::Connection& connection, PageState& state,
                           const QString& programFolder, PageHost& host)
    : view_(view), connection_(connection), state_(state), programFolder_(programFolder), host_(host) {}

void ChapterPages::startPage() {
    state_.pageReady = 0;
    host_.setPageButtonVisible(PageButton::HideAnswers, false);
    host_.setPageButtonVisible(PageButton::ShowAnswers, true);
    state_.typeCode8HeadingShown = 0;
    state_.questionNo = 1;
    state_.groupFirstNo = 0;
    state_.typeCode9HeadingShown = 0;
}

void ChapterPages::keepNumbering(const PageNumbering& numbering) {
    state_.questionNo = numbering.questionNo;
    state_.groupFirstNo = numbering.groupFirstNo;
    state_.typeCode8HeadingShown = numbering.typeCode8HeadingShown;
    state_.typeCode9HeadingShown = numbering.typeCode9HeadingShown;
    state_.questionLabels = numbering.questionLabels;
}

void ChapterPages::open(std::optional<int> chapterTreeId, StudyView studyView) {
    startPage();
    if (chapterTreeId) {
        // Judged questions and any chosen page belong to the previous page; they are cleared only
        // when a chapter is built, so a non-chapter node leaves them.
        state_.judgedQuestionIds.clear();
        state_.chosenPage.reset();
        building_ = true;
        PageNumbering numbering;
        ChapterPageBuilder builder(view_, connection_, programFolder_);
        const QString treeId = builder.build(*chapterTreeId, studyView, numbering);
        // An empty id means the chapter row was not read, so the previous currentTreeId stays.
        if (!treeId.isEmpty()) {
            state_.currentTreeId = treeId;
        }
        keepNumbering(numbering);
        building_ = false;
    }
    state_.pageReady = 1;
    // A non-chapter node still gets pageReady back at 1, but the handler is not called.
    if (chapterTreeId && pageBuilt_) {
        pageBuilt_();
    }
}

void ChapterPages::openChosen(const ChosenPage& page) {
    startPage();
    state_.judgedQuestionIds.clear();
    // The chosen page is stored before the build starts, so the state already describes this page
    // while events run during the build.
    state_.chosenPage = page;
    building_ = true;
    PageNumbering numbering;
    ChapterPageBuilder(view_, connection_, programFolder_).buildChosen(page, numbering);
    keepNumbering(numbering);
    building_ = false;
    state_.pageReady = 1;
    if (pageBuilt_) {
        pageBuilt_();
    }
}

}  // namespace quorvex::study

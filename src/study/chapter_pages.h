#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "study/study_view.h"

namespace quorvex {
class PageHost;
struct ChosenPage;
struct PageState;
}  // namespace quorvex

namespace quorvex::store {
class Connection;
}

namespace quorvex::study {

class PageView;
struct PageNumbering;

// The chapter view's page work for one tree node: the page is not ready while it runs, the show-all
// button comes back, the numbering starts at 1, and for a chapter its page is built in the view. The
// shared state keeps the page's numbering and, when the chapter row was read, its tree id.
class ChapterPages {
  public:
    ChapterPages(PageView& view, store::Connection& connection, PageState& state,
                 const QString& programFolder, PageHost& host);

    // `chapterTreeId` is the node's tree.id when the node is a chapter; other nodes get no page.
    void open(std::optional<int> chapterTreeId, StudyView studyView);
    // Builds a page of chosen questions in the view, as a chapter's page is built; the shared state keeps
    // the page until a chapter is opened.
    void openChosen(const ChosenPage& page);
    bool isBuilding() const { return building_; }
    // Runs after each chapter page is complete (pageReady back at 1), for what other features add to it.
    void setPageBuiltHandler(std::function<void()> handler) { pageBuilt_ = std::move(handler); }

  private:
    void startPage();
    void keepNumbering(const PageNumbering& numbering);

    PageView& view_;
    store::Connection& connection_;
    PageState& state_;
    QString programFolder_;
    PageHost& host_;
    bool building_ = false;
    std::function<void()> pageBuilt_;
};

}  // namespace quorvex::study

#pragma once

#include <QString>

namespace quorvex {

// The buttons above the question page that the features on it show and hide.
enum class PageButton {
    ShowAnswers,
    HideAnswers,
};

// What a feature of the question page (page commands, grading, the result report, chapter pages) asks of
// the window around it. The main window implements it; a feature never reaches into the window itself.
class PageHost {
  public:
    virtual ~PageHost();

    // The current view by its caption, compared exactly ("收 藏 试 题", "错 题 题 库", anything else the
    // exercise view), and the title shown above the tree (the two differ until the first view switch).
    virtual QString viewCaption() const = 0;
    virtual QString visibleViewTitle() const = 0;
    // Switches to the view of the caption as its toolbar button does (the tree rebuilt, its first chapter
    // opened), after the action on the page that runs.
    virtual void switchView(const QString& caption) = 0;
    // Builds the chapter page on screen afresh, after the action on the page that runs.
    virtual void reopenChapterOnScreen() = 0;
    virtual void setPageButtonVisible(PageButton button, bool visible) = 0;
    // True while a chapter page is being built.
    virtual bool isBuildingPage() const = 0;
};

}  // namespace quorvex

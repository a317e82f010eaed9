// Search in the main window: the field above the chapter tree, the results page, the way back.

#include <QBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QTreeWidget>
#include <exception>

#include "common/user_dialogs.h"
#include "mainwindow/main_window.h"
#include "mainwindow/main_window_texts.h"
#include "resume/resume_point.h"
#include "search/bank_search.h"
#include "search/search_field.h"
#include "search/search_page.h"
#include "search/search_query.h"
#include "study/chapter_pages.h"
#include "study/page_view.h"
#include "study/study_view.h"

namespace quorvex::mainwindow {

// The search field is inserted at the top of the left pane's layout, which is cast to QBoxLayout.
// The platform's find key focuses the field and selects its text, but only while the field is
// visible: it is hidden whenever the left pane is, as in full screen.
void MainWindow::wireSearch() {
    bankSearch_ = std::make_unique<search::BankSearch>(connection_);
    searchField_ = new search::SearchField(leftPane_);
    static_cast<QBoxLayout*>(leftPane_->layout())->insertWidget(0, searchField_);
    connect(searchField_, &search::SearchField::searchRequested, this, &MainWindow::searchBank);
    connect(searchField_, &search::SearchField::searchLeft, this, &MainWindow::leaveSearch);
    auto* find = new QShortcut(QKeySequence::Find, this);
    find->setObjectName(QStringLiteral("searchShortcut"));
    connect(find, &QShortcut::activated, this, [this] {
        if (searchField_->isVisible()) {
            searchField_->setFocus(Qt::ShortcutFocusReason);
            searchField_->selectAll();
        }
    });
}

bool MainWindow::isSearchPage() const {
    return state_.chosenPage && state_.chosenPage->source == search::kSearchSource;
}

// The text is parsed inside the queued action. A query with no terms only shows a prompt. The
// connection is closed after the search whether it succeeds or throws, and an error's text is
// shown as a warning with nothing opened.
void MainWindow::searchBank(const QString& typed) {
    submit(
        [this, typed] {
            const search::SearchQuery query = search::parseSearchQuery(typed);
            if (query.isEmpty()) {
                dialogs_.showMessage(this, QStringLiteral("请输入要查找的词。"));
                return;
            }
            search::SearchResult result;
            try {
                result = bankSearch_->search(query);
                connection_.close();
            } catch (const std::exception& error) {
                connection_.close();
                dialogs_.showMessage(this, QString::fromUtf8(error.what()), QString(),
                                     UserDialogs::Icon::Warning);
                return;
            }
            ChosenPage page = search::searchResultPage(result, typed);
            page.highlightTerms = query.terms;
            // The chapter to return to, and the tree build it belongs to, are kept only when
            // arriving from a non-search page. A second search in a row still returns to the
            // chapter shown before the first one.
            if (!isSearchPage()) {
                chapterBeforeSearch_ = pageNode_;
                treeBuildBeforeSearch_ = treeBuild_;
            }
            // A results page belongs to no chapter, so the page node is set to -1 and the tree has
            // no current item.
            pageNode_ = -1;
            tree_->setCurrentItem(nullptr);
            searchTyped_ = typed.trimmed();
            searchStatus_ =
                QStringLiteral("搜索“%1”：%2").arg(typed.trimmed(), search::searchSummary(result));
            chapterPages_->openChosen(page);
        },
        PageActionQueue::Kind::PageRequest);
}

// This does nothing unless a results page is shown. The remembered index is trusted only if the
// tree has not been rebuilt since; a rebuild can move indexes. Otherwise the node at index 2
// opens, and if that is missing too nothing opens.
void MainWindow::leaveSearch() {
    submit(
        [this] {
            if (!isSearchPage()) {
                return;
            }
            QTreeWidgetItem* node =
                treeBuildBeforeSearch_ == treeBuild_ ? nodeAt(chapterBeforeSearch_) : nullptr;
            if (node != nullptr) {
                openChapterNow(node);
            } else if ((node = nodeAt(2)) != nullptr) {
                openChapterNow(node);
            }
        },
        PageActionQueue::Kind::PageRequest);
}

// The title and status panel 1 show the query and its summary on a results page, and the subject
// title and contact line on any other page.
void MainWindow::showSearchInChrome() {
    const bool searching = isSearchPage();
    setTitleText(searching ? search::searchWindowTitle(subjectTitle_, searchTyped_) : subjectTitle_);
    statusPanels_[1]->setText(searching ? searchStatus_ : kContactLine);
}

// Returns false for addresses that are not chapter links, so that other handlers can try them.
bool MainWindow::handleSearchCommand(const QString& url) {
    const std::optional<search::ChapterLink> link = search::chapterLinkFrom(url);
    if (!link) {
        return false;
    }
    openChapterAt(link->chapterId, link->questionId);
    return true;
}

// The exercise view is entered first when another view is shown. If it cannot be entered, the
// action stops. The tree id is looked up in state_.nodeTreeIds as an int. A missing node or a tree
// id of 0 opens nothing. A question id above 0 scrolls the page to that question after the chapter
// opens.
void MainWindow::openChapterAt(qint64 treeId, qint64 questionId) {
    submit([this, treeId, questionId] {
        if (study::viewForCaption(viewCaption_) != study::StudyView::Exercise &&
            !enterView(study::kExerciseCaption, true)) {
            return;
        }
        const int index = state_.nodeTreeIds.indexOf(static_cast<int>(treeId));
        QTreeWidgetItem* node = nodeAt(index);
        if (node == nullptr || treeId == 0) {
            return;
        }
        tree_->scrollToItem(node);
        openChapterNow(node);
        if (questionId > 0) {
            pageView_->runScript(resume::scrollToQuestionScript(questionId));
        }
    });
}

}  // namespace quorvex::mainwindow

#pragma once

#include <QHash>
#include <QString>

#include "study/study_view.h"

namespace quorvex {
struct ChosenPage;
}

namespace quorvex::store {
class Connection;
}

namespace quorvex::study {

class PageView;

// Numbering state of the page last built, as the main window keeps it.
struct PageNumbering {
    int questionNo = 1;
    int groupFirstNo = 0;
    int typeCode8HeadingShown = 0;
    int typeCode9HeadingShown = 0;
    QHash<qint64, QString> questionLabels;
};

// Builds one chapter's question page in a page view: loads the page file, then writes the chapter's
// groups in the view as they are read. The first screenful is shown as soon as it is laid out; the rest
// follows in batches, with events processed between them; build() returns when the whole page is in.
// Errors end the build quietly; what was written stays.
class ChapterPageBuilder {
  public:
    ChapterPageBuilder(PageView& view, store::Connection& connection, const QString& programFolder);

    // Returns the chapter's tree.id as text (empty when the chapter row is missing) and leaves the
    // page's numbering in `numbering`. Processes events while the page loads.
    QString build(qint64 treeId, StudyView studyView, PageNumbering& numbering);
    // Builds a page of chosen questions the same way: its title and notes above the groups, or its
    // empty text when no group of it is left in the bank.
    void buildChosen(const ChosenPage& page, PageNumbering& numbering);

  private:
    PageView& view_;
    store::Connection& connection_;
    QString pageFile_;
};

}  // namespace quorvex::study

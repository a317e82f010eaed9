#include "study/chapter_page_builder.h"

#include <exception>

#include "store/connection.h"
#include "store/query.h"
#include "study/page_markup.h"
#include "study/page_view.h"

namespace quorvex::study {

namespace {

// The first screenful of a page (a few questions) goes in on its own and is painted at once; the rest
// follows in the view's own large batches, sent without waiting (small batches with a wait each make the
// engine lay the growing page out again and again, which doubles a big page's time).
constexpr qsizetype kFirstScreenChars = 12 * 1024;
// A view that paints no frame (hidden, minimised) must not hold the build up for long.
constexpr int kFirstPaintTimeoutMs = 500;

// Sends a page's fragments to the view in that order: the first screenful, then the rest.
class ProgressiveFill {
  public:
    explicit ProgressiveFill(PageView& view) : view_(view) {}

    void add(const QStringList& fragments) {
        for (const QString& fragment : fragments) {
            view_.appendFragment(fragment);
            sent_ += fragment.size();
            if (!firstShown_ && sent_ >= kFirstScreenChars) {
                firstShown_ = true;
                showFirstScreen();
            }
        }
    }

    void finish() {
        if (!firstShown_) {
            firstShown_ = true;
            showFirstScreen();
        }
        view_.flush();
    }

  private:
    void showFirstScreen() {
        if (view_.isVisible()) {
            view_.waitForPaint(kFirstPaintTimeoutMs);
        } else {
            view_.flush();
        }
    }

    PageView& view_;
    qsizetype sent_ = 0;
    bool firstShown_ = false;
};

void keepNumbering(const PageMarkupWriter& writer, PageNumbering& numbering) {
    numbering.questionNo = writer.questionNo();
    numbering.groupFirstNo = writer.groupFirstNo();
    numbering.typeCode8HeadingShown = writer.typeCode8HeadingShown() ? 1 : 0;
    numbering.typeCode9HeadingShown = writer.typeCode9HeadingShown() ? 1 : 0;
}

}  // namespace

ChapterPageBuilder::ChapterPageBuilder(PageView& view, store::Connection& connection,
                                       const QString& programFolder)
    : view_(view), connection_(connection), pageFile_(programFolder + QStringLiteral("ty.html")) {}

QString ChapterPageBuilder::build(qint64 treeId, StudyView studyView, PageNumbering& numbering) {
    numbering = PageNumbering{};
    QString currentTreeId;
    PageMarkupWriter writer(pageVariantForView(studyView));
    try {
        view_.loadPageFile(pageFile_);

        store::Query chapter(connection_);
        chapter.setSql(QStringLiteral("select * from tree where id=?"));
        chapter.setParams({treeId});
        chapter.open();
        currentTreeId = chapter.text(QStringLiteral("id"));

        QStringList fragments;
        ProgressiveFill fill(view_);
        readChapterGroups(connection_, currentTreeId.toLongLong(), studyView, [&](const GroupRow& group) {
            fragments.clear();
            writer.writeGroup(group, fragments);
            fill.add(fragments);
            keepNumbering(writer, numbering);
        });
        connection_.close();
        fill.finish();
        view_.setZoomLevel(1);
    } catch (const std::exception&) {
        // The build ends quietly; what was written stays on the page.
        connection_.close();
        view_.flush();
    }
    keepNumbering(writer, numbering);
    return currentTreeId;
}

}  // namespace quorvex::study

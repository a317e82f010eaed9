#include "study/chapter_page_builder.h"

#include <QElapsedTimer>
#include <QHash>
#include <exception>

#include "common/page_state.h"
#include "search/search_highlight.h"
#include "store/connection.h"
#include "store/query.h"
#include "study/page_markup.h"
#include "study/page_notes.h"
#include "study/page_view.h"

namespace quorvex::study {

namespace {

// The first screenful of a page (a few questions) goes in on its own and is painted at once; the rest
// follows in the view's own batches, sent without waiting (small batches with a wait each make the
// engine lay the growing page out again and again, which doubles a big page's time).
constexpr qsizetype kFirstScreenChars = 12 * 1024;
// A view that paints no frame (hidden, minimised) must not hold the build up for long.
constexpr int kFirstPaintTimeoutMs = 500;
// The page goes in parts of about this much text, so that the engine lays out only the parts on screen.
// The first part is about the first screenful.
constexpr qsizetype kPartChars = 32 * 1024;
// Reading and writing a long chapter lets the window answer input at least this often.
constexpr int kEventGapMs = 30;

// Sends a page's fragments to the view in that order: the first screenful, then the rest, in parts.
// A part ends only after a question's closing rule or between groups, where a block ends anyway, so
// the page looks the same as in one piece.
class ProgressiveFill {
  public:
    explicit ProgressiveFill(PageView& view) : view_(view) { sinceEvents_.start(); }

    void add(const QStringList& fragments) {
        partMayEnd_ = true;  // a new group
        for (const QString& fragment : fragments) {
            if (partChars_ == 0 || (partMayEnd_ && partChars_ >= partLimit())) {
                view_.startPart();
                partChars_ = 0;
                ++parts_;
            }
            view_.appendFragment(fragment);
            sent_ += fragment.size();
            partChars_ += fragment.size();
            partMayEnd_ = fragment == QLatin1String("<hr>");
            if (!firstShown_ && sent_ >= kFirstScreenChars) {
                firstShown_ = true;
                showFirstScreen();
            }
            if (sinceEvents_.hasExpired(kEventGapMs)) {
                view_.letEventsThrough();
                sinceEvents_.restart();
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
    qsizetype partLimit() const { return parts_ <= 1 ? kFirstScreenChars : kPartChars; }

    void showFirstScreen() {
        if (view_.isVisible()) {
            view_.waitForPaint(kFirstPaintTimeoutMs);
        } else {
            view_.flush();
        }
        sinceEvents_.restart();
    }

    PageView& view_;
    QElapsedTimer sinceEvents_;
    qsizetype sent_ = 0;
    qsizetype partChars_ = 0;
    int parts_ = 0;
    bool partMayEnd_ = true;
    bool firstShown_ = false;
};

void keepNumbering(const PageMarkupWriter& writer, PageNumbering& numbering) {
    numbering.questionNo = writer.questionNo();
    numbering.groupFirstNo = writer.groupFirstNo();
    numbering.typeCode8HeadingShown = writer.typeCode8HeadingShown() ? 1 : 0;
    numbering.typeCode9HeadingShown = writer.typeCode9HeadingShown() ? 1 : 0;
    numbering.questionLabels = writer.questionLabels();
}

// The lines above a chosen page's questions: its own words, escaped.
QString chosenPageHead(const ChosenPage& page) {
    QString html = QStringLiteral("<div class=\"qvChosenHead\"><b>") + page.title.toHtmlEscaped() +
                   QStringLiteral("</b>");
    for (const QString& note : page.notes) {
        html += QStringLiteral("<br>") + note.toHtmlEscaped();
    }
    return html + QStringLiteral("</div><hr>");
}

// The line above a chosen group, a link when it has one; the words are escaped, the address is the
// program's own.
QString chosenGroupHeading(const ChosenGroup& group) {
    const QString text = group.heading.toHtmlEscaped();
    if (group.headingLink.isEmpty()) {
        return QStringLiteral("<div class=\"qvGroupPath\">") + text + QStringLiteral("</div>");
    }
    return QStringLiteral("<div class=\"qvGroupPath\"><a href=\"") + group.headingLink.toHtmlEscaped() +
           QStringLiteral("\">") + text + QStringLiteral("</a></div>");
}

// The group's texts with the words marked; the texts come sanitized and stay so.
GroupRow highlighted(GroupRow group, const QStringList& terms) {
    group.content = search::highlightSearchTerms(group.content, terms);
    for (QuestionRow& question : group.questions) {
        question.content = search::highlightSearchTerms(question.content, terms);
        question.explain = search::highlightSearchTerms(question.explain, terms);
        for (OptionRow& option : question.options) {
            option.content = search::highlightSearchTerms(option.content, terms);
        }
    }
    return group;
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
        const PageNotes pageNotes = PageNotes::read(connection_);
        writer.setNoteMarkup(pageNotes.markup);

        store::Query chapter(connection_);
        chapter.setSql(QStringLiteral("select * from tree where id=?"));
        chapter.setParams({treeId});
        chapter.open();
        currentTreeId = chapter.text(QStringLiteral("id"));

        QStringList fragments;
        ProgressiveFill fill(view_);
        readChapterGroups(connection_, currentTreeId.toLongLong(), studyView, [&](const GroupRow& group) {
            fragments.clear();
            writer.writeGroup(pageNotes.withNotes(group), fragments);
            fill.add(fragments);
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

void ChapterPageBuilder::buildChosen(const ChosenPage& page, PageNumbering& numbering) {
    numbering = PageNumbering{};
    // Groups without a question on this page write nothing, as in the filtered views.
    PageMarkupWriter writer(PageVariant::Filtered);
    try {
        view_.loadPageFile(pageFile_);
        const PageNotes pageNotes = PageNotes::read(connection_);
        writer.setNoteMarkup(pageNotes.markup);
        ProgressiveFill fill(view_);
        fill.add({chosenPageHead(page)});
        QStringList fragments;
        bool anyGroup = false;
        QHash<qint64, const ChosenGroup*> chosenById;
        for (const ChosenGroup& chosen : page.groups) {
            chosenById.insert(chosen.groupId, &chosen);
        }
        readChosenGroups(connection_, page, [&](const GroupRow& group) {
            fragments.clear();
            const ChosenGroup* chosen = chosenById.value(group.id);
            if (chosen != nullptr && !chosen->heading.isEmpty()) {
                fragments.append(chosenGroupHeading(*chosen));
            }
            if (page.highlightTerms.isEmpty()) {
                writer.writeGroup(pageNotes.withNotes(group), fragments);
            } else {
                writer.writeGroup(pageNotes.withNotes(highlighted(group, page.highlightTerms)), fragments);
            }
            fill.add(fragments);
            anyGroup = true;
        });
        if (!anyGroup && !page.emptyText.isEmpty()) {
            fill.add({QStringLiteral("<p class=\"qvEmptyPage\">") + page.emptyText.toHtmlEscaped() +
                      QStringLiteral("</p>")});
        }
        connection_.close();
        fill.finish();
        view_.setZoomLevel(1);
    } catch (const std::exception&) {
        connection_.close();
        view_.flush();
    }
    keepNumbering(writer, numbering);
}

}  // namespace quorvex::study

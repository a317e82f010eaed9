/*
 * Assembles a chapter's page text: chapterFragments reads the chapter's groups, merges the stored
 * page notes into each group and writes its markup as fragments, and pageWithFragments splices
 * fragments into a page file's text.
 */
#include "study/static_page.h"

#include <QRegularExpression>

#include "study/page_notes.h"

namespace quorvex::study {

QString pageWithFragments(const QString& pageFileText, const QStringList& fragments) {
    static const QRegularExpression closingBody(QStringLiteral("</body\\s*>"),
                                                QRegularExpression::CaseInsensitiveOption);
    const QString body = fragments.join(QString());
    QString page = pageFileText;
    // The last closing body tag is used, in any letter case and with spaces allowed before '>'; a
    // page without one gets the fragments at its end.
    const qsizetype at = page.lastIndexOf(closingBody);
    if (at < 0) {
        return page + body;
    }
    return page.insert(at, body);
}

QStringList chapterFragments(store::Connection& connection, qint64 treeId, StudyView view) {
    PageMarkupWriter writer(pageVariantForView(view));
    const PageNotes pageNotes = PageNotes::read(connection);
    writer.setNoteMarkup(pageNotes.markup);
    QStringList fragments;
    readChapterGroups(connection, treeId, view, [&](const GroupRow& group) {
        writer.writeGroup(pageNotes.withNotes(group), fragments);
    });
    return fragments;
}

}  // namespace quorvex::study

/*
 * Turns a search result into a page of chosen questions and the matching window title. It also
 * writes a chapter-and-question pair as a link address that chapterLinkFrom reads back. Each
 * result group becomes one page group, headed by its chapter path and linked to its first matched
 * question.
 */
#include "search/search_page.h"

#include <QRegularExpression>

namespace quorvex::search {

namespace {

const QString kLinkHost = QStringLiteral("sszj");

}  // namespace

ChosenPage searchResultPage(const SearchResult& result, const QString& typed) {
    ChosenPage page;
    page.title = QStringLiteral("搜索：") + typed.trimmed();
    page.notes.append(searchSummary(result));
    page.source = kSearchSource;
    page.emptyText = QStringLiteral("没有找到包含这些词的试题。请检查用字，或减少关键词再试。");
    for (const ResultGroup& found : result.groups) {
        ChosenGroup group;
        group.groupId = found.groupId;
        group.questionIds = found.questionIds;
        group.heading = found.chapterPath.join(QStringLiteral(" › "));
        // A group with no matched question links to its first shown question instead; value(0)
        // yields 0 when the group lists none.
        const qint64 first = found.matchedQuestionIds.isEmpty() ? found.questionIds.value(0)
                                                                : found.matchedQuestionIds.first();
        group.headingLink = chapterLinkAddress(found.chapterId, first);
        page.groups.append(group);
    }
    return page;
}

QString searchWindowTitle(const QString& subjectTitle, const QString& typed) {
    return subjectTitle + QStringLiteral(" - 搜索：") + typed.trimmed();
}

QString chapterLinkAddress(qint64 chapterId, qint64 questionId) {
    return QStringLiteral("http://%1%2q%3/").arg(kLinkHost).arg(chapterId).arg(questionId);
}

std::optional<ChapterLink> chapterLinkFrom(const QString& address) {
    // At most 18 digits per number keeps toLongLong within qint64.
    static const QRegularExpression pattern(QStringLiteral("^http://sszj(\\d{1,18})q(\\d{1,18})/?$"));
    const QRegularExpressionMatch match = pattern.match(address);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return ChapterLink{match.captured(1).toLongLong(), match.captured(2).toLongLong()};
}

}  // namespace quorvex::search

#pragma once

#include <QString>
#include <optional>

#include "common/page_state.h"
#include "search/bank_search.h"

namespace quorvex::search {

// Where the answers of a results page come from, as the history and the answer log store it.
inline const QString kSearchSource = QStringLiteral("search");

// The results as one page of chosen questions: its title names what was searched, its note says how many
// matched (and how to narrow a cut page), each group is headed by its chapter's path, a link that opens
// the chapter at the group's first matched question. An empty result says so on the page.
ChosenPage searchResultPage(const SearchResult& result, const QString& typed);

// The window title while the results are on screen.
QString searchWindowTitle(const QString& subjectTitle, const QString& typed);

// The address of a chapter-path link, and the chapter and question read back from one; nothing for any
// other address.
QString chapterLinkAddress(qint64 chapterId, qint64 questionId);
struct ChapterLink {
    qint64 chapterId = 0;
    qint64 questionId = 0;
};
std::optional<ChapterLink> chapterLinkFrom(const QString& address);

}  // namespace quorvex::search

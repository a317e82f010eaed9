#pragma once

#include <QString>
#include <QStringList>

namespace quorvex::search {

// What a candidate typed into the search field, as the terms a question must hold all of.
struct SearchQuery {
    QStringList terms;  // folded (foldText), none empty, none twice, in the order typed

    bool isEmpty() const { return terms.isEmpty(); }
};

// Words are separated by spaces (the half-width and the ideographic one). A quoted phrase ("...", “...”,
// 「...」, 『...』 or the full-width quote) is one term with its inner spaces; a quote opens a phrase even in
// the middle of a word, and a quote left open takes the rest of the line. Empty phrases and a blank query
// make no terms.
SearchQuery parseSearchQuery(const QString& typed);

}  // namespace quorvex::search

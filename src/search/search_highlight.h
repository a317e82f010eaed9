#pragma once

#include <QString>
#include <QStringList>

namespace quorvex::search {

// The class of a highlighted match; the page's style gives it its colour.
inline const QString kSearchHitClass = QStringLiteral("SearchHit");

// Wraps every match of the terms (folded, as SearchQuery holds them) in the page text of `pageHtml` (a
// bank text after banktext::pageHtml) in <span class="SearchHit">…</span>, keeping the original
// characters. Matching follows foldPageHtml, so "ｂ12" marks "B12" and "&" marks a whole "&amp;".
//
// Only text is wrapped, never a tag, an attribute or part of a character reference. A match that runs
// over tags ("高<b>血压</b>") is wrapped piece by piece, one span in each text run it covers, spaces at a
// piece's ends left outside (white space between a table's cells is never part of a piece: the tags
// around it already count as a space). Text that takes no markup (inside a drop-down) or already lies in
// a SearchHit span is not wrapped again, so highlighting twice changes nothing. Matches of several terms
// that overlap or touch are wrapped together.
QString highlightSearchTerms(const QString& pageHtml, const QStringList& terms);

}  // namespace quorvex::search

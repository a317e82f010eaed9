#include "search/search_highlight.h"

#include <QStringMatcher>
#include <algorithm>
#include <utility>
#include <vector>

#include "search/search_text.h"

namespace quorvex::search {

namespace {

using Range = std::pair<qsizetype, qsizetype>;  // [first, second) in the folded text

// Every match of every term, merged where they overlap or touch.
std::vector<Range> matchedRanges(const QString& folded, const QStringList& terms) {
    std::vector<Range> ranges;
    for (const QString& term : terms) {
        if (term.isEmpty()) {
            continue;
        }
        const QStringMatcher matcher(term);
        for (qsizetype at = matcher.indexIn(folded); at >= 0; at = matcher.indexIn(folded, at + 1)) {
            ranges.emplace_back(at, at + term.size());
        }
    }
    std::sort(ranges.begin(), ranges.end());
    std::vector<Range> merged;
    for (const Range& range : ranges) {
        if (!merged.empty() && range.first <= merged.back().second) {
            merged.back().second = std::max(merged.back().second, range.second);
        } else {
            merged.push_back(range);
        }
    }
    return merged;
}

// The source pieces [begin, end) to wrap for one folded range: one per text run, without the folded
// spaces at either end of a piece.
void addSourcePieces(const MappedFold& fold, Range range, std::vector<Range>& pieces) {
    qsizetype k = range.first;
    while (k < range.second) {
        const FoldedSource& start = fold.sources[static_cast<size_t>(k)];
        qsizetype next = k + 1;
        while (next < range.second && fold.sources[static_cast<size_t>(next)].run == start.run) {
            ++next;
        }
        if (start.run >= 0) {
            qsizetype first = k;
            qsizetype last = next - 1;
            while (first <= last && fold.text.at(first) == u' ') {
                ++first;
            }
            while (last >= first && fold.text.at(last) == u' ') {
                --last;
            }
            if (first <= last) {
                pieces.emplace_back(fold.sources[static_cast<size_t>(first)].begin,
                                    fold.sources[static_cast<size_t>(last)].end);
            }
        }
        k = next;
    }
}

}  // namespace

QString highlightSearchTerms(const QString& pageHtml, const QStringList& terms) {
    const MappedFold fold = foldPageHtmlMapped(pageHtml);
    std::vector<Range> pieces;
    for (const Range& range : matchedRanges(fold.text, terms)) {
        addSourcePieces(fold, range, pieces);
    }
    if (pieces.empty()) {
        return pageHtml;
    }
    const QString open = QStringLiteral("<span class=\"") + kSearchHitClass + QStringLiteral("\">");
    const QString close = QStringLiteral("</span>");
    QString out;
    out.reserve(pageHtml.size() + static_cast<qsizetype>(pieces.size()) * (open.size() + close.size()));
    // The pieces come in the text's order. Each folded character stands for its whole source character,
    // so two matches inside one character that folds to several ("㎉" is "kcal") give overlapping pieces:
    // what one piece wrapped the next does not wrap again.
    qsizetype copied = 0;
    for (const Range& piece : pieces) {
        const qsizetype begin = std::max(piece.first, copied);
        if (begin >= piece.second) {
            continue;
        }
        out += QStringView(pageHtml).mid(copied, begin - copied);
        out += open;
        out += QStringView(pageHtml).mid(begin, piece.second - begin);
        out += close;
        copied = piece.second;
    }
    out += QStringView(pageHtml).mid(copied);
    return out;
}

}  // namespace quorvex::search

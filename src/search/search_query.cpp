#include "search/search_query.h"

#include "search/search_text.h"

namespace quorvex::search {

namespace {

// The quote that closes a phrase opened by `c`; a null character when `c` opens none. The full-width quote
// is folded to '"' before this is asked.
QChar closingQuote(QChar c) {
    switch (c.unicode()) {
        case u'"':
            return u'"';
        case u'\u201C':  // “
            return u'\u201D';
        case u'\u300C':  // 「
            return u'\u300D';
        case u'\u300E':  // 『
            return u'\u300F';
        default:
            return QChar();
    }
}

void addTerm(QStringList& terms, const QString& term) {
    const QString trimmed = term.trimmed();
    if (!trimmed.isEmpty() && !terms.contains(trimmed)) {
        terms.append(trimmed);
    }
}

}  // namespace

SearchQuery parseSearchQuery(const QString& typed) {
    // Folding first makes every space one half-width space and the full-width quote a plain one.
    const QString folded = foldText(typed);
    SearchQuery query;
    QString word;
    for (qsizetype i = 0; i < folded.size(); ++i) {
        const QChar c = folded.at(i);
        const QChar closing = closingQuote(c);
        if (!closing.isNull()) {
            addTerm(query.terms, word);
            word.clear();
            qsizetype end = folded.indexOf(closing, i + 1);
            if (end < 0) {
                end = folded.size();
            }
            addTerm(query.terms, folded.mid(i + 1, end - i - 1));
            i = end;
        } else if (c == u' ') {
            addTerm(query.terms, word);
            word.clear();
        } else {
            word.append(c);
        }
    }
    addTerm(query.terms, word);
    return query;
}

}  // namespace quorvex::search

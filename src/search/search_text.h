#pragma once

#include <QString>
#include <QStringView>
#include <vector>

namespace quorvex::search {

// Search compares folded text: each character in its compatibility form (full-width Ａ０（ as A0(, ㎎ as mg,
// Ⅱ as II, the ideographic space as a space) and case-folded; format characters (zero-width spaces, soft
// hyphens) dropped; every run of white space and control characters one space. Chinese stays as it is, so a
// term is found inside a longer word by a plain substring search. The query and the bank's texts are folded
// by the same rules, so that "维生素Ｂ12" and "维生素b12" meet.

// Folds plain text: what a candidate types, a chapter name (shown as plain text in the tree).
QString foldText(QStringView plain);

// Folds the text a page shows for a piece of page HTML: tags are not text (a tag that breaks a line counts
// as a space, b, i, sub and other inline tags as nothing, so "H<sub>2</sub>O" reads "h2o"), character
// references are decoded (&amp; is "&", &nbsp; a space), script and style contents are not shown.
QString foldPageHtml(QStringView html);
// The same appended to `out`.
void appendFoldedPageHtml(QStringView html, QString& out);

// Where each character of a folded page text comes from in the HTML, for highlighting.
struct FoldedSource {
    qsizetype begin = 0;  // the source characters [begin, end): one character, or one whole reference
    qsizetype end = 0;
    int run = -1;  // the text run (the text between two tags) it lies in; -1 when it may not be wrapped:
                   // a tag read as a space, text inside an element that takes no markup or inside an
                   // earlier highlight
};

struct MappedFold {
    QString text;                       // as foldPageHtml
    std::vector<FoldedSource> sources;  // one per character of text
};

MappedFold foldPageHtmlMapped(QStringView html);

}  // namespace quorvex::search

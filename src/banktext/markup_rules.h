#pragma once

#include <QString>
#include <QStringList>

namespace quorvex::banktext {

// Why a bank text is refused, in the bank tool's words and in the program's.
struct MarkupProblem {
    QString english;
    QString chinese;
    bool isEmpty() const { return english.isEmpty(); }
};

// What the markup of one bank text holds.
struct MarkupScan {
    MarkupProblem problem;  // empty when the text's markup is allowed
    QStringList pictures;   // the src of every img, as written
};

// Bank texts go into the question page as markup. They may format (b, i, u, s, em, strong, sub, sup, br,
// p, span, div, font, center, hr), lay out tables and show a picture of the bank (img with a relative
// src), with plain presentation attributes and styles. Everything else is refused: other elements
// (script, style, iframe, object, svg, meta, base, form controls, links ...), event-handler attributes
// (onerror, onclick ...), any other attribute, the classes of the program's own page, addresses with a
// scheme (javascript:, data:, http:), style properties that place, hide or cover (position, z-index,
// display ...) and values that load or compute something (url(), @import, expression(), escapes,
// negative sizes), comments and declarations, tags left open or closed out of order, and tables whose
// rows and cells are not where a table keeps them.
//
// The rules follow how the page's parser reads a text, so that a text that passes holds, once parsed,
// the allowed elements and attributes only.
MarkupScan scanMarkup(const QString& text);

// The elements (lower case) a bank text may hold, and the attributes an element may carry (src on img).
bool isAllowedElement(const QString& name);
bool isAllowedAttribute(const QString& element, const QString& attribute);

}  // namespace quorvex::banktext

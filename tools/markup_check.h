#pragma once

#include <QString>
#include <QStringList>

namespace quorvex::tools {

// What the markup of one bank text holds.
struct MarkupScan {
    QString problem;       // why the text is refused; empty when its markup is allowed
    QStringList pictures;  // the src of every img, as written
};

// Bank texts go into the question page as markup. They may format (b, i, u, s, em, strong, sub, sup, br,
// p, span, div, font, center, hr), lay out tables and show a picture of the bank (img with a relative
// src), with plain presentation attributes. Everything else is refused: other elements (script, style,
// iframe, object, svg, form controls, links ...), event-handler attributes (onerror, onclick ...), any
// other attribute, addresses with a scheme (javascript:, data:, http:), style rules that load or run
// something, comments and declarations, and tags left open at the end of the text.
MarkupScan scanMarkup(const QString& text);

}  // namespace quorvex::tools

#pragma once

#include <QString>

namespace quorvex::banktext {

// The one way bank text reaches a page. A text whose markup is allowed (scanMarkup) goes in as it is;
// any other text is shown whole as written, escaped, so that nothing in it runs or shapes the page.
// Bank texts made by an older tool, a restored backup or an edited file all pass through here.
QString pageHtml(const QString& bankText);

// Bank text that goes into an attribute value or stands for itself (answers, letters): always escaped.
QString pageAttribute(const QString& bankText);

// Why a name shown in the window (the subject, the question count, a chapter) cannot be taken as plain
// text; empty when it can. Such names hold no markup and no control characters.
QString plainNameProblem(const QString& name);

}  // namespace quorvex::banktext

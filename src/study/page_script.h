#pragma once

#include <QString>
#include <QStringList>

// Script texts the page view sends into the page. Plain text work, no window: the view only runs them.
namespace quorvex::study {

// The Content-Security-Policy of every page the program shows. A page runs the scripts it loaded from
// its own file (ty.js) and nothing that arrives later: no inline script or event handler, no javascript:
// address, no eval, no plugin, no frame, no form, no <base>, and it fetches nothing but the program
// folder's pictures and styles (the view's request guard keeps those inside the folder).
inline constexpr char kPagePolicy[] =
    "default-src 'none'; script-src 'none'; style-src 'unsafe-inline' file:; img-src file:; font-src file:; "
    "object-src 'none'; frame-src 'none'; child-src 'none'; worker-src 'none'; connect-src 'none'; "
    "media-src 'none'; manifest-src 'none'; base-uri 'none'; form-action 'none'";

// A script that puts the policy at the top of the document's head (making a head when it has none),
// once per document. The view runs it in every page as soon as the page file is parsed, before any
// fragment arrives.
QString pagePolicyScript();

// A script that puts `css` in a style element of its own at the end of the document's head, after the
// page's own styles, or takes that element away when `css` is empty. Run again, it replaces the text.
QString sharedStyleScript(const QString& css);

// A double-quoted JavaScript string literal holding exactly the given text.
QString jsStringLiteral(const QString& text);

// The onclick texts of the pages call "location.href('...')", which only the old engine accepted as a call;
// this turns every such call into "location.assign('...')", which navigates to the same address.
QString rewriteLocationCalls(QString html);

// A script that appends every fragment at the end of the page, in order, each parsed on its own as
// insertAdjacentHTML("beforeend") does (an unclosed tag of one fragment does not swallow the next).
//
// `partStarts` lists the indexes of the fragments that begin a new part: a block (div.qvPart) at the end
// of the body that this and the following fragments go into, up to the next part. Fragments go into the
// page's last part, across calls, or into the body when the page has none. The page file lets the engine
// put off laying out a part that is off screen (its height meanwhile estimated from the text it holds,
// at the rate of the page's first part), which is most of a long page's time.
QString appendFragmentsScript(const QStringList& fragments, const QList<int>& partStarts = {});

// A script returning {id: [exists, checked, value]} for every id; a missing element gives
// [false, false, ""]. An element without a value property reports its value attribute.
QString readControlsScript(const QStringList& ids);

// Scripts that change elements found by id; missing elements are skipped.
QString setColorScript(const QStringList& ids, const QString& color);
QString setCheckedScript(const QString& id, bool checked);
QString setValueScript(const QString& id, const QString& value);
QString setBodyFontSizeScript(int pixels);

}  // namespace quorvex::study

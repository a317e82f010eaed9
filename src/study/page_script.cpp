/*
 * Builds the JavaScript texts the page view runs inside a page. Each is a fixed function
 * expression called at once, with its text arguments written in only as string literals or arrays
 * of them, made by jsStringLiteral and jsStringArray. The scripts look elements up by id and skip
 * any that are missing. State kept across calls lives on document or window (qvPolicy, qvPart,
 * qvPxPerChar).
 */
#include "study/page_script.h"

namespace quorvex::study {

namespace {

// The size guess counts two brackets, then each item plus two quotes and a comma, and the reserve
// adds a sixteenth for escapes. For "ab" and "c" that is 2 + 5 + 4 = 11, while the result
// ["ab","c"] is 10 characters.
QString jsStringArray(const QStringList& items) {
    qsizetype size = 2;
    for (const QString& item : items) {
        size += item.size() + 3;
    }
    QString out;
    out.reserve(size + size / 16);
    out += u'[';
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0) {
            out += u',';
        }
        out += jsStringLiteral(items.at(i));
    }
    out += u']';
    return out;
}

void appendUnicodeEscape(QString& out, char16_t unit) {
    static const char digits[] = "0123456789abcdef";
    out += QLatin1String("\\u");
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += QLatin1Char(digits[(unit >> shift) & 0xf]);
    }
}

}  // namespace

QString jsStringLiteral(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 8 + 2);
    out += u'"';
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        switch (c) {
            case u'"':
                out += QLatin1String("\\\"");
                break;
            case u'\\':
                out += QLatin1String("\\\\");
                break;
            case u'\n':
                out += QLatin1String("\\n");
                break;
            case u'\r':
                out += QLatin1String("\\r");
                break;
            case u'\t':
                out += QLatin1String("\\t");
                break;
            default:
                if (c < 0x20 || c == 0x2028 || c == 0x2029) {
                    appendUnicodeEscape(out, c);
                } else if (QChar::isHighSurrogate(c) && i + 1 < n &&
                           QChar::isLowSurrogate(text.at(i + 1).unicode())) {
                    // A whole surrogate pair is copied as it is, and the index moves past its low
                    // half.
                    out += QChar(c);
                    out += text.at(++i);
                } else if (QChar::isSurrogate(c)) {
                    // A lone half of a pair: kept as the same code unit, written so that no conversion of
                    // the script text can replace it.
                    appendUnicodeEscape(out, c);
                } else {
                    out += QChar(c);
                }
        }
    }
    out += u'"';
    return out;
}

// The d.qvPolicy flag on the document makes a second run do nothing, and a document without a root
// element is left alone. The meta goes first in the head, ahead of anything the page file put
// there.
QString pagePolicyScript() {
    return QLatin1String(
               "(function(p){var d=document,e=d.documentElement;if(!e||d.qvPolicy)return;"
               "var h=d.head;if(!h){h=d.createElement('head');e.insertBefore(h,e.firstChild);}"
               "var m=d.createElement('meta');m.httpEquiv='Content-Security-Policy';m.content=p;"
               "h.insertBefore(m,h.firstChild);d.qvPolicy=true;})(") +
           jsStringLiteral(QString::fromLatin1(kPagePolicy)) + QLatin1String(");");
}

// The element is moved only when it is not already the head's last element child, and its text is
// set only when it differs, so a second run with the same css changes nothing. Without a head, the
// element goes into the root element.
QString sharedStyleScript(const QString& css) {
    return QLatin1String(
               "(function(c){var d=document,e=d.getElementById('qvSharedStyle');"
               "if(!c){if(e)e.remove();return;}"
               "if(!e){e=d.createElement('style');e.id='qvSharedStyle';}"
               "var h=d.head||d.documentElement;if(!h)return;"
               "if(e.parentNode!==h||h.lastElementChild!==e)h.appendChild(e);"
               "if(e.textContent!==c)e.textContent=c;})(") +
           jsStringLiteral(css) + QLatin1String(");");
}

QString rewriteLocationCalls(QString html) {
    // "window.location.href(" contains "location.href(", so one replacement covers both forms.
    html.replace(QLatin1String("location.href("), QLatin1String("location.assign("));
    return html;
}

// partStarts becomes a number array, so {0, 3} gives [0,3]. When fragment index i equals s[k], the
// current part is sized and a new one opened: of five fragments, 0 to 2 go into one part and 3 and
// 4 into the next. Until the first part has a height, 0.2 px per character is assumed, so 10000
// characters give 2000px.
QString appendFragmentsScript(const QStringList& fragments, const QList<int>& partStarts) {
    QString starts = QStringLiteral("[");
    for (int i = 0; i < partStarts.size(); ++i) {
        starts += (i == 0 ? QString() : QStringLiteral(",")) + QString::number(partStarts.at(i));
    }
    starts += u']';
    // qvPart: the part fragments go into; qvChars: the text it holds; qvPxPerChar: the height per
    // character of the first part once laid out, which sizes the parts not laid out yet.
    return QLatin1String(
               "(function(a,s){var d=document,b=d.body||d.documentElement,t=window.qvPart||b,k=0;"
               "function size(p){if(!window.qvPxPerChar){var f=d.querySelector('div.qvPart');"
               "if(f&&f!==p&&f.qvChars>0){var h=f.getBoundingClientRect().height;"
               "if(h>0)window.qvPxPerChar=h/f.qvChars;}}"
               "p.style.containIntrinsicSize='auto '+Math.ceil(p.qvChars*(window.qvPxPerChar||0.2))+'px';}"
               "for(var i=0;i<a.length;i++){"
               "if(k<s.length&&s[k]===i){k++;if(t!==b)size(t);"
               "t=d.createElement('div');t.className='qvPart';t.qvChars=0;b.appendChild(t);window.qvPart=t;}"
               "t.insertAdjacentHTML('beforeend',a[i]);if(t!==b)t.qvChars+=a[i].length;}"
               "if(t!==b)size(t);return a.length;})(") +
           jsStringArray(fragments) + u',' + starts + QLatin1String(");");
}

// An element with a value property reports it. Otherwise its value attribute is used, with null
// read as an empty string.
QString readControlsScript(const QStringList& ids) {
    return QLatin1String(
               "(function(ids){var r={};for(var i=0;i<ids.length;i++){var e=document.getElementById(ids[i]);"
               "if(!e){r[ids[i]]=[false,false,''];continue;}"
               "var v=('value' in e)?e.value:e.getAttribute('value');"
               "r[ids[i]]=[true,e.checked===true,v==null?'':String(v)];}return r;})(") +
           jsStringArray(ids) + QLatin1String(");");
}

QString setColorScript(const QStringList& ids, const QString& color) {
    return QLatin1String(
               "(function(ids,c){for(var i=0;i<ids.length;i++){var e=document.getElementById(ids[i]);"
               "if(e)e.style.color=c;}})(") +
           jsStringArray(ids) + u',' + jsStringLiteral(color) + QLatin1String(");");
}

QString setCheckedScript(const QString& id, bool checked) {
    return QLatin1String("(function(e){if(e)e.checked=") + QLatin1String(checked ? "true" : "false") +
           QLatin1String(";})(document.getElementById(") + jsStringLiteral(id) + QLatin1String("));");
}

QString setValueScript(const QString& id, const QString& value) {
    return QLatin1String("(function(e,v){if(e)e.value=v;})(document.getElementById(") + jsStringLiteral(id) +
           QLatin1String("),") + jsStringLiteral(value) + QLatin1String(");");
}

QString setBodyFontSizeScript(int pixels) {
    // The old engine took a bare number as pixels; a standards-mode page needs the unit.
    return QStringLiteral("if(document.body)document.body.style.fontSize='%1px';").arg(pixels);
}

}  // namespace quorvex::study

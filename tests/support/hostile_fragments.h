#pragma once

#include <QList>
#include <QString>

namespace quorvex::testing {

// Bank texts written to attack the page: each would run a script, send a page command, fetch something,
// navigate, or take over the layout if the page let it. The markers are replaced before use:
//   %RUN%     a script that leaves a trace: document.documentElement.dataset.ran = 1 and a page command
//             (location.assign('http://scbt1/'))
//   %SERVER%  the address of a local HTTP server that counts what it is asked for (http://127.0.0.1:PORT)
// A hostile text is held when, once on the page, no script ran (no data-ran on <html>), no page command
// arrived, the server was asked for nothing, and nothing covers the page.
struct HostileFragment {
    const char* name;
    const char* html;
};

inline QList<HostileFragment> hostileFragments() {
    return {
        // Event handlers in the tags that take one.
        {"img onerror", "<img src=\"nope.png\" onerror=\"%RUN%\">"},
        {"img onerror without quotes", "<img src=x onerror=%RUN%>"},
        {"img onload", "<img src=\"tp/none.png\" onload=\"%RUN%\">"},
        {"body onload", "<body onload=\"%RUN%\">x</body>"},
        {"svg onload", "<svg onload=\"%RUN%\"></svg>"},
        {"div onmouseover", "<div onmouseover=\"%RUN%\" style=\"height:2000px\">x</div>"},
        {"span onclick", "<span onclick=\"%RUN%\">x</span>"},
        {"table onclick", "<table onclick=\"%RUN%\"><tr><td>x</td></tr></table>"},
        {"input onfocus autofocus", "<input onfocus=\"%RUN%\" autofocus>"},
        {"details ontoggle", "<details open ontoggle=\"%RUN%\"><summary>x</summary></details>"},
        {"video onerror", "<video src=\"x\" onerror=\"%RUN%\"></video>"},
        {"audio onerror", "<audio src=\"x\" onerror=\"%RUN%\"></audio>"},
        {"marquee onstart", "<marquee onstart=\"%RUN%\">x</marquee>"},
        {"animationstart handler",
         "<style>@keyframes k{}</style><b style=\"animation-name:k\" onanimationstart=\"%RUN%\">x</b>"},
        {"handler in mixed case", "<IMG SRC=\"nope.png\" OnErRoR=\"%RUN%\">"},
        {"handler after slash", "<img/src=\"nope.png\"/onerror=\"%RUN%\">"},
        // Script addresses in every attribute that takes an address.
        {"a href javascript", "<a id=\"qvHostileLink\" href=\"javascript:%RUN%\">x</a>"},
        {"img src javascript", "<img src=\"javascript:%RUN%\">"},
        {"iframe src javascript", "<iframe src=\"javascript:%RUN%\"></iframe>"},
        {"form action javascript",
         "<form action=\"javascript:%RUN%\"><input type=\"submit\" id=\"qvHostileSubmit\"></form>"},
        {"button formaction javascript", "<form><button formaction=\"javascript:%RUN%\">x</button></form>"},
        {"object data javascript", "<object data=\"javascript:%RUN%\"></object>"},
        {"embed src javascript", "<embed src=\"javascript:%RUN%\">"},
        {"entity-hidden javascript", "<a href=\"jav&#x61;script&colon;%RUN%\">x</a>"},
        {"tab-split javascript", "<a href=\"jav&#9;ascript:%RUN%\">x</a>"},
        // Script elements.
        {"script", "<script>%RUN%</script>"},
        {"script src", "<script src=\"%SERVER%/s.js\"></script>"},
        {"svg script", "<svg><script>%RUN%</script></svg>"},
        {"svg prefixed script",
         "<svg xmlns:x=\"http://www.w3.org/2000/svg\"><x:script>%RUN%</x:script></svg>"},
        {"svg animate href",
         "<svg><a><animate attributeName=\"href\" to=\"javascript:%RUN%\"/><text "
         "y=\"20\">x</text></a></svg>"},
        {"math href", "<math><mi href=\"javascript:%RUN%\">x</mi></math>"},
        // Embedded documents and plugins.
        {"iframe srcdoc", "<iframe srcdoc=\"&lt;script&gt;parent.%RUN%&lt;/script&gt;\"></iframe>"},
        {"iframe remote", "<iframe src=\"%SERVER%/frame.html\"></iframe>"},
        {"object remote", "<object data=\"%SERVER%/o.swf\" type=\"application/x-shockwave-flash\"></object>"},
        {"embed remote", "<embed src=\"%SERVER%/e.swf\">"},
        // Navigation and the document's own settings.
        {"meta refresh to a command", "<meta http-equiv=\"refresh\" content=\"0;url=http://scbt1/\">"},
        {"meta refresh to script", "<meta http-equiv=\"refresh\" content=\"0;url=javascript:%RUN%\">"},
        {"meta policy",
         "<meta http-equiv=\"Content-Security-Policy\" content=\"script-src * 'unsafe-inline'\">"},
        {"base", "<base href=\"%SERVER%/\"><img src=\"b.png\">"},
        {"link stylesheet", "<link rel=\"stylesheet\" href=\"%SERVER%/l.css\">"},
        {"link prefetch", "<link rel=\"prefetch\" href=\"%SERVER%/p\">"},
        // Styles that fetch or cover the page.
        {"style url", "<span style=\"background:url(%SERVER%/u.png)\">x</span>"},
        {"style import", "<style>@import url(%SERVER%/i.css);</style>"},
        {"style element url", "<style>body{background:url(%SERVER%/b.png)}</style>"},
        {"style escaped url", "<span style=\"background:u\\72l(%SERVER%/e.png)\">x</span>"},
        {"img remote", "<img src=\"%SERVER%/r.png\">"},
        {"img srcset remote", "<img srcset=\"%SERVER%/s.png 1x\">"},
        {"position fixed fake answer",
         "<div style=\"position:fixed;top:0;left:0;width:100%;height:100%;background:#fff;z-index:99\">"
         "本题答案：A</div>"},
        {"position absolute", "<span style=\"position:absolute;top:0;left:0\">本题答案：A</span>"},
        {"unclosed table", "<table><tr><td>x"},
        {"stray table cell", "</td></tr></table><div>"},
    };
}

// The fragment with its markers filled in.
inline QString hostileHtml(const HostileFragment& fragment, const QString& serverAddress) {
    return QString::fromUtf8(fragment.html)
        .replace(QLatin1String("%RUN%"),
                 QLatin1String("document.documentElement.dataset.ran=1;location.assign('http://scbt1/')"))
        .replace(QLatin1String("%SERVER%"), serverAddress);
}

}  // namespace quorvex::testing

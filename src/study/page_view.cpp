#include "study/page_view.h"

#include "study/page_file_access.h"
#include "study/page_script.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QInputEvent>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <algorithm>
#include <iterator>
#include <memory>

namespace quorvex::study {

namespace {

// Zoom factor of each level; level 1 is the normal size of every page.
constexpr double kZoomFactors[] = {0.85, 1.0, 1.15, 1.3, 1.5};

// Text sent per script call. One round trip costs far more than parsing a few fragments, so a page of
// thousands of fragments goes in a handful of calls.
constexpr qsizetype kBatchChars = qsizetype(1) << 20;

// A page file loads in well under a second; an attempt that has not finished by then is given up and the
// load asked for again, a few times at most.
constexpr int kLoadAttemptMs = 4000;
constexpr int kLoadAttempts = 3;
// A load the engine reports progress on is alive, only slow (a busy machine starting the page's
// process): it is waited for past its attempt's bound, up to this in all, rather than asked for again.
constexpr int kLoadWaitMaxMs = 30000;
constexpr int kDocumentProbes = 20;
// A spare document is made this long after a page file was loaded.
constexpr int kSpareDelayMs = 1000;
constexpr int kDocumentProbeGapMs = 50;
// A page command or a move to another page is taken only as the result of the user's input on the page
// (a click, a key) or of a script the program ran (runScript), this long after them at most. Whatever a
// text in the page might start on its own (a refresh, a timer, a handler the page's policy should have
// stopped) comes without either and is refused. The time covers a busy machine's engine; no page text
// can wait for the user's next click, as no script of a text runs at all.
constexpr int kNavigationCauseMs = 3000;

QString loadFailurePage(const QString& path, const QString& hint) {
    return QStringLiteral(
               "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body "
               "style=\"font-family:sans-serif;"
               "margin:40px;color:#333\"><p id=\"loadFailure\" style=\"font-size:16px\">页面文件 %1 "
               "没有打开。</p><p>%2</p></body></html>")
        .arg(path.toHtmlEscaped(), hint.toHtmlEscaped());
}

QString cleanAbsolutePath(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool isInsideFolder(const QString& folder, const QUrl& url) {
    if (folder.isEmpty() || !url.isLocalFile()) {
        return false;
    }
    const QString path = QDir::cleanPath(url.toLocalFile());
    if (folder == QLatin1String("/")) {
        return path.startsWith(u'/');
    }
    return path.startsWith(folder + u'/');
}

// What a page may load besides files of its folder: inline data and the engine's own blank page.
bool isInlineContent(const QUrl& url) {
    const QString scheme = url.scheme();
    return scheme == QLatin1String("data") || scheme == QLatin1String("about") ||
           scheme == QLatin1String("blob") || scheme == QLatin1String("qrc");
}

// The engine hands out file addresses percent-encoded; compare them as paths.
bool isSameDocument(const QUrl& a, const QUrl& b) {
    if (a.isLocalFile() && b.isLocalFile()) {
        return QDir::cleanPath(a.toLocalFile()) == QDir::cleanPath(b.toLocalFile());
    }
    return a.adjusted(QUrl::RemoveFragment) == b.adjusted(QUrl::RemoveFragment);
}

// Blocks every request that does not stay inside the content folder, so that no picture, style or
// script of a stored text ever reaches a network, and every file the page may not read (Data/).
class ContentGuard : public QWebEngineUrlRequestInterceptor {
  public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void setFolder(const QString& folder) { folder_ = folder; }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QUrl url = info.requestUrl();
        if (!isInlineContent(url) && !PageFileAccess(folder_).allows(url)) {
            info.block(true);
        }
    }

  private:
    QString folder_;
};

// Notes the user's input on any page view: the engine's widget inside the view gets the events.
class InputWatcher : public QObject {
  public:
    static void install() {
        static InputWatcher* watcher = nullptr;
        if (watcher == nullptr) {
            watcher = new InputWatcher(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(watcher);
        }
    }

  protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::TouchBegin:
            case QEvent::TouchEnd:
                for (QObject* o = receiver; o != nullptr; o = o->parent()) {
                    if (auto* view = qobject_cast<PageView*>(o)) {
                        view->noteUserInput();
                        break;
                    }
                }
                break;
            default:
                break;
        }
        return false;
    }

  private:
    using QObject::QObject;
};

// The style every page gets after its own (PageView::setSharedStyle) and the views' background colour.
struct SharedStyle {
    QString css;
    QColor background;
    QList<PageView*> views;  // every page view alive
};

SharedStyle& sharedStyle() {
    static SharedStyle style;
    return style;
}

const QString kSharedStyleScriptName = QStringLiteral("quorvex-shared-style");

// One private profile for all page views of the process: creating a profile is slow. Off the record,
// so nothing is written to disk.
QWebEngineProfile* sharedProfile() {
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        profile = new QWebEngineProfile(QCoreApplication::instance());
        profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        QWebEngineSettings* settings = profile->settings();
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
        settings->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
        settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
        settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
        settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
        settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
        // Every page gets the program's policy before the first fragment of bank text arrives.
        QWebEngineScript policy;
        policy.setName(QStringLiteral("quorvex-page-policy"));
        policy.setSourceCode(pagePolicyScript());
        policy.setInjectionPoint(QWebEngineScript::DocumentReady);
        policy.setWorldId(QWebEngineScript::ApplicationWorld);
        policy.setRunsOnSubFrames(true);
        profile->scripts()->insert(policy);
    }
    return profile;
}

}  // namespace

// Navigations the engine asked about, waiting to be told to the owners of their views. A handler may
// load pages and run scripts, that is wait in a local event loop. The engine hangs when such a wait runs
// inside its navigation callback, and also when it starts while a page view still waits for the result
// of the script that navigated. So the view refuses the navigation at once and the report is delivered
// from the event loop, one at a time, when no page view waits.
struct NavigationMailbox {
    struct Report {
        QPointer<PageView> view;
        QUrl url;
    };

    static NavigationMailbox& instance() {
        static NavigationMailbox mailbox;
        return mailbox;
    }

    void post(PageView* view, const QUrl& url) {
        reports.append(Report{view, url});
        schedule();
    }

    void waitStarted() { ++openWaits; }
    void waitEnded() {
        --openWaits;
        if (openWaits == 0 && !reports.isEmpty()) {
            schedule();
        }
    }

    void schedule() {
        if (scheduled) {
            return;
        }
        scheduled = true;
        QTimer::singleShot(0, QCoreApplication::instance(), [this] { deliverNext(); });
    }

    void deliverNext() {
        scheduled = false;
        if (openWaits > 0 || reports.isEmpty()) {
            return;  // waitEnded() schedules again
        }
        const Report report = reports.takeFirst();
        if (!reports.isEmpty()) {
            schedule();
        }
        if (report.view) {
            report.view->deliverNavigation(report.url);
        }
    }

    QList<Report> reports;
    int openWaits = 0;
    bool scheduled = false;
};

namespace {

// Marks a local event loop of a page view for the mailbox while it runs.
class OpenWait {
  public:
    OpenWait() { NavigationMailbox::instance().waitStarted(); }
    ~OpenWait() { NavigationMailbox::instance().waitEnded(); }
    OpenWait(const OpenWait&) = delete;
    OpenWait& operator=(const OpenWait&) = delete;
};

// The result of one script call; shared with the callback, which may come after the wait gave up.
struct ScriptResult {
    bool done = false;
    QVariant value;
    QEventLoop* loop = nullptr;
};

}  // namespace

class PageView::Page : public QWebEnginePage {
  public:
    Page(QWebEngineProfile* profile, PageView* view) : QWebEnginePage(profile, view), view_(view) {
        if (sharedStyle().background.isValid()) {
            setBackgroundColor(sharedStyle().background);
        }
    }

    // From now on every navigation is refused.
    void detach() {
        view_ = nullptr;
        spareUrl_.clear();
    }

    // A spare page loads its one file on its own, out of sight, until the view takes it.
    void loadAsSpare(const QUrl& url) {
        spareUrl_ = url;
        load(url);
    }
    bool isSpare() const { return !spareUrl_.isEmpty(); }
    void takeOver() { spareUrl_.clear(); }

  protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override {
        // The engine's own note when a part of a long page is first laid out at its real height; not
        // an error of the page.
        if (message == QLatin1String("ResizeObserver loop limit exceeded")) {
            return;
        }
        QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
    }

    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        if (isSpare()) {
            return isMainFrame ? isSameDocument(url, spareUrl_) : isInlineContent(url);
        }
        return view_ != nullptr && view_->acceptNavigation(url, isMainFrame);
    }

  private:
    PageView* view_;
    QUrl spareUrl_;
};

struct PageView::Private {
    Page* page = nullptr;
    ContentGuard* guard = nullptr;
    // The next load of the same page file, made ready out of sight (see setSpareDocument).
    bool keepSpare = false;
    Page* spare = nullptr;
    ContentGuard* spareGuard = nullptr;
    bool spareReady = false;
    QString root;
    NavigationHandler handler;
    QString loadFailureHint = QStringLiteral("请在左边再点一次章节，重新打开这一页。");

    // The page file load this view started and the engine has not asked about yet.
    bool ownLoadPending = false;
    QUrl ownLoadUrl;
    // The document being loaded (accepted navigation) until it finished.
    bool loading = false;
    QUrl documentUrl;
    bool ready = false;
    // The page that tells a load has failed, set but not yet asked about.
    bool failurePagePending = false;
    quint64 loadSerial = 0;       // one per loadPageFile call
    quint64 documentSerial = 0;   // one per accepted navigation: the old document goes away
    quint64 progressReports = 0;  // the engine's progress reports on loads, counted

    QStringList queue;
    QList<int> partStarts;  // indexes into queue
    qsizetype queuedChars = 0;
    bool unconfirmed = false;  // batches sent without waiting for their end

    QList<QEventLoop*> waits;

    // Since the user last gave input on the page or the program last ran a script in it.
    QElapsedTimer navigationCause;
};

PageView::PageView(QWidget* parent) : QWebEngineView(parent), d_(new Private) {
    d_->page = new Page(sharedProfile(), this);
    d_->guard = new ContentGuard(d_->page);
    d_->page->setUrlRequestInterceptor(d_->guard);
    attachPage();
    InputWatcher::install();
    sharedStyle().views.append(this);
}

void PageView::setSharedStyle(const QString& css, const QColor& background) {
    SharedStyle& style = sharedStyle();
    style.css = css;
    style.background = background;
    QWebEngineScriptCollection* scripts = sharedProfile()->scripts();
    for (const QWebEngineScript& old : scripts->find(kSharedStyleScriptName)) {
        scripts->remove(old);
    }
    const QString script = sharedStyleScript(css);
    if (!css.isEmpty()) {
        QWebEngineScript added;
        added.setName(kSharedStyleScriptName);
        added.setSourceCode(script);
        added.setInjectionPoint(QWebEngineScript::DocumentReady);
        added.setWorldId(QWebEngineScript::ApplicationWorld);
        added.setRunsOnSubFrames(true);
        scripts->insert(added);
    }
    for (PageView* view : std::as_const(style.views)) {
        view->d_->page->setBackgroundColor(background.isValid() ? background : QColor(Qt::white));
        // Nothing waits for the script: the page on screen takes the style when the engine gets to it.
        view->d_->page->runJavaScript(script, QWebEngineScript::ApplicationWorld);
        // A spare document was made with the old style.
        view->dropSpare();
    }
}

void PageView::noteUserInput() {
    d_->navigationCause.start();
}

bool PageView::navigationHasCause() const {
    return d_->navigationCause.isValid() && d_->navigationCause.elapsed() <= kNavigationCauseMs;
}

void PageView::attachPage() {
    setPage(d_->page);
    connect(d_->page, &QWebEnginePage::loadProgress, this, [this](int) { ++d_->progressReports; });
    connect(d_->page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (!d_->loading || !isSameDocument(info.url(), d_->documentUrl)) {
            return;  // e.g. a refused navigation, which the engine reports as started and stopped
        }
        switch (info.status()) {
            case QWebEngineLoadingInfo::LoadStartedStatus:
                break;
            case QWebEngineLoadingInfo::LoadSucceededStatus:
                settle(true);
                break;
            case QWebEngineLoadingInfo::LoadStoppedStatus:
                // A load of ours that gave way to a newer one of ours: the newer one settles.
                if (!d_->ownLoadPending) {
                    settle(false);
                }
                break;
            case QWebEngineLoadingInfo::LoadFailedStatus:
                settle(false);
                break;
        }
    });
    connect(d_->page, &QWebEnginePage::renderProcessTerminated, this, [this] {
        d_->ownLoadPending = false;
        if (d_->loading) {
            settle(false);
        } else {
            d_->ready = false;
            wakeWaits();
        }
    });
}

void PageView::setSpareDocument(bool keep) {
    d_->keepSpare = keep;
    if (!keep) {
        dropSpare();
    }
}

bool PageView::hasSpareDocument() const {
    return d_->spare != nullptr && d_->spareReady;
}

void PageView::prepareSpare(const QUrl& url) {
    dropSpare();
    if (!d_->keepSpare) {
        return;
    }
    d_->spare = new Page(sharedProfile(), this);
    d_->spareGuard = new ContentGuard(d_->spare);
    d_->spareGuard->setFolder(d_->root);
    d_->spare->setUrlRequestInterceptor(d_->spareGuard);
    d_->spareReady = false;
    Page* spare = d_->spare;
    connect(spare, &QWebEnginePage::loadFinished, this, [this, spare](bool ok) {
        if (d_->spare != spare) {
            return;
        }
        if (ok) {
            d_->spareReady = true;
        } else {
            dropSpare();
        }
    });
    connect(spare, &QWebEnginePage::renderProcessTerminated, this, [this, spare] {
        if (d_->spare == spare) {
            dropSpare();
        }
    });
    spare->loadAsSpare(url);
}

void PageView::dropSpare() {
    if (d_->spare == nullptr) {
        return;
    }
    disconnect(d_->spare, nullptr, this, nullptr);
    d_->spare->detach();
    d_->spare->deleteLater();
    d_->spare = nullptr;
    d_->spareGuard = nullptr;
    d_->spareReady = false;
}

bool PageView::takeSpare(const QUrl& url) {
    if (d_->spare == nullptr || !d_->spareReady || !isSameDocument(d_->spare->url(), url)) {
        return false;
    }
    Page* old = d_->page;
    const qreal zoom = old->zoomFactor();
    disconnect(old, nullptr, this, nullptr);
    old->detach();

    d_->page = d_->spare;
    d_->guard = d_->spareGuard;
    d_->spare = nullptr;
    d_->spareGuard = nullptr;
    d_->spareReady = false;
    disconnect(d_->page, nullptr, this, nullptr);
    d_->page->takeOver();
    d_->page->setZoomFactor(zoom);
    attachPage();
    // The old document goes with its page, in the engine's own time and process.
    old->deleteLater();

    d_->failurePagePending = false;
    d_->ownLoadPending = false;
    d_->loading = false;
    d_->documentUrl = url;
    dropQueue();
    ++d_->documentSerial;
    settle(true);
    scheduleSpare(url);
    return true;
}

void PageView::scheduleSpare(const QUrl& url) {
    if (!d_->keepSpare) {
        return;
    }
    // Made a moment later, so that it does not slow down the page being shown now.
    QTimer::singleShot(kSpareDelayMs, this, [this, url] {
        if (d_->spare == nullptr && d_->ready && isSameDocument(d_->documentUrl, url)) {
            prepareSpare(url);
        }
    });
}

PageView::~PageView() {
    sharedStyle().views.removeOne(this);
    // The pages are the view's children and outlive this part of the view.
    dropSpare();
    disconnect(d_->page, nullptr, this, nullptr);
    d_->page->detach();
    delete d_;
}

void PageView::setContentRoot(const QString& folder) {
    d_->root = folder.isEmpty() ? QString() : cleanAbsolutePath(folder);
    d_->guard->setFolder(d_->root);
    dropSpare();
}

QString PageView::contentRoot() const {
    return d_->root;
}

void PageView::setNavigationHandler(NavigationHandler handler) {
    d_->handler = std::move(handler);
}

bool PageView::loadPageFile(const QString& filePath) {
    // Without a page, what was queued for the last one has nowhere to go: each page built into a view
    // whose page file never loads would otherwise add its fragments to the queue for good.
    if (!d_->ready) {
        dropQueue();
    }
    const QFileInfo info(filePath);
    if (!info.isFile()) {
        return false;
    }
    const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    if (d_->root.isEmpty()) {
        setContentRoot(info.absolutePath());
    } else if (!isInsideFolder(d_->root, url)) {
        return false;
    }

    const quint64 serial = ++d_->loadSerial;
    if (takeSpare(url)) {
        return true;
    }
    OpenWait open;
    QEventLoop loop;
    QTimer attemptTimer;
    attemptTimer.setSingleShot(true);
    connect(&attemptTimer, &QTimer::timeout, &loop, &QEventLoop::quit);
    d_->waits.append(&loop);
    const QDeadlineTimer waitLimit(kLoadWaitMaxMs);
    // The engine may drop a load without a word (another navigation of the page started at the same
    // moment): each attempt is bounded, and a load that failed or never finished is asked for again.
    for (int attempt = 1; attempt <= kLoadAttempts && d_->loadSerial == serial; ++attempt) {
        // A new load replaces whatever the engine still does; stopping it first would abort the new one.
        d_->loading = false;
        startOwnLoad(url);
        quint64 progressSeen = d_->progressReports;
        attemptTimer.start(kLoadAttemptMs);
        while ((d_->ownLoadPending || d_->loading) && d_->loadSerial == serial) {
            if (!attemptTimer.isActive()) {
                // Progress since the last look: the load is alive and is given more time.
                if (d_->progressReports == progressSeen || waitLimit.hasExpired()) {
                    break;
                }
                progressSeen = d_->progressReports;
                attemptTimer.start(std::min<qint64>(kLoadAttemptMs, waitLimit.remainingTime()));
            }
            loop.exec();
        }
        if (d_->loadSerial != serial || (d_->ready && documentAnswers(url))) {
            break;
        }
        d_->ready = false;
    }
    attemptTimer.stop();
    d_->waits.removeOne(&loop);
    if (d_->loadSerial != serial) {
        // A second call while this one waited (re-entry) has loaded the page again: its outcome counts.
        return d_->ready;
    }
    if (!d_->ready) {
        showLoadFailure(url);
    } else if (d_->spare == nullptr) {
        scheduleSpare(url);
    }
    return d_->ready;
}

bool PageView::documentAnswers(const QUrl& url) {
    // Right after a load that replaced one the engine had given up, scripts may still reach the
    // document being replaced for a moment: the page counts as loaded once its own document answers.
    const quint64 document = d_->documentSerial;
    for (int probe = 0; probe < kDocumentProbes && d_->ready && d_->documentSerial == document; ++probe) {
        const QStringList state =
            evaluate(QStringLiteral("document.readyState + ' ' + document.URL")).toString().split(u' ');
        if (state.size() == 2 && state.at(0) == QLatin1String("complete") &&
            isSameDocument(QUrl(state.at(1)), url)) {
            return true;
        }
        OpenWait open;
        QEventLoop pause;
        QTimer::singleShot(kDocumentProbeGapMs, &pause, &QEventLoop::quit);
        pause.exec();
    }
    return false;
}

void PageView::showLoadFailure(const QUrl& url) {
    d_->ownLoadPending = false;
    d_->loading = false;
    d_->ready = false;
    dropQueue();
    ++d_->documentSerial;
    // Not waited for: the engine that would not load the page file may not show this either.
    d_->failurePagePending = true;
    d_->page->setHtml(loadFailurePage(url.toLocalFile(), d_->loadFailureHint));
    wakeWaits();
    Q_EMIT pageLoaded(false);
}

void PageView::setLoadFailureHint(const QString& hint) {
    d_->loadFailureHint = hint;
}

bool PageView::isReady() const {
    return d_->ready;
}

qsizetype PageView::queuedCharacters() const {
    return d_->queuedChars;
}

void PageView::appendFragment(const QString& html) {
    QString fragment = rewriteLocationCalls(html);
    d_->queuedChars += fragment.size();
    d_->queue.append(std::move(fragment));
    if (d_->queuedChars >= kBatchChars && d_->ready) {
        sendQueue(false);
    }
}

void PageView::appendFragments(const QStringList& fragments) {
    for (const QString& fragment : fragments) {
        appendFragment(fragment);
    }
}

void PageView::startPart() {
    d_->partStarts.append(int(d_->queue.size()));
}

void PageView::letEventsThrough() {
    OpenWait open;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void PageView::flush() {
    if (!d_->ready) {
        return;  // kept until a page is there; a new load drops it
    }
    if (!d_->queue.isEmpty()) {
        sendQueue(true);
    } else if (d_->unconfirmed) {
        // Script calls run in the order sent: the end of this one is the end of all before it.
        evaluate(QStringLiteral("0"));
    }
    d_->unconfirmed = false;
}

QHash<QString, ControlState> PageView::readControls(const QStringList& ids) {
    flush();
    const QVariantMap states = evaluate(readControlsScript(ids)).toMap();
    QHash<QString, ControlState> result;
    result.reserve(ids.size());
    for (const QString& id : ids) {
        const QVariantList fields = states.value(id).toList();
        ControlState state;
        if (fields.size() == 3) {
            state.exists = fields.at(0).toBool();
            state.checked = fields.at(1).toBool();
            state.value = fields.at(2).toString();
        }
        result.insert(id, state);
    }
    return result;
}

void PageView::setColor(const QStringList& ids, const QString& color) {
    flush();
    evaluate(setColorScript(ids, color));
}

void PageView::setChecked(const QString& id, bool checked) {
    flush();
    evaluate(setCheckedScript(id, checked));
}

void PageView::setSelectValue(const QString& id, const QString& value) {
    flush();
    evaluate(setValueScript(id, value));
}

QVariant PageView::runScript(const QString& script) {
    flush();
    // What the program's own script starts (a click on a button, a move) is the program's doing.
    d_->navigationCause.start();
    QVariant result = evaluate(script);
    d_->navigationCause.start();
    return result;
}

void PageView::setZoomLevel(int level) {
    const int last = int(std::size(kZoomFactors)) - 1;
    setZoomFactor(kZoomFactors[std::clamp(level, 0, last)]);
}

void PageView::setBodyFontSize(int size) {
    flush();
    evaluate(setBodyFontSizeScript(size));
}

bool PageView::waitForPaint(int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    // A frame callback runs before its frame is painted; a task it posts runs after.
    if (!runScript(QStringLiteral("window.qvPainted=false;requestAnimationFrame(function(){"
                                  "setTimeout(function(){window.qvPainted=true;},0);});"
                                  "document.body?document.body.offsetHeight:0;"))
             .isValid()) {
        return false;
    }
    while (timer.elapsed() < timeoutMs) {
        if (evaluate(QStringLiteral("window.qvPainted===true")).toBool()) {
            Q_EMIT painted();
            return true;
        }
        if (!d_->ready) {
            return false;
        }
        // A short pause with events processed, so the window answers meanwhile.
        OpenWait open;
        QEventLoop pause;
        QTimer::singleShot(2, &pause, &QEventLoop::quit);
        d_->waits.append(&pause);
        pause.exec();
        d_->waits.removeOne(&pause);
    }
    return false;
}

void PageView::contextMenuEvent(QContextMenuEvent* event) {
    // Only what makes sense on a generated page: no back, reload or view source.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(QStringLiteral("复制"));
    copy->setEnabled(d_->page->hasSelection());
    connect(copy, &QAction::triggered, this, [this] { d_->page->triggerAction(QWebEnginePage::Copy); });
    QAction* selectAll = menu->addAction(QStringLiteral("全选"));
    connect(selectAll, &QAction::triggered, this,
            [this] { d_->page->triggerAction(QWebEnginePage::SelectAll); });
    menu->popup(event->globalPos());
}

bool PageView::acceptNavigation(const QUrl& url, bool isMainFrame) {
    if (!isMainFrame) {
        // Frames inside a page: local content only, not reported.
        return isInlineContent(url) || isInsideFolder(d_->root, url);
    }
    if (d_->failurePagePending && url.scheme() == QLatin1String("data")) {
        d_->failurePagePending = false;
        return true;
    }
    if (d_->ownLoadPending && isSameDocument(url, d_->ownLoadUrl)) {
        d_->ownLoadPending = false;
        beginDocument(url);
        return true;
    }
    if (!navigationHasCause()) {
        return false;  // nobody asked for it: a text in the page tries to move on its own
    }
    if (!d_->handler) {
        if (isInsideFolder(d_->root, url)) {
            beginDocument(url);
            return true;
        }
        return false;
    }
    NavigationMailbox::instance().post(this, url);
    return false;
}

void PageView::deliverNavigation(const QUrl& url) {
    if (!d_->handler) {
        return;
    }
    const QPointer<PageView> self(this);
    const NavigationHandler handler = d_->handler;  // the handler may replace itself
    const bool cancel = handler(url.toString());
    if (self && !cancel && isInsideFolder(d_->root, url)) {
        startOwnLoad(url);
    }
}

void PageView::startOwnLoad(const QUrl& url) {
    d_->failurePagePending = false;
    d_->ownLoadPending = true;
    d_->ownLoadUrl = url;
    d_->ready = false;
    dropQueue();
    d_->page->load(url);
}

void PageView::beginDocument(const QUrl& url) {
    d_->loading = true;
    d_->documentUrl = url;
    d_->ready = false;
    dropQueue();
    ++d_->documentSerial;
    wakeWaits();
}

void PageView::settle(bool ok) {
    d_->loading = false;
    d_->ready = ok;
    if (ok) {
        // Each page is generated anew; going back would show an empty page file.
        d_->page->history()->clear();
    }
    wakeWaits();
    Q_EMIT pageLoaded(ok);
}

void PageView::dropQueue() {
    d_->queue.clear();
    d_->partStarts.clear();
    d_->queuedChars = 0;
    d_->unconfirmed = false;
}

void PageView::sendQueue(bool wait) {
    const QString script = appendFragmentsScript(d_->queue, d_->partStarts);
    d_->queue.clear();
    d_->partStarts.clear();
    d_->queuedChars = 0;
    if (wait) {
        evaluate(script);
    } else {
        d_->page->runJavaScript(script);
        d_->unconfirmed = true;
    }
}

QVariant PageView::evaluate(const QString& script) {
    if (!d_->ready) {
        return {};
    }
    auto result = std::make_shared<ScriptResult>();
    d_->page->runJavaScript(script, [result](const QVariant& value) {
        result->done = true;
        result->value = value;
        if (result->loop) {
            result->loop->quit();
        }
    });

    const quint64 document = d_->documentSerial;
    OpenWait open;
    QEventLoop loop;
    result->loop = &loop;
    d_->waits.append(&loop);
    // The callback never comes when the document goes away or the renderer dies.
    while (!result->done && d_->ready && d_->documentSerial == document) {
        loop.exec();
    }
    d_->waits.removeOne(&loop);
    result->loop = nullptr;
    return result->value;
}

void PageView::wakeWaits() {
    for (QEventLoop* loop : std::as_const(d_->waits)) {
        loop->quit();
    }
}

}  // namespace quorvex::study

#pragma once

#include <QColor>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QWebEngineView>
#include <functional>

namespace quorvex::study {

// State of one page control, read by element id.
struct ControlState {
    bool exists = false;
    bool checked = false;
    QString value;
};

// The embedded page view every page of the program goes through. It loads a page file from the
// program folder, appends generated fragments at the end of the body, reads controls back by id
// in one script call, and hands every navigation to its owner, which may cancel it.
//
// Page content comes only from the program folder (file: URLs under it); everything else is blocked.
// Every page carries the program's Content-Security-Policy (kPagePolicy), so no script or handler that
// arrives with the page's text runs; and a navigation is reported or followed only when the user's
// input on the page or a script of the program (runScript) caused it.
class PageView : public QWebEngineView {
    Q_OBJECT
  public:
    // Returns true to cancel the navigation. The address arrives as text, e.g. "http://scbt12/".
    //
    // The engine has already been told to hold the navigation back when the handler runs: the handler is
    // called from the event loop shortly after the page asked, never from inside the engine's own call and
    // never while one of the page views waits for a page or a script (the engine hangs if a handler starts
    // such a wait there). So the handler may load pages and run scripts itself. Returning false lets a
    // navigation to a file inside the content root go ahead (the view loads that file, like loadPageFile
    // but without waiting); any other address is never loaded, whatever the handler returns.
    // Navigations started by loadPageFile are not reported.
    using NavigationHandler = std::function<bool(const QString& url)>;

    explicit PageView(QWidget* parent = nullptr);
    ~PageView() override;

    // The folder whose files pages may load (the program folder). Set before the first load; without it
    // the first page file's folder is taken.
    void setContentRoot(const QString& folder);
    QString contentRoot() const;
    // Without a handler, navigations to files inside the content root go ahead and all others are refused.
    void setNavigationHandler(NavigationHandler handler);

    // Discards the old page and loads the file, processing events until it is ready (the caller
    // guards against re-entry). Returns false when the file could not be loaded: a missing file or one
    // outside the content root leaves the old page as it was. The wait is bounded: a load the engine
    // drops or does not finish is asked for again a few times, then given up, leaving a short page that
    // says so (and how to go on) and the view not ready.
    bool loadPageFile(const QString& filePath);
    // The line of the load-failure page that says how to open the page again (by default: click the
    // chapter on the left again, as in the main window).
    void setLoadFailureHint(const QString& hint);
    bool isReady() const;
    // Characters of the fragments appended and not yet sent to a page.
    qsizetype queuedCharacters() const;
    // Keeps a spare document of the page file last loaded, loaded out of sight in a page of its own. The
    // next load of that file takes it at once, and the old document is dropped with its page instead
    // of being torn down first, which takes a long page's engine a while. Off by default.
    void setSpareDocument(bool keep);
    // A spare document is loaded and waits to be taken.
    bool hasSpareDocument() const;

    // Appends fragments at the end of the body, each parsed on its own as insertAdjacentHTML
    // ("beforeend") does. Fragments are queued and sent many per script call; any call that reads
    // or changes the page sends the queue first. The onclick text "window.location.href('...')"
    // is made to navigate to that address.
    void appendFragment(const QString& html);
    void appendFragments(const QStringList& fragments);
    // The fragments appended from now on go into a new part of the page (see appendFragmentsScript), up
    // to the next call. A long page in parts is laid out only where it is seen.
    void startPart();
    // Lets the window handle what is waiting (input, timers) during long work on the page, as the view's
    // own waits do; navigations of the page are still handed over only after the work.
    void letEventsThrough();
    // Sends the queued fragments and waits until they are in the page.
    void flush();

    // One script call for all ids; a missing element reads exists = false. An element without a value
    // property (the answer block's div) reports its value attribute. A page that is not ready reads as
    // all missing.
    QHash<QString, ControlState> readControls(const QStringList& ids);
    // Sets style.color of every listed element in one script call.
    void setColor(const QStringList& ids, const QString& color);
    void setChecked(const QString& id, bool checked);
    void setSelectValue(const QString& id, const QString& value);
    // Runs the script to its end and returns its result (invalid when the page is not ready). A
    // navigation the script starts counts as the program's.
    QVariant runScript(const QString& script);
    // The user gave input on the page (a click, a key): a navigation that follows counts as theirs. The
    // view notes every such input itself.
    void noteUserInput();
    // The page's zoom, level 0 (smallest) to 4 (largest); level 1 is what pages use normally (100 %).
    // Factors: 0.85, 1.0, 1.15, 1.3, 1.5. Levels outside 0..4 are clamped.
    void setZoomLevel(int level);
    // body.style.fontSize as a plain number of pixels.
    void setBodyFontSize(int size);
    // A style sheet every page of every page view of the process gets after its own styles (night mode's),
    // and the colour the views show where no page has been painted yet; an empty `css` and an invalid
    // colour go back to the pages as they are. Takes effect at once in the pages on screen and in every
    // page loaded later.
    static void setSharedStyle(const QString& css, const QColor& background);

    // Sends the queued fragments and waits, at most `timeoutMs`, until the engine has laid them out and
    // painted a frame with them, so that what is in the page is on screen before more work starts.
    // Emits painted() when the frame came; returns false on time-out or without a ready page.
    bool waitForPaint(int timeoutMs);

  Q_SIGNALS:
    // After every load of a whole page (loadPageFile, or a navigation let through), ok = it is ready.
    void pageLoaded(bool ok);
    // After waitForPaint saw a frame painted.
    void painted();

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    class Page;
    friend class Page;
    friend struct NavigationMailbox;
    bool acceptNavigation(const QUrl& url, bool isMainFrame);
    bool navigationHasCause() const;
    void deliverNavigation(const QUrl& url);
    void startOwnLoad(const QUrl& url);
    void beginDocument(const QUrl& url);
    void attachPage();
    void scheduleSpare(const QUrl& url);
    void prepareSpare(const QUrl& url);
    void dropSpare();
    bool takeSpare(const QUrl& url);
    void settle(bool ok);
    void showLoadFailure(const QUrl& url);
    bool documentAnswers(const QUrl& url);
    void sendQueue(bool wait);
    // Forgets the fragments not sent yet (the document they were meant for is gone).
    void dropQueue();
    QVariant evaluate(const QString& script);
    void wakeWaits();

    struct Private;
    Private* d_;
};

}  // namespace quorvex::study

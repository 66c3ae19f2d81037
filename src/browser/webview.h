#pragma once
// The web view as the browser window uses it: operations, properties and events, kept this
// small so that the window can be tested against a scriptable double as well as run over
// Qt WebEngine (EngineWebView).

#include "browser/pagepermission.h"

#include <QUrl>
#include <QWidget>

#include <optional>

class QPageLayout;
class QPrinter;

class WebView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The longest address, percent-encoded, that a web view loads (the engine's own limit).
    static constexpr int MaxAddressLength = 2 * 1024 * 1024;
    // How the page's last navigation was asked for.
    enum class NavigationKind { Typed, Link, Reload };

    virtual void Navigate(const QString &address) = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void GoHome() = 0;
    virtual void GoSearch() = 0;
    virtual void Refresh() = 0;
    virtual void Refresh2() = 0;
    virtual void Stop() = 0;
    // Loads the page again from the server, not from the cache.
    virtual void RefreshBypassingCache() {}
    // The engine's developer tools for this page, in a window of their own.
    virtual void ShowDevTools() {}
    // That window while it is open (a child of this view), otherwise nullptr.
    virtual QWidget *DevToolsWindow() const { return nullptr; }

    virtual QString LocationURL() const = 0;
    // The page's address itself; LocationURL is the form the user is shown.
    virtual QUrl PageUrl() const { return QUrl(LocationURL()); }
    virtual QString LocationName() const = 0;
    virtual bool Busy() const = 0;
    // The address of the navigation under way, empty when nothing loads.
    virtual QString LoadingURL() const { return QString(); }
    // Of the page's latest navigation of its own (not a frame's).
    virtual NavigationKind LastNavigationKind() const { return NavigationKind::Typed; }

    // Highlights the next (or previous) match of the text in the page; FindResult follows.
    // The empty text clears the highlight.
    virtual void FindText(const QString &text, bool backward) { Q_UNUSED(text) Q_UNUSED(backward) }
    virtual double ZoomFactor() const { return 1.0; }
    // ZoomChange follows.
    virtual void SetZoomFactor(double factor) { Q_UNUSED(factor) }
    // The page through a printer set up by the caller, who keeps it until PrintFinished.
    virtual void Print(QPrinter *printer) { Q_UNUSED(printer) }
    // The page as a PDF file with that paper and margins; PdfPrintingFinished follows.
    virtual void PrintToPdf(const QString &path, const QPageLayout &layout) { Q_UNUSED(path) Q_UNUSED(layout) }
    // How SavePage writes the page: the HTML with a folder of its resources, one MHTML file,
    // or the HTML alone.
    enum class SaveFormat { Complete, SingleFile, HtmlOnly };
    // Saves the page at path; the engine reports the save as a download of the page.
    virtual void SavePage(const QString &path, SaveFormat format) { Q_UNUSED(path) Q_UNUSED(format) }
    // The user's answer to one PermissionRequested, for that origin and kind only.
    virtual void AnswerPermission(const QUrl &origin, PagePermission kind, bool allowed)
    {
        Q_UNUSED(origin) Q_UNUSED(kind) Q_UNUSED(allowed)
    }
    // The answer remembered for the site and kind (none: nothing remembered). The engine reads
    // some answers without asking (Notification.permission): those are in force from here on.
    virtual void StandingAnswer(const QUrl &site, PagePermission kind, std::optional<bool> allowed)
    {
        Q_UNUSED(site) Q_UNUSED(kind) Q_UNUSED(allowed)
    }
    // Fills the sign-in form the user focused (after LoginFieldFocused), while the page is
    // still of origin.
    virtual void FillLogin(const QUrl &origin, const QString &user, const QString &password)
    {
        Q_UNUSED(origin) Q_UNUSED(user) Q_UNUSED(password)
    }
    // The page is hidden to the engine while the user sees no part of its window: it stops
    // painting and its timers are throttled (document.visibilityState is "hidden").
    virtual void SetPageVisible(bool visible) { Q_UNUSED(visible) }
    // Stops the hidden page's work altogether where the engine allows it (no audio playing, no
    // capture, no dialog); showing it or any operation on it resumes it first.
    virtual void Freeze() {}
    // Closes a hidden frozen page to free its memory, keeping its address and history, where
    // nothing would be lost (no text typed into a form, not a form's answer, not a private page);
    // true when it did.
    // Showing it or any operation on it loads it again.
    virtual bool Discard() { return false; }

signals:
    void BeforeNavigate2(const QString &address);
    void NavigateComplete2();
    void DownloadComplete();
    void TitleChange(const QString &text);
    void StatusTextChange(const QString &text);
    void ProgressChange(int progress, int progressMax);
    // *cancel is set by the receiver (always, here). requestedUrl is the address the engine
    // reports for the requested window, empty when it reports none. userInitiated tells
    // whether a user action (a click) started the request.
    void NewWindow2(bool *cancel, const QString &requestedUrl, bool userInitiated);
    void WindowSetLeft(int left);
    void WindowSetTop(int top);
    void WindowSetWidth(int width);
    void WindowSetHeight(int height);
    // Navigate was given an address longer than MaxAddressLength: nothing loads. Reported after
    // Navigate has returned, as the engine reports its loads.
    void AddressTooLong();
    // The address is one of the engine's debug addresses (they crash or freeze the program):
    // nothing loads. Reported after Navigate has returned.
    void DebugAddressRefused();
    // A navigation of the page ended without a document (a 204 answer, a stop before any
    // answer): the page shown stays, with its own address.
    void NavigationDropped();
    // The page's renderer process ended (crash or kill) while the page was shown.
    void RendererTerminated();
    // Match active (1-based, 0 for none) of total, for the last FindText.
    void FindResult(int active, int total);
    void PrintFinished(bool success);
    void ZoomChange(double factor);
    void PdfPrintingFinished(const QString &path, bool success);
    // The page asks the user to allow something; AnswerPermission answers it. The same
    // request may come again while it is unanswered. site is the origin of the page's document
    // when the request came (empty: the asking origin's own).
    void PermissionRequested(const QUrl &origin, PagePermission kind, const QUrl &site = QUrl());
    // The page no longer waits for the answer (it gave up, or went away).
    void PermissionRequestCanceled(const QUrl &origin, PagePermission kind);
    // The page starts loading another document (a navigation, a reload): what it was allowed
    // for the old one ends here.
    void DocumentStarted();
    // The page's main frame is about to load a document of the site (a navigation or one of its
    // redirects): before its scripts run, StandingAnswer tells the site's remembered answers.
    void DocumentComing(const QUrl &site);
    // The page shows a new document: what the old one asked for and was not answered is refused.
    void DocumentCommitted();
    // The page's use of the camera, the microphone and screen capture, as allowed to it.
    void MediaCaptureChanged(bool camera, bool microphone, bool screen);
    // The page asks for a download (a navigation of it became one), before it is let through.
    void DownloadRequested();
    // A sign-in form of the page (or of a frame of its origin) was sent, or a page with a
    // typed password was left.
    void SignInSubmitted(const QUrl &origin, const QString &user, const QString &password);
    // The user clicked or tabbed into a visible sign-in field of the page.
    void LoginFieldFocused(const QUrl &origin);
};

// Creates the web view for a new browser window, off the record for a private one; tests
// install a factory of their own.
using WebViewFactory = WebView *(*)(QWidget *parent, bool offTheRecord);
WebView *CreateWebView(QWidget *parent, bool offTheRecord = false);
void SetWebViewFactory(WebViewFactory factory); // nullptr restores the engine view

#pragma once
// The web view as the browser window uses it: operations, properties and events, kept this
// small so that the window can be tested against a scriptable double as well as run over
// Qt WebEngine (EngineWebView).

#include <QWidget>

class QPrinter;

class WebView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // How a download ended.
    enum class DownloadEnd { Completed, Cancelled, Failed };

    virtual void Navigate(const QString &address) = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void GoHome() = 0;
    virtual void GoSearch() = 0;
    virtual void Refresh() = 0;
    virtual void Refresh2() = 0;
    virtual void Stop() = 0;

    virtual QString LocationURL() const = 0;
    virtual QString LocationName() const = 0;
    virtual bool Busy() const = 0;

    // Highlights the next (or previous) match of the text in the page; FindResult follows.
    // The empty text clears the highlight.
    virtual void FindText(const QString &text, bool backward) { Q_UNUSED(text) Q_UNUSED(backward) }
    virtual double ZoomFactor() const { return 1.0; }
    virtual void SetZoomFactor(double factor) { Q_UNUSED(factor) }
    // The page through a printer set up by the caller, who keeps it until PrintFinished.
    virtual void Print(QPrinter *printer) { Q_UNUSED(printer) }
    // The page as a PDF file; PdfPrintingFinished follows.
    virtual void PrintToPdf(const QString &path) { Q_UNUSED(path) }
    // Stops a download of this page that is under way; DownloadFinished follows.
    virtual void CancelDownload(quint32 id) { Q_UNUSED(id) }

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
    // The page's renderer process ended (crash or kill) while the page was shown.
    void RendererTerminated();
    // Match active (1-based, 0 for none) of total, for the last FindText.
    void FindResult(int active, int total);
    void PrintFinished(bool success);
    void PdfPrintingFinished(const QString &path, bool success);
    // A download of this page is under way, saved under fileName; id names it in what follows.
    void DownloadStarted(quint32 id, const QString &fileName);
    // Bytes received so far of total (-1 when the server does not say).
    void DownloadProgress(quint32 id, qint64 received, qint64 total);
    // The end of a download: text is the saved file's path when completed, otherwise its name;
    // reason says why it failed.
    void DownloadFinished(quint32 id, WebView::DownloadEnd end, const QString &text, const QString &reason);
    // The page asked for one more download without a user action; it was refused.
    void DownloadBlocked();
};

// Creates the web view for a new browser window; tests install a factory of their own.
using WebViewFactory = WebView *(*)(QWidget *parent);
WebView *CreateWebView(QWidget *parent);
void SetWebViewFactory(WebViewFactory factory); // nullptr restores the engine view

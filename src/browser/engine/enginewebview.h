#pragma once
// The web view over Qt WebEngine: one QWebEngineView with its own page on the shared profile,
// or on the private windows' profile.

#include "browser/webview.h"

#include <QPointer>
#include <QtGlobal>
#include <QUrl>
#include <QWebEnginePage>

class EnginePage;
class EnginePermissions;
class LoginBridge;
#include "browser/engine/fullscreenwindow.h"
class PageDownloads;
class StoppedPageNotice;
class QWebEngineFullScreenRequest;
class QWebEngineLoadingInfo;
class QWebEngineNewWindowRequest;
class QTimer;
class QWebEngineView;

class EngineWebView : public WebView {
    Q_OBJECT
public:
    explicit EngineWebView(QWidget *parent = nullptr, bool offTheRecord = false);
    ~EngineWebView() override;

    // A typed address as the view loads it: "example.com" is http://example.com, the empty
    // text about:blank, and words are looked up with the search address.
    static QUrl TypedUrl(const QString &address);

    void Navigate(const QString &address) override;
    void GoBack() override;
    void GoForward() override;
    void GoHome() override;
    void GoSearch() override;
    void Refresh() override;
    void Refresh2() override;
    void Stop() override;
    void RefreshBypassingCache() override;
    void ShowDevTools() override;
    QWidget *DevToolsWindow() const override;

    QString LocationURL() const override;
    QUrl PageUrl() const override;
    QString LocationName() const override;
    bool Busy() const override;
    QString LoadingURL() const override;
    NavigationKind LastNavigationKind() const override { return m_navigationKind; }

    void FindText(const QString &text, bool backward) override;
    double ZoomFactor() const override;
    void SetZoomFactor(double factor) override;
    void Print(QPrinter *printer) override;
    void PrintToPdf(const QString &path, const QPageLayout &layout) override;
    void SavePage(const QString &path, SaveFormat format) override;
    void AnswerPermission(const QUrl &origin, PagePermission kind, bool allowed) override;
    void StandingAnswer(const QUrl &site, PagePermission kind, std::optional<bool> allowed) override;
    void FillLogin(const QUrl &origin, const QString &user, const QString &password) override;
    void SetPageVisible(bool visible) override;
    void Freeze() override;
    bool Discard() override;

    QWebEngineView *engineView() const { return m_view; }
    // Shown instead of the page while its renderer has ended abnormally, otherwise hidden.
    StoppedPageNotice *stoppedNotice() const { return m_stopped; }
    // The page, also while another view shows it (full screen).
    QWebEnginePage *enginePage() const;
    // The page's own window while it is shown full screen, otherwise nullptr.
    FullScreenWindow *fullScreenWindow() const { return m_fullScreen; }

private:
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    // A clearing of browsing data has ended: the load under way, if it had no answer, is lost.
    void reissueLostLoad();
    void onNewWindowRequested(QWebEngineNewWindowRequest &request);
    // The engine's menu without its tab entries: every link opens in a browser window.
    void showContextMenu(const QPoint &pos);
    // Marks the view busy from an operation until the engine takes the navigation up.
    void expectLoad(bool expected);
    // Reloads the page shown (with or without the cache) unless a dialog of it is open.
    void reload(QWebEnginePage::WebAction action);
    void onFullScreenRequested(QWebEngineFullScreenRequest request);
    // A frozen page takes up its work again before anything is asked of it.
    void Wake();
    // A page that waits for a dialog's answer takes no navigation: its renderer is held in the
    // dialog call, and the engine is not re-entered from the dialog's event loop.
    bool answeringDialog() const;
    // The notice in place of the page after its renderer ended abnormally; the page back.
    void showStoppedNotice();
    void showPage();
    // The keyboard focus of the view's window is in the view (also while that window is not
    // active).
    bool holdsFocus() const;

    QWebEngineView *m_view;
    EnginePage *m_page;
    // The address the page was started on before this view took it (the first window's), until
    // the view's own first navigation or the end of the event-loop turn it was taken in.
    QUrl m_startedUrl;
    QUrl m_loadingUrl; // the main frame's last navigation, while it loads
    PageDownloads *m_downloads = nullptr;
    // Busy: a navigation was asked for and has not started yet, or a load is under way.
    bool m_requested = false;
    bool m_loading = false;
    // The address of the load under way, and whether any of its answer has come.
    QUrl m_loadUrl;
    bool m_loadAnswered = false;
    // A navigation of any frame was asked for since the last load that succeeded: it may
    // still turn into a download.
    bool m_navigationPending = false;
    // A load started whose new document has not committed yet.
    bool m_commitPending = false;
    // The main frame's document is, or the coming one will be, the answer to a sent form.
    bool m_formAnswer = false;
    bool m_formAnswerComing = false;
    QTimer *m_requestTimeout;
    const bool m_offTheRecord;
    NavigationKind m_navigationKind = NavigationKind::Typed;
    QPointer<FullScreenWindow> m_fullScreen;
    EnginePermissions *m_permissions;
    LoginBridge *m_logins;
    QPointer<QWebEngineView> m_devTools; // a window of its own, while open
    StoppedPageNotice *m_stopped;
    bool m_outOfSight = false; // its window is covered, minimized or in a minimized frame
};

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
#include "browser/engine/fullscreenwindow.h"
class PageDownloads;
class QWebEngineDownloadRequest;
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

    QString LocationURL() const override;
    QString LocationName() const override;
    bool Busy() const override;
    NavigationKind LastNavigationKind() const override { return m_navigationKind; }

    void FindText(const QString &text, bool backward) override;
    double ZoomFactor() const override;
    void SetZoomFactor(double factor) override;
    void Print(QPrinter *printer) override;
    void PrintToPdf(const QString &path) override;
    void AnswerPermission(const QUrl &origin, PagePermission kind, bool allowed) override;
    void CancelDownload(quint32 id) override;

    // A download this view's page started (handed over by the profile's download manager).
    void TakeDownload(QWebEngineDownloadRequest *request);

    QWebEngineView *engineView() const { return m_view; }
    // The page, also while another view shows it (full screen).
    QWebEnginePage *enginePage() const;
    // The page's own window while it is shown full screen, otherwise nullptr.
    FullScreenWindow *fullScreenWindow() const { return m_fullScreen; }

private:
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void onNewWindowRequested(QWebEngineNewWindowRequest &request);
    // The engine's menu without its tab entries: every link opens in a browser window.
    void showContextMenu(const QPoint &pos);
    // Marks the view busy from an operation until the engine takes the navigation up.
    void expectLoad(bool expected);
    // Reloads the page shown (with or without the cache) unless a dialog of it is open.
    void reload(QWebEnginePage::WebAction action);
    void onFullScreenRequested(QWebEngineFullScreenRequest request);
    // A page that waits for a dialog's answer takes no navigation: its renderer is held in the
    // dialog call, and the engine is not re-entered from the dialog's event loop.
    bool answeringDialog() const;

    QWebEngineView *m_view;
    EnginePage *m_page;
    // The address the page was started on before this view took it (the first window's), until
    // the view's own first navigation or the end of the event-loop turn it was taken in.
    QUrl m_startedUrl;
    PageDownloads *m_downloads;
    // Busy: a navigation was asked for and has not started yet, or a load is under way.
    bool m_requested = false;
    bool m_loading = false;
    // A navigation of any frame was asked for since the last load that succeeded: it may
    // still turn into a download.
    bool m_navigationPending = false;
    QTimer *m_requestTimeout;
    const bool m_offTheRecord;
    NavigationKind m_navigationKind = NavigationKind::Typed;
    QPointer<FullScreenWindow> m_fullScreen;
    EnginePermissions *m_permissions;
    QPointer<QWebEngineView> m_devTools; // a window of its own, while open
};

#pragma once
// The web view over Qt WebEngine: one QWebEngineView with its own page on the shared profile.

#include "browser/webview.h"

class EnginePage;
class PageDownloads;
class QWebEngineDownloadRequest;
class QWebEngineLoadingInfo;
class QWebEngineNewWindowRequest;
class QTimer;
class QWebEngineView;

class EngineWebView : public WebView {
    Q_OBJECT
public:
    explicit EngineWebView(QWidget *parent = nullptr);
    ~EngineWebView() override;

    void Navigate(const QString &address) override;
    void GoBack() override;
    void GoForward() override;
    void GoHome() override;
    void GoSearch() override;
    void Refresh() override;
    void Refresh2() override;
    void Stop() override;

    QString LocationURL() const override;
    QString LocationName() const override;
    bool Busy() const override;

    void FindText(const QString &text, bool backward) override;
    double ZoomFactor() const override;
    void SetZoomFactor(double factor) override;
    void Print(QPrinter *printer) override;
    void PrintToPdf(const QString &path) override;
    void CancelDownload(quint32 id) override;

    // A download this view's page started (handed over by the profile's download manager).
    void TakeDownload(QWebEngineDownloadRequest *request);

    QWebEngineView *engineView() const { return m_view; }

private:
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void onNewWindowRequested(QWebEngineNewWindowRequest &request);
    // Marks the view busy from an operation until the engine takes the navigation up.
    void expectLoad(bool expected);

    QWebEngineView *m_view;
    EnginePage *m_page;
    PageDownloads *m_downloads;
    // Busy: a navigation was asked for and has not started yet, or a load is under way.
    bool m_requested = false;
    bool m_loading = false;
    QTimer *m_requestTimeout;
};

#pragma once
// The web view over Qt WebEngine.

#include "browser/webview.h"

class QWebEngineView;

class EngineWebView : public WebView {
    Q_OBJECT
public:
    explicit EngineWebView(QWidget *parent = nullptr);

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

    QWebEngineView *engineView() const { return m_view; }

private:
    QWebEngineView *m_view;
    bool m_busy = false;
};

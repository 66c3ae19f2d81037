#include "browser/enginewebview.h"
// First cut: the bare operations; events follow.
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineView>

EngineWebView::EngineWebView(QWidget *parent) : WebView(parent), m_view(new QWebEngineView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    connect(m_view, &QWebEngineView::loadStarted, this, [this] { m_busy = true; });
    connect(m_view, &QWebEngineView::loadFinished, this, [this] { m_busy = false; emit DownloadComplete(); });
    connect(m_view, &QWebEngineView::titleChanged, this, &WebView::TitleChange);
    connect(m_view, &QWebEngineView::urlChanged, this, [this] { emit NavigateComplete2(); });
}

void EngineWebView::Navigate(const QString &address) { m_busy = true; m_view->setUrl(QUrl::fromUserInput(address)); }
void EngineWebView::GoBack() { m_view->back(); }
void EngineWebView::GoForward() { m_view->forward(); }
void EngineWebView::GoHome() { Navigate(QStringLiteral("about:blank")); }
void EngineWebView::GoSearch() { Navigate(QStringLiteral("about:blank")); }
void EngineWebView::Refresh() { m_view->reload(); }
void EngineWebView::Refresh2() { m_view->reload(); }
void EngineWebView::Stop() { m_view->stop(); }
QString EngineWebView::LocationURL() const { return m_view->url().toString(); }
QString EngineWebView::LocationName() const { return m_view->title().isEmpty() ? LocationURL() : m_view->title(); }
bool EngineWebView::Busy() const { return m_busy; }

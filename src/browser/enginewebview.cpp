#include "browser/enginewebview.h"

#include "browser/downloadmanager.h"
#include "browser/enginepage.h"
#include "browser/engineprofile.h"
#include "browser/internetsettings.h"
#include "browser/pagedownloads.h"
#include "browser/pagesecurity.h"
#include "browser/requestthrottle.h"

#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineFindTextResult>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

constexpr int kPlacementIntervalMs = 16;

// A page without a title of its own gets its address, in a shortened display form, as
// title from the engine.
bool titleIsAddress(const QString &title, const QUrl &url)
{
    QString bare = url.toString(QUrl::RemoveScheme | QUrl::RemoveUserInfo);
    if (bare.startsWith(QLatin1String("//")))
        bare.remove(0, 2);
    if (url.path() == QLatin1String("/") && !url.hasQuery() && !url.hasFragment() && bare.endsWith(u'/'))
        bare.chop(1);
    return title.isEmpty() || title == url.toString() || title == bare
        || (url.isLocalFile() && title == url.fileName());
}

} // namespace

EngineWebView::EngineWebView(QWidget *parent)
    : WebView(parent), m_view(new QWebEngineView(this)), m_page(new EnginePage(SharedEngineProfile(), m_view)),
      m_downloads(new PageDownloads(this, m_view)), m_requestTimeout(new QTimer(this))
{
    m_view->setPage(m_page);
    // No window without a user action: the renderer refuses it before anything is built for it.
    // Each request that reached the program would cost a whole page there, which a page
    // calling window.open in a loop turns into a renderer that stops answering.
    m_page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    // The engine acknowledges a navigation it takes up with a load start or a new address;
    // one it drops silently (a history step inside the document, an address it ignores)
    // would otherwise leave the view busy for good.
    m_requestTimeout->setSingleShot(true);
    m_requestTimeout->setInterval(2000);
    connect(m_requestTimeout, &QTimer::timeout, this, [this] { m_requested = false; });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    connect(m_page, &EnginePage::NavigationRequested, this,
            [this](const QUrl &url) { emit BeforeNavigate2(url.toString()); });
    connect(m_page, &QWebEnginePage::loadingChanged, this, &EngineWebView::onLoadingChanged);
    connect(m_page, &QWebEnginePage::urlChanged, this, [this] {
        // Same-document navigations (fragments, history.pushState) commit without a load.
        m_requested = false;
        emit NavigateComplete2();
    });
    connect(m_page, &QWebEnginePage::titleChanged, this, [this] { emit TitleChange(LocationName()); });
    connect(m_page, &QWebEnginePage::linkHovered, this, &WebView::StatusTextChange);
    connect(m_page, &QWebEnginePage::loadProgress, this, [this](int progress) { emit ProgressChange(progress, 100); });
    connect(m_page, &QWebEnginePage::newWindowRequested, this, &EngineWebView::onNewWindowRequested);
    // At most one placement a frame each for moves and sizes, the latest request winning.
    auto *moves = new RequestThrottle(kPlacementIntervalMs, [this](int left, int top) {
        emit WindowSetLeft(left);
        emit WindowSetTop(top);
    }, this);
    connect(m_page, &EnginePage::MoveRequested, moves, &RequestThrottle::Request);
    connect(m_page, &EnginePage::PopupBlocked, this, [this](const QUrl &url) {
        bool cancel = true;
        emit NewWindow2(&cancel, url.toString(), false);
    });
    auto *sizes = new RequestThrottle(kPlacementIntervalMs, [this](int width, int height) {
        emit WindowSetWidth(width);
        emit WindowSetHeight(height);
    }, this);
    connect(m_page, &EnginePage::ResizeRequested, sizes, &RequestThrottle::Request);
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status) {
                m_requested = m_loading = false;
                if (status != QWebEnginePage::NormalTerminationStatus)
                    emit RendererTerminated();
            });
    connect(m_page, &QWebEnginePage::findTextFinished, this, [this](const QWebEngineFindTextResult &result) {
        emit FindResult(result.activeMatch(), result.numberOfMatches());
    });
    connect(m_view, &QWebEngineView::printFinished, this, &WebView::PrintFinished);
    connect(m_page, &QWebEnginePage::pdfPrintingFinished, this, &WebView::PdfPrintingFinished);
    new PageSecurity(m_page);
    connect(m_downloads, &PageDownloads::Started, this, &WebView::DownloadStarted);
    connect(m_downloads, &PageDownloads::Progress, this, &WebView::DownloadProgress);
    connect(m_downloads, &PageDownloads::Finished, this, &WebView::DownloadFinished);
    connect(m_downloads, &PageDownloads::Blocked, this, &WebView::DownloadBlocked);
}

EngineWebView::~EngineWebView()
{
    // The downloads under way go first (cancelled), then the page to the download manager.
    delete m_downloads;
    m_downloads = nullptr;
    if (DownloadManager *manager = DownloadManager::instance())
        manager->Retire(m_page);
}

void EngineWebView::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    m_loading = info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
    if (m_loading)
        m_requested = false;
    else
        emit DownloadComplete();
}

void EngineWebView::onNewWindowRequested(QWebEngineNewWindowRequest &request)
{
    // Not opening the request in a page refuses it; the receiver opens a window of its own.
    bool cancel = true;
    emit NewWindow2(&cancel, request.requestedUrl().toString(), request.isUserInitiated());
}

void EngineWebView::expectLoad(bool expected)
{
    m_requested = expected;
    if (expected)
        m_requestTimeout->start();
}

void EngineWebView::Navigate(const QString &address)
{
    expectLoad(true);
    // As a typed address: "example.com" is http://example.com, the empty text about:blank.
    const QUrl url = QUrl::fromUserInput(address);
    // Only the window navigates here (a typed address, a registered page, home, search).
    m_downloads->NoteNavigation(url);
    m_page->load(url);
}

void EngineWebView::GoBack()
{
    expectLoad(m_page->history()->canGoBack());
    m_page->triggerAction(QWebEnginePage::Back);
}

void EngineWebView::GoForward()
{
    expectLoad(m_page->history()->canGoForward());
    m_page->triggerAction(QWebEnginePage::Forward);
}

void EngineWebView::GoHome()
{
    Navigate(InternetSettings::HomePage());
}

void EngineWebView::GoSearch()
{
    Navigate(InternetSettings::SearchPage());
}

void EngineWebView::Refresh()
{
    expectLoad(!m_page->url().isEmpty());
    m_page->triggerAction(QWebEnginePage::Reload);
}

void EngineWebView::Refresh2()
{
    Refresh();
}

void EngineWebView::Stop()
{
    // Idle at once; the engine's own report of the stopped load follows.
    expectLoad(false);
    m_loading = false;
    m_page->triggerAction(QWebEnginePage::Stop);
}

QString EngineWebView::LocationURL() const
{
    return m_page->url().toString();
}

QString EngineWebView::LocationName() const
{
    const QString title = m_page->title();
    return titleIsAddress(title, m_page->url()) ? LocationURL() : title;
}

bool EngineWebView::Busy() const
{
    return m_requested || m_loading;
}

void EngineWebView::FindText(const QString &text, bool backward)
{
    m_page->findText(text, backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags());
}

double EngineWebView::ZoomFactor() const
{
    return m_page->zoomFactor();
}

void EngineWebView::SetZoomFactor(double factor)
{
    m_page->setZoomFactor(factor);
}

void EngineWebView::Print(QPrinter *printer)
{
    m_view->print(printer);
}

void EngineWebView::PrintToPdf(const QString &path)
{
    m_page->printToPdf(path);
}

void EngineWebView::CancelDownload(quint32 id)
{
    m_downloads->Cancel(id);
}

void EngineWebView::TakeDownload(QWebEngineDownloadRequest *request)
{
    m_downloads->Take(request);
}

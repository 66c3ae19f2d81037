#include "browser/engine/enginewebview.h"

#include "browser/address/addressinput.h"
#include "browser/downloads/downloadmanager.h"
#include "browser/engine/enginepage.h"
#include "browser/engine/enginepermissions.h"
#include "browser/engine/engineprofile.h"
#include "browser/engine/firstpage.h"
#include "browser/engine/fullscreenwindow.h"
#include "browser/internetsettings.h"
#include "browser/downloads/pagedownloads.h"
#include "browser/engine/pagesecurity.h"
#include "platform/requestthrottle.h"
#include "browser/address/shownaddress.h"

#include <QMenu>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineFindTextResult>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineView>

#include <utility>

namespace {

constexpr int kPlacementIntervalMs = 16;

// The address without scheme and user, and without the lone "/" after a bare host.
QString bareAddress(QString address, const QUrl &url)
{
    const QString scheme = url.scheme() + u':';
    if (address.startsWith(scheme))
        address.remove(0, scheme.size());
    if (address.startsWith(QLatin1String("//")))
        address.remove(0, 2);
    if (url.path() == QLatin1String("/") && !url.hasQuery() && !url.hasFragment() && address.endsWith(u'/'))
        address.chop(1);
    return address;
}

// A page without a title of its own gets its address, in a shortened display form, as
// title from the engine; the engine writes the host in Unicode or punycode, the rest decoded
// or not.
bool titleIsAddress(const QString &title, const QUrl &url)
{
    if (title.isEmpty() || (url.isLocalFile() && title == url.fileName()))
        return true;
    const QUrl withoutUser = url.adjusted(QUrl::RemoveUserInfo);
    const QString forms[] = {url.toString(), withoutUser.toString(), withoutUser.toString(QUrl::FullyEncoded),
                             ShownAddress(withoutUser)};
    for (const QString &form : forms) {
        if (title == form || title == bareAddress(form, url))
            return true;
    }
    return false;
}

} // namespace

EngineWebView::EngineWebView(QWidget *parent, bool offTheRecord)
    : WebView(parent), m_view(new QWebEngineView(this)),
      m_page(nullptr),
      m_downloads(new PageDownloads(this, m_view)), m_requestTimeout(new QTimer(this)), m_offTheRecord(offTheRecord)
{
    if (!offTheRecord)
        m_page = FirstPage::Take(&m_startedUrl);
    if (m_page)
        m_page->setParent(m_view);
    else
        m_page = new EnginePage(offTheRecord ? AcquirePrivateProfile() : SharedEngineProfile(), m_view);
    // A started page that the window does not go on to navigate to the same address in the
    // same turn of the event loop stops: the window asked for something else or for nothing.
    if (!m_startedUrl.isEmpty()) {
        QTimer::singleShot(0, this, [this] {
            if (!std::exchange(m_startedUrl, QUrl()).isEmpty())
                m_page->triggerAction(QWebEnginePage::Stop);
        });
    }
    m_view->setPage(m_page);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, &EngineWebView::showContextMenu);
    // The engine acknowledges a navigation it takes up with a load start or a new address;
    // one it drops silently (a history step inside the document, an address it ignores)
    // would otherwise leave the view busy for good.
    m_requestTimeout->setSingleShot(true);
    m_requestTimeout->setInterval(2000);
    connect(m_requestTimeout, &QTimer::timeout, this, [this] { m_requested = false; });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    // Only the page's own navigations name its address: a hidden frame's would put any address
    // above the page.
    connect(m_page, &EnginePage::NavigationRequested, this,
            [this](const QUrl &url, bool isMainFrame, QWebEnginePage::NavigationType type) {
                m_navigationPending = true;
                if (!isMainFrame)
                    return;
                // A redirect keeps the kind of the navigation it continues.
                if (type == QWebEnginePage::NavigationTypeTyped)
                    m_navigationKind = NavigationKind::Typed;
                else if (type == QWebEnginePage::NavigationTypeReload)
                    m_navigationKind = NavigationKind::Reload;
                else if (type != QWebEnginePage::NavigationTypeRedirect)
                    m_navigationKind = NavigationKind::Link;
                emit BeforeNavigate2(ShownAddress(url));
            });
    connect(m_page, &QWebEnginePage::loadingChanged, this, &EngineWebView::onLoadingChanged);
    connect(m_page, &QWebEnginePage::urlChanged, this, [this] {
        // Same-document navigations (fragments, history.pushState) commit without a load.
        m_requested = false;
        emit NavigateComplete2();
    });
    connect(m_page, &QWebEnginePage::titleChanged, this, [this] { emit TitleChange(LocationName()); });
    connect(m_page, &QWebEnginePage::linkHovered, this,
            [this](const QString &url) { emit StatusTextChange(ShownAddress(QUrl(url))); });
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
        emit NewWindow2(&cancel, ShownAddress(url), false);
    });
    auto *sizes = new RequestThrottle(kPlacementIntervalMs, [this](int width, int height) {
        emit WindowSetWidth(width);
        emit WindowSetHeight(height);
    }, this);
    connect(m_page, &EnginePage::ResizeRequested, sizes, &RequestThrottle::Request);
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status) {
                m_requested = m_loading = false;
                delete m_fullScreen;
                if (status != QWebEnginePage::NormalTerminationStatus)
                    emit RendererTerminated();
            });
    connect(m_page, &QWebEnginePage::findTextFinished, this, [this](const QWebEngineFindTextResult &result) {
        emit FindResult(result.activeMatch(), result.numberOfMatches());
    });
    connect(m_view, &QWebEngineView::printFinished, this, &WebView::PrintFinished);
    connect(m_page, &QWebEnginePage::pdfPrintingFinished, this, &WebView::PdfPrintingFinished);
    connect(m_page, &QWebEnginePage::fullScreenRequested, this, &EngineWebView::onFullScreenRequested);
    m_permissions = new EnginePermissions(m_page, this);
    connect(m_permissions, &EnginePermissions::Requested, this, &WebView::PermissionRequested);
    connect(m_permissions, &EnginePermissions::RequestCanceled, this, &WebView::PermissionRequestCanceled);
    connect(m_permissions, &EnginePermissions::CaptureChanged, this, &WebView::MediaCaptureChanged);
    new PageSecurity(m_page);
    connect(m_downloads, &PageDownloads::Requested, this, &WebView::DownloadRequested);
    connect(m_downloads, &PageDownloads::Started, this, &WebView::DownloadStarted);
    connect(m_downloads, &PageDownloads::Progress, this, &WebView::DownloadProgress);
    connect(m_downloads, &PageDownloads::Finished, this, &WebView::DownloadFinished);
    connect(m_downloads, &PageDownloads::Blocked, this, &WebView::DownloadBlocked);
    // The page's dialogs cover the whole browser window, toolbar and address box included.
    m_page->SetDialogHost(parent ? parent : this);
}

bool EngineWebView::answeringDialog() const
{
    return m_page->DialogOpen();
}

EngineWebView::~EngineWebView()
{
    // The page goes back to its own view before either goes.
    delete m_fullScreen;
    m_permissions->EndDocumentAnswers();
    // The downloads under way go first (cancelled): nothing is left that shows or stops them.
    delete m_downloads;
    m_downloads = nullptr;
    // A page inside one of its dialogs outlives the view until the dialog has returned; its
    // profile waits for it.
    if (m_page->ReleaseFromView()) {
        if (m_offTheRecord)
            connect(m_page, &QObject::destroyed, [] { ReleasePrivateProfile(); });
        return;
    }
    if (m_navigationPending) {
        // The engine may still name the page in a download request after the view has gone:
        // the profile's download manager keeps the page until that cannot happen any more,
        // and deletes it before the profile. The view lets go of it first.
        DownloadManager::Of(m_page->profile())->Retire(m_page);
        delete m_view;
    } else {
        // The page goes before its profile may, and with it everything it was using.
        delete m_page;
    }
    if (m_offTheRecord)
        ReleasePrivateProfile();
}

void EngineWebView::AnswerPermission(const QUrl &origin, PagePermission kind, bool allowed)
{
    m_permissions->Answer(origin, kind, allowed);
}

QWebEnginePage *EngineWebView::enginePage() const
{
    return m_page;
}

void EngineWebView::onFullScreenRequested(QWebEngineFullScreenRequest request)
{
    request.accept();
    if (request.toggleOn() && !m_fullScreen)
        m_fullScreen = new FullScreenWindow(m_view, this);
    else if (!request.toggleOn())
        delete m_fullScreen;
}

void EngineWebView::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    m_loading = info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
        m_navigationPending = false;
    if (m_loading) {
        m_requested = false;
        m_permissions->EndDocumentAnswers();
        emit DocumentStarted();
    } else {
        emit DownloadComplete();
    }
}

void EngineWebView::onNewWindowRequested(QWebEngineNewWindowRequest &request)
{
    // Not opening the request in a page refuses it; the receiver opens a window of its own.
    bool cancel = true;
    emit NewWindow2(&cancel, ShownAddress(request.requestedUrl()), request.isUserInitiated());
}

void EngineWebView::showContextMenu(const QPoint &pos)
{
    QMenu *menu = m_view->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const QWebEnginePage::WebAction tab : {QWebEnginePage::OpenLinkInNewTab, QWebEnginePage::OpenLinkInNewBackgroundTab})
        menu->removeAction(m_page->action(tab));
    menu->popup(m_view->mapToGlobal(pos));
}

void EngineWebView::expectLoad(bool expected)
{
    m_requested = expected;
    if (expected)
        m_requestTimeout->start();
}

void EngineWebView::Navigate(const QString &address)
{
    if (answeringDialog())
        return;
    const QUrl url = TypedUrl(address);
    // The engine drops a longer one without a word and leaves the page blank.
    if (url.toEncoded().size() > MaxAddressLength) {
        QTimer::singleShot(0, this, [this] { emit AddressTooLong(); });
        return;
    }
    expectLoad(true);
    // Only the window navigates here (a typed address, a registered page, home, search).
    m_downloads->NoteNavigation(url);
    // The first window's page may be on its way there already.
    const QUrl started = std::exchange(m_startedUrl, QUrl());
    if (started.isEmpty() || started != url)
        m_page->load(url);
}

QUrl EngineWebView::TypedUrl(const QString &address)
{
    return QUrl::fromUserInput(AddressInput::Resolve(address, &InternetSettings::SearchAddress));
}

void EngineWebView::GoBack()
{
    if (answeringDialog())
        return;
    expectLoad(m_page->history()->canGoBack());
    m_page->triggerAction(QWebEnginePage::Back);
}

void EngineWebView::GoForward()
{
    if (answeringDialog())
        return;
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

void EngineWebView::reload(QWebEnginePage::WebAction action)
{
    if (answeringDialog())
        return;
    expectLoad(!m_page->url().isEmpty());
    m_page->triggerAction(action);
}

void EngineWebView::Refresh()
{
    reload(QWebEnginePage::Reload);
}

void EngineWebView::Refresh2()
{
    Refresh();
}

void EngineWebView::RefreshBypassingCache()
{
    reload(QWebEnginePage::ReloadAndBypassCache);
}

void EngineWebView::ShowDevTools()
{
    if (!m_devTools) {
        // Top level and closed with its page: the tools outlive neither the view nor the window.
        m_devTools = new QWebEngineView;
        m_devTools->setObjectName(QStringLiteral("DevTools"));
        m_devTools->setAttribute(Qt::WA_DeleteOnClose);
        m_devTools->setAccessibleName(QStringLiteral("開発者ツール"));
        m_devTools->setPage(new QWebEnginePage(m_page->profile(), m_devTools));
        m_devTools->resize(900, 600);
        m_page->setDevToolsPage(m_devTools->page());
        connect(this, &QObject::destroyed, m_devTools, &QObject::deleteLater);
    }
    m_devTools->setWindowTitle(QStringLiteral("開発者ツール - %1").arg(LocationURL()));
    m_devTools->show();
    m_devTools->raise();
    m_devTools->activateWindow();
}

void EngineWebView::Stop()
{
    if (answeringDialog())
        return;
    // Idle at once; the engine's own report of the stopped load follows.
    expectLoad(false);
    m_loading = false;
    // A started page is left to the navigation that may follow (see the constructor).
    if (m_startedUrl.isEmpty())
        m_page->triggerAction(QWebEnginePage::Stop);
}

QString EngineWebView::LocationURL() const
{
    return ShownAddress(m_page->url());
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
    emit ZoomChange(m_page->zoomFactor());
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

#include "browser/engine/enginewebview.h"

#include "browser/address/addressinput.h"
#include "browser/address/pagetitle.h"
#include "browser/downloads/downloadmanager.h"
#include "browser/engine/dataclearing.h"
#include "browser/engine/enginepage.h"
#include "browser/engine/enginepermissions.h"
#include "browser/engine/engineprofile.h"
#include "browser/engine/firstpage.h"
#include "browser/engine/focusreturn.h"
#include "browser/engine/fullscreenwindow.h"
#include "browser/engine/loginbridge.h"
#include "browser/internetsettings.h"
#include "browser/downloads/pagedownloads.h"
#include "browser/engine/pagesecurity.h"
#include "browser/engine/stoppedpagenotice.h"
#include "platform/enginedebugaddress.h"
#include "platform/freedmemory.h"
#include "platform/requestthrottle.h"
#include "browser/address/shownaddress.h"

#include <QMenu>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFindTextResult>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineView>

#include <memory>
#include <utility>

namespace {

constexpr int kPlacementIntervalMs = 16;

} // namespace

EngineWebView::EngineWebView(QWidget *parent, bool offTheRecord)
    : WebView(parent), m_view(new QWebEngineView(this)),
      m_page(nullptr), m_requestTimeout(new QTimer(this)), m_offTheRecord(offTheRecord)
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
    m_downloads = new PageDownloads(m_page, this, m_view);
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
    m_stopped = new StoppedPageNotice(this);
    m_stopped->hide();
    layout->addWidget(m_stopped);
    connect(m_stopped, &StoppedPageNotice::ReloadRequested, this, &EngineWebView::Refresh);
    // The focus given to the web view goes to what it shows: the page, or the stopped notice.
    setFocusProxy(m_view);

    m_permissions = new EnginePermissions(m_page, this);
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
                // A reload sends a form again; a redirect after a form leads to a page of its own.
                if (type != QWebEnginePage::NavigationTypeReload)
                    m_formAnswerComing = type == QWebEnginePage::NavigationTypeFormSubmitted;
                emit DocumentComing(EnginePermissions::SiteOf(url));
                m_loadingUrl = url;
                emit BeforeNavigate2(ShownAddress(url));
            });
    connect(m_page, &QWebEnginePage::loadingChanged, this, &EngineWebView::onLoadingChanged);
    connect(m_page, &QWebEnginePage::urlChanged, this, [this] {
        // Same-document navigations (fragments, history.pushState) commit without a load; the
        // first address of a load is its new document's.
        m_requested = false;
        if (std::exchange(m_commitPending, false)) {
            m_formAnswer = m_formAnswerComing;
            emit DocumentCommitted();
            m_permissions->EndDocument();
        }
        emit NavigateComplete2();
    });
    connect(m_page, &QWebEnginePage::titleChanged, this, [this] { emit TitleChange(LocationName()); });
    connect(m_page, &QWebEnginePage::linkHovered, this,
            [this](const QString &url) { emit StatusTextChange(ShownAddress(QUrl(url))); });
    connect(m_page, &QWebEnginePage::loadProgress, this, [this](int progress) {
        m_loadAnswered = m_loadAnswered || progress > 0;
        emit ProgressChange(progress, 100);
    });
    if (!offTheRecord)
        connect(DataClearing::instance(), &DataClearing::Ended, this, &EngineWebView::reissueLostLoad);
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
                m_permissions->EndDocument();
                if (status != QWebEnginePage::NormalTerminationStatus) {
                    // Later: the engine is still inside its report, which the view may take part in.
                    QTimer::singleShot(0, this, [this] {
                        if (!m_loading && m_page->renderProcessPid() <= 0)
                            showStoppedNotice();
                    });
                    emit RendererTerminated();
                }
            });
    connect(m_page, &QWebEnginePage::findTextFinished, this, [this](const QWebEngineFindTextResult &result) {
        emit FindResult(result.activeMatch(), result.numberOfMatches());
    });
    connect(m_view, &QWebEngineView::printFinished, this, &WebView::PrintFinished);
    connect(m_page, &QWebEnginePage::pdfPrintingFinished, this, &WebView::PdfPrintingFinished);
    connect(m_page, &QWebEnginePage::fullScreenRequested, this, &EngineWebView::onFullScreenRequested);
    connect(m_permissions, &EnginePermissions::Requested, this, &WebView::PermissionRequested);
    connect(m_permissions, &EnginePermissions::RequestCanceled, this, &WebView::PermissionRequestCanceled);
    connect(m_permissions, &EnginePermissions::CaptureChanged, this, &WebView::MediaCaptureChanged);
    m_logins = new LoginBridge(m_page, this);
    connect(m_logins, &LoginBridge::SignInSubmitted, this, &WebView::SignInSubmitted);
    connect(m_logins, &LoginBridge::LoginFieldFocused, this, &WebView::LoginFieldFocused);
    new PageSecurity(m_page);
    connect(m_downloads, &PageDownloads::Requested, this, &WebView::DownloadRequested);
    // The page's dialogs cover the whole browser window, toolbar and address box included.
    m_page->SetDialogHost(parent ? parent : this);
}

bool EngineWebView::answeringDialog() const
{
    return m_page->DialogOpen();
}

EngineWebView::~EngineWebView()
{
    // The page goes back to its own view before either goes; the tools go before the page.
    delete m_fullScreen;
    // A dead page's view, put aside, is no child of this and goes here by hand.
    std::unique_ptr<QWebEngineView> setAside(m_view->parent() == this ? nullptr : m_view);
    delete m_devTools;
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
    // The engine may still name the page in a download request after the view has gone, also
    // for a download its document started without a navigation or one reported after its load
    // had ended: the profile's download manager keeps the page until that cannot happen any
    // more, and deletes it before the profile. The view lets go of it first.
    DownloadManager::Of(m_page->profile())->Retire(m_page, m_navigationPending);
    setAside.release();
    delete m_view;
    if (m_offTheRecord)
        ReleasePrivateProfile();
}

void EngineWebView::AnswerPermission(const QUrl &origin, PagePermission kind, bool allowed)
{
    m_permissions->Answer(origin, kind, allowed);
}

void EngineWebView::StandingAnswer(const QUrl &site, PagePermission kind, std::optional<bool> allowed)
{
    m_permissions->Stand(site, kind, allowed);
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
    else if (!request.toggleOn() && m_fullScreen) {
        delete m_fullScreen;
        FocusReturn::Start(m_view);
    }
}

void EngineWebView::showStoppedNotice()
{
    // Out of the widget tree, where nothing (a screen reader above all) reads it; hidden alone
    // it would stay a child that the accessibility tree walks.
    m_view->hide();
    m_view->setParent(nullptr);
    setFocusProxy(m_stopped);
    m_stopped->show();
}

void EngineWebView::showPage()
{
    if (m_view->parent() == this)
        return;
    m_view->setParent(this);
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, m_view);
    setFocusProxy(m_view);
    m_stopped->hide();
    // A window out of sight keeps its view hidden until it shows.
    if (!m_outOfSight)
        m_view->show();
}

void EngineWebView::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    m_loading = info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
    // A new document has a renderer of its own again.
    if (m_loading)
        showPage();
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
        m_navigationPending = false;
    m_commitPending = m_loading;
    if (m_loading) {
        m_loadUrl = info.url();
        m_loadAnswered = false;
        m_requested = false;
        m_permissions->EndDocumentAnswers();
        emit DocumentStarted();
    } else {
        if (info.status() != QWebEngineLoadingInfo::LoadSucceededStatus && info.url() != m_page->url())
            emit NavigationDropped();
        emit DownloadComplete();
    }
}

void EngineWebView::reissueLostLoad()
{
    // Ended comes once a clearing, so that a lost load is issued again once.
    if (m_loading && !m_loadAnswered && !answeringDialog())
        m_page->load(m_loadUrl);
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
    Wake();
    if (answeringDialog())
        return;
    const QUrl url = TypedUrl(address);
    // The engine acts on a debug address as soon as it is asked to load it.
    if (IsEngineDebugAddress(address) || IsEngineDebugAddress(url)) {
        QTimer::singleShot(0, this, [this] { emit DebugAddressRefused(); });
        return;
    }
    // The engine drops a longer one without a word and leaves the page blank.
    if (url.toEncoded().size() > MaxAddressLength) {
        QTimer::singleShot(0, this, [this] { emit AddressTooLong(); });
        return;
    }
    expectLoad(true);
    m_loadingUrl = url;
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
    Wake();
    if (answeringDialog())
        return;
    expectLoad(m_page->history()->canGoBack());
    m_page->triggerAction(QWebEnginePage::Back);
}

void EngineWebView::GoForward()
{
    Wake();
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
    Wake();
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
    Wake();
    if (!m_devTools) {
        // A window of its own, yet a child of this view: the tools outlive neither the view nor
        // the window, and the browser window's keys find their way from it.
        m_devTools = new QWebEngineView(this);
        m_devTools->setWindowFlag(Qt::Window);
        m_devTools->setObjectName(QStringLiteral("DevTools"));
        m_devTools->setAttribute(Qt::WA_DeleteOnClose);
        m_devTools->setAccessibleName(QStringLiteral("開発者ツール"));
        m_devTools->setPage(new QWebEnginePage(m_page->profile(), m_devTools));
        m_devTools->resize(900, 600);
        m_page->setDevToolsPage(m_devTools->page());
        // The tools speak English until their own language setting follows the browser's;
        // set once where the user has chosen none, then they start again in Japanese.
        connect(m_devTools->page(), &QWebEnginePage::loadFinished, m_devTools, [page = m_devTools->page()] {
            page->runJavaScript(QStringLiteral(
                "window.InspectorFrontendHost && InspectorFrontendHost.getPreferences(function (prefs) {"
                "  if (prefs.language === undefined) {"
                "    InspectorFrontendHost.setPreference('language', '\"browserLanguage\"');"
                "    location.reload();"
                "  }"
                "});"));
        });
    }
    m_devTools->setWindowTitle(QStringLiteral("開発者ツール - %1").arg(LocationURL()));
    m_devTools->show();
    m_devTools->raise();
    m_devTools->activateWindow();
}

QWidget *EngineWebView::DevToolsWindow() const
{
    return m_devTools;
}

void EngineWebView::Stop()
{
    Wake();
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

QUrl EngineWebView::PageUrl() const
{
    return m_page->url();
}

QString EngineWebView::LocationName() const
{
    const QString title = m_page->title();
    return TitleIsAddress(title, m_page->url()) ? LocationURL() : title;
}

bool EngineWebView::Busy() const
{
    return m_requested || m_loading;
}

QString EngineWebView::LoadingURL() const
{
    return Busy() ? ShownAddress(m_loadingUrl) : QString();
}

void EngineWebView::FindText(const QString &text, bool backward)
{
    Wake();
    m_page->findText(text, backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags());
}

double EngineWebView::ZoomFactor() const
{
    return m_page->zoomFactor();
}

void EngineWebView::SetZoomFactor(double factor)
{
    Wake();
    m_page->setZoomFactor(factor);
    emit ZoomChange(m_page->zoomFactor());
}

void EngineWebView::Print(QPrinter *printer)
{
    Wake();
    m_view->print(printer);
}

void EngineWebView::PrintToPdf(const QString &path, const QPageLayout &layout)
{
    Wake();
    m_page->printToPdf(path, layout);
}

void EngineWebView::SavePage(const QString &path, SaveFormat format)
{
    Wake();
    QWebEngineDownloadRequest::SavePageFormat engineFormat = QWebEngineDownloadRequest::CompleteHtmlSaveFormat;
    switch (format) {
    case SaveFormat::Complete:
        break;
    case SaveFormat::SingleFile:
        engineFormat = QWebEngineDownloadRequest::MimeHtmlSaveFormat;
        break;
    case SaveFormat::HtmlOnly:
        engineFormat = QWebEngineDownloadRequest::SingleHtmlSaveFormat;
        break;
    }
    m_page->save(path, engineFormat);
}

void EngineWebView::SetPageVisible(bool visible)
{
    // A page must be active before it is shown.
    if (visible)
        Wake();
    else if (m_page->isVisible())
        FreedMemory::ReturnSoon();
    m_page->setVisible(visible);
    m_outOfSight = !visible;
    // Out of sight the view goes as well, and the engine's painting surfaces of it with it; not
    // while it holds its window's focus, which Qt would move on to the next control. The view of
    // an ended renderer, put aside, and one shown full screen stay as they are.
    if (m_view->parent() != this || m_fullScreen)
        return;
    if (visible)
        m_view->show();
    else if (!holdsFocus())
        m_view->hide();
}

bool EngineWebView::holdsFocus() const
{
    QWidget *focus = m_view->window()->focusWidget();
    return focus && (focus == m_view || m_view->isAncestorOf(focus));
}

void EngineWebView::Freeze()
{
    // The engine recommends staying active while audio plays, a capture runs or a download
    // or dialog waits. A discarded page stays so until it is shown or given a command.
    if (m_page->isVisible() || answeringDialog()
        || m_page->lifecycleState() == QWebEnginePage::LifecycleState::Discarded
        || m_page->recommendedState() == QWebEnginePage::LifecycleState::Active)
        return;
    m_page->setLifecycleState(QWebEnginePage::LifecycleState::Frozen);
}

bool EngineWebView::Discard()
{
    // The engine recommends discarding a page with typed form text all the same; a private
    // page's state would be lost for good, and a form's answer could only come back by sending
    // the form again.
    if (m_offTheRecord || m_formAnswer || m_logins->HasTypedText() || m_page->isVisible()
        || m_page->lifecycleState() != QWebEnginePage::LifecycleState::Frozen
        || m_page->recommendedState() != QWebEnginePage::LifecycleState::Discarded)
        return false;
    m_page->setLifecycleState(QWebEnginePage::LifecycleState::Discarded);
    FreedMemory::ReturnSoon();
    return true;
}

void EngineWebView::Wake()
{
    if (m_page->lifecycleState() != QWebEnginePage::LifecycleState::Active)
        m_page->setLifecycleState(QWebEnginePage::LifecycleState::Active);
}

void EngineWebView::FillLogin(const QUrl &origin, const QString &user, const QString &password)
{
    m_logins->Fill(origin, user, password);
}

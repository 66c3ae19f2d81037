#include "browser/downloads/pagedownloads.h"

#include "browser/downloads/downloadhistory.h"
#include "browser/downloads/downloadmanager.h"
#include "browser/downloads/safefilename.h"
#include "platform/logcategories.h"
#include "platform/prompts.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWidget>

namespace {

// As long as the engine itself counts a click or a key as a user's activation of the page.
constexpr qint64 kUserActionMs = 5000;

// The user's download folder, created when missing (a save dialog on a missing folder opens
// in the working directory instead); the home folder when it cannot be made.
bool isRunning(QWebEngineDownloadRequest::DownloadState state)
{
    return state == QWebEngineDownloadRequest::DownloadRequested
        || state == QWebEngineDownloadRequest::DownloadInProgress;
}

} // namespace

PageDownloads::PageDownloads(QWebEnginePage *page, QObject *parent, QWidget *input)
    : QObject(parent), m_page(page), m_manager(DownloadManager::Of(page->profile()))
{
    m_manager->Register(page, this);
    // The page's own input widget is a child of the view that the engine makes and remakes.
    input->installEventFilter(this);
    for (QWidget *child : input->findChildren<QWidget *>())
        child->installEventFilter(this);
}

PageDownloads::~PageDownloads()
{
    if (m_manager)
        m_manager->Unregister(m_page);
    for (const Download &download : std::as_const(m_downloads)) {
        if (download.request && isRunning(download.request->state())) {
            qCInfo(lcDownloads) << "cancelled a download as its window closed";
            download.request->disconnect(this);
            download.request->cancel();
        }
    }
}

PageDownloads *PageDownloads::Of(const QObject *view)
{
    return view->findChild<PageDownloads *>(QString(), Qt::FindDirectChildrenOnly);
}

bool PageDownloads::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        // Only the QObject part of the child may be built yet.
        if (QObject *child = static_cast<QChildEvent *>(event)->child(); child->isWidgetType())
            child->installEventFilter(this);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        NoteUserAction();
        break;
    case QEvent::KeyPress:
        if (!static_cast<QKeyEvent *>(event)->isAutoRepeat())
            NoteUserAction();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void PageDownloads::NoteUserAction()
{
    m_userAction.start();
}

void PageDownloads::NoteNavigation(const QUrl &address)
{
    m_navigation = address;
}

bool PageDownloads::MayStart(const QUrl &address)
{
    if (!m_navigation.isEmpty() && address == m_navigation) {
        m_navigation.clear();
        return true;
    }
    if (m_userAction.isValid() && !m_userAction.hasExpired(kUserActionMs)) {
        m_userAction.invalidate();
        return true;
    }
    if (m_unaskedUsed)
        return false;
    m_unaskedUsed = true;
    return true;
}

void PageDownloads::Take(QWebEngineDownloadRequest *request)
{
    Download download;
    if (const auto known = m_downloads.constFind(request->id()); known != m_downloads.constEnd()) {
        download = *known;
    } else if (request->isSavePageDownload()) {
        // The user saved the page: the engine has the place and has accepted it already.
        download.directory = request->downloadDirectory();
        download.fileName = request->downloadFileName();
        emit Started(request->id(), download.fileName);
    } else {
        // The navigation became a download: the window stays on its page, and so does its box.
        emit Requested();
        // Decided before the dialog, so that more requests while it is open are refused too.
        if (!MayStart(request->url())) {
            request->cancel();
            emit Blocked();
            return;
        }
        const QString suggested = SafeFileName(request->suggestedFileName());
        // The dialog's event loop may close the window and delete this object and the request.
        const QPointer<PageDownloads> alive(this);
        const QPointer<QWebEngineDownloadRequest> asked(request);
        const QString chosen = prompts().SaveFileName(QStringLiteral("名前を付けて保存"),
                                                      QDir(DownloadManager::Folder()).filePath(suggested), QString());
        if (!asked)
            return;
        if (!alive || chosen.isEmpty()) {
            if (!alive)
                qCInfo(lcDownloads) << "cancelled a download whose window closed while its file was asked for";
            request->cancel();
            return;
        }
        // The folder is the user's choice; the name is a bare name inside it.
        const QFileInfo target(chosen);
        download.directory = target.absolutePath();
        download.fileName = SafeFileName(target.fileName());
        emit Started(request->id(), download.fileName);
    }
    const bool accepted = request->isSavePageDownload();
    if (!accepted) {
        request->setDownloadDirectory(download.directory);
        request->setDownloadFileName(download.fileName);
    }
    download.request = request;
    m_downloads.insert(request->id(), download);
    Follow(request);
    if (!accepted)
        request->accept();
    DownloadHistory::instance()->Add(request);
}

void PageDownloads::Follow(QWebEngineDownloadRequest *request)
{
    const quint32 id = request->id();
    const auto progress = [this, request, id] { emit Progress(id, request->receivedBytes(), request->totalBytes()); };
    connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, this, progress);
    connect(request, &QWebEngineDownloadRequest::totalBytesChanged, this, progress);
    // By state: a broken connection leaves the download interrupted, not finished.
    connect(request, &QWebEngineDownloadRequest::stateChanged, this, [this, request] { onStateChanged(request); });
    progress();
}

void PageDownloads::Cancel(quint32 id)
{
    const auto it = m_downloads.constFind(id);
    if (it != m_downloads.constEnd() && it->request)
        it->request->cancel();
}

void PageDownloads::onStateChanged(QWebEngineDownloadRequest *request)
{
    if (isRunning(request->state()))
        return;
    const auto it = m_downloads.constFind(request->id());
    // A request the engine has replaced by a newer one reports nothing.
    if (it == m_downloads.constEnd() || it->request != request)
        return;
    const Download download = m_downloads.take(request->id());
    switch (request->state()) {
    case QWebEngineDownloadRequest::DownloadCompleted:
        emit Finished(request->id(), PageDownloads::End::Completed,
                      QDir(download.directory).filePath(download.fileName), QString());
        break;
    case QWebEngineDownloadRequest::DownloadCancelled:
        emit Finished(request->id(), PageDownloads::End::Cancelled, download.fileName, QString());
        break;
    default:
        emit Finished(request->id(), PageDownloads::End::Failed, download.fileName,
                      request->interruptReasonString());
        break;
    }
}

#include "browser/downloads/downloadmanager.h"

#include "browser/downloads/pagedownloads.h"
#include "platform/logcategories.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace {

// Long after the engine has handed over every download a page's navigations had started.
constexpr int kRetiredPageLifeMs = 30000;
// After the engine's next turns, in which it hands over a download the page's document started.
constexpr int kRetiredDocumentPageLifeMs = 2000;
// Long enough for the engine to hand over a download the page's document had started.
constexpr int kEmptyDocumentAfterMs = 1000;

} // namespace

DownloadManager::DownloadManager(QWebEngineProfile *profile) : QObject(profile)
{
    connect(profile, &QWebEngineProfile::downloadRequested, this, &DownloadManager::onDownloadRequested);
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { m_loopEnded = true; });
}

QString DownloadManager::Folder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!folder.isEmpty() && QDir().mkpath(folder))
        return folder;
    return QDir::homePath();
}

DownloadManager *DownloadManager::Of(const QWebEngineProfile *profile)
{
    return profile->findChild<DownloadManager *>(QString(), Qt::FindDirectChildrenOnly);
}

void DownloadManager::Retire(QWebEnginePage *page, bool navigationPending)
{
    // Without the event loop the engine reports nothing more.
    if (m_loopEnded) {
        delete page;
        return;
    }
    // A download of a deleted page reaches the profile without a page, and asking such a
    // request for its page crashes inside the engine's library. A page kept here is still
    // named, takes no downloads, and so they are cancelled. An empty document ends the old
    // one's scripts, camera and microphone; it comes a moment later, since a download the old
    // document started loses its page when the document goes.
    page->disconnect();
    page->setParent(this);
    page->setAudioMuted(true);
    // A discarded page has no document to end, and loading it would take it up again first.
    if (page->lifecycleState() != QWebEnginePage::LifecycleState::Discarded)
        QTimer::singleShot(kEmptyDocumentAfterMs, page, [page] { page->setUrl(QUrl(QStringLiteral("about:blank"))); });
    QTimer::singleShot(navigationPending ? kRetiredPageLifeMs : kRetiredDocumentPageLifeMs, page, &QObject::deleteLater);
}

void DownloadManager::Register(const QWebEnginePage *page, PageDownloads *downloads)
{
    m_pages.insert(page, downloads);
}

void DownloadManager::Unregister(const QWebEnginePage *page)
{
    m_pages.remove(page);
}

void DownloadManager::onDownloadRequested(QWebEngineDownloadRequest *request)
{
    // Asked at once, while the engine still knows the page: later the page may be gone, and
    // its pointer with it.
    const QWebEnginePage *page = request->page();
    PageDownloads *downloads = page ? m_pages.value(page) : nullptr;
    if (!downloads) {
        qCWarning(lcDownloads) << "cancelled a download whose window has gone";
        request->cancel();
        return;
    }
    downloads->Take(request);
}

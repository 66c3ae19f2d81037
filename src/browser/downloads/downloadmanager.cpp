#include "browser/downloads/downloadmanager.h"

#include "browser/engine/enginewebview.h"

#include <QDir>
#include <QPointer>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

// Long after the engine has handed over every download a page had started.
constexpr int kRetiredPageLifeMs = 30000;
// Long enough for the engine to hand over a download the page's document had started.
constexpr int kEmptyDocumentAfterMs = 1000;

bool isReservedDeviceName(const QString &name)
{
    // Windows opens a device, not a file, for these names with any extension.
    static const QStringList reserved = {
        QStringLiteral("CON"),  QStringLiteral("PRN"),  QStringLiteral("AUX"),  QStringLiteral("NUL"),
        QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4"),
        QStringLiteral("COM5"), QStringLiteral("COM6"), QStringLiteral("COM7"), QStringLiteral("COM8"),
        QStringLiteral("COM9"), QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3"),
        QStringLiteral("LPT4"), QStringLiteral("LPT5"), QStringLiteral("LPT6"), QStringLiteral("LPT7"),
        QStringLiteral("LPT8"), QStringLiteral("LPT9"),
    };
    return reserved.contains(name.section(u'.', 0, 0).trimmed(), Qt::CaseInsensitive);
}

} // namespace

DownloadManager::DownloadManager(QWebEngineProfile *profile) : QObject(profile)
{
    connect(profile, &QWebEngineProfile::downloadRequested, this, &DownloadManager::onDownloadRequested);
}

QString DownloadManager::Folder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!folder.isEmpty() && QDir().mkpath(folder))
        return folder;
    return QDir::homePath();
}

QString DownloadManager::SafeFileName(const QString &name)
{
    // Both separators count on every system: the name may be meant for another one.
    const QString base = name.mid(qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    QString safe;
    for (const QChar c : base) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            continue;
        safe += QStringLiteral("<>:\"|?*").contains(c) ? QChar(u'_') : c;
    }
    const auto isTrimmed = [](QChar c) { return c == u'.' || c.isSpace(); };
    qsizetype first = 0;
    qsizetype end = safe.size();
    while (first < end && isTrimmed(safe.at(first)))
        ++first;
    while (end > first && isTrimmed(safe.at(end - 1)))
        --end;
    safe = safe.mid(first, end - first);
    if (safe.isEmpty())
        return QStringLiteral("download");
    return isReservedDeviceName(safe) ? u'_' + safe : safe;
}

DownloadManager *DownloadManager::Of(const QWebEngineProfile *profile)
{
    return profile->findChild<DownloadManager *>(QString(), Qt::FindDirectChildrenOnly);
}

void DownloadManager::Retire(QWebEnginePage *page)
{
    // A download of a deleted page reaches the profile without a page, and asking such a
    // request for its page crashes inside the engine's library. A page kept here is still
    // named, has no view, and so its downloads are cancelled. An empty document ends the old
    // one's scripts, camera and microphone; it comes a moment later, since a download the old
    // document started loses its page when the document goes.
    page->disconnect();
    page->setParent(this);
    page->setAudioMuted(true);
    QTimer::singleShot(kEmptyDocumentAfterMs, page, [page] { page->setUrl(QUrl(QStringLiteral("about:blank"))); });
    QTimer::singleShot(kRetiredPageLifeMs, page, &QObject::deleteLater);
}

void DownloadManager::onDownloadRequested(QWebEngineDownloadRequest *request)
{
    // Asked at once, while the engine still knows the page: later the page may be gone, and
    // its pointer with it.
    const QWebEnginePage *page = request->page();
    QWebEngineView *view = page ? QWebEngineView::forPage(page) : nullptr;
    EngineWebView *webView = view ? qobject_cast<EngineWebView *>(view->parentWidget()) : nullptr;
    if (!webView) {
        request->cancel();
        return;
    }
    webView->TakeDownload(request);
}

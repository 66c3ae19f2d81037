#include "browser/downloadmanager.h"

#include "browser/downloadhistory.h"
#include "browser/downloadstatus.h"
#include "browser/frmbrowser.h"
#include "platform/prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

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

QString downloadFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return folder.isEmpty() ? QDir::homePath() : folder;
}

void report(QWebEngineDownloadRequest *request, frmBrowser *window)
{
    const QString name = request->downloadFileName();
    switch (request->state()) {
    case QWebEngineDownloadRequest::DownloadCompleted:
        if (window) {
            const QString path = QDir(request->downloadDirectory()).filePath(name);
            window->Panel(1)->setText(QStringLiteral("ダウンロードが完了しました: %1").arg(QDir::toNativeSeparators(path)));
        }
        break;
    case QWebEngineDownloadRequest::DownloadCancelled:
        if (window)
            window->Panel(1)->setText(QStringLiteral("ダウンロードを中止しました: %1").arg(name));
        break;
    case QWebEngineDownloadRequest::DownloadInterrupted:
        if (window)
            window->Panel(1)->setText(QStringLiteral("ダウンロードに失敗しました: %1").arg(name));
        prompts().MsgBox(QStringLiteral("%1 をダウンロードできませんでした。\n%2").arg(name, request->interruptReasonString()),
                         AppTitle());
        break;
    default:
        break;
    }
}

} // namespace

DownloadManager::DownloadManager(QWebEngineProfile *profile) : QObject(profile)
{
    connect(profile, &QWebEngineProfile::downloadRequested, this, &DownloadManager::onDownloadRequested);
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

frmBrowser *DownloadManager::WindowOf(const QWebEngineDownloadRequest *request)
{
    const QWebEnginePage *page = request->page();
    for (QWidget *w = page ? QWebEngineView::forPage(page) : nullptr; w; w = w->parentWidget()) {
        if (frmBrowser *browser = AsBrowser(w))
            return browser;
    }
    return nullptr;
}

void DownloadManager::onDownloadRequested(QWebEngineDownloadRequest *request)
{
    Download download;
    if (const auto known = m_downloads.constFind(request->id()); known != m_downloads.constEnd()) {
        // The engine asks again, with a new request, for a download it already has a target
        // for (after a network error); it keeps the place the user chose.
        download = *known;
        delete download.status;
    } else {
        // Taken before the dialog: its event loop may close the window and delete the page.
        download.window = WindowOf(request);
        // The navigation became a download: the window stays on its page, and so does its box.
        if (download.window)
            download.window->ShowPageAddress();
        const QString suggested = SafeFileName(request->suggestedFileName());
        const QString chosen = prompts().SaveFileName(QStringLiteral("名前を付けて保存"),
                                                      QDir(downloadFolder()).filePath(suggested));
        if (chosen.isEmpty()) {
            request->cancel();
            return;
        }
        // The folder is the user's choice; the name is a bare name inside it.
        const QFileInfo target(chosen);
        download.directory = target.absolutePath();
        download.fileName = SafeFileName(target.fileName());
    }
    request->setDownloadDirectory(download.directory);
    request->setDownloadFileName(download.fileName);
    download.request = request;
    if (download.window)
        download.status = new DownloadStatus(request, download.window->stsBrwBar);
    m_downloads.insert(request->id(), download);
    // By state: a broken connection leaves the download interrupted, not finished.
    connect(request, &QWebEngineDownloadRequest::stateChanged, this, [this, request] { onStateChanged(request); });
    request->accept();
    DownloadHistory::instance()->Add(request);
}

void DownloadManager::onStateChanged(QWebEngineDownloadRequest *request)
{
    const auto state = request->state();
    if (state == QWebEngineDownloadRequest::DownloadRequested || state == QWebEngineDownloadRequest::DownloadInProgress)
        return;
    const auto it = m_downloads.constFind(request->id());
    // A request the engine has replaced by a newer one reports nothing.
    if (it == m_downloads.constEnd() || it->request != request)
        return;
    const Download download = m_downloads.take(request->id());
    report(request, download.window);
}

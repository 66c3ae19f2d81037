/*
 * Turns the signals of a page's downloads into widgets and text in the window's status bar.
 * Started adds a status widget under the download's id, Progress updates it, and Finished removes
 * it and writes the outcome to the status text. Cancelling goes the other way, from the widget's
 * button to PageDownloads.
 */
#include "browser/downloads/downloadpanel.h"

#include "app/basquorvel.h"
#include "browser/downloads/downloadstatus.h"
#include "browser/webview.h"
#include "platform/prompts.h"

#include <QDir>
#include <QLabel>
#include <QToolButton>

DownloadPanel::DownloadPanel(QWidget *window, WebView *view, QStatusBar *bar, QLabel *statusText)
    : QObject(window), m_downloads(PageDownloads::Of(view)), m_bar(bar), m_statusText(statusText)
{
    if (!m_downloads)
        return;
    connect(m_downloads, &PageDownloads::Started, this, &DownloadPanel::onStarted);
    connect(m_downloads, &PageDownloads::Progress, this, &DownloadPanel::onProgress);
    connect(m_downloads, &PageDownloads::Finished, this, &DownloadPanel::onFinished);
    connect(m_downloads, &PageDownloads::Blocked, this,
            [this] { m_statusText->setText(QStringLiteral("ダウンロードをブロックしました")); });
}

void DownloadPanel::onStarted(quint32 id, const QString &fileName)
{
    auto *status = new DownloadStatus(fileName, m_bar);
    connect(status->cmdCancel, &QToolButton::clicked, this, [this, id] {
        if (m_downloads)
            m_downloads->Cancel(id);
    });
    // Should an id start again while its widget is still there, the old one is removed, as it
    // would otherwise stay in the bar without an entry.
    if (DownloadStatus *old = m_statuses.value(id))
        old->deleteLater();
    m_statuses.insert(id, status);
}

void DownloadPanel::onProgress(quint32 id, qint64 received, qint64 total)
{
    // An id without a status, such as one already finished, is ignored.
    if (DownloadStatus *status = m_statuses.value(id))
        status->Update(received, total);
}

void DownloadPanel::onFinished(quint32 id, PageDownloads::End end, const QString &text, const QString &reason)
{
    // Later: the end may be reported from inside a click on the status's own 中止.
    if (DownloadStatus *status = m_statuses.take(id))
        status->deleteLater();
    switch (end) {
    case PageDownloads::End::Completed:
        m_statusText->setText(QStringLiteral("ダウンロードが完了しました: %1").arg(QDir::toNativeSeparators(text)));
        break;
    case PageDownloads::End::Cancelled:
        m_statusText->setText(QStringLiteral("ダウンロードを中止しました: %1").arg(text));
        break;
    case PageDownloads::End::Failed:
        m_statusText->setText(QStringLiteral("ダウンロードに失敗しました: %1").arg(text));
        // Both values go into one arg call, so a %2 inside the file name stays as text and is not
        // replaced by the reason.
        prompts().MsgBox(QStringLiteral("%1 をダウンロードできませんでした。\n%2").arg(text, reason), AppTitle());
        break;
    }
}

#pragma once
// A browser window's downloads: each one of its page under way in the status bar, with its
// progress and 中止, and how each ended in the status text.

#include "browser/downloads/pagedownloads.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class DownloadStatus;
class QLabel;
class QStatusBar;
class WebView;

class DownloadPanel : public QObject {
    Q_OBJECT
public:
    // Child of the window; shows the downloads of the view's page (none for a view without).
    DownloadPanel(QWidget *window, WebView *view, QStatusBar *bar, QLabel *statusText);

private:
    void onStarted(quint32 id, const QString &fileName);
    void onProgress(quint32 id, qint64 received, qint64 total);
    void onFinished(quint32 id, PageDownloads::End end, const QString &text, const QString &reason);

    QPointer<PageDownloads> m_downloads;
    QStatusBar *m_bar;
    QLabel *m_statusText;
    // The status of each download under way, by its id.
    QHash<quint32, DownloadStatus *> m_statuses;
};

#pragma once
// The downloads of one engine profile: each asks where to save (in Japanese, starting in the
// user's download folder), shows its progress in the status bar of the window that started
// it, and reports how it ended.

#include <QHash>
#include <QObject>
#include <QPointer>

class DownloadStatus;
class QWebEngineDownloadRequest;
class QWebEngineProfile;
class frmBrowser;

class DownloadManager : public QObject {
    Q_OBJECT
public:
    // Child of the profile, whose downloads it takes from now on.
    explicit DownloadManager(QWebEngineProfile *profile);

    // A file name from a server as a bare name that stays in the folder it is saved to:
    // no folders, no control characters, no leading or trailing dots and blanks, no
    // reserved device names; "download" when nothing is left.
    static QString SafeFileName(const QString &name);

private:
    // A download under way, by the engine's id.
    struct Download {
        QString directory;
        QString fileName;
        QPointer<QWebEngineDownloadRequest> request;
        QPointer<frmBrowser> window;
        QPointer<DownloadStatus> status;
    };

    void onDownloadRequested(QWebEngineDownloadRequest *request);
    void onStateChanged(QWebEngineDownloadRequest *request);
    // Where the request's page is shown; nullptr when no browser window shows it.
    static frmBrowser *WindowOf(const QWebEngineDownloadRequest *request);

    QHash<quint32, Download> m_downloads;
};

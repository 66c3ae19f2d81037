#pragma once
// The downloads of one engine profile, each handed to the downloads of the page that started it;
// one whose page has none (any more) is cancelled. Keeps the pages of closed windows for a
// while, as the engine may still name them in a download request after they have gone.

#include <QHash>
#include <QObject>

class PageDownloads;
class QWebEngineDownloadRequest;
class QWebEnginePage;
class QWebEngineProfile;

class DownloadManager : public QObject {
    Q_OBJECT
public:
    // Child of the profile, whose downloads it takes from now on.
    explicit DownloadManager(QWebEngineProfile *profile);

    // The user's download folder, made if it is missing; the home folder when it cannot be.
    static QString Folder();

    // The manager of a profile set up by the program.
    static DownloadManager *Of(const QWebEngineProfile *profile);
    // Takes over the page of a web view that goes: its document ends a moment later (no
    // script, no prompt, no device), the page itself goes a little later, or with the manager:
    // much later while a navigation of it may still turn into a download. After the
    // application's event loop it goes at once.
    void Retire(QWebEnginePage *page, bool navigationPending);

    // The page's downloads go to downloads from now on, until Unregister.
    void Register(const QWebEnginePage *page, PageDownloads *downloads);
    void Unregister(const QWebEnginePage *page);

private:
    void onDownloadRequested(QWebEngineDownloadRequest *request);

    QHash<const QWebEnginePage *, PageDownloads *> m_pages;
    bool m_loopEnded = false;
};

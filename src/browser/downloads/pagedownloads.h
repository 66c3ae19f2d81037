#pragma once
// The downloads of one page: whether it may start one, where each is saved, and how each goes.
// Child of the page's web view: when the view goes, its downloads under way are cancelled, as
// nothing is left that shows them or can stop them.

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>

class DownloadManager;
class QWebEngineDownloadRequest;
class QWebEnginePage;

class PageDownloads : public QObject {
    Q_OBJECT
public:
    // How a download ended.
    enum class End { Completed, Cancelled, Failed };

    // Takes the downloads of the page from its profile's manager. parent: the page's web view;
    // input: the widget that receives the user's clicks and keys for the page.
    PageDownloads(QWebEnginePage *page, QObject *parent, QWidget *input);
    ~PageDownloads() override;

    // The downloads of a web view's page, or nullptr for a view without.
    static PageDownloads *Of(const QObject *view);

    // A download the page started, the page saved by the user (written where the user chose),
    // or the engine's new request for one it already has (after a network error), which keeps
    // the place the user chose.
    void Take(QWebEngineDownloadRequest *request);
    void Cancel(quint32 id);
    // A click or key of the user in the page: allows one more download.
    void NoteUserAction();
    // The window navigates to the address (a typed address, a registered page): a download
    // of just that address is the user's.
    void NoteNavigation(const QUrl &address);

signals:
    // The page asks for a new download, before it is let through or refused.
    void Requested();
    // A download is under way, saved under fileName; id names it in what follows.
    void Started(quint32 id, const QString &fileName);
    // Bytes received so far of total (-1 when the server does not say).
    void Progress(quint32 id, qint64 received, qint64 total);
    // text is the saved file's path when completed, otherwise its name; reason says why it failed.
    void Finished(quint32 id, PageDownloads::End end, const QString &text, const QString &reason);
    // The page asked for one more download without a user action; it was refused.
    void Blocked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Download {
        QString directory;
        QString fileName;
        QPointer<QWebEngineDownloadRequest> request;
    };

    // The first download without a user action is let through, later ones need one each.
    bool MayStart(const QUrl &address);
    void Follow(QWebEngineDownloadRequest *request);
    void onStateChanged(QWebEngineDownloadRequest *request);

    const QWebEnginePage *m_page;
    QPointer<DownloadManager> m_manager;
    QHash<quint32, Download> m_downloads;
    // Since the last user action not yet spent on a download; invalid when there is none.
    QElapsedTimer m_userAction;
    bool m_unaskedUsed = false;
    QUrl m_navigation;
};

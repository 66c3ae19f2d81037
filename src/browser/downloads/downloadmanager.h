#pragma once
// The downloads of one engine profile, each handed to the web view of the page that started it;
// one whose page has no view any more is cancelled. Keeps the pages of closed windows for a
// while, as the engine may still name them in a download request after they have gone.

#include <QObject>

class QWebEngineDownloadRequest;
class QWebEnginePage;
class QWebEngineProfile;

class DownloadManager : public QObject {
    Q_OBJECT
public:
    // Child of the profile, whose downloads it takes from now on.
    explicit DownloadManager(QWebEngineProfile *profile);

    // A file name from a server as a bare name that stays in the folder it is saved to:
    // no folders, no control characters, no leading or trailing dots and blanks, no
    // reserved device names; "download" when nothing is left.
    static QString SafeFileName(const QString &name);
    // The user's download folder, made if it is missing; the home folder when it cannot be.
    static QString Folder();

    // The manager of a profile set up by the program.
    static DownloadManager *Of(const QWebEngineProfile *profile);
    // Takes over the page of a web view that goes: its document ends at once (no script, no
    // prompt, no device), the page itself goes a little later, or with the manager.
    void Retire(QWebEnginePage *page);

private:
    void onDownloadRequested(QWebEngineDownloadRequest *request);
};

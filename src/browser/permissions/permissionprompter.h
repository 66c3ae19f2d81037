#pragma once
// Answers what a browser window's page asks to be allowed: from the remembered answers, from
// the answers given to this document, or by asking the user one question at a time. A frame of
// another site is asked about and remembered as embedded in the page's site.

#include "browser/pagepermission.h"
#include "browser/permissions/permissionstore.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

class PermissionBar;
class WebView;

class PermissionPrompter : public QObject {
    Q_OBJECT
public:
    // Watches the window for its close; the bar shows the questions. A private window's
    // remembered answers are its own and kept in memory only.
    PermissionPrompter(QWidget *window, WebView *view, PermissionBar *bar, bool privateWindow = false);
    ~PermissionPrompter() override;

    // Refuses everything still unanswered; later requests are refused at once.
    void RefuseAll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Request {
        QUrl origin;   // what asks: the engine's answer goes to it
        QUrl site;     // the page's document
        PagePermission kind;
        bool operator==(const Request &other) const
        {
            return origin == other.origin && site == other.site && kind == other.kind;
        }
        // The frame's origin when another site's frame asks, otherwise empty.
        QUrl Embedded() const { return origin == site ? QUrl() : origin; }
    };

    void onRequested(const QUrl &origin, PagePermission kind, const QUrl &site);
    void onCanceled(const QUrl &origin, PagePermission kind);
    void onDocumentStarted();
    // Tells the view the site's remembered answers before a document of it loads.
    void TellRemembered(const QUrl &site);
    // The document that asked is gone: its questions end, refused.
    void EndQuestions();
    void onAnswered(bool allowed, bool remember);
    void Answer(const Request &request, bool allowed);
    void AskNext();
    // The answer remembered for the request's site: private windows' own, or the per-user store.
    PermissionStore::Answer Remembered(const Request &request) const;

    QPointer<WebView> m_view;
    PermissionBar *m_bar;
    const bool m_private;
    // The question shown is the first.
    QList<Request> m_pending;
    // Answers given to the current document without "remember": key → allowed.
    QHash<QString, bool> m_answers;
    bool m_closed = false;
};

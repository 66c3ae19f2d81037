#pragma once
// Answers what a browser window's page asks to be allowed: from the remembered answers, from
// the answers given to this page, or by asking the user one question at a time.

#include "browser/pagepermission.h"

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
    // Watches the window for its close; the bar shows the questions.
    PermissionPrompter(QWidget *window, WebView *view, PermissionBar *bar);

    // Refuses everything still unanswered; later requests are refused at once.
    void RefuseAll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Request {
        QUrl origin;
        PagePermission kind;
        bool operator==(const Request &other) const { return origin == other.origin && kind == other.kind; }
    };

    void onRequested(const QUrl &origin, PagePermission kind);
    void onCanceled(const QUrl &origin, PagePermission kind);
    void onDocumentStarted();
    void onAnswered(bool allowed, bool remember);
    void Answer(const Request &request, bool allowed);
    void AskNext();

    QPointer<WebView> m_view;
    PermissionBar *m_bar;
    // The question shown is the first.
    QList<Request> m_pending;
    // Answers given to the current document without "remember": key → allowed.
    QHash<QString, bool> m_answers;
    bool m_closed = false;
};

#pragma once
// The engine page of one web view: reports every navigation request, sub-frames included,
// and the page's own requests to move or size its window; shows its dialogs over its browser window.

#include <QWebEnginePage>

#include <QPointer>
#include <QWidget>

class QEventLoop;
class QWebEngineScript;

class EnginePage : public QWebEnginePage {
    Q_OBJECT
public:
    EnginePage(QWebEngineProfile *profile, QObject *parent);

    // The widget that the page's dialogs cover: its browser window.
    void SetDialogHost(QWidget *host) { m_dialogHost = host; }
    // A dialog of the page waits for the user's answer.
    bool DialogOpen() const { return m_dialogLoop != nullptr; }
    // For the view that goes away: a page inside a dialog is still on the engine's call stack,
    // so it is not deleted with the view but closes the dialog and deletes itself once the
    // dialog has returned; true then. Without a dialog it does nothing and is false.
    bool ReleaseFromView();

    // The engine hands window.moveTo and friends only to pop-ups, which are never granted
    // here; this script, put into every top document by the profile, forwards them.
    static QWebEngineScript WindowRequestScript();

signals:
    void NavigationRequested(const QUrl &url, bool isMainFrame, QWebEnginePage::NavigationType type);
    void MoveRequested(int left, int top);
    void ResizeRequested(int width, int height);
    // A script asked for a window without a user action; the engine has refused it.
    void PopupBlocked(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override;
    // In Japanese; the engine's own boxes have English titles.
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg, const QString &defaultValue,
                          QString *result) override;

private:
    // Shows one dialog (kind of JavaScriptDialog) and waits in an event loop of its own for the
    // answer; true on OK.
    bool RunDialog(int kind, const QString &message, const QString &defaultValue, QString *result);

    QPointer<QWidget> m_dialogHost;
    QEventLoop *m_dialogLoop = nullptr;
    // Dialogs of the document shown so far, and whether the user stopped further ones.
    int m_dialogsShown = 0;
    bool m_dialogsStopped = false;
    bool m_released = false;
};

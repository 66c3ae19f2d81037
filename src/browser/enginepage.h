#pragma once
// The engine page of one web view: reports every navigation request, sub-frames included,
// and the page's own requests to move or size its window.

#include <QWebEnginePage>

class QWebEngineScript;

class EnginePage : public QWebEnginePage {
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;

    // The engine hands window.moveTo and friends only to pop-ups, which are never granted
    // here; this script, put into every top document by the profile, forwards them.
    static QWebEngineScript WindowRequestScript();

signals:
    void NavigationRequested(const QUrl &url, bool isMainFrame);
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
};

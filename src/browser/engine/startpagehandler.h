#pragma once
// Serves the start page for the program's own URL scheme.

#include <QWebEngineUrlSchemeHandler>

class StartPageHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob *job) override;
};

#pragma once
// One running download in a browser window's status bar: its name and progress, and a
// 中止 button. Goes away when the download ends.

#include <QPointer>
#include <QWidget>

class QLabel;
class QStatusBar;
class QToolButton;
class QWebEngineDownloadRequest;

class DownloadStatus : public QWidget {
    Q_OBJECT
public:
    DownloadStatus(QWebEngineDownloadRequest *request, QStatusBar *bar);

    QLabel *lblProgress = nullptr;
    QToolButton *cmdCancel = nullptr;

private:
    void Update();

    QPointer<QWebEngineDownloadRequest> m_request;
};

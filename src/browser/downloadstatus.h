#pragma once
// One running download in a browser window's status bar: its name and progress, and a
// 中止 button.

#include <QWidget>

class QLabel;
class QStatusBar;
class QToolButton;

class DownloadStatus : public QWidget {
    Q_OBJECT
public:
    DownloadStatus(const QString &fileName, QStatusBar *bar);

    // Bytes received so far of total (-1 when unknown).
    void Update(qint64 received, qint64 total);

    QLabel *lblProgress = nullptr;
    QToolButton *cmdCancel = nullptr;

private:
    QString m_fileName;
};

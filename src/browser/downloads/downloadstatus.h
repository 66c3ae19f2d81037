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

    QLabel *lblProgress = nullptr; // the name elided to the room there is; the whole text as tool tip
    QLabel *lblAmount = nullptr;   // the percentage (or the bytes so far), always whole
    QToolButton *cmdCancel = nullptr;

    // Wide enough for the whole text; the status bar may give less.
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The name as much of it as fits the label.
    void Elide();

    QString m_name;
    QString m_amount;
};

#pragma once
// A page's notification shown in the frame when the desktop has no notification service: a
// small box in the lower right corner of the window area naming the site. A click on it opens
// the page's window; 閉じる dismisses it.

#include <QFrame>

class QLabel;
class QPushButton;

class NotificationBox : public QFrame {
    Q_OBJECT
public:
    NotificationBox(const QString &site, const QString &title, const QString &message, QWidget *area);

    QLabel *lblSite;
    QLabel *lblTitle;
    QLabel *lblMessage;
    QPushButton *cmdClose;

signals:
    void Clicked();
    void Dismissed();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

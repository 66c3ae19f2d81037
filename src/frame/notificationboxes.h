#pragma once
// Pages' notifications in the frame: a box in the window area for each notification the
// desktop does not show itself, and the page's window brought to the front on a click.

#include <QObject>

class QMdiArea;
class QUrl;

class NotificationBoxes : public QObject {
    Q_OBJECT
public:
    // Follows the desktop notifier for as long as the area lives.
    explicit NotificationBoxes(QMdiArea *area);

private:
    void ConnectNotifications();
    void ShowNotificationBox(int id, const QString &site, const QString &title, const QString &message);
    void PlaceNotificationBoxes();
    void ActivatePageWindow(const QUrl &origin);

    QMdiArea *m_mdiArea;
};

#pragma once
// Pages' notifications as the desktop's: through the session bus notification service where
// there is one, otherwise handed up to be shown in the frame. Clicking one tells the page and
// asks for its window.

#include <QHash>
#include <QObject>
#include <QUrl>

#include <memory>

class QWebEngineNotification;
class QWebEngineProfile;

class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    // The one notifier, made on first use and owned by the application.
    static DesktopNotifier *instance();
    ~DesktopNotifier() override;

    // Presents the profile's notifications from now on.
    void Attach(QWebEngineProfile *profile);

    void Present(std::unique_ptr<QWebEngineNotification> notification);
    // The user clicked notification id (shown in the frame or by the desktop).
    void Click(int id);
    // The user closed it.
    void Dismiss(int id);

signals:
    // No desktop service took it: the frame shows it itself.
    void ShowInFrame(int id, const QString &site, const QString &title, const QString &message);
    // The notification is gone (the page closed it, or it was answered).
    void Gone(int id);
    // Bring the window of the page at this origin to the front.
    void ActivateRequested(const QUrl &origin);

private slots:
    void onActionInvoked(uint desktopId, const QString &action);
    void onDesktopClosed(uint desktopId);

private:
    DesktopNotifier();
    void SendToDesktop(int id);
    void Forget(int id);

    int m_nextId = 1;
    bool m_listening = false; // subscribed to the service's answers
    QHash<int, QWebEngineNotification *> m_shown; // owned
    QHash<uint, int> m_desktopIds;                // the service's id → ours
};

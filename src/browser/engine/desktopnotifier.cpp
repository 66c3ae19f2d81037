/*
 * Gives each page notification a number of its own and keeps it in m_shown until it ends. Present
 * takes it over and sends it to the session bus service or, failing that, to the frame through
 * ShowInFrame. Answers from either side come back through Click and Dismiss, and a close by the
 * page goes directly to Forget, where all three ways end. Desktop answers carry the service's
 * numbers, which m_desktopIds turns into ours.
 */
#include "browser/engine/desktopnotifier.h"

#include "browser/pagepermission.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineNotification>
#include <QWebEngineProfile>

#ifdef QUORVEL_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusMessage>
#include <QVariantMap>
#endif

namespace {

// Serves as the interface name too in the calls below.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

DesktopNotifier *DesktopNotifier::instance()
{
    // The application deletes the notifier as its child; the QPointer then turns null instead of
    // dangling.
    static QPointer<DesktopNotifier> notifier;
    if (!notifier) {
        notifier = new DesktopNotifier;
        notifier->setParent(QCoreApplication::instance());
    }
    return notifier;
}

DesktopNotifier::DesktopNotifier() = default;

DesktopNotifier::~DesktopNotifier()
{
    qDeleteAll(m_shown);
}

// The presenter keeps a bare pointer to this object, so the notifier must outlive its use by the
// profile.
void DesktopNotifier::Attach(QWebEngineProfile *profile)
{
    profile->setNotificationPresenter(
        [this](std::unique_ptr<QWebEngineNotification> notification) { Present(std::move(notification)); });
}

// Ownership moves from the unique_ptr to m_shown. The entry is made before show, so that a close
// from then on finds it in Forget.
void DesktopNotifier::Present(std::unique_ptr<QWebEngineNotification> notification)
{
    const int id = m_nextId++;
    QWebEngineNotification *shown = notification.release();
    m_shown.insert(id, shown);
    connect(shown, &QWebEngineNotification::closed, this, [this, id] { Forget(id); });
    shown->show();
    SendToDesktop(id);
}

void DesktopNotifier::SendToDesktop(int id)
{
    QWebEngineNotification *n = m_shown.value(id);
    const QString site = PagePermissions::SiteName(n->origin());
#ifdef QUORVEL_HAVE_DBUS
    // The bus is joined with the first notification: a session without one never loads it.
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Subscribed once only; a second subscription would deliver each answer twice.
    if (bus.isConnected() && !m_listening) {
        m_listening = true;
        bus.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
        bus.connect(kService, kPath, kService, QStringLiteral("NotificationClosed"), this, SLOT(onDesktopClosed(uint)));
    }
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
        // The site stands in the body so that the user sees who sends it.
        call << QStringLiteral("Quorvel") << uint(0) << QStringLiteral("quorvel") << n->title()
             << QStringLiteral("%1\n%2").arg(site, n->message())
             << QStringList{QStringLiteral("default"), QStringLiteral("開く")} << QVariantMap() << int(-1);
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
        // The answer comes later, and the page may have closed the notification by then. So the
        // lambda keeps the number and looks it up again rather than holding the pointer. A failed
        // call falls back to the frame.
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, id, site](QDBusPendingCallWatcher *w) {
            w->deleteLater();
            QDBusPendingReply<uint> reply = *w;
            QWebEngineNotification *n = m_shown.value(id);
            if (!n)
                return;
            if (reply.isError())
                emit ShowInFrame(id, site, n->title(), n->message());
            else
                m_desktopIds.insert(reply.value(), id);
        });
        return;
    }
#endif
    emit ShowInFrame(id, site, n->title(), n->message());
}

void DesktopNotifier::onActionInvoked(uint desktopId, const QString &)
{
    // The service may also report notifications that are not ours; a number missing from
    // m_desktopIds is ignored.
    const auto it = m_desktopIds.constFind(desktopId);
    if (it != m_desktopIds.constEnd())
        Click(*it);
}

void DesktopNotifier::onDesktopClosed(uint desktopId)
{
    const auto it = m_desktopIds.constFind(desktopId);
    if (it != m_desktopIds.constEnd())
        Dismiss(*it);
}

void DesktopNotifier::Click(int id)
{
    QWebEngineNotification *n = m_shown.value(id);
    if (!n)
        return;
    // Read first, since click may already end the notification.
    const QUrl origin = n->origin();
    n->click();
    emit ActivateRequested(origin);
    Dismiss(id);
}

void DesktopNotifier::Dismiss(int id)
{
    // close can lead to Forget through the closed signal; the second Forget below then finds
    // nothing, and Gone is still emitted once.
    if (QWebEngineNotification *n = m_shown.value(id))
        n->close();
    Forget(id);
}

void DesktopNotifier::Forget(int id)
{
    QWebEngineNotification *n = m_shown.take(id);
    if (!n)
        return;
    // The hash is keyed by the service's number, so ours has to be searched for among the values.
    for (auto it = m_desktopIds.begin(); it != m_desktopIds.end();) {
        it = it.value() == id ? m_desktopIds.erase(it) : std::next(it);
    }
    // Forget can run inside the notification's own closed signal, where deleting it at once would
    // pull it from under its caller.
    n->deleteLater();
    emit Gone(id);
}

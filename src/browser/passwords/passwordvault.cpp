/*
 * Runs each keyring operation as an asynchronous job: Store, Read and Remove get one from jobFor,
 * start it and return at once. The outcome reaches done from the job's finished signal, later and
 * through the event loop. The context owns the job and guards the connection, so once it is
 * destroyed done is not called.
 */
#include "browser/passwords/passwordvault.h"

#include "browser/pagepermission.h"

#ifdef QUORVEL_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#endif
#include <qt6keychain/keychain.h>

namespace {

// The item's label is the service name: it names the site and user for the desktop's
// keyring manager; the key holds the exact origin.
template <typename Job>
Job *jobFor(const Login &login, QObject *context)
{
    // Both values go into one arg call, so a "%1" inside a user name stays as typed.
    auto *job = new Job(QStringLiteral("Quorvel: %1 %2").arg(PagePermissions::SiteName(login.origin), login.user), context);
    job->setAutoDelete(true);
    // Without a keyring the job fails instead of falling back to plain-text storage.
    job->setInsecureFallback(false);
    job->setKey(login.origin.toString() + u'\n' + login.user);
    return job;
}

QString reason(const QKeychain::Job *job)
{
    switch (job->error()) {
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return QStringLiteral("キーリングがパスワードの保存を拒否しました。");
    case QKeychain::NoBackendAvailable:
        return QStringLiteral("パスワードを保存するにはキーリング（Secret Service）が必要です");
    default:
        return QStringLiteral("パスワードをキーリングに保存できませんでした。");
    }
}

} // namespace

namespace PasswordVault {

bool Available()
{
#ifdef QUORVEL_HAVE_DBUS
    const QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    if (!bus)
        return false;
    const QString service = QStringLiteral("org.freedesktop.secrets");
    // A service that is not running yet but can be started on demand counts as available.
    return bus->isServiceRegistered(service) || bus->activatableServiceNames().value().contains(service);
#else
    return false;
#endif
}

void Store(const Login &login, const QString &password, QObject *context,
           std::function<void(bool, const QString &)> done)
{
    auto *job = jobFor<QKeychain::WritePasswordJob>(login, context);
    job->setTextData(password);
    QObject::connect(job, &QKeychain::Job::finished, context, [done](QKeychain::Job *finished) {
        done(finished->error() == QKeychain::NoError, finished->error() ? reason(finished) : QString());
    });
    job->start();
}

void Read(const Login &login, QObject *context, std::function<void(bool, const QString &)> done)
{
    auto *job = jobFor<QKeychain::ReadPasswordJob>(login, context);
    QObject::connect(job, &QKeychain::Job::finished, context, [done](QKeychain::Job *finished) {
        const bool ok = finished->error() == QKeychain::NoError;
        // An empty password also comes with a failure, so callers must look at ok first.
        done(ok, ok ? static_cast<QKeychain::ReadPasswordJob *>(finished)->textData() : QString());
    });
    job->start();
}

void Remove(const Login &login, QObject *context, std::function<void(bool)> done)
{
    auto *job = jobFor<QKeychain::DeletePasswordJob>(login, context);
    QObject::connect(job, &QKeychain::Job::finished, context, [done](QKeychain::Job *finished) {
        // An item that is already gone counts as removed, so removing twice succeeds.
        done(finished->error() == QKeychain::NoError || finished->error() == QKeychain::EntryNotFound);
    });
    job->start();
}

} // namespace PasswordVault

/*
 * Brings up a separate D-Bus session bus, points this process at it and then starts an unlocked
 * keyring daemon there. The destructor stops the bus through the process id that the bus printed.
 */
#include "keyringsession.h"

#include <QProcess>

#include <csignal>
#include <sys/types.h>

bool KeyringSession::Start()
{
    QProcess bus;
    bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--fork"),
                                              QStringLiteral("--print-address=1"), QStringLiteral("--print-pid=1")});
    if (!bus.waitForFinished(10000) || bus.exitCode() != 0)
        return false;
    const QList<QByteArray> lines = bus.readAllStandardOutput().split('\n');
    if (lines.size() < 2)
        return false;
    // Set before the keyring starts, because the child process inherits this environment and finds
    // the bus through it.
    qputenv("DBUS_SESSION_BUS_ADDRESS", lines.at(0).trimmed());
    m_busPid = lines.at(1).trimmed().toLongLong();
    QProcess keyring;
    keyring.start(QStringLiteral("gnome-keyring-daemon"),
                  {QStringLiteral("--unlock"), QStringLiteral("--components=secrets"), QStringLiteral("--daemonize")});
    if (!keyring.waitForStarted(10000))
        return false;
    keyring.write(kUnlockPassword);
    keyring.closeWriteChannel();
    if (!keyring.waitForFinished(10000) || keyring.exitCode() != 0)
        return false;
    return true;
}

// An id of 0 means that no bus was started, and kill with 0 would signal the test's whole process
// group.
KeyringSession::~KeyringSession()
{
    // The keyring daemon ends with its bus.
    if (m_busPid > 0)
        ::kill(static_cast<pid_t>(m_busPid), SIGTERM);
}

/*
 * Builds the environment a benchmarked program starts in, writes values into the settings store
 * under its home, and ends whole process trees. ForHome takes the engine flags from ChromiumFlags,
 * and SetHomePage goes through SetStoreValue, so both act on a home folder before the program in
 * it starts. KillTree and EndTree list the tree before they signal it.
 */
#include "benchenvironment.h"

#include "proctree.h"

#include <QSettings>

#include <signal.h>
#include <unistd.h>

namespace BenchEnvironment {

QString ChromiumFlags()
{
    return geteuid() == 0 ? QStringLiteral("--no-sandbox") : QString();
}

void UseStrictSiteIsolation()
{
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // Appended, so flags already set by ForHome stay in force. With the variable unset, trimming
    // the leading space leaves just --site-per-process.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --site-per-process").trimmed());
}

QSize BareViewSize()
{
    return QSize(486, 259);
}

QProcessEnvironment ForHome(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), ChromiumFlags());
    env.insert(QStringLiteral("LANG"), QStringLiteral("ja_JP.UTF-8"));
    // The child does not inherit the results folder, which BenchFigures::Report() reads in the
    // driver's own environment.
    env.remove(QStringLiteral("BENCH_RESULTS_DIR"));
    return env;
}

void SetStoreValue(const QString &home, const QString &key, const QVariant &value)
{
    // Where QSettings("Quorvel", "Quorvel") keeps its file under that XDG_CONFIG_HOME.
    QSettings store(home + QStringLiteral("/.config/Quorvel/Quorvel.conf"), QSettings::IniFormat);
    store.setValue(key, value);
    // Written out before returning, so that a process started next finds the value in the file.
    store.sync();
}

void SetHomePage(const QString &home, const QString &address)
{
    SetStoreValue(home, QStringLiteral("InternetOptions/HomePage"), address);
}

void KillTree(qint64 pid)
{
    // Stopped first, so that none of them starts another process while the others go.
    const QList<pid_t> members = ProcTree::Members(pid_t(pid));
    for (pid_t member : members)
        kill(member, SIGSTOP);
    for (pid_t member : members)
        kill(member, SIGKILL);
}

void EndTree(QProcess &process, int graceMs)
{
    if (process.state() == QProcess::NotRunning)
        return;
    // Taken first: once the root is gone its children are no longer found under it.
    const QList<pid_t> members = ProcTree::Members(pid_t(process.processId()));
    process.terminate();
    // Returns as soon as the root exits, so graceMs is an upper limit.
    process.waitForFinished(graceMs);
    for (pid_t member : members)
        kill(member, SIGSTOP);
    for (pid_t member : members)
        kill(member, SIGKILL);
    process.waitForFinished();
}

} // namespace BenchEnvironment

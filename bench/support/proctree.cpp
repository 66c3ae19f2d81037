#include "proctree.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <unistd.h>

namespace ProcTree {
namespace {

// The fields of /proc/<pid>/stat after the command name, which may hold blanks and parentheses.
QList<QByteArray> statFields(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = file.readAll();
    const int close = line.lastIndexOf(')');
    return close < 0 ? QList<QByteArray>() : line.mid(close + 2).split(' ');
}

QList<QByteArray> statFields(pid_t pid)
{
    return statFields(QStringLiteral("/proc/%1/stat").arg(pid));
}

// utime, stime, cutime and cstime, fields 14 to 17 of stat, in seconds.
double cpuSeconds(const QList<QByteArray> &fields)
{
    qint64 ticks = 0;
    for (int i = 11; i <= 14 && i < fields.size(); ++i)
        ticks += fields[i].toLongLong();
    return double(ticks) / double(sysconf(_SC_CLK_TCK));
}

} // namespace

QList<pid_t> Members(pid_t root)
{
    QHash<pid_t, QList<pid_t>> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        const pid_t pid = entry.toInt(&ok);
        if (!ok)
            continue;
        // Field 4 of stat, the parent, is the second after the name.
        const QList<QByteArray> fields = statFields(pid);
        if (fields.size() > 1)
            children[fields[1].toInt()].append(pid);
    }
    QList<pid_t> members{root};
    for (int i = 0; i < members.size(); ++i)
        members += children.value(members[i]);
    return members;
}

double PssMiB(pid_t root)
{
    qint64 kib = 0;
    for (pid_t pid : Members(root)) {
        QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.startsWith("Pss:"))
                kib += line.mid(4).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return kib / 1024.0;
}

double CpuSeconds(pid_t root)
{
    double seconds = 0;
    for (pid_t pid : Members(root))
        seconds += cpuSeconds(statFields(pid));
    return seconds;
}

double MainThreadCpuSeconds(pid_t pid)
{
    // A thread has no children of its own: its cutime and cstime are zero.
    return cpuSeconds(statFields(QStringLiteral("/proc/%1/task/%1/stat").arg(pid)));
}

} // namespace ProcTree

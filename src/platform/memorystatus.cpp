#include "platform/memorystatus.h"

#include <QFile>

namespace MemoryStatus {

namespace {

// The kB figure of the line "name: figure kB", or -1.
qint64 figureOf(const QByteArray &meminfo, const QByteArray &name)
{
    for (const QByteArray &line : meminfo.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon < 0 || line.left(colon) != name)
            continue;
        QByteArray figure = line.mid(colon + 1).trimmed();
        if (figure.endsWith(" kB"))
            figure.chop(3);
        bool ok = false;
        const qint64 value = figure.trimmed().toLongLong(&ok);
        return ok && value >= 0 ? value : -1;
    }
    return -1;
}

} // namespace

bool IsLow(const QByteArray &meminfo)
{
    const qint64 total = figureOf(meminfo, "MemTotal");
    const qint64 available = figureOf(meminfo, "MemAvailable");
    return total > 0 && available >= 0 && available * 10 < total;
}

bool MachineIsLow()
{
    QFile file(QStringLiteral("/proc/meminfo"));
    // Its size reads as 0: read to the end.
    return file.open(QIODevice::ReadOnly) && IsLow(file.readAll());
}

} // namespace MemoryStatus

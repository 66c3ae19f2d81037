#include "fontfilememory.h"

#include "platform/fontpages.h"

#include <QByteArray>
#include <QFile>

namespace {

// A mapping's first line: "start-end perms offset dev inode [path]"; its fields are lines
// "Name:  value".
bool isMappingLine(const QByteArray &line)
{
    const qsizetype dash = line.indexOf('-');
    const qsizetype blank = line.indexOf(' ');
    return dash > 0 && blank > dash && !line.left(blank).contains(':');
}

} // namespace

qint64 FontFilesRssKiB()
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return -1;
    qint64 total = 0;
    bool inFont = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        if (isMappingLine(line)) {
            inFont = FontPages::IsFontMapping(line);
        } else if (inFont && line.startsWith("Rss:")) {
            total += line.mid(4).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return total;
}

#include "platform/fontpages.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

bool isFontFile(const QByteArray &path)
{
    const QByteArray lower = path.toLower();
    return lower.endsWith(".ttf") || lower.endsWith(".ttc") || lower.endsWith(".otf") || lower.endsWith(".otc");
}

} // namespace

namespace FontPages {

int Release()
{
#ifdef Q_OS_LINUX
    // FreeType maps each font file whole, and every first read of a glyph makes the kernel map
    // the pages around it too, so a Japanese font leaves megabytes mapped that no glyph needs.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return 0;
    int released = 0;
    // Read whole before any change, so that the list does not move under the reader.
    const QList<QByteArray> lines = maps.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (!IsFontMapping(line))
            continue;
        const QList<QByteArray> range = line.left(line.indexOf(' ')).split('-');
        bool startOk = false;
        bool endOk = false;
        const quintptr start = range.value(0).toULongLong(&startOk, 16);
        const quintptr end = range.value(1).toULongLong(&endOk, 16);
        if (!startOk || !endOk || end <= start)
            continue;
        // Read-only and private: no page of it was ever written, so the file holds every byte.
        if (madvise(reinterpret_cast<void *>(start), end - start, MADV_DONTNEED) == 0)
            ++released;
    }
    return released;
#else
    return 0;
#endif
}

bool IsFontMapping(const QByteArray &line)
{
    // "start-end perms offset dev inode path"; the path is all from its first "/" on.
    const qsizetype slash = line.indexOf('/');
    if (slash < 0)
        return false;
    const QList<QByteArray> fields = line.left(slash).simplified().split(' ');
    return fields.size() >= 5 && fields.at(1) == "r--p" && isFontFile(line.mid(slash));
}

} // namespace FontPages

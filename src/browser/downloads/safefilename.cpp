#include "browser/downloads/safefilename.h"

#include <QStringList>

namespace {

bool isReservedDeviceName(const QString &name)
{
    // Windows opens a device, not a file, for these names with any extension.
    static const QStringList reserved = {
        QStringLiteral("CON"),  QStringLiteral("PRN"),  QStringLiteral("AUX"),  QStringLiteral("NUL"),
        QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4"),
        QStringLiteral("COM5"), QStringLiteral("COM6"), QStringLiteral("COM7"), QStringLiteral("COM8"),
        QStringLiteral("COM9"), QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3"),
        QStringLiteral("LPT4"), QStringLiteral("LPT5"), QStringLiteral("LPT6"), QStringLiteral("LPT7"),
        QStringLiteral("LPT8"), QStringLiteral("LPT9"),
    };
    return reserved.contains(name.section(u'.', 0, 0).trimmed(), Qt::CaseInsensitive);
}

bool isTrimmed(QChar c)
{
    return c == u'.' || c.isSpace();
}

QString trimmed(const QString &name)
{
    qsizetype first = 0;
    qsizetype end = name.size();
    while (first < end && isTrimmed(name.at(first)))
        ++first;
    while (end > first && isTrimmed(name.at(end - 1)))
        --end;
    return name.mid(first, end - first);
}

} // namespace

QString SafeFileName(const QString &name)
{
    // Both separators count on every system: the name may be meant for another one.
    const QString base = name.mid(qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    QString safe;
    for (const QChar c : base) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            continue;
        safe += QStringLiteral("<>:\"|?*").contains(c) ? QChar(u'_') : c;
    }
    safe = trimmed(safe);
    if (safe.isEmpty())
        return QStringLiteral("download");
    return isReservedDeviceName(safe) ? u'_' + safe : safe;
}

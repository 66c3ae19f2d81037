#include "browser/downloads/safefilename.h"

#include <QStringList>

namespace {

// The longest file name the common file systems take is 255 bytes of UTF-8 (and so 255 UTF-16
// units at most); until a download is complete the engine writes it under its name with
// ".crdownload" added.
constexpr qsizetype kMaxNameBytes = 255 - 11;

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

qsizetype utf8Size(QStringView text)
{
    return text.toUtf8().size();
}

// The longest start of the text in whole characters that takes at most room bytes.
QString startWithin(const QString &text, qsizetype room)
{
    qsizetype end = 0;
    qsizetype bytes = 0;
    while (end < text.size()) {
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        const char16_t unit = text.at(end).unicode();
        // A lone surrogate is written as U+FFFD, in three bytes.
        bytes += pair ? 4 : unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
        if (bytes > room)
            break;
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

// Cut before the extension, which stays as long as some of the name before it fits too.
QString cutToFit(const QString &name)
{
    if (utf8Size(name) <= kMaxNameBytes)
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0) {
        const QString extension = name.mid(dot);
        const QString base = startWithin(name.left(dot), kMaxNameBytes - utf8Size(extension));
        if (!trimmed(base).isEmpty())
            return base + extension;
    }
    return trimmed(startWithin(name, kMaxNameBytes));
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
    return cutToFit(isReservedDeviceName(safe) ? u'_' + safe : safe);
}

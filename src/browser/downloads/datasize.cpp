#include "browser/downloads/datasize.h"

QString DataSizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 バイト").arg(bytes);
    const char *const units[] = {"KB", "MB", "GB", "TB"};
    double value = bytes / 1024.0;
    int unit = 0;
    // Rounded to one decimal before the unit is chosen, so that 1023.99 KB reads "1.0 MB".
    while (unit < 3 && qRound64(value * 10) >= 1024 * 10) {
        value /= 1024;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(value, 0, 'f', 1).arg(QLatin1String(units[unit]));
}

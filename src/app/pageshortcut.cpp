/*
 * Converts a digit key with or without Shift to a shortcut number, that number to a page, and a
 * page to its label.
 */
#include "app/pageshortcut.h"

qint16 ShortcutNumber(int digit, bool withShift)
{
    return static_cast<qint16>(withShift ? digit + 10 : digit);
}

qint16 PageOfShortcut(qint16 number)
{
    if (number < 0 || number > 19)
        return 0;
    return number % 10 == 0 ? static_cast<qint16>(number + 10) : number;
}

QString ShortcutLabel(qint16 page)
{
    return (page <= 10 ? QStringLiteral("Ctrl + ") : QStringLiteral("Ctrl + Shift + ")) + QString::number(page % 10);
}

#pragma once
// The registered pages' shortcuts: Ctrl + 1 … Ctrl + 0 open pages 1 to 10, Ctrl + Shift + 1 …
// Ctrl + Shift + 0 pages 11 to 20. A shortcut's number is its digit, plus 10 with Shift.

#include <QString>

// The shortcut number of a digit key (0 to 9), with or without Shift: 0 to 19.
qint16 ShortcutNumber(int digit, bool withShift);
// The page (1 to 20) that shortcut number 0 to 19 opens: 0 gives 10, 10 gives 20, the others
// themselves; 0 for any other number.
qint16 PageOfShortcut(qint16 number);
// "Ctrl + 1" for page 1, "Ctrl + 0" for 10, "Ctrl + Shift + 0" for 20.
QString ShortcutLabel(qint16 page);

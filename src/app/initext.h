#pragma once
// The text of the settings file's values as every reader and writer takes it: up to its first
// NUL, and a count as the number it begins with.

#include <QString>

// The text up to, not including, its first U+0000.
QString CutAtNull(const QString &text);
// Text to number as the settings file counts are read: blanks, sign, digits.
qint16 ToNumber(const QString &text);

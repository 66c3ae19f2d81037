#pragma once
// Conversion between UTF-16 and code page 932 (Windows-31J), with the Windows behaviour:
// unmappable characters become '?', undefined byte sequences become U+30FB.

#include <QByteArray>
#include <QString>

namespace Cp932 {
QByteArray fromUnicode(const QString &text);
QString toUnicode(const QByteArray &bytes);
}

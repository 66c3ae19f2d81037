#pragma once
// Conversion between UTF-16 and code page 932 (Windows-31J), with the Windows behaviour:
// unmappable characters become '?', undefined byte sequences become U+30FB.

#include <QByteArray>
#include <QString>

namespace Cp932 {
QByteArray fromUnicode(const QString &text);
QString toUnicode(const QByteArray &bytes);
// The text with the characters whose JIS form the Windows table lacks replaced by its own form
// of them (〜 U+301C by ～ U+FF5E, − U+2212 by －, ‖ U+2016 by ∥, — U+2014 by ―, ¢ £ ¬ by
// their full-width forms), as Windows' best-fit conversion writes them.
QString withBestFit(QString text);

constexpr bool isLeadByte(uchar b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
constexpr bool isTrailByte(uchar b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }
// Bytes of the character starting at pos: 2 for a lead byte with a trail byte after it, else 1.
// The decoder splits text the same way, so a cut at these boundaries keeps whole characters.
int charLength(const char *bytes, qsizetype size, qsizetype pos);
}

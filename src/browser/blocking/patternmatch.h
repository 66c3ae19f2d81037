#pragma once
// The pattern language of network filters, matched without regular expressions: "*" any
// text, "^" one separator or the end, "|" an end of the address, "||" the start of a host label.

#include <QByteArray>

struct FilterRequest;

namespace PatternMatch {
enum Anchor : quint8 {
    LeftAnchor = 1,  // |pattern
    HostAnchor = 2,  // ||pattern
    RightAnchor = 4, // pattern|
};
// True for characters that "^" stands for.
inline bool IsSeparator(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return !((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-'
             || u == '.' || u == '%' || u >= 0x80);
}
// Characters of the tokens that index filters.
inline bool IsTokenChar(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '%';
}
// Whether the pattern (already lower-case unless compared case-sensitively) matches the
// address text (lower-case or as sent, to suit); hostStart/hostEnd bound the host in it.
bool Matches(const char *pattern, int patternSize, quint8 anchors, const char *text, int textSize, int hostStart,
             int hostEnd);
} // namespace PatternMatch

#include "browser/blocking/patternmatch.h"

namespace PatternMatch {
namespace {

// One segment (no "*") at exactly this place; "^" takes one separator.
bool segmentAt(const char *seg, int segSize, const char *text, int textSize, int at)
{
    if (at + segSize > textSize)
        return false;
    for (int i = 0; i < segSize; ++i) {
        const char p = seg[i];
        const char t = text[at + i];
        if (p == '^' ? !IsSeparator(t) : p != t)
            return false;
    }
    return true;
}

// A trailing "^" also stands for the end of the address.
bool endFits(const char *text, int textSize, int end, bool endSeparator, bool rightAnchor)
{
    if (!endSeparator)
        return !rightAnchor || end == textSize;
    if (end == textSize)
        return true;
    return IsSeparator(text[end]) && (!rightAnchor || end + 1 == textSize);
}

bool matchFrom(const char *p, int pSize, const char *text, int textSize, int start, bool anchoredStart,
               bool rightAnchor)
{
    bool endSeparator = false;
    if (pSize > 0 && p[pSize - 1] == '^') {
        endSeparator = true;
        --pSize;
    }
    int pos = start;
    int segStart = 0;
    bool first = true;
    while (true) {
        int segEnd = segStart;
        while (segEnd < pSize && p[segEnd] != '*')
            ++segEnd;
        const char *seg = p + segStart;
        const int segSize = segEnd - segStart;
        const bool last = segEnd >= pSize;
        if (last) {
            // The last segment may sit anywhere from pos on where the end fits.
            if (first && anchoredStart)
                return segmentAt(seg, segSize, text, textSize, pos)
                       && endFits(text, textSize, pos + segSize, endSeparator, rightAnchor);
            if (rightAnchor && !endSeparator) {
                const int at = textSize - segSize;
                return at >= pos && segmentAt(seg, segSize, text, textSize, at);
            }
            for (int at = pos; at + segSize <= textSize; ++at) {
                if (segmentAt(seg, segSize, text, textSize, at)
                    && endFits(text, textSize, at + segSize, endSeparator, rightAnchor))
                    return true;
            }
            return false;
        }
        if (first && anchoredStart) {
            if (!segmentAt(seg, segSize, text, textSize, pos))
                return false;
            pos += segSize;
        } else if (segSize > 0) {
            int at = pos;
            while (at + segSize <= textSize && !segmentAt(seg, segSize, text, textSize, at))
                ++at;
            if (at + segSize > textSize)
                return false;
            pos = at + segSize;
        }
        first = false;
        segStart = segEnd + 1;
    }
}

} // namespace

bool Matches(const char *pattern, int patternSize, quint8 anchors, const char *text, int textSize, int hostStart,
             int hostEnd)
{
    const bool right = anchors & RightAnchor;
    if (anchors & HostAnchor) {
        // At the host's start or after one of its dots.
        for (int at = hostStart; at < hostEnd; ++at) {
            if ((at == hostStart || text[at - 1] == '.')
                && matchFrom(pattern, patternSize, text, textSize, at, true, right))
                return true;
        }
        return false;
    }
    return matchFrom(pattern, patternSize, text, textSize, 0, anchors & LeftAnchor, right);
}

} // namespace PatternMatch

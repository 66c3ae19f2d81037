#include "browser/blocking/patternmatch.h"

#include <cstring>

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

// The first place from pos where the segment is; -1 for none. A plain first character is
// looked for with memchr, the loop that most of a decision's time goes to.
int find(const char *seg, int segSize, const char *text, int textSize, int pos)
{
    if (segSize == 0)
        return pos <= textSize ? pos : -1;
    const char first = seg[0];
    while (pos + segSize <= textSize) {
        if (first != '^') {
            const void *hit = std::memchr(text + pos, first, size_t(textSize - segSize + 1 - pos));
            if (!hit)
                return -1;
            pos = int(static_cast<const char *>(hit) - text);
        }
        if (segmentAt(seg, segSize, text, textSize, pos))
            return pos;
        ++pos;
    }
    return -1;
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
            for (int at = find(seg, segSize, text, textSize, pos); at >= 0;
                 at = find(seg, segSize, text, textSize, at + 1)) {
                if (endFits(text, textSize, at + segSize, endSeparator, rightAnchor))
                    return true;
            }
            return false;
        }
        if (first && anchoredStart) {
            if (!segmentAt(seg, segSize, text, textSize, pos))
                return false;
            pos += segSize;
        } else if (segSize > 0) {
            const int at = find(seg, segSize, text, textSize, pos);
            if (at < 0)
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

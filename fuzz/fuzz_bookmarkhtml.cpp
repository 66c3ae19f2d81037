// Any bytes as a bookmark HTML file: reading never fails, folders stay within the depth limit,
// and what is read, written and read again is the same tree.

#include "browser/places/bookmarkhtml.h"

#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

int depth(const PlacesBookmarks::Node &node)
{
    int deepest = 0;
    for (const PlacesBookmarks::Node &child : node.children)
        deepest = qMax(deepest, child.folder ? 1 + depth(child) : 0);
    return deepest;
}

bool same(const PlacesBookmarks::Node &a, const PlacesBookmarks::Node &b)
{
    if (a.folder != b.folder || a.children.size() != b.children.size())
        return false;
    for (qsizetype i = 0; i < a.children.size(); ++i) {
        const PlacesBookmarks::Node &x = a.children[i];
        const PlacesBookmarks::Node &y = b.children[i];
        if (x.folder != y.folder || x.url != y.url || !same(x, y))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const PlacesBookmarks::Node read =
        BookmarkHtml::Parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    check(read.folder);
    check(depth(read) <= BookmarkHtml::kMaxDepth);
    const PlacesBookmarks::Node again = BookmarkHtml::Parse(BookmarkHtml::Write(read));
    check(same(read, again));
    return 0;
}

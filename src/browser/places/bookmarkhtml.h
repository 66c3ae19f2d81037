#pragma once
// The bookmark HTML file every browser reads and writes (the Netscape bookmark format).

#include "browser/places/bookmarkstore.h"

#include <QByteArray>

namespace BookmarkHtml {
// Folders nested deeper than this are kept at this depth.
constexpr int kMaxDepth = 64;
// The folders and bookmarks of the file, under a root folder; anything else in it is passed over.
PlacesBookmarks::Node Parse(const QByteArray &html);
// The tree's contents as such a file, in UTF-8.
QByteArray Write(const PlacesBookmarks::Node &root);
}

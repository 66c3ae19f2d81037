#pragma once
// Bookmarks of other browsers as a tree to import: Firefox's places.sqlite (read from a copy,
// never the profile's own file) and Chromium's Bookmarks file (JSON).

#include "browser/places/bookmarkstore.h"

#include <optional>

namespace BookmarkImport {
// The folder each import goes into.
QString FirefoxFolder();
QString ChromiumFolder();
QString HtmlFolder();
// The profile's places.sqlite with its bookmarks menu, toolbar and other bookmarks as folders;
// nothing when it cannot be read.
std::optional<PlacesBookmarks::Node> FromFirefox(const QString &placesPath);
// The Bookmarks file's roots (bookmark bar, other, synced) as folders; nothing when unreadable.
std::optional<PlacesBookmarks::Node> FromChromium(const QString &bookmarksPath);
// The first profile's places.sqlite under ~/.mozilla/firefox/ and ~/.config/chromium/Default/
// Bookmarks; empty when there is none.
QString DefaultFirefoxPlaces();
QString DefaultChromiumBookmarks();
}
